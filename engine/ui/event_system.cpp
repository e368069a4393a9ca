/*
 * Turns pointer positions into calls on UI handlers. A press, move or release fetches the
 * pointer's stored state, hit tests the draw list from the top down, updates the hover chain and
 * then calls handlers at or above the hit object. The press records its click and drag targets,
 * which later moves and the release rely on, so the calls for one pointer must arrive in that
 * order. State is kept per pointer id between calls, while the selected object and the last
 * clicked one are shared by all pointers.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

// Allocated once and never deleted, so the states stay usable while other static objects are being
// destroyed.
std::vector<PointerEventData>& States() {
  static auto* s = new std::vector<PointerEventData>();
  return *s;
}

Ref<GameObject>& Selected() {
  static auto* s = new Ref<GameObject>();
  return *s;
}

// An unseen id gets a fresh state. Adding one can move the vector's elements, so a reference holds
// only until a new id appears or the list is cleared.
PointerEventData& State(int id) {
  for (auto& s : States())
    if (s.pointerId == id) return s;
  States().push_back({});
  States().back().pointerId = id;
  return States().back();
}

// The object's own mask counts as well as those above it, and the point must lie in all of them. A
// disabled mask, or one without a RectTransform, clips nothing.
bool InsideMasks(const GameObject* go, Vec2 p) {
  for (const GameObject* g = go; g; g = g->parent()) {
    auto* mask = g->GetComponent<RectMask2D>();
    if (!mask || !mask->enabled()) continue;
    auto* rt = g->GetComponent<RectTransform>();
    if (rt && !rt->ContainsScreenPoint(p)) return false;
  }
  return true;
}

bool Hits(const DrawItem& item, Vec2 p) {
  Graphic* g = item.graphic;
  if (!item.raycastable || !g->raycastTarget) return false;
  auto* rt = g->rectTransform();
  if (!rt || !rt->ContainsScreenPoint(p)) return false;
  return GroupsBlockRaycasts(g->gameObject()) && InsideMasks(g->gameObject(), p);
}

bool IsAncestorOrSelf(const GameObject* a, const GameObject* of) {
  for (const GameObject* g = of; g; g = g->parent())
    if (g == a) return true;
  return false;
}

// Moving from C to D, with C in B in A and D in A, makes A the common object: C and B get an exit,
// deepest first, then D gets an enter. A hears nothing.
void HandleEnterExit(PointerEventData& e, GameObject* newEnter) {
  GameObject* old = e.pointerEnter.get();
  // Two nulls must go on: the old object may have been destroyed while its parents are still
  // listed as hovered and are owed an exit.
  if (old == newEnter && newEnter) return;
  // The deepest object above both stays hovered.
  GameObject* common = nullptr;
  if (old && newEnter)
    for (GameObject* g = old; g && !common; g = g->parent())
      if (IsAncestorOrSelf(g, newEnter)) common = g;
  for (GameObject* g = old; g && g != common; g = g->parent()) {
    EventSystem::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    std::erase_if(e.hovered, [g](const Ref<GameObject>& r) { return !r || r.get() == g; });
  }
  std::vector<GameObject*> stay;  // still hovered after the owner of the old hit vanished
  // Without the old object there is no parent chain to walk, so the hovered list tells who still
  // needs an exit.
  if (!old) {
    for (auto& r : e.hovered) {
      GameObject* g = r.get();
      if (!g) continue;
      if (IsAncestorOrSelf(g, newEnter)) stay.push_back(g);
      else EventSystem::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    }
    e.hovered.clear();
  }
  e.pointerEnter = newEnter;
  for (GameObject* g = newEnter; g && g != common; g = g->parent()) {
    // An object kept in `stay` has had its enter already; it is only put back in the list, which
    // was cleared above.
    if (std::find(stay.begin(), stay.end(), g) == stay.end())
      EventSystem::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    e.hovered.emplace_back(g);
  }
}

GameObject* HitObject(Vec2 p) {
  Graphic* g = EventSystem::Raycast(p);
  return g ? g->gameObject() : nullptr;
}

}  // namespace

EventTrigger::Entry& EventTrigger::EntryFor(EventTriggerType type) {
  for (auto& e : triggers)
    if (e.eventID == type) return e;
  triggers.emplace_back(type);
  return triggers.back();
}

// Indexing with a fresh size check each time lets a callback append entries, which would
// invalidate a deque's iterators.
void EventTrigger::Run(EventTriggerType type, PointerEventData& e) {
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<Graphic*>& out) {
  out.clear();
  static std::vector<DrawItem> list;
  CollectDrawList(list);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (Hits(*it, screen)) out.push_back(it->graphic);
}

// Goes backwards because what is drawn last lies on top. The static list keeps its memory from
// call to call.
Graphic* EventSystem::Raycast(Vec2 screen) {
  static std::vector<DrawItem> list;
  CollectDrawList(list);
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (Hits(*it, screen)) return it->graphic;
  return nullptr;
}

void EventSystem::PointerDown(Vec2 screen, int pointerId) {
  PointerEventData& e = State(pointerId);
  // The jump from the pointer's last position to the press is not movement.
  e.delta = {0, 0};
  e.position = screen;
  GameObject* over = HitObject(screen);
  e.pointerCurrentRaycast = over;
  HandleEnterExit(e, over);
  e.pressed = true;
  e.eligibleForClick = true;
  e.dragging = false;
  e.pressPosition = screen;
  // With no down handler, the nearest click handler is stored without being called, so the release
  // can still match it for a click.
  GameObject* target = GetEventHandler<IPointerDownHandler>(over);
  if (target) Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  else target = GetEventHandler<IPointerClickHandler>(over);
  e.pointerPress = target;
  e.rawPointerPress = over;
  e.pointerDrag = GetEventHandler<IDragHandler>(over);
  if (GameObject* d = e.pointerDrag.get())
    Execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler& h) {
      h.OnInitializePotentialDrag(e);
    });
}

void EventSystem::PointerMove(Vec2 screen, int pointerId) {
  PointerEventData& e = State(pointerId);
  e.delta = screen - e.position;
  e.position = screen;
  GameObject* over = HitObject(screen);
  e.pointerCurrentRaycast = over;
  HandleEnterExit(e, over);
  GameObject* drag = e.pointerDrag.get();
  if (!e.pressed || !drag) return;
  // Distance is measured from the press, so small moves add up: with a threshold of 10, a press at
  // x = 100 is no drag at 106 but becomes one at 111.
  if (!e.dragging && Vec2::Distance(screen, e.pressPosition) >= pixelDragThreshold) {
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    e.dragging = true;
    // A drag takes the pointer from whatever was pressed.
    if (GameObject* press = e.pointerPress.get(); press && press != drag) {
      // Clearing the press after this call keeps the release from sending a second up.
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      e.pointerPress.reset();
      e.rawPointerPress.reset();
    }
    // Needed even when one object takes both press and drag, or the release would count as a click
    // on it.
    e.eligibleForClick = false;
  }
  // Reads the target again, since the begin handler may have destroyed it. The move that starts a
  // drag also delivers the first drag event.
  if (e.dragging)
    if (GameObject* d = e.pointerDrag.get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(Vec2 screen, int pointerId) {
  PointerEventData& e = State(pointerId);
  // A release somewhere new first acts as a move, so hover, delta and a drag that only now passes
  // the threshold are up to date.
  if (screen != e.position) PointerMove(screen, pointerId);
  // Looked up again because handlers run by that move may have added a pointer and moved the
  // states.
  PointerEventData& s = State(pointerId);
  GameObject* over = HitObject(screen);
  s.pointerCurrentRaycast = over;
  GameObject* press = s.pointerPress.get();
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(s); });
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
  // The pressed object must itself be the nearest click handler under the release. If a child took
  // the press and only its parent handles clicks, no click follows.
  if (press && press == clickHandler && s.eligibleForClick) {
    ++s.clickCount;
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(s); });
    lastClicked_ = press;
  }
  if (s.dragging)
    if (GameObject* d = s.pointerDrag.get()) Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(s); });
  s.pressed = false;
  s.dragging = false;
  s.eligibleForClick = false;
  s.pointerPress.reset();
  s.rawPointerPress.reset();
  s.pointerDrag.reset();
  // A finger that lifts leaves whatever it was over.
  HandleEnterExit(s, nullptr);
}

GameObject* EventSystem::Click(Vec2 screen, int pointerId) {
  lastClicked_.reset();
  PointerDown(screen, pointerId);
  PointerUp(screen, pointerId);
  GameObject* clicked = lastClicked_.get();
  lastClicked_.reset();
  return clicked;
}

// A negative id accepts any pointer. The answer comes from the hit stored by the last event, with
// no new hit test.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
  for (auto& s : States()) {
    if (pointerId >= 0 && s.pointerId != pointerId) continue;
    if (s.pointerCurrentRaycast) return true;
  }
  return false;
}

GameObject* EventSystem::currentSelectedGameObject() { return Selected().get(); }
void EventSystem::SetSelectedGameObject(GameObject* go) { Selected() = go; }

// Forgets presses and hovers without calling exit, up or end-drag handlers.
void EventSystem::Reset() {
  States().clear();
  Selected().reset();
  lastClicked_.reset();
}

}  // namespace engine::ui
