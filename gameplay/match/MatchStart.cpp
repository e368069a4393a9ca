/*
 * Prepares the controller's boss list and the clock for the chosen level, then passes the ads
 * guard setting to the installed HUD. The controller's mode and level must be set first; without a
 * level row nothing is touched, the guard included.
 */
#include "gameplay/match/MatchStart.h"

#include "engine/core/world.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchHud.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/match/TimeCtr.h"
#include "sdk/config/RemoteConfigManager.h"

namespace match_start {

void ShowMatchScreen() {
  auto* gc = GameController::Instance();
  if (!gc || !gc->levelData) return;
  const LevelInfo* row = match_data::LevelRow(gc->levelData.get(), gc->currLevel);
  if (!row) return;
  if (gc->gameMode == GameEnum::GameMode::Survivor) {
    gc->listIDBoss = row->idBoss;
  } else {
    // Only the bosses are random here: the clock below still uses the level row's time.
    gc->listIDBoss = gc->levelData->RandIDBoss();
  }
  if (auto* tc = engine::FindObjectOfType<TimeCtr>()) tc->Initialize(row->timeRequire);
  // A remote value, when there is one, steers the guard; else the stored setting.
  MatchHud::Get().SetInGameAdsGuard(
      RemoteConfigManager::GetLong("cf_show_ads_ingame", records::GetInt("cf_show_ads_ingame", 1)) == 0);
}

}  // namespace match_start
