#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "screens/hud/MatchPopups.h"
#include "screens/menu/SoundSwitches.h"

// The pause over a match: time stands still while it is open. Music and sound
// switches (stored at once), resume, and home after a Yes/No confirmation, which logs
// the level's end as quit and returns to the menu once the "back_menu" interstitial
// has had its turn.
class PausePopup : public BasePopup, public SoundSwitchFields {
 public:
  static constexpr float kKnobX = 128;

  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Button* resumeBtn = nullptr;
  engine::ui::Button* homeBtn = nullptr;
  engine::GameObject* OkPopup = nullptr;
  engine::ui::Button* YesBtn = nullptr;
  engine::ui::Button* NoBtn = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void onShowPopup() override;
  void onHidePopup() override;

  void DisableOrEnableMusic();
  void DisableOrEnableSound();
  void ClosePopup();
  void HomeAction();
  void NoAction();
  void BackMenu();
  void Continue();

  static void RegisterTemplate();

 private:
  match_popups::ButtonListeners listeners_;
};
