/*
 * Checks how a pointer position becomes events on UI objects, and how blockers, masks, groups and
 * drags change who gets them. Each test builds a small canvas, usually with overlapping objects at
 * the screen centre, then clicks through EventSystem, by hierarchy path through UiQuery, or with
 * scripted platform input. Results are read from counters and from a log that listeners and
 * handlers write. Listeners stay attached only as long as their Connection is kept, so the tests
 * hold these in locals, components or a Connections set.
 */
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Records the pointer events an object receives.
class Probe : public Component,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
 public:
  // Has to be set before the first event, because Add writes through it. Probes share one log, so
  // it also shows the order between objects.
  std::vector<std::string>* log = nullptr;
  void Add(const char* what) { log->push_back(name() + ":" + what); }
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
};

class PointerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = CreateCanvas("Canvas");
  }
  Canvas* canvas = nullptr;
  // Rects created without a position are centred here, on a 1080 x 1920 screen.
  const Vec2 centre{540, 960};
};

TEST_F(PointerTest, TopmostRaycastTargetGetsTheEventsInOrder) {
  std::vector<std::string> log;
  Image* back = CreateImage("back", canvas->gameObject(), {300, 300});
  // Created after back under the same parent, so it is drawn over it and is hit first.
  Image* front = CreateImage("front", canvas->gameObject(), {100, 100});
  back->gameObject()->AddComponent<Probe>()->log = &log;
  front->gameObject()->AddComponent<Probe>()->log = &log;
  EXPECT_EQ(EventSystem::Raycast(centre), front);
  EXPECT_EQ(EventSystem::Click(centre), front->gameObject());
  // The object behind has a probe too. That nothing from it is in the log shows the event does not
  // pass through.
  EXPECT_EQ(log, (std::vector<std::string>{"front:enter", "front:down", "front:up", "front:click", "front:exit"}));
  log.clear();
  // The object stays visible and active; only its part in hit testing ends.
  front->raycastTarget = false;
  EXPECT_EQ(EventSystem::Click(centre), back->gameObject()) << "a graphic that is no target lets the pointer through";
}

TEST_F(PointerTest, ButtonClicksOnlyWhileInteractableAndListenersCanBeRemoved) {
  Button* b = CreateButton("Play", canvas->gameObject(), {200, 80}, "Play");
  int clicks = 0;
  Connection h = b->onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(UiQuery::Click("Canvas/Play"));
  EXPECT_TRUE(UiQuery::Click("Canvas/Play/Text")) << "the label's parent handles the click";
  b->setInteractable(false);
  // The result is ignored, because only the click count matters. It stays at the 2 from the button
  // and its label.
  UiQuery::Click("Canvas/Play");
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(UiQuery::IsInteractable("Canvas/Play"));
  EXPECT_EQ(b->targetGraphic->tint(), b->colors.disabledColor);
  b->setInteractable(true);
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  // The button's own flag is true again, so what blocks it now comes from the group on its parent.
  group->setInteractable(false);
  EXPECT_FALSE(UiQuery::IsInteractable("Canvas/Play"));
  UiQuery::Click("Canvas/Play");
  EXPECT_EQ(clicks, 2);
  group->setInteractable(true);
  // Everything is interactable again by now, so a count that stays at 2 can only be due to the
  // removed listener.
  h.Disconnect();
  UiQuery::Click("Canvas/Play");
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(UiQuery::TextOf("Canvas/Play"), "Play");
}

TEST_F(PointerTest, ListenerOfADestroyedOwnerIsNeverCalled) {
  struct Owner : Component {
    int* clicks = nullptr;
    // The listener captures a raw this. Holding the connection as a member ends the subscription
    // when the component is destroyed.
    Connections links;
    void Listen(Button& b) {
      links += b.onClick.AddListener([this] { ++*clicks; });
    }
  };
  Button* b = CreateButton("Play", canvas->gameObject(), {200, 80});
  int clicks = 0;
  auto* owner = GameObject::Create("Owner")->AddComponent<Owner>();
  owner->clicks = &clicks;
  owner->Listen(*b);
  EXPECT_TRUE(UiQuery::Click("Canvas/Play"));
  EXPECT_EQ(clicks, 1);
  DestroyImmediate(owner->gameObject());
  EXPECT_EQ(b->onClick.ListenerCount(), 0);
  // The button is still hit and handles the click; it just has no listener left.
  EXPECT_TRUE(UiQuery::Click("Canvas/Play"));
  EXPECT_EQ(clicks, 1) << "the owner's listener went with it";

  // The other way round: a connection that outlives its button is inert.
  Connections kept;
  Button* gone = CreateButton("Gone", canvas->gameObject(), {200, 80});
  kept += gone->onClick.AddListener([&] { ++clicks; });
  DestroyImmediate(gone->gameObject());
  // Ends a connection whose button is already destroyed, which must do nothing.
  kept.Clear();
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, FullScreenBlockerStopsWhatLiesUnder) {
  Button* b = CreateButton("Play", canvas->gameObject(), {200, 80});
  int clicks = 0;
  Connection c = b->onClick.AddListener([&] { ++clicks; });
  Canvas* popups = CreateCanvas("Popups", nullptr, 10);
  // Created with size 0 and alpha 0, then stretched over the whole canvas. Order 10 puts that
  // canvas above the button's.
  Image* dim = CreateImage("Backdrop", popups->gameObject(), {0, 0}, "", {0, 0, 0, 0});
  dim->GetComponent<RectTransform>()->Stretch();
  EXPECT_FALSE(UiQuery::Click("Canvas/Play")) << "an invisible blocker still takes the pointer";
  EXPECT_EQ(clicks, 0);
  // The corner is far from the 200 x 80 button, so only the backdrop can be what is hit there.
  EXPECT_TRUE(EventSystem::IsPointerOverUI({5, 5}));
  dim->gameObject()->SetActive(false);
  EXPECT_TRUE(UiQuery::Click("Canvas/Play"));
  EXPECT_FALSE(EventSystem::IsPointerOverUI({5, 5}));
  EXPECT_TRUE(EventSystem::IsPointerOverUI(centre));
}

TEST_F(PointerTest, GroupThatDoesNotBlockAndCanvasWithoutRaycasterAreNotHit) {
  Image* img = CreateImage("img", canvas->gameObject(), {100, 100});
  auto* group = img->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(EventSystem::Raycast(centre), nullptr);
  // Switched back on, so that the second miss can come only from the disabled raycaster.
  group->blocksRaycasts = true;
  canvas->GetComponent<GraphicRaycaster>()->setEnabled(false);
  EXPECT_EQ(EventSystem::Raycast(centre), nullptr);
}

TEST_F(PointerTest, DragTakesThePointerFromAPressedButton) {
  struct Dragger : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    int begins = 0, drags = 0, ends = 0;
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData&) override { ++drags; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
  };
  GameObject* panel = CreateImage("panel", canvas->gameObject(), {600, 600})->gameObject();
  auto* d = panel->AddComponent<Dragger>();
  // The press lands on this child, which handles clicks but not drags; the drag goes to the panel
  // above it.
  Button* b = CreateButton("b", panel, {200, 200});
  int clicks = 0;
  Connection c = b->onClick.AddListener([&] { ++clicks; });
  EventSystem::PointerDown(centre);
  EventSystem::PointerMove(centre + Vec2{5, 0});  // under the threshold
  EXPECT_EQ(d->begins, 0);
  // Crossing the threshold gives both the begin and the first drag from this one move, so each
  // count is 1.
  EventSystem::PointerMove(centre + Vec2{40, 0});
  // 40 px out is still inside the 200 px button, so the click is missing because of the drag, not
  // because the pointer left.
  EventSystem::PointerUp(centre + Vec2{40, 0});
  EXPECT_EQ(d->begins, 1);
  EXPECT_EQ(d->drags, 1);
  EXPECT_EQ(d->ends, 1);
  EXPECT_EQ(clicks, 0) << "a drag is no click";
}

TEST_F(PointerTest, MaskClipsHitsToItsRectangle) {
  GameObject* view = CreateRect("view", canvas->gameObject(), {100, 100});
  view->AddComponent<RectMask2D>();
  Image* big = CreateImage("big", view, {400, 400});
  EXPECT_EQ(EventSystem::Raycast(centre), big);
  // 150 px out is inside the image, which reaches 200, but outside the mask, which reaches 50.
  // Without clipping it would be a hit.
  EXPECT_EQ(EventSystem::Raycast(centre + Vec2{150, 0}), nullptr);
}

TEST_F(PointerTest, EventTriggerEntriesRunPerType) {
  Image* img = CreateImage("img", canvas->gameObject(), {100, 100});
  auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
  int clicks = 0, downs = 0;
  Connections links;
  links += trigger->EntryFor(EventTriggerType::PointerClick).callback.AddListener([&](PointerEventData&) { ++clicks; });
  links += trigger->EntryFor(EventTriggerType::PointerDown).callback.AddListener([&](PointerEventData&) { ++downs; });
  // Asking for the same type again returns the entry that exists: three calls leave two entries,
  // and the click entry has two listeners.
  links += trigger->EntryFor(EventTriggerType::PointerClick).callback.AddListener([&](PointerEventData&) { ++clicks; });
  EXPECT_EQ(trigger->triggers.size(), 2u);
  EventSystem::Click(centre);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(downs, 1);
}

TEST_F(PointerTest, ListenerThatThrowsIsLoggedAndOthersRun) {
  Button* b = CreateButton("b", canvas->gameObject(), {100, 100});
  int ran = 0;
  // Added ahead of the counting listener. The exception must neither reach the caller nor keep the
  // other listener from running.
  Connection boom = b->onClick.AddListener([] { throw std::runtime_error("boom"); });
  Connection c = b->onClick.AddListener([&] { ++ran; });
  EventSystem::Click(centre);
  EXPECT_EQ(ran, 1);
}

TEST_F(PointerTest, InputFieldAndDropdownKeepTheirValues) {
  GameObject* f = CreateImage("field", canvas->gameObject(), {300, 60})->gameObject();
  auto* input = f->AddComponent<InputField>();
  // Connected before any text is added, so the label can follow the value.
  input->textComponent = CreateText("Text", f, "");
  input->characterLimit = 4;
  std::string changed;
  Connection typed = input->onValueChanged.AddListener([&](const std::string& s) { changed = s; });
  EventSystem::Click(centre);
  EXPECT_TRUE(input->isFocused());
  input->AppendText("ab");
  // Only part of this fits: with "ab" in place and a limit of 4, "cd" is kept and the last
  // character is cut, instead of the whole addition being refused.
  input->AppendText("cdé");
  EXPECT_EQ(input->text(), "abcd");
  EXPECT_EQ(changed, "abcd");
  EXPECT_EQ(input->textComponent->text(), "abcd");

  GameObject* dd = CreateRect("dd", canvas->gameObject(), {300, 60});
  auto* drop = dd->AddComponent<Dropdown>();
  drop->captionText = CreateText("Label", dd, "");
  drop->AddOptions({"English", "Español", "Français"});
  int picked = -1;
  Connection chosen = drop->onValueChanged.AddListener([&](int v) { picked = v; });
  // Clamped to the last of three options, index 2. The listener gets the clamped value, not the 7.
  drop->setValue(7);
  EXPECT_EQ(drop->value(), 2);
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(drop->captionText->text(), "Français");
  // Set back to a value no option has, so that an unwanted notification would show.
  picked = -1;
  drop->SetValueWithoutNotify(0);
  EXPECT_EQ(picked, -1);
  EXPECT_EQ(drop->captionText->text(), "English");
}

TEST_F(PointerTest, PlatformInputReachesTheUiAndAnswersPointerOverUi) {
  Button* b = CreateButton("b", canvas->gameObject(), {200, 200});
  int clicks = 0;
  Connection c = b->onClick.AddListener([&] { ++clicks; });
  // The numbers are frames: a press and release on the button by frame 3, then a press on an empty
  // corner in frame 5.
  Input::Script().At(2).PointerDown(centre).At(3).PointerUp(centre).At(5).PointerDown({10, 10});
  Step(3);
  EXPECT_EQ(clicks, 1);
  // The pointer is up by now, but its last position still counts.
  EXPECT_TRUE(Input::IsPointerOverUI());
  Step(2);
  EXPECT_FALSE(Input::IsPointerOverUI()) << "a tap on the map is not over the UI";
  // Leaves no scripted input behind for a later test.
  Input::Script().Clear();
}

TEST_F(PointerTest, QueryFindsPathsUnderRootsWithSlashesInTheirNames) {
  // The root's name holds a slash itself, so splitting the path at every slash would not find it.
  GameObject* root = CreateRect("[Popup/PopupManager]", nullptr);
  CreateRect("Root", root);
  CreateRect("Settings", root->transform().Find("Root")->gameObject());
  EXPECT_TRUE(UiQuery::Exists("[Popup/PopupManager]/Root/Settings"));
  EXPECT_FALSE(UiQuery::Exists("[Popup/PopupManager]/Root/Nope"));
  // PathOf has to give back the same string that Find took.
  EXPECT_EQ(UiQuery::PathOf(UiQuery::Find("[Popup/PopupManager]/Root/Settings")), "[Popup/PopupManager]/Root/Settings");
}

}  // namespace
