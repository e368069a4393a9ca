#pragma once
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"

// Opened when a match needs play energy the player does not have. For now it only
// says so; earning energy by an ad or by gems comes with the tickets' screens.
class EarnEnergyPopup : public BasePopup {
 public:
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Text* message = nullptr;

  void onCreatePopup() override;
};
