/*
 * Checks layout groups, scrolling and clip playback by comparing positions in screen pixels with
 * sums worked out by hand. Rects are placed about the screen centre (540, 960) unless a test moves
 * them, and the expected edges are counted from there. Layout is either forced at once or left to
 * the next frame. The scroll cases add a mask, a viewport and wide content on top of the layout
 * fixture, then move the content by code, by pointer or by tween. The last test uses no canvas and
 * sets up the world itself.
 */
#include "ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

class LayoutScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = CreateCanvas("Canvas");
  }
  // Corner 0 is the bottom-left one; the order goes on through top-left and top-right.
  static float Left(GameObject* go) { return go->GetComponent<RectTransform>()->GetWorldCorners()[0].x; }
  static float Width(GameObject* go) { return go->GetComponent<RectTransform>()->rect().width; }
  Canvas* canvas = nullptr;
};

TEST_F(LayoutScrollTest, HorizontalGroupSharesSurplusByFlexibleWidth) {
  GameObject* row = CreateRect("row", canvas->gameObject(), {600, 100});  // x from 240 to 840
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  // Left on, this would give every child a share of the surplus. With it off, a keeps its
  // preferred 100.
  h->childForceExpandWidth = false;
  h->spacing = 10;
  h->padding.left = 20;
  GameObject* a = CreateRect("a", row);
  auto* la = a->AddComponent<LayoutElement>();
  la->preferredWidth = 100;
  GameObject* b = CreateRect("b", row);
  auto* lb = b->AddComponent<LayoutElement>();
  lb->preferredWidth = 100;
  lb->flexibleWidth = 1;
  LayoutRebuilder::ForceRebuildLayoutImmediate(row->GetComponent<RectTransform>());
  EXPECT_NEAR(Left(a), 260, 1e-3f);
  EXPECT_NEAR(Width(a), 100, 1e-3f);
  // Left edge 240, padding 20, a's width 100 and spacing 10 add up to 370.
  EXPECT_NEAR(Left(b), 370, 1e-3f);
  EXPECT_NEAR(Width(b), 600 - 20 - 100 - 10, 1e-3f) << "all the surplus goes to the only flexible child";
}

TEST_F(LayoutScrollTest, GroupRebuildsByItselfWhenAChildAppearsOrHides) {
  GameObject* row = CreateRect("row", canvas->gameObject(), {300, 100});
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  // The group only positions the children here, so each keeps the 100 px it was created with.
  h->childControlWidth = false;
  h->childForceExpandWidth = false;
  GameObject* a = CreateRect("a", row, {100, 100});
  GameObject* b = CreateRect("b", row, {100, 100});
  // No rebuild is forced in this test: adding or hiding a child has to be enough for the next
  // frame to lay the row out again.
  Step();
  EXPECT_NEAR(Left(b), 390 + 100, 1e-3f);
  a->SetActive(false);
  Step();
  // With a hidden, b moves to the row's left edge, 540 - 150 = 390; a hidden child keeps no slot.
  EXPECT_NEAR(Left(b), 390, 1e-3f);
}

TEST_F(LayoutScrollTest, GridFillsRowsLeftToRightTopToBottom) {
  GameObject* grid = CreateRect("grid", canvas->gameObject(), {320, 400});  // x 380..700, y 760..1160
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 100};
  g->spacing = {10, 10};
  // The count has to be fixed, since 320 px would hold three columns (3 * 100 + 2 * 10).
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(CreateRect("cell" + std::to_string(i), grid));
  LayoutRebuilder::ForceRebuildLayoutImmediate(grid->GetComponent<RectTransform>());
  auto c1 = cells[1]->GetComponent<RectTransform>()->GetWorldCorners();
  auto c4 = cells[4]->GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(c1[0].x, 380 + 110, 1e-3f);
  EXPECT_NEAR(c1[1].y, 1160, 1e-3f);
  // Cell 4 is in row 4 / 2 = 2, column 4 % 2 = 0: at the left edge and two steps of 110 below the
  // top.
  EXPECT_NEAR(c4[0].x, 380, 1e-3f);
  EXPECT_NEAR(c4[1].y, 1160 - 220, 1e-3f);
  // Five cells in two columns need three rows, with no spacing after the last.
  EXPECT_NEAR(g->preferredHeight(), 3 * 110 - 10, 1e-3f);
}

class ScrollTest : public LayoutScrollTest {
 protected:
  void SetUp() override {
    LayoutScrollTest::SetUp();
    // The image gives the pointer something to hit; the content is a bare rect without a graphic.
    GameObject* sv = CreateImage("Scroll", canvas->gameObject(), {500, 200})->gameObject();
    sv->AddComponent<RectMask2D>();
    scroll = sv->AddComponent<ScrollRect>();
    scroll->vertical = false;
    GameObject* content = CreateRect("Content", sv, {2500, 200});
    auto* rt = content->GetComponent<RectTransform>();
    // Anchor and pivot both sit at the left edge, so the anchored x is the scroll offset itself: 0
    // at the start, and 500 - 2500 = -2000 at the end.
    rt->setAnchors({0, 0.5f}, {0, 0.5f});
    rt->setPivot({0, 0.5f});
    rt->setAnchoredPosition({0, 0});
    scroll->content = rt;
    scroll->viewport = sv->GetComponent<RectTransform>();
  }
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, NormalizedPositionRoundTripsAndReportsOncePerFrame) {
  std::vector<float> seen;
  // The connection has to be kept, because the listener is removed when it is destroyed.
  Connection c = scroll->onValueChanged.AddListener([&](Vec2 v) { seen.push_back(v.x); });
  Step();
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-5f);
  scroll->setHorizontalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-5f);
  // Half of the 2000 px range, negative because the content moves left.
  EXPECT_NEAR(scroll->content->anchoredPosition().x, -1000, 1e-2f);
  EXPECT_TRUE(seen.empty()) << "the change is reported in the frame's late update";
  Step();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], 0.5f, 1e-5f);
  // A frame without a change adds no report.
  Step();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ScrollTest, DragMovesTheContentAndInertiaCarriesItOnUntilTheEnd) {
  Vec2 start{700, 960};
  EventSystem::PointerDown(start);
  for (int i = 1; i <= 5; ++i) {
    Step();
    EventSystem::PointerMove(start - Vec2{40.0f * static_cast<float>(i), 0});
  }
  Step();
  float afterDrag = scroll->content->anchoredPosition().x;
  // The pointer moved 200 px, but the drag began only at the first 40 px move, so the content
  // follows the remaining 160.
  EXPECT_NEAR(afterDrag, -160, 1e-2f) << "the content follows the pointer from where the drag began";
  EventSystem::PointerUp(start - Vec2{200, 0});
  EXPECT_LT(scroll->velocity().x, -100);
  Step(5);
  EXPECT_LT(scroll->content->anchoredPosition().x, afterDrag - 50) << "inertia keeps it moving";
  Step(300);
  // The check is for exact zero: the velocity must come to a full stop, not just become small.
  EXPECT_EQ(scroll->velocity().x, 0);
  float pos = scroll->horizontalNormalizedPosition();
  EXPECT_GE(pos, 0);
  EXPECT_LE(pos, 1);
  // A drag past the start is held at the start.
  scroll->setHorizontalNormalizedPosition(0);
  EventSystem::PointerDown(start);
  EventSystem::PointerMove(start + Vec2{300, 0});
  EventSystem::PointerUp(start + Vec2{300, 0});
  EXPECT_NEAR(scroll->content->anchoredPosition().x, 0, 1e-2f);
}

TEST_F(ScrollTest, TweenedPositionIsSeenByTheValueChangedHandler) {
  std::vector<float> seen;
  Connection c = scroll->onValueChanged.AddListener([&](Vec2 v) { seen.push_back(v.x); });
  Step();
  HorizontalNormalizedPosTo(*scroll, 1.0f, 0.5f);
  Step(20);
  ASSERT_FALSE(seen.empty());
  // Only the last report is checked, so the number of frames the tween takes does not matter.
  EXPECT_NEAR(seen.back(), 1.0f, 1e-4f);
}

TEST(AnimatorTest, StatesPlayByNameWithKnownLengths) {
  World::Get().Reset();
  World::Get().SetClock(std::make_shared<ManualClock>());
  auto* go = GameObject::Create("anim");
  auto* anim = go->AddComponent<Animator>();
  anim->AddState("Action", 0.5f);
  anim->Play("Action");
  // An unknown name must leave the current state and its play count alone.
  anim->Play("Missing");
  EXPECT_EQ(anim->currentState(), "Action");
  World::Get().StepFrames(3, 0.1f);
  EXPECT_TRUE(anim->isPlaying());
  // 0.6 s in total is past the state's 0.5 s; at 0.3 s it was still playing.
  World::Get().StepFrames(3, 0.1f);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(anim->PlayCount("Action"), 1);

  auto* player = go->AddComponent<Animation>();
  // Starts at a time no clip can have, so a clip that is never sampled would be noticed.
  float sampled = -1;
  player->AddClip(MakeClip("show", 0.3f, false, [&](GameObject&, float t) { sampled = t; }), "show");
  EXPECT_TRUE(player->Play("show"));
  World::Get().StepFrames(5, 0.1f);
  // After 0.5 s the last sample is the clip's end, 0.3, and not the time that has passed.
  EXPECT_FLOAT_EQ(sampled, 0.3f);
  EXPECT_FALSE(player->isPlaying());
  // Clears the world while sampled still exists, since the clip holds a reference to it.
  World::Get().Reset();
}

}  // namespace
