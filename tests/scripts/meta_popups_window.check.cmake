# Each screenshot the window script took exists and holds a drawn picture.
check_screenshots(spin_turning spin_prize daily_calendar daily_skin quest_chest mission_coins skins)
