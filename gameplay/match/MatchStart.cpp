#include "gameplay/match/MatchStart.h"

#include "engine/core/world.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchHud.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/match/TimeCtr.h"

namespace match_start {

void ShowMatchScreen() {
  auto* gc = GameController::Instance();
  if (!gc || !gc->levelData) return;
  const LevelInfo* row = match_data::LevelRow(gc->levelData.get(), gc->currLevel);
  if (!row) return;
  if (gc->gameMode == GameEnum::GameMode::Survivor) {
    gc->listIDBoss = row->idBoss;
  } else {
    gc->listIDBoss = gc->levelData->RandIDBoss();
  }
  if (auto* tc = engine::FindObjectOfType<TimeCtr>()) tc->Initialize(row->timeRequire);
  MatchHud::Get().SetInGameAdsGuard(records::GetInt("cf_show_ads_ingame", 1) == 0);
}

}  // namespace match_start
