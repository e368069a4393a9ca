/*
 * Checks where rectangles end up on screen and in what order and colour they are drawn. Canvas
 * scale, anchors, pivot, scale and rotation are turned into world corners, which are compared with
 * pixel positions worked out by hand. Later tests look at the draw list, which follows the
 * hierarchy until a sorting order overrides it, at opacity passed down through groups, and at how
 * marked-up text is split into runs.
 */
#include "ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

class RectCanvasTest : public UiTest {};

TEST_F(RectCanvasTest, ScalerMatchesWidthOrHeight) {
  struct Case {
    int w, h;
    float match, scale;
  };
  // The reference size is 1080 x 1920. Match 0 takes the width ratio (540 / 1080 = 0.5) and match
  // 1 the height ratio (2400 / 1920 = 1.25). At 0.5 the ratios are multiplied as square roots:
  // sqrt(2) * sqrt(1) = 1.414.
  for (Case c : {Case{1080, 1920, 0, 1}, Case{540, 960, 0, 0.5f}, Case{1080, 2400, 0, 1}, Case{1080, 2400, 1, 1.25f},
                 Case{2160, 1920, 0.5f, 1.41421356f}}) {
    Screen::SetResolution(c.w, c.h);
    Canvas* canvas = CreateCanvas("c");
    canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    // Whatever the scale, the canvas has to cover the screen exactly in pixels.
    auto corners = canvas->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 0, 1e-2f);
    EXPECT_NEAR(corners[2].x, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(corners[2].y, static_cast<float>(c.h), 1e-2f);
    DestroyImmediate(canvas->gameObject());
  }
}

TEST_F(RectCanvasTest, AnchorsPivotAndSizePlaceTheCorners) {
  Canvas* canvas = CreateCanvas("c");
  GameObject* panel = CreateRect("panel", canvas->gameObject(), {200, 100});
  auto* rt = panel->GetComponent<RectTransform>();
  rt->setAnchors({1, 1}, {1, 1});  // top-right corner of the screen
  rt->setPivot({1, 1});
  rt->setAnchoredPosition({-10, -20});
  auto c = rt->GetWorldCorners();
  // The top-right corner is (1080 - 10, 1920 - 20). The bottom-left one is the panel's 200 x 100
  // further in, at (870, 1800).
  EXPECT_NEAR(c[2].x, 1070, 1e-3f);
  EXPECT_NEAR(c[2].y, 1900, 1e-3f);
  EXPECT_NEAR(c[0].x, 870, 1e-3f);
  EXPECT_NEAR(c[0].y, 1800, 1e-3f);

  GameObject* fill = CreateFullRect("fill", panel);
  auto fc = fill->GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_NEAR(fc[0].x, 870, 1e-3f);
  EXPECT_NEAR(fc[2].y, 1900, 1e-3f);
}

TEST_F(RectCanvasTest, LocalScaleAndRotationShapeTheHitArea) {
  Canvas* canvas = CreateCanvas("c");
  GameObject* box = CreateRect("box", canvas->gameObject(), {100, 100});
  auto* rt = box->GetComponent<RectTransform>();
  EXPECT_TRUE(rt->ContainsScreenPoint({540 + 45, 960}));
  box->transform().setLocalScale({0.5f, 0.5f, 1});
  // Half of 100 px is 50, so 45 is inside; at half scale the box reaches only 25.
  EXPECT_FALSE(rt->ContainsScreenPoint({540 + 45, 960}));
  box->transform().setLocalScale({1, 1, 1});
  box->transform().setLocalRotation(45);
  EXPECT_TRUE(rt->ContainsScreenPoint({540 + 65, 960})) << "the diagonal reaches 70 px out";
  box->transform().setLocalScale({0, 0, 1});
  // A zero scale cannot be inverted, yet the query must still answer, and even the centre is
  // outside.
  EXPECT_FALSE(rt->ContainsScreenPoint({540, 960}));
}

TEST_F(RectCanvasTest, MovingTheTransformMovesTheAnchoredPosition) {
  Canvas* canvas = CreateCanvas("c");
  GameObject* box = CreateRect("box", canvas->gameObject(), {100, 100});
  auto* rt = box->GetComponent<RectTransform>();
  rt->setAnchoredPosition({10, 0});
  // The tween writes the transform's y, and the rect's anchored position has to follow without its
  // x changing.
  Tweens::LocalMoveY(box->transform(), 150, 1.0f).SetEase(Ease::Linear);
  Step(30);
  EXPECT_NEAR(rt->anchoredPosition().y, 150, 1e-2f);
  EXPECT_NEAR(rt->anchoredPosition().x, 10, 1e-4f);
  EXPECT_NEAR(rt->WorldCenter().y, 960 + 150, 1e-2f);
}

TEST_F(RectCanvasTest, SiblingIndexIsDrawOrderAndSortingOrderBeatsIt) {
  Canvas* low = CreateCanvas("low", nullptr, 0);
  Canvas* high = CreateCanvas("high", nullptr, 5);
  Image* a = CreateImage("a", low->gameObject(), {100, 100});
  Image* b = CreateImage("b", low->gameObject(), {100, 100});
  std::vector<DrawItem> list;
  CollectDrawList(list);
  // The canvases themselves add nothing to the list; only the two images do.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].graphic, b);
  a->transform().SetAsLastSibling();
  // The same vector is passed again and must be refilled, not added to, or index 1 would still be
  // b.
  CollectDrawList(list);
  EXPECT_EQ(list[1].graphic, a);
  Image* c = CreateImage("c", high->gameObject(), {100, 100});
  // First in the hierarchy would mean drawn first, so only the sorting order 5 can put c last.
  high->transform().SetAsFirstSibling();
  CollectDrawList(list);
  EXPECT_EQ(list.back().graphic, c) << "a higher sorting order draws in front whatever the hierarchy";

  // A nested canvas with its own order lifts one element.
  auto* lifted = b->gameObject()->AddComponent<Canvas>();
  lifted->overrideSorting = true;
  // Above both canvases: b leaves its place in the order 0 canvas and passes c at order 5.
  lifted->sortingOrder = 10;
  CollectDrawList(list);
  EXPECT_EQ(list.back().graphic, b);
}

TEST_F(RectCanvasTest, CanvasGroupAlphaMultipliesDownTheTree) {
  Canvas* canvas = CreateCanvas("c");
  GameObject* panel = CreateRect("panel", canvas->gameObject());
  auto* group = panel->AddComponent<CanvasGroup>();
  group->setAlpha(0.5f);
  Image* img = CreateImage("img", panel, {10, 10}, "", {1, 1, 1, 0.5f});
  // The image's own 0.5 times the group's 0.5.
  EXPECT_FLOAT_EQ(img->drawnColor().a, 0.25f);
  auto* inner = img->gameObject()->AddComponent<CanvasGroup>();
  // The parent's 0.5 no longer counts, which leaves the image's own alpha.
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(img->drawnColor().a, 0.5f);
}

TEST_F(RectCanvasTest, RichTextRunsCarrySizeAndColour) {
  auto runs = ParseRichText("Gold <size=70>+</size><color=#23F12B>5</color> <x>", 40, {1, 1, 1, 1});
  // No empty run appears between the closing size tag and the colour tag that follows it directly.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "Gold ");
  EXPECT_EQ(runs[1].text, "+");
  EXPECT_EQ(runs[1].size, 70);
  EXPECT_EQ(runs[2].text, "5");
  EXPECT_NEAR(runs[2].color.g, 0xF1 / 255.0f, 1e-6f);
  EXPECT_EQ(runs[3].text, " <x>") << "an unknown tag shows as written";
  // With the last argument false the tags are kept as plain text in one run.
  EXPECT_EQ(ParseRichText("<b>ไทย 日本</b>", 10, {}, false)[0].text, "<b>ไทย 日本</b>");
  // Three Thai characters, a space and two Japanese ones. The same text is 16 bytes in UTF-8.
  EXPECT_EQ(CodePointCount("ไทย 日本"), 6);
}

}  // namespace
