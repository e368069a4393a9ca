/*
 * Lays on top of the match fixture what tests of the player need: a running match, queued mouse
 * and stick input, and a boss that only records the damage dealt to it. The boss template is
 * registered during set-up, so a later spawn can ask the enemies pool for it by name.
 */
#pragma once
#include <vector>

#include "engine/core/templates.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/MyTween.h"
#include "gameplay/building/Cannon.h"
#include "gameplay/match_fixture.h"

// A boss that stands still and counts the damage it takes.
class DummyBoss : public BossBase {
 public:
  // One entry per call, in order, so a test can check single blows as well as the sum from Total.
  std::vector<int> hits;
  void UpdateAction() override {}
  void TakeDamage(int damage) override { hits.push_back(damage); }
  int Total() const {
    int t = 0;
    for (int h : hits) t += h;
    return t;
  }
};

class PlayerTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    engine::Templates::Register("DummyBoss", [](engine::GameObject& go) { go.AddComponent<DummyBoss>(); });
  }

  // The match running with the stick shown.
  void Start(int level = 3) {
    // A failed assertion leaves only this method; the calling test runs on.
    ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, level));
    StepSeconds(4);
    ASSERT_TRUE(Player()->joystick->isShown());
  }

  static void Hold(float h, float v) {
    engine::Input::QueueMouseButton(0, true, {40, 40});
    engine::Input::QueueJoystick(h, v);
  }
  static void Release() { engine::Input::QueueMouseButton(0, false, {40, 40}); }

  DummyBoss* SpawnBoss(engine::Vec3 at) {
    auto* enemies = PoolManager::Instance()->pool(PoolName::EnemiesPool);
    engine::Transform* t = enemies->SpawnPrefab("DummyBoss", at, 0);
    auto* b = t->gameObject()->GetComponent<DummyBoss>();
    // The controller gets the boss by this push, made after the pool has built it.
    gc->listBoss.push_back(b);
    return b;
  }
};
