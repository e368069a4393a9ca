/*
 * Exercises a gun in the player's room against dummy bosses that record their hits. SetUp starts a
 * match, claims room 0 and builds a level 1 gun, whose position is the origin for placing bosses.
 * The tests then step time and read the recorded damage, the live bullets and the gun's own
 * fields, covering targeting, bullets in flight, upgrades, stuns and boosters. Distances and waits
 * are chosen around a range of 4.8 and one shot a second.
 */
#include "gameplay/actors/BoosterEvents.h"
#include "player_fixture.h"

namespace {

using engine::Vec3;
using TileState = GameEnum::TileState;

class GunTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Start();
    room = ClaimWithFunds(0, 0, 0);
    gun = Build<Cannon>(room, TileState::Gun);
    ASSERT_NE(gun, nullptr);
    at = gun->transform().position();
  }
  HomeCtr* room = nullptr;
  Cannon* gun = nullptr;
  Vec3 at{};
};

TEST_F(GunTest, ShootsTheFirstSpawnedBossInRangeNotTheNearest) {
  // Both bosses are inside the 4.8 range, so the order in gc->listBoss, which SpawnBoss appends
  // to, decides the target and not the distance.
  DummyBoss* first = SpawnBoss(at + Vec3{4.0f, 0, 0});
  DummyBoss* near = SpawnBoss(at + Vec3{1.0f, 0, 0});
  SpawnBoss(at + Vec3{30, 0, 0});  // far out of range
  // Long enough for the first bullet to land but shorter than the one-second interval, hence a
  // single hit of 70.
  StepSeconds(0.8f);
  EXPECT_EQ(gun->bossTarget, first);
  EXPECT_EQ(first->hits, std::vector<int>{70});
  EXPECT_TRUE(near->hits.empty());
  EXPECT_EQ(CountFx("B_lv1"), 0) << "the bullet went back to its pool";
  EXPECT_EQ(CountFx("FX_BossBlood"), 1);
}

TEST_F(GunTest, NoBossInRangeMeansNoShotAndNoCountdown) {
  // Just 0.1 outside the level 1 range of 4.8.
  SpawnBoss(at + Vec3{4.9f, 0, 0});
  const float before = gun->m_TimeShot;
  StepSeconds(2);
  EXPECT_EQ(CountFx("B_lv1"), 0);
  EXPECT_FLOAT_EQ(gun->m_TimeShot, before);
  EXPECT_EQ(gun->bossTarget, nullptr);
}

TEST_F(GunTest, ABulletHitsTheBossItWasFiredAtEvenWhenTheGunHasTurnedToAnother) {
  DummyBoss* a = SpawnBoss(at + Vec3{4.5f, 0, 0});
  Step();  // fired at a
  ASSERT_EQ(CountFx("B_lv1"), 1);
  DummyBoss* b = SpawnBoss(at + Vec3{-1.0f, 0, 0});
  // 5.5 is beyond the range of 4.8, so the gun changes target while its bullet is still on the way
  // to a.
  a->transform().setPosition(at + Vec3{5.5f, 0, 0});  // a leaves the range: the gun turns to b
  Step();
  EXPECT_EQ(gun->bossTarget, b);
  StepSeconds(0.6f);
  EXPECT_EQ(a->Total(), 70);
  EXPECT_TRUE(b->hits.empty()) << "b's first shot is still a second away";
}

TEST_F(GunTest, ABossThatWentBackToItsPoolTakesNoDamageFromBulletsInFlight) {
  DummyBoss* a = SpawnBoss(at + Vec3{4.5f, 0, 0});
  Step();
  ASSERT_EQ(CountFx("B_lv1"), 1);
  // Taken off the controller's list as well as despawned, so the gun has nothing left to aim at
  // and the one bullet in flight is tested alone.
  std::erase(gc->listBoss, a);
  PoolManager::Instance()->pool(PoolName::EnemiesPool)->Despawn(&a->transform());
  Step();
  EXPECT_EQ(CountFx("B_lv1"), 0) << "the bullet ends where it is";
  EXPECT_EQ(CountFx("FX_BossBlood"), 1);
  // Taken out again before the bullet could have arrived: still no damage.
  DummyBoss* again = SpawnBoss(at + Vec3{20, 0, 0});
  EXPECT_EQ(again, a) << "the same pooled object";
  StepSeconds(1);
  EXPECT_TRUE(a->hits.empty());
}

TEST_F(GunTest, LevelFormulas) {
  struct Row {
    int level, damage, price, energy, solar;
    const char* bullet;
  };
  // Damage doubles with each level: 70 at level 1, 70 * 256 = 17920 at level 9. Price doubles from
  // level 4 on and energy from 32 at level 6. Level 8 has no row; the loop passes through it on
  // the way to 9.
  const Row rows[] = {{1, 70, 18, 0, 0, "B_lv1"},     {2, 140, 35, 0, 0, "B_lv2"},     {3, 280, 69, 0, 0, "B_lv3"},
                      {4, 560, 280, 0, 0, "B_lv4"},   {5, 1120, 560, 0, 1, "B_lv5"},   {6, 2240, 1120, 32, 1, "B_lv6"},
                      {7, 4480, 2240, 64, 2, "B_lv7"}, {9, 17920, 8960, 256, 3, "B_lv9"}};
  // A solar level of 99 meets the requirement in the last column, so it does not hold back the
  // upgrades.
  gun->SetSubRequire(TileState::Solar_Generator, 99);
  float range = 4.8f;
  for (const Row& r : rows) {
    while (gun->level < r.level) {
      gun->Upgrade();
      // Range grows by 0.2 a level, from 4.8 to 6.4 at level 9. The small tolerance below absorbs
      // the rounding of repeated addition.
      range += 0.2f;
    }
    SCOPED_TRACE(r.level);
    EXPECT_EQ(gun->value, r.damage);
    EXPECT_EQ(gun->price, r.price);
    EXPECT_EQ(gun->energy, r.energy);
    EXPECT_EQ(gun->GetLvSubItem(), r.solar);
    EXPECT_EQ(gun->nameBullet, r.bullet);
    EXPECT_NEAR(gun->m_RangeAtk, range, 1e-4f);
  }
  // Bullet names do not follow the level without limit: level 14 still gets the name ending in 13.
  EXPECT_EQ(Cannon::SetNameBullet(14), "B_lv13");
}

TEST_F(GunTest, ALevelNineGunWithALevelTwoSolarCannotBeUpgraded) {
  gun->SetSubRequire(TileState::Solar_Generator, 99);
  while (gun->level < 9) gun->Upgrade();
  // Level 9 asks for a solar level of 3, as the table above shows, so 2 falls one short. The 99
  // was needed just to get the gun this far.
  gun->SetSubRequire(TileState::Solar_Generator, 2);
  EXPECT_FALSE(gun->GetSubRequire());
  gun->Upgrade();
  EXPECT_EQ(gun->level, 9);
}

TEST_F(GunTest, AStunStopsTheGunForTwoSeconds) {
  DummyBoss* a = SpawnBoss(at + Vec3{2, 0, 0});
  gun->OnStun("fx_CrossStun");
  StepSeconds(1.9f);
  EXPECT_TRUE(a->hits.empty());
  // 2.5 s after the stun began, the gun has been free for about half a second: time for one hit,
  // not for two.
  StepSeconds(0.6f);
  EXPECT_EQ(gun->itemState, GameEnum::ItemState::Active);
  EXPECT_EQ(a->hits.size(), 1u);
}

TEST_F(GunTest, ACoinMachineMakesEachShotPayTheGunsLevel) {
  gun->SetSubRequire(TileState::Solar_Generator, 99);
  gun->Upgrade();
  gun->Upgrade();
  // Two upgrades have brought the gun to level 3, so the single shot in the next frame pays 3.
  gun->ActiveMoneyGun(true);
  room->bed->itemState = GameEnum::ItemState::Deactive;  // no bed income in between
  SpawnBoss(at + Vec3{2, 0, 0});
  const int before = gc->coinTotal;
  Step();
  EXPECT_EQ(gc->coinTotal - before, 3);
}

TEST_F(GunTest, TheX2BoosterHalvesTheIntervalForFiveSeconds) {
  gun->SetTimeShot(true);
  room->countHolyWater = 1;
  gun->X2GunSpeed();
  // The boosted interval is 0.5 here, as it is for the plain guns of the next test. What differs
  // is the value afterwards: 0.75 here, 1.0 there.
  EXPECT_FLOAT_EQ(gun->m_TimeShotConst, 0.5f);
  StepSeconds(4.9f);
  EXPECT_FLOAT_EQ(gun->m_TimeShotConst, 0.5f);
  // 4.9 s and 0.3 s straddle the end of the five-second boost.
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(gun->m_TimeShotConst, 0.75f);
}

// The HUD's x2 button raises one event; every gun of the player's room heard it from
// the moment it woke, and fires twice as often for the booster's five seconds.
TEST_F(GunTest, TheX2BoosterEventDoublesEveryPlayerGunsFireRateForItsDuration) {
  Cannon* second = Build<Cannon>(room, TileState::Gun);
  ASSERT_NE(second, nullptr);
  DummyBoss* a = SpawnBoss(at + Vec3{2, 0, 0});
  StepSeconds(4.0f);
  const size_t normal = a->hits.size();
  ASSERT_GE(normal, 6u) << "two guns, one shot a second each";
  // Cleared so that the second window counts alone. Both windows last 4 s, and the second fits
  // inside the boost.
  a->hits.clear();
  BoosterEvents::x2GunSpeed.Raise();
  EXPECT_FLOAT_EQ(gun->m_TimeShotConst, 0.5f);
  EXPECT_FLOAT_EQ(second->m_TimeShotConst, 0.5f);
  StepSeconds(4.0f);
  const size_t boosted = a->hits.size();
  // The margin of 2 is one shot for each gun, since a bullet may land on either side of a window's
  // edge.
  EXPECT_GE(boosted, 2 * normal - 2) << "normal " << normal;
  EXPECT_LE(boosted, 2 * normal + 2) << "normal " << normal;
  StepSeconds(1.2f);
  EXPECT_FLOAT_EQ(gun->m_TimeShotConst, 1.0f) << "back after five seconds";
  EXPECT_FLOAT_EQ(second->m_TimeShotConst, 1.0f);
}

TEST_F(GunTest, ModelsByLevelAndTheLastOneForHigherLevels) {
  for (int k = 0; k < 2; ++k) {
    // The gun finds its parts by position: the barrel is the model's first child and the shot
    // point the barrel's first child.
    engine::GameObject* model = engine::GameObject::Create("Model", gun->gameObject());
    engine::GameObject* barrel = engine::GameObject::Create("Barrel", model);
    engine::GameObject::Create("Shot", barrel);
    gun->listTf.push_back(&model->transform());
  }
  gun->SetGunLevel();
  EXPECT_TRUE(gun->listTf[0]->gameObject()->activeSelf());
  EXPECT_FALSE(gun->listTf[1]->gameObject()->activeSelf());
  gun->m_Barrel->setLocalRotation(33);
  gun->Upgrade();
  // Level 1 shows model 0 and level 2 model 1; level 3 stays on model 1, the last in the list.
  gun->Upgrade();  // level 3, beyond the two models
  EXPECT_TRUE(gun->listTf[1]->gameObject()->activeSelf());
  EXPECT_FALSE(gun->listTf[0]->gameObject()->activeSelf());
  EXPECT_EQ(gun->m_Barrel, gun->listTf[1]->GetChild(0));
  EXPECT_FLOAT_EQ(gun->m_Barrel->localRotation(), 33) << "the new barrel keeps the aim";
  EXPECT_EQ(gun->m_ShotPoint, gun->m_Barrel->GetChild(0));
}

}  // namespace
