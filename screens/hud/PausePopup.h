#pragma once
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"

// The pause over a match: the match's clock stops while it is open. Its settings and
// the way home come with the pause's own work; for now it resumes.
class PausePopup : public BasePopup {
 public:
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Text* message = nullptr;

  void onCreatePopup() override;
  void onShowPopup() override;
  void onHidePopup() override;
};
