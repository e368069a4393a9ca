#include "screens/hud/CountDownGenBoss.h"

#include "engine/core/time.h"
#include "foundation/data/AudioManager.h"
#include "gameplay/match/GameController.h"

void CountDownGenBoss::StartTime() {
  shown = true;
  timeTotal = 30;
  time1s = 1;
  shownSeconds = 30;
}

void CountDownGenBoss::Update() {
  if (!shown) return;
  float dt = engine::Time::deltaTime();
  timeTotal -= dt;
  time1s -= dt;
  if (time1s <= 0) {
    // The ticks stay on whole seconds of the countdown: resetting to 1 would let each
    // tick land a frame late and the label skip a number.
    while (time1s <= 0) {
      time1s += 1;
      if (shownSeconds > 0) --shownSeconds;
    }
    if (timeTotal < 10)
      AudioManager::Play("Tik_SoundEffect");
  }
  if (timeTotal < 0) {
    shown = false;
    if (auto* gc = GameController::Instance()) gc->GenBossStart();
  }
}
