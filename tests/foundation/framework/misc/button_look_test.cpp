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
    // IconOf must find the same image that SetIcon returned.
    EXPECT_EQ(button_look::IconOf(b), icon);
    const auto* irt = icon->GetComponent<ui::RectTransform>();
    const auto* label = b->GetComponentInChildren<ui::Text>();
    // Holds for the empty label too: the button still has a text component, only with nothing in
    // it.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), c.label) << "the label stays the button's first text";
    const auto* lrt = label->GetComponent<ui::RectTransform>();
    // Both are read as offsets from the button's centre with y upwards, so a 520 wide button has
    // its left edge at -260.
    const Vec2 at = irt->anchoredPosition(), side = irt->sizeDelta();
    const std::string what = std::string(c.label) + " " + std::to_string(c.size.x) + "x" + std::to_string(c.size.y);
    EXPECT_LE(side.y, c.size.y) << what;
    switch (c.place) {
      case Place::Left:
        // The icon's right edge against the left edge of the label's box; the 1 tolerates an
        // overlap of less than one unit.
        EXPECT_LT(at.x + side.x * 0.5f, lrt->anchoredPosition().x - lrt->sizeDelta().x * 0.5f + 1) << what << ": beside";
        EXPECT_GE(at.x - side.x * 0.5f, -c.size.x * 0.5f) << what << ": on the panel";
        EXPECT_GT(lrt->anchoredPosition().x, 0) << what;
        break;
      case Place::Above:
        EXPECT_GT(at.y, 0) << what;
        EXPECT_LT(lrt->anchoredPosition().y, 0) << what;
        // The label's centre lies in the lower half but above the bottom edge: between -65 and 0
        // for a button 130 high.
        EXPECT_GT(lrt->anchoredPosition().y, -c.size.y * 0.5f) << what << ": on the panel";
        break;
      case Place::AloneLabelUnder:
        EXPECT_EQ(at, (Vec2{0, 0})) << what;
        // Here the label's centre is below the bottom edge, under -60 for a button 120 high.
        EXPECT_LT(lrt->anchoredPosition().y, -c.size.y * 0.5f) << what << ": under the panel";
        break;
      case Place::AloneNoLabel:
        EXPECT_EQ(at, (Vec2{0, 0})) << what;
        break;
    }
    // Removed at once, so the next case does not share the canvas with another button called "b".
    DestroyImmediate(b->gameObject());
  }
}

TEST_F(ButtonLook, ASecondIconReplacesThePicture) {
  ui::Button* b = ui::CreateButton("getoutBtn", canvas->gameObject(), {200, 120}, "Bed", "btn_getout");
  ui::Image* icon = button_look::SetIcon(b, "icon_bed");
  // The existing image is returned with its sprite changed, so pointers to the icon held elsewhere
  // stay good.
  EXPECT_EQ(button_look::SetIcon(b, "icon_getup"), icon);
  EXPECT_EQ(icon->sprite(), "icon_getup");
  int icons = 0;
  // The comparison adds 0 or 1, counting direct children named "Icon"; a second SetIcon must not
  // leave two.
  for (int i = 0; i < b->gameObject()->childCount(); ++i) icons += b->gameObject()->child(i)->name() == "Icon";
  EXPECT_EQ(icons, 1);
  // A null button is accepted and gives a null icon.
  EXPECT_EQ(button_look::SetIcon(nullptr, "icon_bed"), nullptr);
}

}  // namespace
