#include "gameplay/match/MatchServices.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {
float gTrackingStart = 0;
}

std::string MatchTracking::FormatLevel(int level) { return fmt::format("{:03d}", level); }

Level_type MatchTracking::GetLevelType(GameEnum::GameMode mode) {
  switch (mode) {
    case GameEnum::GameMode::PKMode: return Level_type::PKMode;
    case GameEnum::GameMode::Challenge: return Level_type::Common;
    default: return Level_type::Normal;
  }
}

void MatchTracking::ResetTracking() { gTrackingStart = engine::Time::time(); }

int MatchTracking::TimePlay() { return static_cast<int>(engine::Time::time() - gTrackingStart); }

std::string MatchTracking::ModeName(GameEnum::GameMode mode) {
  std::string s = EnumName(mode);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "mode_" + s;
}

void MatchTracking::LogEvent(const std::string& name, const std::map<std::string, std::string>& params) {
  std::string text = name;
  for (const auto& [k, v] : params) text += fmt::format(" {}={}", k, v);
  engine::Log::Info("analytics: {}", text);
  logged.push_back({name, params});
}

void MatchAds::ShowInterstitial(const std::string& placement, std::function<void()> callback) {
  requested.push_back(placement);
  if (callback) callback();
}
