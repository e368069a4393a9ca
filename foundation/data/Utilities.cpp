/*
 * Compares the device's local date with the last one stored in player prefs and stores the newer.
 */
#include "foundation/data/Utilities.h"

#include <tuple>

#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"

using engine::PlayerPrefs;

bool Utilities::CheckNewDay() {
  const int day = PlayerPrefs::GetInt("mem_day_4new", -1);
  const int month = PlayerPrefs::GetInt("mem_month_4new", -1);
  const int year = PlayerPrefs::GetInt("mem_year_4new", -1);
  const std::tm now = engine::Time::LocalNow();
  const int today = now.tm_mday, thisMonth = now.tm_mon + 1, thisYear = now.tm_year + 1900;
  // Year is compared first, so 1 January 2025 follows 31 December 2024; the -1 defaults make a
  // first run count as new.
  if (std::tie(year, month, day) >= std::tie(thisYear, thisMonth, today)) return false;
  PlayerPrefs::SetInt("mem_day_4new", today);
  PlayerPrefs::SetInt("mem_month_4new", thisMonth);
  PlayerPrefs::SetInt("mem_year_4new", thisYear);
  return true;
}
