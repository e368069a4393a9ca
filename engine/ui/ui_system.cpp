/*
 * Flattens the object tree into a list of graphics in drawing order and ties the UI to the frame.
 * Install connects two hooks: pointer input is passed to the event system in the Input phase, and
 * layouts are rebuilt in PreRender. Layout groups enter and leave a shared list through the detail
 * functions, and UpdateLayouts rebuilds those in it that ask for it.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {

namespace {

// Settings inherited down the tree. Walk takes it by value, so a change reaches the object's
// children but not its siblings.
struct Batch {
  int order = 0;
  bool inCanvas = false;
  bool raycaster = false;
  bool grey = false;
};

void Walk(GameObject* go, Batch batch, std::vector<DrawItem>& out) {
  if (!go->activeInHierarchy()) return;
  if (auto* c = go->GetComponent<Canvas>()) {
    if (!c->enabled()) return;  // a disabled canvas hides everything in it
    // A nested canvas keeps the outer order unless it overrides sorting: order 10 inside a canvas
    // of order 5 still draws at 5.
    if (!batch.inCanvas || c->overrideSorting) batch.order = c->sortingOrder;
    batch.inCanvas = true;
    auto* r = go->GetComponent<GraphicRaycaster>();
    // Set anew for each canvas, so a nested one needs its own raycaster even when the outer one
    // has it.
    batch.raycaster = r && r->enabled();
  }
  // The nearest enabled Greyscale decides, so an inner one can also turn grey off.
  if (auto* g = go->GetComponent<Greyscale>(); g && g->enabled()) batch.grey = g->grey;
  if (batch.inCanvas) {
    for (auto& comp : go->components()) {
      if (!comp->enabled()) continue;
      if (auto* g = dynamic_cast<Graphic*>(comp.get())) out.push_back({g, batch.order, batch.raycaster, batch.grey});
    }
  }
  for (int i = 0; i < go->childCount(); ++i) Walk(go->child(i), batch, out);
}

std::vector<LayoutGroup*>& Groups() {
  // Never freed, so a group that unregisters during program exit still finds the list.
  static auto* g = new std::vector<LayoutGroup*>();
  return *g;
}

Connection gLayoutHook;
Connection gInputHook;
Vec2 gLastPointer{-1, -1};

// The primary pointer of the frame (mouse or first finger) drives the UI's pointer.
void PumpInput() {
  Vec3 m = Input::mousePosition();
  Vec2 p{m.x, m.y};
  // A press and release within one frame are both sent, press first. A move is sent only while the
  // button is held and the position has changed.
  if (Input::GetMouseButtonDown(0)) EventSystem::PointerDown(p);
  else if (Input::GetMouseButton(0) && p != gLastPointer) EventSystem::PointerMove(p);
  if (Input::GetMouseButtonUp(0)) EventSystem::PointerUp(p);
  gLastPointer = p;
}

}  // namespace

void CollectDrawList(std::vector<DrawItem>& out) {
  out.clear();
  World::Get().ForEachRoot([&](GameObject* root) {
    Walk(root, {}, out);
    return true;
  });
  // Stability keeps hierarchy order among equals: A, B, C with orders 0, 5, 0 become A, C, B.
  std::stable_sort(out.begin(), out.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.sortingOrder < b.sortingOrder; });
}

void Install() {
  Tweens::Install();
  Input::Install();  // first, so that its phase has applied the frame's events when ours runs
  World& w = World::Get();
  gLayoutHook = w.ConnectPhaseHook(FramePhase::PreRender, [] { UpdateLayouts(); });
  gInputHook = w.ConnectPhaseHook(FramePhase::Input, [] { PumpInput(); });
  Input::SetPointerOverUIHook([] {
    Vec3 m = Input::mousePosition();
    return EventSystem::IsPointerOverUI({m.x, m.y});
  });
}

void UpdateLayouts() {
  // Outermost first: a group's own rectangle may be set by the group above it.
  auto& groups = Groups();
  // Indexing and reading the size on each pass keep the loop valid if a rebuild registers another
  // group and the vector reallocates.
  for (size_t i = 0; i < groups.size(); ++i) {
    LayoutGroup* g = groups[i];
    if (g->isActiveAndEnabled() && g->NeedsRebuild()) LayoutRebuilder::ForceRebuildLayoutImmediate(g->rectTransform());
  }
}

namespace detail {
void RegisterLayoutGroup(LayoutGroup* g) {
  auto& groups = Groups();
  // A repeated registration is ignored, so a group keeps its place and is not visited twice in a
  // pass.
  if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
}
void UnregisterLayoutGroup(LayoutGroup* g) { std::erase(Groups(), g); }
}  // namespace detail

}  // namespace engine::ui
