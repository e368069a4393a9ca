/*
 * Checks the damage, reach and timing of player skills, the charge of the ultimate button and the
 * life of an army base's soldiers. A test starts a match, places dummy bosses at measured
 * distances and either calls the skill directly or lets frames run, then reads the hits the bosses
 * recorded. Damage is a fraction of a boss's maximum health, so it is set to one known value at
 * spawn. Turning the player's isMove off keeps normal attacks out of the way while an ultimate is
 * measured. Soldiers are followed from the base's timer to their post and on to their death, which
 * must free their slot.
 */
#include <memory>
#include <ostream>
#include <typeinfo>

#include "gameplay/actors/AllyTibber.h"
#include "gameplay/actors/BaseSkill.h"
#include "gameplay/actors/BaseSoldier.h"
#include "gameplay/actors/Skills.h"
#include "gameplay/actors/SpecialSkill.h"
#include "gameplay/player/player_fixture.h"

namespace {

// Makes the fractions whole numbers: a tenth is 1600, a twentieth 800, a fortieth 400 and a
// hundredth 160.
constexpr float kMaxHealth = 16000;

class SkillTest : public PlayerTest {
 protected:
  // A match with the given skin's skill on the player, the player at a round spot.
  BaseSkill* StartWith(int skin) {
    // The skin has to be chosen before the match starts, because the start is what puts its skill
    // on the player.
    gc->SetTrySkin(skin);
    Start();
    // A fatal assertion leaves just the function it stands in, so a failed start has to be noticed
    // here. Callers get null and must check for it.
    if (HasFatalFailure()) return nullptr;
    Player()->transform().setPosition({2, 3, 0});
    Player()->transform().setLocalScale({1, 1, 1});
    return Player()->specialSkill ? Player()->specialSkill->GetComponent<BaseSkill>() : nullptr;
  }

  DummyBoss* Boss(engine::Vec3 at) {
    DummyBoss* b = SpawnBoss(at);
    b->bossStat.maxHealth = kMaxHealth;
    return b;
  }

  // An animation event that carries nothing but its name, for firing a skill's event handler
  // without waiting for the clip.
  static engine::EventData Event(const char* name) {
    engine::EventData e;
    e.name = name;
    return e;
  }
};

struct NormalCase {
  int skin;
  const char* cls;
  int totalDamage;  // of one normal attack when every bullet hits
  size_t bullets;
  friend std::ostream& operator<<(std::ostream& o, const NormalCase& c) { return o << "skin " << c.skin; }
};

class NormalAttackTest : public SkillTest, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(NormalAttackTest, LandsOnTheHitEventAndDealsItsFraction) {
  const NormalCase& c = GetParam();
  BaseSkill* skill = StartWith(c.skin);
  ASSERT_NE(skill, nullptr);
  // Compares the text of the type names, since equal names need not share one pointer.
  EXPECT_STREQ(typeid(*skill).name(), c.cls);
  DummyBoss* boss = Boss(skill->transform().position() + engine::Vec3{3, 0, 0});

  // The first frame with a boss in range starts the attack; nothing has landed yet.
  skill->UpdateAction();
  EXPECT_EQ(skill->bossTarget, boss);
  EXPECT_FLOAT_EQ(skill->timeDown, static_cast<float>(skill->cdTime));
  EXPECT_TRUE(boss->hits.empty());

  // The bullet leaves on the attack clip's "hit" event, not before.
  StepSeconds(0.2f);
  EXPECT_TRUE(boss->hits.empty());
  // The steps add up to 1.7 s, less than the 2 s cool-down seen with skin 0, so a second attack
  // does not blur the count there.
  StepSeconds(1.5f);
  EXPECT_EQ(boss->hits.size(), c.bullets);
  EXPECT_EQ(boss->Total(), c.totalDamage);
}

// Skin n carries class Skill(n + 1). Skin 2 spreads its 800 over eight bullets, and skin 3 deals
// half of what the others do.
INSTANTIATE_TEST_SUITE_P(Skins, NormalAttackTest,
                         ::testing::Values(NormalCase{0, typeid(Skill1).name(), 800, 1},
                                           NormalCase{1, typeid(Skill2).name(), 800, 1},
                                           NormalCase{2, typeid(Skill3).name(), 800, 8},
                                           NormalCase{3, typeid(Skill4).name(), 400, 1},
                                           NormalCase{4, typeid(Skill5).name(), 800, 1},
                                           NormalCase{5, typeid(Skill6).name(), 800, 1}));

TEST_F(SkillTest, RangeIsFourPointEightInclusive) {
  BaseSkill* skill = StartWith(0);
  ASSERT_NE(skill, nullptr);
  // The distances below count from the skill, which sits one unit above the player's (2, 3). A
  // boss at x = 6.81 is 4.81 away and out of range; at 6.8 it is 4.8 away and just within.
  ASSERT_EQ(skill->transform().position(), (engine::Vec3{2, 4, 0}));
  DummyBoss* far = Boss({6.81f, 4, 0});
  skill->UpdateAction();
  EXPECT_EQ(skill->bossTarget, nullptr);
  EXPECT_FLOAT_EQ(skill->timeDown, 0);

  far->transform().setPosition({6.8f, 4, 0});
  skill->UpdateAction();
  EXPECT_EQ(skill->bossTarget, far);
  EXPECT_FLOAT_EQ(skill->timeDown, 2);
}

TEST_F(SkillTest, NoAttackWhileInBedAndTheNextWaitsTheCoolDown) {
  BaseSkill* skill = StartWith(0);
  ASSERT_NE(skill, nullptr);
  Boss(skill->transform().position() + engine::Vec3{2, 0, 0});
  // In bed the player's isMove is off, and the skill must not even pick a target.
  Player()->isMove = false;
  skill->UpdateAction();
  EXPECT_EQ(skill->bossTarget, nullptr);
  Player()->isMove = true;
  skill->UpdateAction();
  ASSERT_NE(skill->bossTarget, nullptr);
  // The ultimate holds the next normal attack back for 2 s.
  skill->PlayUlti();
  EXPECT_FLOAT_EQ(skill->timeDown, 2);
}

struct UltiCase {
  int skin;
  // Whether the blast throws its target upwards for a moment.
  bool pushes;
  friend std::ostream& operator<<(std::ostream& o, const UltiCase& c) { return o << "skin " << c.skin; }
};

class UltimateTest : public SkillTest, public ::testing::WithParamInterface<UltiCase> {};

TEST_P(UltimateTest, BlastHitsBossesWithinThreeUnitsForATenth) {
  BaseSkill* skill = StartWith(GetParam().skin);
  ASSERT_NE(skill, nullptr);
  engine::Vec3 at = skill->transform().position() + engine::Vec3{3, 0, 0};
  DummyBoss* target = Boss(at);
  // Both distances are taken from the target, where the blast is centred: 2.9 lies inside the
  // radius of 3 and 3.1 outside. Measured from the skill, this boss would be more than 4 away.
  DummyBoss* near = Boss(at + engine::Vec3{0, 2.9f, 0});
  DummyBoss* away = Boss(at + engine::Vec3{3.1f, 0, 0});
  // Set by hand, because with isMove off the skill looks for no target itself.
  skill->bossTarget = target;
  Player()->isMove = false;  // no normal attacks meanwhile
  float y0 = target->transform().position().y;
  skill->EventAction(nullptr, Event("skill"));
  bool lifted = false;
  for (int i = 0; i < 40; ++i) {
    Step();
    // The lift is sampled on each frame, since the target is back at its old height by the end, as
    // the last check demands.
    lifted = lifted || target->transform().position().y > y0 + 0.5f;
  }
  EXPECT_EQ(target->Total(), 1600);
  EXPECT_EQ(near->Total(), 1600);
  EXPECT_EQ(away->Total(), 0);
  EXPECT_EQ(lifted, GetParam().pushes);
  EXPECT_FLOAT_EQ(target->transform().position().y, y0);
}

// Skin 3 is absent because its ultimate brings an ally, which has a test of its own below.
INSTANTIATE_TEST_SUITE_P(Skins, UltimateTest,
                         ::testing::Values(UltiCase{0, true}, UltiCase{1, false}, UltiCase{2, true}, UltiCase{5, true}));

TEST_F(SkillTest, UltimateFromTheRoomStrikesInFrontOfTheDoor) {
  Start();
  HomeCtr* home = ClaimWithFunds(0, 0, 0);
  ASSERT_TRUE(home && home->door);
  ASSERT_TRUE(Player()->specialSkill);
  BaseSkill* skill = Player()->specialSkill->GetComponent<BaseSkill>();
  ASSERT_NE(skill, nullptr);
  engine::Vec3 front = home->GetPosSpawnSkill();
  DummyBoss* atDoor = Boss(front);
  DummyBoss* byPlayer = Boss(skill->transform().position() + engine::Vec3{0.5f, 0, 0});
  // A boss too close to the strike point would be caught by the blast as well, and the test could
  // not tell the two places apart. The margin is half a unit over the radius of 3.
  if (engine::Vec3::Distance(byPlayer->transform().position(), front) <= 3.5f) GTEST_SKIP() << "map too small";
  // The skill does have a target beside the player, so a hit at the door shows that the claimed
  // room takes precedence over it.
  skill->bossTarget = byPlayer;
  Player()->isMove = false;
  skill->UltimateSkill();
  StepSeconds(3);
  EXPECT_EQ(atDoor->Total(), 1600);
  EXPECT_EQ(byPlayer->Total(), 0);
}

TEST_F(SkillTest, AllyStrikesOnItsHitAndLeavesAfterTenSeconds) {
  BaseSkill* skill = StartWith(3);
  ASSERT_NE(skill, nullptr);
  // About 2.7 units from the skill, well within its range. The neighbours at 1.9 and 2.1 from this
  // boss bracket the reach of the ally's strike.
  DummyBoss* boss = Boss(skill->transform().position() + engine::Vec3{1, 2.5f, 0});
  DummyBoss* beside = Boss(boss->transform().position() + engine::Vec3{1.9f, 0, 0});
  DummyBoss* outside = Boss(boss->transform().position() + engine::Vec3{2.1f, 0, 0});
  Player()->isMove = false;  // no normal attacks meanwhile
  skill->UltimateSkill();
  ASSERT_EQ(CountFx("Tibber"), 1);
  // The ally appears at the boss (no room, boss in range) and strikes there.
  StepSeconds(5);
  ASSERT_FALSE(boss->hits.empty());
  for (int h : boss->hits) EXPECT_EQ(h, 1600);
  EXPECT_EQ(beside->hits.size(), boss->hits.size());
  EXPECT_TRUE(outside->hits.empty());
  // Brings the total to 10.2 s, just past the ally's ten seconds.
  StepSeconds(5.2f);
  EXPECT_EQ(CountFx("Tibber"), 0);
}

TEST_F(SkillTest, ASkillThatOutlivesItsMatchFindsNoBoss) {
  BaseSkill* skill = StartWith(0);
  ASSERT_NE(skill, nullptr);
  DummyBoss* boss = Boss(skill->transform().position() + engine::Vec3{3, 0, 0});
  ASSERT_EQ(skill->match, gc);
  engine::Ref<BaseSkill> alive(skill);
  PlayerMovement* player = Player();
  engine::DestroyImmediate(gc->gameObject());
  // The fixture's pointer would dangle after the destruction above.
  gc = nullptr;
  ASSERT_TRUE(alive) << "the skill stays while its match is gone";
  ASSERT_FALSE(skill->match) << "the handle reads empty once the match is gone";
  // With walking on and a boss 3 units away, the missing match is the one thing left to stop an
  // attack.
  player->isMove = true;
  skill->UpdateAction();
  EXPECT_EQ(skill->bossTarget, nullptr);
  EXPECT_TRUE(boss->hits.empty());
}

TEST_F(SkillTest, UltimateButtonChargesThirtySecondsAndOnlyWhileWalking) {
  BaseSkill* skill = StartWith(0);
  ASSERT_NE(skill, nullptr);
  SpecialSkill* btn = SpecialSkill::Current();
  ASSERT_NE(btn, nullptr);
  EXPECT_FLOAT_EQ(btn->Fill(), 1);
  EXPECT_FALSE(btn->Interactable());
  SpecialSkill::SetStartCount();
  StepSeconds(29.5f);
  EXPECT_FALSE(btn->Interactable());
  // Fill runs from 1 down to 0 over the 30 s: after 29.5 s, 0.5 / 30 or about 0.017 is left.
  EXPECT_NEAR(btn->Fill(), 0.5f / 30, 1e-3f);
  StepSeconds(0.6f);
  EXPECT_TRUE(btn->Interactable());
  EXPECT_FLOAT_EQ(btn->Fill(), 0);

  btn->OnClick();
  EXPECT_FLOAT_EQ(skill->timeDown, 2);
  EXPECT_FALSE(btn->Interactable());
  EXPECT_FLOAT_EQ(btn->Fill(), 1);
  EXPECT_FLOAT_EQ(btn->timeCd, 30);
  // A press while charging does nothing.
  skill->timeDown = 0;
  btn->OnClick();
  EXPECT_FLOAT_EQ(skill->timeDown, 0);
}

TEST_F(SkillTest, ChargeEndingInBedIsReadyOnGettingUp) {
  BaseSkill* skill = StartWith(0);
  ASSERT_NE(skill, nullptr);
  SpecialSkill* btn = SpecialSkill::Current();
  SpecialSkill::SetStartCount();
  PutPlayerOnBed(0);
  ASSERT_FALSE(Player()->isMove);
  StepSeconds(31);
  // The charge has run out after 31 s, yet in bed the button still looks uncharged. Getting up
  // must refresh it at once, with no frame in between.
  EXPECT_FLOAT_EQ(btn->Fill(), 1);
  EXPECT_FALSE(btn->Interactable());
  Player()->GetInOutWork();
  ASSERT_TRUE(Player()->isMove);
  EXPECT_FLOAT_EQ(btn->Fill(), 0);
  EXPECT_TRUE(btn->Interactable());
}

// ---------------------------------------------------------------- soldiers

class SoldierTest : public SkillTest {
 protected:
  // A claimed room with an army base whose soldier has reached its post.
  BaseSoldier* GuardAtPost() {
    Start();
    if (HasFatalFailure()) return nullptr;
    home = ClaimWithFunds(0, 100000, 100000);
    base = Build<ArmyBase>(home, GameEnum::TileState::Summons_Engine, 0, 0);
    if (!base) return nullptr;
    base->door = home->door.get();
    // The base sends its soldier out after 10 s; the 3 s further down are for the walk to the
    // post.
    StepSeconds(10.5f);
    auto* items = PoolManager::Instance()->pool(PoolName::ItemsPool);
    auto* pp = items->GetPrefabPool("Soldier_1");
    if (!pp || pp->instances.live().empty()) return nullptr;
    BaseSoldier* s = pp->instances.live().front()->GetComponent<BaseSoldier>();
    StepSeconds(3);
    return s;
  }

  HomeCtr* home = nullptr;
  ArmyBase* base = nullptr;
};

TEST_F(SoldierTest, GuardsItsPostStrikesForOnePercentAndDiesOnTheThirdDoorHit) {
  BaseSoldier* s = GuardAtPost();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(base->m_CountSoldier, 1);
  EXPECT_EQ(s->m_Id, 0);
  EXPECT_EQ(s->soldierState, GameEnum::SoldierState::Idle);
  EXPECT_TRUE(s->m_IsAtk);
  EXPECT_LT(engine::Vec3::Distance(s->transform().position(), s->posMove), 0.45f);

  // Reach is measured from the post and not from the soldier, who may stand up to 0.45 away from
  // it: 3.01 is out, 3 is in.
  DummyBoss* far = Boss(s->posMove + engine::Vec3{3.01f, 0, 0});
  Step();
  EXPECT_EQ(s->bossTarget, nullptr);
  DummyBoss* boss = Boss(s->posMove + engine::Vec3{0, 3, 0});
  StepSeconds(2);
  EXPECT_EQ(s->bossTarget, boss);
  EXPECT_EQ(s->soldierState, GameEnum::SoldierState::Attack);
  ASSERT_FALSE(boss->hits.empty());
  EXPECT_EQ(boss->hits.front(), 160);
  EXPECT_EQ(boss->soldier, s);
  EXPECT_TRUE(far->hits.empty());

  s->BossAtk();
  s->BossAtk();
  // The count starts at 3 and runs down, so two hits leave 1 and the third kills.
  EXPECT_EQ(s->countHit, 1);
  EXPECT_NE(s->soldierState, GameEnum::SoldierState::Die);
  s->BossAtk();
  EXPECT_EQ(s->soldierState, GameEnum::SoldierState::Die);
  // Death must undo the link on the boss as well as the base's count, or the boss would keep
  // pointing at a dead soldier.
  EXPECT_EQ(boss->soldier, nullptr);
  EXPECT_EQ(base->m_CountSoldier, 0);
  // The dead soldier no longer listens to the door.
  EXPECT_FALSE(home->door->Break.HasSubscribers());
}

TEST_F(SoldierTest, DiesOnceWhenTheDoorBreaksAndLeavesTheNextSoldierAlone) {
  BaseSoldier* s = GuardAtPost();
  ASSERT_NE(s, nullptr);
  Door* door = home->door.get();
  door->Break.Raise();
  EXPECT_EQ(s->soldierState, GameEnum::SoldierState::Die);
  EXPECT_EQ(base->m_CountSoldier, 0);
  EXPECT_EQ(base->m_ListSoldier[0], -1);
  // A second soldier takes the slot; a later break reaches only it.
  StepSeconds(11);
  auto* pp = PoolManager::Instance()->pool(PoolName::ItemsPool)->GetPrefabPool("Soldier_1");
  ASSERT_EQ(pp->instances.live().size(), 1u);
  EXPECT_EQ(base->m_CountSoldier, 1);
  EXPECT_EQ(base->m_ListSoldier[0], 0);
  // Were the first soldier still subscribed, this break would take two off a count of one. The
  // raise after it finds nobody and must leave the count at 0.
  door->Break.Raise();
  EXPECT_EQ(base->m_CountSoldier, 0);
  door->Break.Raise();
  EXPECT_EQ(base->m_CountSoldier, 0);
  EXPECT_EQ(base->m_ListSoldier[0], -1);
}

}  // namespace
