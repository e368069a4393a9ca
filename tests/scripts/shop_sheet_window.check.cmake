# Each screenshot the window script took exists and holds a drawn picture.
check_screenshots(sheet_gems sheet_cancelled booster_page refill_menu)
