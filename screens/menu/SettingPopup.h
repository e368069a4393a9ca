#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"
#include "foundation/framework/BasePopup.h"
#include "screens/hud/MatchPopups.h"
#include "screens/menu/SoundSwitches.h"

// The menu's settings: music and sound switches (stored at once), the language
// picker, the store listing to rate the game, and the gift-code entry.
class SettingPopup : public BasePopup, public SoundSwitchFields {
 public:
  static constexpr float kKnobX = 93;

  engine::ui::Button* langBtn = nullptr;
  engine::ui::Button* btnRateUs = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Button* giftCodeBtn = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void onShowPopup() override;

  void OnMusicTap();
  void OnSoundTap();
  void OnLanguage();
  void OnRate();
  void OnClose();
  // Opens the gift-code entry and closes the settings.
  void GiftCode();

  // The store's page of this game.
  static std::string StoreListingUrl();
  static void RegisterTemplate();

 private:
  match_popups::ButtonListeners listeners_;
};
