#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "sdk/analytics/EventParams.h"

// The game's analytics vocabulary: event and parameter names, the play-time clock of a
// match, the text form of level numbers and the logging helpers the screens and the
// match call. What it needs to know of the match in play (its level counter and mode)
// the game tells it through SetGame.
class TrackingData {
 public:
  // Scaled game time at which the current match's clock started.
  static inline float Time = 0;

  struct UIHome {
    static constexpr const char* MenuHomeClick = "menu_home_click";
    static constexpr const char* BtnSurvivalClick = "btn_survival_click";
    static constexpr const char* BtnPvpClick = "btn_pvp_click";
    static constexpr const char* BtnChallengeClick = "btn_challegen_click";
    static constexpr const char* BtnDailyClick = "btn_daily_click";
    static constexpr const char* DailyGiftClaimed = "daily_gift_claimed";
    static constexpr const char* BtnSpinClick = "btn_spin_click";
    static constexpr const char* BtnNoAdClick = "btn_noad_click";
    static constexpr const char* BtnRewardsClick = "btn_rewards_click";
    static constexpr const char* BtnMissionClick = "btn_mission_click";
    static constexpr const char* MissionGoClick = "mission_go_click";
  };
  struct UISkin {
    static constexpr const char* MenuSkinClick = "menu_skin_click";
    static constexpr const char* CharacterClick = "character_click";
    static constexpr const char* CharacterBuyClick = "character_buy_click";
    static constexpr const char* CharacterBuySuccess = "character_buy_success";
  };
  struct UIBooster {
    static constexpr const char* MenuBoosterClick = "menu_booster_click";
    static constexpr const char* BoosterBuyClick = "booster_buy_click";
    static constexpr const char* BoosterBuySuccess = "booster_buy_success";
  };
  struct UISkillTree {
    static constexpr const char* MenuSkillClick = "menu_skill_click";
    static constexpr const char* SkillBuyClick = "skill_buy_click";
    static constexpr const char* SkillBuySuccess = "skill_buy_success";
  };
  struct GamePlay {
    static constexpr const char* PlayBtnClick = "play_btn_click";
    static constexpr const char* ReadyBtnClick = "ready_btn_click";
    static constexpr const char* LevelStart = "level_start";
    static constexpr const char* LevelEnd = "level_end";
    static constexpr const char* LevelWin = "level_win";
    static constexpr const char* LevelLose = "level_lose";
    static constexpr const char* BoosterUsed = "booster_used";
  };
  struct Params {
    static constexpr const char* LevelId = "level_id";
    static constexpr const char* GameMode = "game_mode";
    static constexpr const char* Status = "status";
    static constexpr const char* TimeDuration = "time_duration";
    static constexpr const char* Name = "name";
  };

  // The match in play, as the game sees it.
  class Game {
   public:
    virtual ~Game() = default;
    // The level counter that events report for the current mode.
    virtual int CurrentTrackedLevel() const = 0;
    // The value name of the current game mode ("Survivor", "PKMode", "Challenge").
    virtual std::string CurrentModeName() const = 0;
  };
  static void SetGame(std::shared_ptr<const Game> game);

  // Starts the play-time clock (when a match has loaded).
  static void ResetTracking();
  // Whole seconds of scaled time since ResetTracking, halves rounded to even.
  static int TimePlay();
  // At least three digits with leading zeros; the chapter is not used.
  static std::string FormatLevel(int lv, int chapter = 0);
  // The level counter a mode's events report: Challenge reports the Survival counter,
  // PK its own, every other mode the Normal one.
  template <typename LevelType, typename Mode>
  static LevelType GetLevelType(Mode mode) {
    if (mode == Mode::Challenge) return LevelType::Survival;
    if (mode == Mode::PKMode) return LevelType::PKMode;
    return LevelType::Normal;
  }
  // "mode_" + the mode's value name in lower case.
  static std::string ModeName(std::string_view modeValueName);
  // The main menu's tab events: 1 skin, 2 home, 3 booster, 4 skill, else shop.
  static std::string GetTabName(int tabIndex);

  // "level_id" and "game_mode" of the match in play, in that order.
  static EventParams LevelParams();
  // One of the game's events, to both back-ends, every value as text.
  static void LogEvent(const std::string& eventName, const EventParams& params = {});
  // "booster_used": name, status ("free" from the stock when status is not 0, else
  // "ads"), level_id, game_mode.
  static void TrackingBooster(const std::string& boostItem, int status);
};
