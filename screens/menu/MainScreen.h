#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_graphic.h"
#include "foundation/framework/ScreenManager.h"

class ButtonBase;
class ScrollViewController;
class ShowPopupBtn;
class BaseNotify;

// One button of the menu's bottom tab bar; the selected one is wider.
class BottomMainBtn : public engine::Component {
 public:
  static inline engine::Event<int> SelectBtn;

  int idBtn = 0;
  engine::ui::Button* button = nullptr;
  engine::ui::Image* buttonImage = nullptr;
  engine::GameObject* choseImage = nullptr;
  engine::GameObject* unChoseImage = nullptr;
  engine::ui::LayoutElement* layoutElement = nullptr;

  void Awake() override;
  void Selected();
  void CancelSelect();
  void SetIpad(bool isIpad);

 private:
  void TweenWidth(float width);
  engine::Tween widthTween_;
  engine::Connections links_;
};

// The bottom tab bar: one button selected at a time, lifted above the bottom banner.
class BottomMainCtrl : public engine::Component {
 public:
  std::vector<BottomMainBtn*> bottomMainBtns;
  int currIDBtnSelect = 2;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void SelectBtn(int id);
  void UpdateUIPosition();
  void OnBackToMain();

 private:
  engine::Vec2 orgPos_{};
  engine::Connection selectSub_;
  engine::Connection remoteSub_;
  engine::Connection gemShopSub_;
  engine::Connections links_;
};

// The menu: top bar (energy with its countdown, tickets, gems), five tab pages behind a
// bottom tab bar, the home page's fight button, mode chooser and level book. Owns the
// play-energy timer.
class MainScreen : public SingletonScreen<MainScreen> {
 public:
  static constexpr float GEN_TIME = 1200;
  static constexpr int MAX_ENERGY = 10;
  static constexpr const char* kTemplate = "Screens/MainScreen";

  engine::ui::Button* survivorBtn = nullptr;
  engine::ui::Button* pkModeBtn = nullptr;
  engine::ui::Button* challengeBtn = nullptr;
  engine::ui::Button* playBtn = nullptr;
  engine::ui::Button* fightBtn = nullptr;
  engine::GameObject* btnGroup = nullptr;
  engine::GameObject* selectLevel = nullptr;
  ScrollViewController* scrollView = nullptr;
  engine::ui::Button* closeBookBtn = nullptr;
  engine::ui::Button* settingBtn = nullptr;
  engine::ui::Button* openFanpageBtn = nullptr;
  // Where the link button leads; empty, so the button opens nothing.
  std::string fanpageLink;
  // The button that gives gems for a rewarded ad.
  ButtonBase* earnGemBtn = nullptr;
  // The home page's skeletal preview of a skin.
  engine::ui::SkeletonGraphic* skin = nullptr;
  engine::ui::Text* gemText = nullptr;
  engine::ui::Text* energyText = nullptr;
  engine::ui::Text* ticketText = nullptr;
  engine::ui::Text* genTimeText = nullptr;
  engine::ui::Button* removeAdsBtn = nullptr;
  std::array<engine::GameObject*, 5> tabs{};
  // Top-bar effects: [0] energy, [1] gems, [2] tickets.
  std::array<engine::GameObject*, 3> fx{};
  engine::GameObject* tutSkillTree = nullptr;
  // The menu's popup buttons, named after what they open.
  std::vector<ShowPopupBtn*> listShowPopupBtn;
  std::vector<BaseNotify*> baseNotifies;
  // The current pack offer's two entries and their countdowns.
  engine::GameObject* starterPack = nullptr;
  engine::GameObject* skinButtonPack = nullptr;
  engine::ui::Text* timeRemaining = nullptr;
  engine::ui::Text* timeRemainingStarter = nullptr;
  engine::GameObject* timeAreaStarter = nullptr;
  int currTab = 2;
  float genTimeLeft = GEN_TIME;
  float countTimeUpdateUI = 0;
  float countTimeSaveLastOnline = 0;
  bool isMaxEnery = true;
  bool isCheckDailyGift = true;
  BottomMainCtrl* bottomMainCtrl = nullptr;
  bool IsCanShowAd = false;
  engine::Connections links;  // its buttons' listeners, the builders' too

  static int firstUpgradeSkillTree();
  static void setFirstUpgradeSkillTree(int value);

  void Awake() override;
  void Start() override;
  void onShowScreen() override;
  void onEnableControl() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void Update() override;

  // ---- play energy
  void Initialize();
  void CheckEnergyInfo();
  void SubEnergy();
  void IsMaxEnergy(bool isMax);
  // Seconds since the timer was last stored; -1 when it never was.
  static int64_t OfflineTime();
  void UpdateTopUI();
  void DisplayText(int minutes, int seconds);

  // ---- home page
  void OpenChooseMode();
  void OpenBook();
  void CloseBook();
  void PlaySurvivor();
  void PlayPKMode(bool isChallenge);
  void OpenSetting();
  void CheckNewDay(bool isForce);
  void onClickTab(int index);
  engine::GameObject* GetTabs(int index) const;
  void RefreshNotify();
  // The preview shows skin "Skin_{skinType}" from its set-up pose, redrawn at once.
  void SetSkinPreview(int skinType);
  void OpenLink();
  // Where the menu would offer the current pack: the offer rotation's check.
  static void CheckShowPop();
  void OnTurnOnPopup(bool isShowBottomBtn);
  void OnTurnOffPopup();
  // The shop tab's packs, the offer entries, the remove-ads entry and the tab bar's
  // lift after a grant (the remove flags may have changed).
  void RefreshShopAfterGrant();
  void RefreshPackEntries();
  // The shop tab, scrolled to the gem packs, over every popup closed.
  static void OpenGemShop();
  // Plays one of the top-bar effects (0 energy, 1 gems, 2 tickets).
  void PlayFx(int index);

  // The stored timer pair: "GenTimeLeft" and "LastOnlineTimen" (now).
  void SaveTimer();

  // Registers the template and what the reward queue asks of the menu.
  static void Install();

 private:
  void RefreshModes();
  void RefreshRemoveAds();
  static void ShowEarnEnergy();
  engine::Tween notifyDelay_;
  engine::Connection packChanged_;
  engine::Tween tweenTab1, tweenTab2;
};
