#pragma once
#include <string>

#include "engine/core/connection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_graphic.h"
#include "foundation/framework/ScreenManager.h"
#include "sdk/ads/AdTypes.h"

// What both result screens share: the reward is stored when the screen shows it (an
// app killed on the screen keeps it), and the doubling ad's extra part when that ad
// pays, once per showing; leaving the screen pays nothing more.
class ResultScreenBase {
 protected:
  // The showing the doubling ad may still double; 0 once it did (or none).
  unsigned doublable_ = 0;
  unsigned showing_ = 0;
  bool shown_ = false;
  // A new showing: its ad may double it.
  unsigned BeginShowing() {
    shown_ = true;
    doublable_ = ++showing_;
    return showing_;
  }
  // True once for the showing an ad answer belongs to.
  bool TakeDoubling(unsigned showing) {
    if (showing == 0 || doublable_ != showing) return false;
    doublable_ = 0;
    return true;
  }
  // The two steps on a screen's skeleton: clear a track, play a clip on one.
  static void ClearAnim(engine::ui::SkeletonGraphic* skel, int track);
  static void PlayAnim(engine::ui::SkeletonGraphic* skel, const std::string& animName, bool loop, int track,
                       float timeScale);
};

// The win screen: the level's gems (and on some wins a ticket), doubled by an ad;
// Continue leads to the next match (PK, Challenge) or home, Home leads home.
class WinScreen : public SingletonScreen<WinScreen>, protected ResultScreenBase {
 public:
  static constexpr const char* kTemplate = "Screens/WinScreen";

  engine::ui::Button* continueBtn = nullptr;
  engine::ui::Button* homeBtn = nullptr;
  engine::ui::Button* bonusRewardBtn = nullptr;
  engine::ui::Button* receiveBtn = nullptr;
  engine::ui::Text* ticketEarnTxt = nullptr;
  engine::ui::Text* gemEarnTxt = nullptr;
  engine::ui::SkeletonGraphic* skelWin = nullptr;
  bool isWatchAdsReward = false;
  int ticketEarn = 0;
  int gemEarn = 0;

  void Awake() override;
  void onShowScreen() override;
  void OnDisable() override;

  void ClaimRewardAds();
  // The doubling ad's answer for the showing it was asked on.
  void OnRewardAd(AdShowStatus status, bool earned, unsigned showing);
  // The answer to an ad asked on the current showing.
  void OnRewardAd(AdShowStatus status, bool earned) { OnRewardAd(status, earned, showing_); }
  void BackHome();
  void SelectLevel();
  void Receive();
  void ShowRate();
  void Continue();
  void ShowSelectLevel();
  void ClaimReward();
  void ShowAnim();
  void ClearAnim(int track) { ResultScreenBase::ClearAnim(skelWin, track); }
  void PlayAnim(const std::string& animName, bool loop, int track, float timeScale) {
    ResultScreenBase::PlayAnim(skelWin, animName, loop, track, timeScale);
  }

 private:
  void ShowTexts();
  engine::Connections links_;
};

// The lose screen: a gem in Survivor (doubled by an ad); Try again, Back to the menu or
// the skill tree.
class LoseScreen : public SingletonScreen<LoseScreen>, protected ResultScreenBase {
 public:
  static constexpr const char* kTemplate = "Screens/LoseScreen";

  engine::ui::Button* tryAgainBtn = nullptr;
  engine::ui::Button* backMenuBtn = nullptr;
  engine::ui::Button* bonusRewardBtn = nullptr;
  engine::ui::Button* skillTreeBtn = nullptr;
  engine::ui::Text* gemEarnTxt = nullptr;
  engine::GameObject* tutSkillTree = nullptr;
  engine::GameObject* tutAds = nullptr;
  engine::ui::SkeletonGraphic* skelLose = nullptr;
  std::string animIdle = "idle";
  std::string animShow = "defeat";
  int gemEarn = 0;

  void Awake() override;
  void onShowScreen() override;
  void OnDisable() override;

  void ClaimRewardAds();
  void OnRewardAd(AdShowStatus status, bool earned, unsigned showing);
  // The answer to an ad asked on the current showing.
  void OnRewardAd(AdShowStatus status, bool earned) { OnRewardAd(status, earned, showing_); }
  void ClickTryAgain();
  void TryAgain();
  void Continue();
  void ClickSkillTree();
  void ClickBackMenu();
  void ClaimReward();
  void ShowAnim();
  void ClearAnim(int track) { ResultScreenBase::ClearAnim(skelLose, track); }
  void PlayAnim(const std::string& animName, bool loop, int track, float timeScale) {
    ResultScreenBase::PlayAnim(skelLose, animName, loop, track, timeScale);
  }

 private:
  void ShowButtons(bool on);
  engine::Connections links_;
};

namespace result_screens {
// Registers both templates.
void Install();
}  // namespace result_screens
