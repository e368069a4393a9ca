/*
 * Counts 30 seconds down after StartTime, playing a tick about once a second under ten seconds
 * left; clearing shown before calling GenBossStart makes each run fire at most once.
 */
#include "screens/hud/CountDownGenBoss.h"

#include "engine/core/time.h"
#include "foundation/data/AudioManager.h"
#include "gameplay/match/GameController.h"

void CountDownGenBoss::StartTime() {
  shown = true;
  timeTotal = 30;
  time1s = 1;
}

void CountDownGenBoss::Update() {
  if (!shown) return;
  float dt = engine::Time::deltaTime();
  timeTotal -= dt;
  time1s -= dt;
  if (time1s <= 0) {
    time1s = 1;
    if (timeTotal < 10)
      AudioManager::Play("Tik_SoundEffect");
  }
  if (timeTotal < 0) {
    shown = false;
    if (auto* gc = GameController::Instance()) gc->GenBossStart();
  }
}
