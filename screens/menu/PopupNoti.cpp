/*
 * Turns a message, or the status of a rewarded ad, into the notice popup and handles its buttons.
 * ShowNoti fills in the popup after showPopup returns it, so texts, buttons and background follow
 * the latest call. The manager's isShowOverPop flag is raised before the popup is requested, and
 * both ways out, Open and Close, lower it again.
 */
#include "screens/menu/PopupNoti.h"

#include "engine/core/log.h"
#include "engine/services/android_bridge.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/PopupManager.h"
#include "screens/hud/MatchPopups.h"

using namespace engine;
using namespace engine::ui;

// The background stays hidden until ShowNoti decides whether it is wanted; a tap on it then counts
// the same as OK.
void PopupNoti::Awake() {
  BasePopup::Awake();
  if (_bgButton) _bgButton->gameObject()->SetActive(false);
  if (_closeButton) links_ += _closeButton->onClick.AddListener([this] { Close(); });
  if (_bgButton) links_ += _bgButton->onClick.AddListener([this] { Close(); });
  if (_openButton) links_ += _openButton->onClick.AddListener([this] { Open(); });
}

// A Wi-Fi notice ignores the content passed in and uses kOffline. The log line and the event come
// before the manager lookup, so listeners hear of a notice even when no manager exists to show it.
void PopupNoti::ShowNoti(Type type, bool isShowBg, const std::string& content, const std::string& title) {
  const std::string text = type == Type::WifiSetting ? std::string(kOffline) : content;
  Log::Info("notice: {}", text);
  Shown.Raise(text);
  RegisterTemplate();
  PopupManager* pm = match_popups::Manager();
  if (!pm) return;
  pm->isShowOverPop = true;
  PopupNoti* p = pm->showPopup<PopupNoti>();
  if (!p) return;
  if (p->_bgButton) p->_bgButton->gameObject()->SetActive(isShowBg);
  MutilLanguage::setTextWithoutTextMulti(p->_contentText, text);
  MutilLanguage::setTextWithoutTextMulti(p->_titleText, title.empty() ? std::string("Notification") : title);
  p->_type = type;
  if (p->_openButton) p->_openButton->gameObject()->SetActive(type != Type::None);
  // OK alone sits in the middle; beside Wi-Fi, at the left.
  if (auto* rt = p->_closeButton ? p->_closeButton->GetComponent<RectTransform>() : nullptr)
    rt->setAnchoredPosition({type != Type::None && p->_openButton ? -170.0f : 0.0f, -220});
}

// ShowOk lands here when the ad was displayed but paid nothing, hence kNotEarned; a status other
// than these two reads as no ad available. The offline case can pass empty content because
// ShowNoti supplies the text.
void PopupNoti::ShowNotiRewardAdFailed(AdShowStatus status, bool isShowBg) {
  if (status == AdShowStatus::NoInternet) ShowNoti(Type::WifiSetting, isShowBg, "");
  else if (status == AdShowStatus::ShowOk) ShowNoti(Type::None, isShowBg, kNotEarned);
  else ShowNoti(Type::None, isShowBg, kNoAds);
}

void PopupNoti::Open() {
  AudioManager::Play("ClickSound");
  if (_type == Type::WifiSetting && AndroidBridge::HasCurrentActivity()) {
    // Without a settings screen the tap only closes the notice.
    if (!AndroidBridge::StartActivity({"android.settings.WIFI_SETTINGS", AndroidBridge::kFlagActivityNewTask}))
      Log::Info("notice: the Wi-Fi settings could not be opened");
  }
  // Reached for every type, whether or not the settings opened.
  Hide(nullptr, false);
  if (PopupManager* pm = PopupManager::Existing()) pm->isShowOverPop = false;
}

void PopupNoti::Close() {
  AudioManager::Play("ClickSound");
  Hide(nullptr, false);
  if (PopupManager* pm = PopupManager::Existing()) pm->isShowOverPop = false;
}

void PopupNoti::RegisterTemplate() {
  match_popups::RegisterTemplate<PopupNoti>([](GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    auto* p = root.AddComponent<PopupNoti>();
    p->isCache = true;
    p->_bgButton = match_popups::OutsideButton(&root);
    p->_bgButton->gameObject()->setName("_bgButton");
    GameObject* panel = CreateImage("Panel", &root, {860, 640}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
    p->_titleText = match_popups::Label("_titleText", panel, {780, 100}, {0, 230}, 60);
    p->_titleText->alignment = TextAnchor::MiddleCenter;
    p->_contentText = match_popups::Label("_contentText", panel, {760, 260}, {0, 40}, 42);
    p->_contentText->alignment = TextAnchor::MiddleCenter;
    p->_closeButton = CreateButton("_closeButton", panel, {300, 120}, "OK", "btn_red");
    // This is the two-button layout: at 300 wide, the buttons centred on -170 and 170 leave a gap
    // of 40 between them. ShowNoti moves OK to the middle when it stands alone.
    p->_closeButton->GetComponent<RectTransform>()->setAnchoredPosition({-170, -220});
    match_popups::Localize(p->_closeButton, "Ok");
    p->_openButton = CreateButton("_openButton", panel, {300, 120}, "Wi-Fi", "btn_green");
    p->_openButton->GetComponent<RectTransform>()->setAnchoredPosition({170, -220});
  });
}
