#include "foundation/data/Utilities.h"

#include <ctime>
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
  if (std::tie(year, month, day) >= std::tie(thisYear, thisMonth, today)) {
    // More than a day ahead is a clock set ahead and back: today takes that day's
    // place (no new day now, tomorrow is one), instead of waiting for that date.
    std::tm next = now;
    next.tm_mday += 1;
    next.tm_isdst = -1;
    std::mktime(&next);
    if (std::tie(year, month, day) > std::make_tuple(next.tm_year + 1900, next.tm_mon + 1, next.tm_mday)) {
      PlayerPrefs::SetInt("mem_day_4new", today);
      PlayerPrefs::SetInt("mem_month_4new", thisMonth);
      PlayerPrefs::SetInt("mem_year_4new", thisYear);
    }
    return false;
  }
  PlayerPrefs::SetInt("mem_day_4new", today);
  PlayerPrefs::SetInt("mem_month_4new", thisMonth);
  PlayerPrefs::SetInt("mem_year_4new", thisYear);
  return true;
}
