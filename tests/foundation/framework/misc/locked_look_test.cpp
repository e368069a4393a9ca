// A locked thing's look: its padlock greys it while shown, whoever shows or hides it.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/LockedLook.h"
#include "foundation/framework/framework_test_support.h"

using namespace engine;

namespace {

class LockedLook : public CanvasTest {
 protected:
  // Being grey takes the component, its enabled state and its flag together, so an object that
  // still carries a switched-off Greyscale counts as not grey.
  static bool Greyed(GameObject* g) {
    auto* s = g->GetComponent<ui::Greyscale>();
    return s && s->enabled() && s->grey;
  }
  // Looks at direct children only and counts hidden padlocks as well, which lets a test tell a
  // hidden padlock from one that was never made.
  static int Padlocks(GameObject* g) {
    int n = 0;
    for (int i = 0; i < g->childCount(); ++i) n += g->child(i)->GetComponent<Padlock>() != nullptr;
    return n;
  }
};

TEST_F(LockedLook, ThePadlockGreysItsParentWhileItShows) {
  GameObject* page = ui::CreateImage("Night2", canvas->gameObject(), {300, 300}, "page_night")->gameObject();
  GameObject* lock = locked_look::CreatePadlock("lockIcon", page, {80, 80})->gameObject();
  EXPECT_TRUE(Greyed(page));
  EXPECT_FALSE(Greyed(lock)) << "the padlock keeps its colours";
  // The padlock is switched directly, not through SetLocked, so the grey has to follow the
  // padlock's own active state.
  lock->SetActive(false);
  EXPECT_FALSE(Greyed(page));
  lock->SetActive(true);
  EXPECT_TRUE(Greyed(page));
  // Hiding the page and showing it again keeps it as it was.
  page->SetActive(false);
  page->SetActive(true);
  EXPECT_TRUE(Greyed(page));
}

TEST_F(LockedLook, SetLockedMakesOnePadlockWhenFirstNeededAndHidesIt) {
  GameObject* cell = ui::CreateImage("skinNinja", canvas->gameObject(), {300, 300}, "skin_cell")->gameObject();
  locked_look::SetLocked(cell, false);
  EXPECT_EQ(Padlocks(cell), 0) << "nothing made to be hidden";
  EXPECT_FALSE(Greyed(cell));
  locked_look::SetLocked(cell, true);
  // The repeated call must find the first padlock instead of adding another.
  locked_look::SetLocked(cell, true);
  EXPECT_EQ(Padlocks(cell), 1);
  EXPECT_TRUE(Greyed(cell));
  locked_look::SetLocked(cell, false);
  // Unlocking hides the padlock and keeps it for the next lock.
  EXPECT_EQ(Padlocks(cell), 1);
  EXPECT_FALSE(Greyed(cell));
}

}  // namespace
