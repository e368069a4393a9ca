/*
 * Builds the names and parameters of the game's events and hands them to AnalyticsManager. Level
 * and mode are read at the moment of logging from the object given to SetGame, with fixed defaults
 * when there is none.
 */
#include "sdk/analytics/TrackingData.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

#include "engine/core/time.h"
#include "sdk/analytics/AnalyticsManager.h"

namespace {
// A static inside a function is created on first use, so callers do not depend on the order in
// which files initialize their globals.
std::shared_ptr<const TrackingData::Game>& GameSlot() {
  static std::shared_ptr<const TrackingData::Game> game;
  return game;
}
}  // namespace

void TrackingData::SetGame(std::shared_ptr<const Game> game) { GameSlot() = std::move(game); }

void TrackingData::ResetTracking() { Time = engine::Time::time(); }

// Measured from the last ResetTracking: a difference of 2.5 gives 2, and 3.5 gives 4.
int TrackingData::TimePlay() {
  // nearbyint rounds to the nearest, halves to even, in the default rounding mode.
  return static_cast<int>(std::nearbyint(static_cast<double>(engine::Time::time()) - static_cast<double>(Time)));
}

// Pads to three digits, so 7 gives "007" and 1234 stays as it is; the second argument is ignored.
std::string TrackingData::FormatLevel(int lv, int) { return fmt::format("{:03d}", lv); }

std::string TrackingData::ModeName(std::string_view modeValueName) {
  std::string s = "mode_";
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char c : modeValueName) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string TrackingData::GetTabName(int tabIndex) {
  switch (tabIndex) {
    case 1: return UISkin::MenuSkinClick;
    case 2: return UIHome::MenuHomeClick;
    case 3: return UIBooster::MenuBoosterClick;
    case 4: return UISkillTree::MenuSkillClick;
    // Index 0 and those outside 1 to 4 all land here.
    default: return "menu_shop_click";
  }
}

// With no game set, this yields "000" and "mode_survivor".
EventParams TrackingData::LevelParams() {
  const auto& game = GameSlot();
  return {{Params::LevelId, FormatLevel(game ? game->CurrentTrackedLevel() : 0)},
          {Params::GameMode, ModeName(game ? game->CurrentModeName() : "Survivor")}};
}

void TrackingData::LogEvent(const std::string& eventName, const EventParams& params) {
  // The true is isLogAll, which sends the event to both back-ends.
  AnalyticsManager::LogEvent(eventName, params, true);
}

void TrackingData::TrackingBooster(const std::string& boostItem, int status) {
  EventParams p{{Params::Name, boostItem}, {Params::Status, std::string(status != 0 ? "free" : "ads")}};
  // The level parameters follow the booster's own, and that is the order in which they are logged.
  for (const auto& [k, v] : LevelParams()) p.Set(k, v);
  LogEvent(GamePlay::BoosterUsed, p);
}
