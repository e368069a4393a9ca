# Further starts on the folder the first run left, each at its clock (UTC), in the zone
# of the first: "clock|line|line...".
include("${dir}/quest_days.cmake")
quest_days_runs(
  "2026-03-15T06:00:00|daily_quest_Login=1|achievement_quest_Login=1"
  "2026-03-16T02:00:00|daily_quest_Login=1|achievement_quest_Login=2")
