/*
 * Shows a temporary banner when preferences report trouble. The handler only raises a flag; the
 * next per-frame call lowers it and builds a canvas, whose own component counts down and destroys
 * it.
 */
#include "app/prefs_notice.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

namespace app {
namespace {

// Several reports before the next frame collapse into one notice; a later report builds another,
// even if the first is still up.
bool gPending = false;

// A line at the top of the screen that goes away by itself.
class PrefsNotice : public engine::Component {
 public:
  float secondsLeft = 6;
  void Update() override {
    // Unscaled time lets the notice expire even while game time is paused or slowed.
    secondsLeft -= engine::Time::unscaledDeltaTime();
    if (secondsLeft <= 0) engine::Destroy(gameObject());
  }
};

}  // namespace

void WatchPreferences() {
  engine::PlayerPrefs::SetTroubleHandler([](const std::string&) { gPending = true; });
}

void ShowPreferencesNotice() {
  if (!gPending) return;
  gPending = false;
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas("PrefsNotice", nullptr, 1000);
  engine::GameObject* root = canvas->gameObject();
  engine::DontDestroyOnLoad(root);
  engine::ui::Image* band = engine::ui::CreateImage("Band", root, {1080, 150}, "", {0, 0, 0, 0.75f});
  auto* rect = band->gameObject()->GetComponent<engine::ui::RectTransform>();
  // Anchors and pivot both sit at top centre, so a zero offset puts the band's top edge on the
  // screen's.
  rect->setAnchors({0.5f, 1}, {0.5f, 1});
  rect->setPivot({0.5f, 1});
  rect->setAnchoredPosition({0, 0});
  engine::ui::Text* text = engine::ui::CreateText(
      "Text", band->gameObject(),
      "Your progress cannot be saved right now.\nThe game keeps it and saves it as soon as it can.", 34, {1040, 130});
  text->alignment = engine::ui::TextAnchor::MiddleCenter;
  root->AddComponent<PrefsNotice>();
}

}  // namespace app
