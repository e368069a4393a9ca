#pragma once
#include <deque>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"
#include "engine/core/guarded.h"

namespace engine::ui {

class Graphic;

// One pointer's state as its handlers see it. Positions are screen pixels, origin at
// the bottom left.
struct PointerEventData {
  int pointerId = 0;
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
  Ref<GameObject> pointerEnter;           // what the pointer is over (the hit graphic)
  Ref<GameObject> pointerPress;           // what received the press
  Ref<GameObject> rawPointerPress;        // the hit object at the press
  Ref<GameObject> pointerDrag;            // what receives the drag
  Ref<GameObject> pointerCurrentRaycast;  // the topmost hit now
  std::vector<Ref<GameObject>> hovered;   // the objects that got an enter and no exit yet
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
};

// Handlers a component implements to receive pointer events.
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

// Callbacks per pointer event type, set by code on any object.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  struct Entry {
    EventTriggerType eventID;
    UIEvent<PointerEventData&> callback;
  };
  // A deque: an entry stays where it is while others are added (its listeners'
  // connections point at it).
  std::deque<Entry> triggers;

  // The entry of that type, appended when there is none.
  Entry& EntryFor(EventTriggerType type);

  void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }

 private:
  void Run(EventTriggerType type, PointerEventData& e);
};

// Routes pointer input to the UI: hit testing picks the topmost raycast target, and
// press, release, click, drag, enter and exit go to the nearest handler above it. The
// window feeds it mouse and touch; tests and scripts call it directly.
class EventSystem {
 public:
  static void PointerDown(Vec2 screen, int pointerId = 0);
  static void PointerMove(Vec2 screen, int pointerId = 0);
  static void PointerUp(Vec2 screen, int pointerId = 0);
  // Press and release at one point; returns the object whose click handler ran, or null.
  static GameObject* Click(Vec2 screen, int pointerId = 0);

  // The topmost raycast target at a screen point, or null.
  static Graphic* Raycast(Vec2 screen);
  // Every raycast target at the point, topmost first.
  static void RaycastAll(Vec2 screen, std::vector<Graphic*>& out);
  // Whether a pointer (any when -1) is over a UI raycast target right now.
  static bool IsPointerOverGameObject(int pointerId = -1);
  static bool IsPointerOverUI(Vec2 screen) { return Raycast(screen) != nullptr; }

  static GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* go);

  // Pixels a press must travel before it becomes a drag.
  static inline float pixelDragThreshold = 10;

  // Drops every pointer's state (between tests).
  static void Reset();

  // The nearest object at or above `go` with an enabled component implementing H.
  template <typename H>
  static GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
      if (FindHandler<H>(g)) return g;
    return nullptr;
  }
  // Runs `fn` on every enabled handler H on `go`; returns whether any ran.
  template <typename H, typename F>
  static bool Execute(GameObject* go, F&& fn) {
    if (!go || !go->activeInHierarchy()) return false;
    bool any = false;
    Ref<GameObject> alive(go);
    for (size_t i = 0; alive && i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      if (!c->isActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<H*>(c)) {
        any = true;
        Guard([&] { fn(*h); });
      }
    }
    return any;
  }

 private:
  static inline Ref<GameObject> lastClicked_;
  template <typename H>
  static H* FindHandler(GameObject* g) {
    if (!g->activeInHierarchy()) return nullptr;
    for (auto& c : g->components())
      if (c->isActiveAndEnabled())
        if (auto* h = dynamic_cast<H*>(c.get())) return h;
    return nullptr;
  }
  template <typename F>
  static void Guard(F&& f) {
    Guarded("pointer handler", std::forward<F>(f));
  }
};

}  // namespace engine::ui
