// A button's icon and label laid out by the button's shape, the label still its text.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/ButtonLook.h"
#include "foundation/framework/framework_test_support.h"

using namespace engine;

namespace {

using ButtonLook = CanvasTest;

// Each case pairs a button size with the layout it should produce. 216 / 120 is exactly 1.8 and
// puts the icon at the left, while 215 / 120 falls just short. At 180 wide, a height of 130 still
// fits icon and label, and 129 moves the label below the panel.
TEST_F(ButtonLook, TheIconGoesLeftAboveOrAloneByTheButtonsShape) {
  enum class Place { Left, Above, AloneLabelUnder, AloneNoLabel };
  struct Case {
    Vec2 size;
    const char* label;
    Place place;
  };
  // At the edges: 1.8 times as wide as high is wide; 130 high is tall enough for both.
  for (const Case& c : {Case{{520, 120}, "Language", Place::Left}, Case{{216, 120}, "Wide", Place::Left},
                        Case{{215, 120}, "Bed", Place::AloneLabelUnder}, Case{{110, 110}, "Set", Place::AloneLabelUnder},
                        Case{{180, 130}, "Daily", Place::Above}, Case{{180, 129}, "Daily", Place::AloneLabelUnder},
                        Case{{180, 150}, "Missions", Place::Above}, Case{{110, 110}, "", Place::AloneNoLabel}}) {
    ui::Button* b = ui::CreateButton("b", canvas->gameObject(), c.size, c.label, "btn_side");
    ui::Image* icon = button_look::SetIcon(b, "icon_daily");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(button_look::IconOf(b), icon);
    const auto* irt = icon->GetComponent<ui::RectTransform>();
    // Finds the first text below the button, so adding the icon must not put another text ahead of
    // the label.
    const auto* label = b->GetComponentInChildren<ui::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), c.label) << "the label stays the button's first text";
    const auto* lrt = label->GetComponent<ui::RectTransform>();
    // Positions count from the button's centre, so its edges lie at plus and minus half its size.
    const Vec2 at = irt->anchoredPosition(), side = irt->sizeDelta();
    const std::string what = std::string(c.label) + " " + std::to_string(c.size.x) + "x" + std::to_string(c.size.y);
    EXPECT_LE(side.y, c.size.y) << what;
    switch (c.place) {
      case Place::Left:
        // The icon's right edge must end before the label's left edge, with one unit allowed for
        // rounding.
        EXPECT_LT(at.x + side.x * 0.5f, lrt->anchoredPosition().x - lrt->sizeDelta().x * 0.5f + 1) << what << ": beside";
        EXPECT_GE(at.x - side.x * 0.5f, -c.size.x * 0.5f) << what << ": on the panel";
        EXPECT_GT(lrt->anchoredPosition().x, 0) << what;
        break;
      case Place::Above:
        EXPECT_GT(at.y, 0) << what;
        EXPECT_LT(lrt->anchoredPosition().y, 0) << what;
        EXPECT_GT(lrt->anchoredPosition().y, -c.size.y * 0.5f) << what << ": on the panel";
        break;
      case Place::AloneLabelUnder:
        EXPECT_EQ(at, (Vec2{0, 0})) << what;
        EXPECT_LT(lrt->anchoredPosition().y, -c.size.y * 0.5f) << what << ": under the panel";
        break;
      case Place::AloneNoLabel:
        EXPECT_EQ(at, (Vec2{0, 0})) << what;
        break;
    }
    // Removed at once, so that a button does not stay on the canvas during the next case.
    DestroyImmediate(b->gameObject());
  }
}

// Beside its icon a label keeps its size where it fits and shrinks to its room where
// it does not, so no word breaks (headless, a character is 0.55 of the size wide).
TEST_F(ButtonLook, AWideButtonsLabelShrinksToItsRoomBesideTheIcon) {
  struct Case {
    Vec2 size;
    const char* label;
    int font, want;
  };
  // 180 x 100 leaves 90 for the label: "Claim" at 36 is 99 wide, at 31 it is 85.
  for (const Case& c : {Case{{180, 100}, "Claim", 36, 31}, Case{{200, 100}, "Claim", 36, 36},
                        Case{{180, 100}, "Go", 36, 36}}) {
    ui::Button* b = ui::CreateButton("b", canvas->gameObject(), c.size, c.label, "btn_green");
    auto* label = b->GetComponentInChildren<ui::Text>();
    // The size has to be set before the icon, because SetIcon is what measures the label and
    // shrinks it.
    label->setFontSize(c.font);
    button_look::SetIcon(b, "icon_gift");
    EXPECT_EQ(label->fontSize(), c.want) << c.label << " in " << c.size.x;
    EXPECT_LE(label->preferredWidth(), label->GetComponent<ui::RectTransform>()->sizeDelta().x) << c.label;
    DestroyImmediate(b->gameObject());
  }
}

// Setting an icon again reuses the image already there and swaps its sprite, so the pointer from
// the first call stays valid and the button has one child named Icon. A null button is accepted
// and gives null.
TEST_F(ButtonLook, ASecondIconReplacesThePicture) {
  ui::Button* b = ui::CreateButton("getoutBtn", canvas->gameObject(), {200, 120}, "Bed", "btn_getout");
  ui::Image* icon = button_look::SetIcon(b, "icon_bed");
  EXPECT_EQ(button_look::SetIcon(b, "icon_getup"), icon);
  EXPECT_EQ(icon->sprite(), "icon_getup");
  int icons = 0;
  for (int i = 0; i < b->gameObject()->childCount(); ++i) icons += b->gameObject()->child(i)->name() == "Icon";
  EXPECT_EQ(icons, 1);
  EXPECT_EQ(button_look::SetIcon(nullptr, "icon_bed"), nullptr);
}

TEST_F(ButtonLook, DressingClearsTheCloseCrossesXAndGivesPlainActionsTheirIcons) {
  GameObject* root = canvas->gameObject();
  ui::Button* close = ui::CreateButton("closeBtn", root, {110, 110}, "X", "btn_close");
  ui::Button* later = ui::CreateButton("claimBtn", root, {300, 110}, "Later", "btn_red");
  // The text also begins with "Claim" but gets the ad icon, not the gift that the plain word
  // gives.
  ui::Button* ad = ui::CreateButton("adsClaimBtn", root, {360, 110}, "Claim x2 (ad)", "btn_blue");
  ui::Button* other = ui::CreateButton("nextBtn", root, {120, 160}, ">", "btn_arrow");
  ui::Button* own = ui::CreateButton("receiveBtn", root, {420, 130}, "Receive", "btn_blue");
  // Set before the dressing, which must notice an existing icon and leave it.
  button_look::SetIcon(own, "icon_home");
  button_look::Dress(root);
  EXPECT_EQ(close->GetComponentInChildren<ui::Text>()->text(), "") << "the panel draws the cross";
  EXPECT_EQ(button_look::IconOf(close), nullptr);
  ASSERT_NE(button_look::IconOf(later), nullptr);
  EXPECT_EQ(button_look::IconOf(later)->sprite(), "icon_close");
  ASSERT_NE(button_look::IconOf(ad), nullptr);
  EXPECT_EQ(button_look::IconOf(ad)->sprite(), "icon_ads");
  // A label that names no known action, here an arrow, gets no icon.
  EXPECT_EQ(button_look::IconOf(other), nullptr);
  EXPECT_EQ(button_look::IconOf(own)->sprite(), "icon_home") << "an icon set by its screen stays";
  EXPECT_EQ(button_look::ActionIcon("Claim"), "icon_gift");
  // A longer word that merely starts like an action does not match, and the empty name means no
  // icon.
  EXPECT_EQ(button_look::ActionIcon("Claimed"), "");
}

// The box of 360 is centred at 0 and so spans -180 to 180. With an icon 60 wide, for instance, the
// text would keep 300 and move its centre to 30, so that it starts at -120, where the icon ends.
TEST_F(ButtonLook, APriceGetsItsCurrencyLeftOfItsNumber) {
  ui::Text* price = ui::CreateText("priceText", canvas->gameObject(), "30", 44, {360, 70});
  ui::Image* gem = button_look::LabelIcon(price, "icon_gem");
  ASSERT_NE(gem, nullptr);
  const auto* trt = price->GetComponent<ui::RectTransform>();
  const auto* irt = gem->GetComponent<ui::RectTransform>();
  // Together they fill the price's old box: the icon at its left, the text in the rest.
  EXPECT_FLOAT_EQ(trt->sizeDelta().x + irt->sizeDelta().x, 360);
  // The icon's position is measured from the text's centre, so the two are added to place it on
  // the canvas.
  EXPECT_FLOAT_EQ(trt->anchoredPosition().x + irt->anchoredPosition().x - irt->sizeDelta().x * 0.5f, -180)
      << "the icon starts where the box did";
  EXPECT_FLOAT_EQ(trt->anchoredPosition().x - trt->sizeDelta().x * 0.5f, -180 + irt->sizeDelta().x)
      << "the text starts where the icon ends";
  // Only the sprite changes the second time. Taking room from the text once more would make it
  // narrower on each call and break the sum of 360.
  EXPECT_EQ(button_look::LabelIcon(price, "icon_ticket"), gem);
  EXPECT_EQ(gem->sprite(), "icon_ticket");
  EXPECT_FLOAT_EQ(trt->sizeDelta().x + irt->sizeDelta().x, 360) << "a second call moves nothing";
}

}  // namespace
