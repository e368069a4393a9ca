# Further starts on the folder the first run left, each at its clock (UTC), in the zone
# of the first: "clock|line|line...".
include("${dir}/quest_days.cmake")
quest_days_runs(
  "2026-03-15T01:00:00|daily_quest_Login=1|achievement_quest_Login=2"
  "2026-03-15T14:30:00|daily_quest_Login=1|achievement_quest_Login=2"
  "2026-03-15T15:30:00|daily_quest_Login=1|achievement_quest_Login=2"
  "2026-03-16T00:00:10|daily_quest_Login=1|achievement_quest_Login=3")
