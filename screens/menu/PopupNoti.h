#pragma once
#include <string>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "sdk/ads/AdTypes.h"

// The game's one notice popup, shown over whatever popups are open: every rewarded ad
// that did not pay reports here, and offline it can open the device's Wi-Fi settings.
class PopupNoti : public BasePopup {
 public:
  enum class Type { None = 0, WifiSetting = 1 };
  static constexpr const char* kOffline = "You're offline! Connect to the internet to load your reward";
  static constexpr const char* kNotEarned = "Please watch the entire video to receive your reward.";
  static constexpr const char* kNoAds = "No ads at the moment. Please wait a few seconds and try again!";

  engine::ui::Text* _titleText = nullptr;
  engine::ui::Text* _contentText = nullptr;
  engine::ui::Button* _closeButton = nullptr;
  engine::ui::Button* _openButton = nullptr;
  engine::ui::Button* _bgButton = nullptr;
  Type _type = Type::None;

  void Awake() override;

  static void ShowNoti(Type type, bool isShowBg, const std::string& content, const std::string& title = "");
  static void ShowNotiRewardAdFailed(AdShowStatus status, bool isShowBg);

  void Open();
  void Close();

  // Raised with each notice's text as it is asked for, for whoever watches the notices.
  static inline engine::Event<const std::string&> Shown{"PopupNoti::Shown"};

  static void RegisterTemplate();

 private:
  engine::Connections links_;
};
