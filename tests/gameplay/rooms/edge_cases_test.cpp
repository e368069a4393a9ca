#include <algorithm>
#include <set>

#include "engine/nav/nav_mesh_agent.h"
#include "gameplay/actors/BaseSoldier.h"
#include "gameplay/match/MatchRecords.h"
#include "gameplay/rooms/rooms_fixture.h"

namespace {

using TileState = GameEnum::TileState;

TEST_F(BotInBedTest, PresetThreeUpgradesTheDoorOnEveryUpgradeDrawBelowLevelTen) {
  bot->valueAIBot = ValueAIBot::Preset(3);
  // A full room: no build draw can succeed, so each action is an upgrade or a repair/shield.
  while (FirstEmpty(room)) ASSERT_NE(BuildFor(room, TileState::Gun), nullptr);
  ASSERT_GE(room->listTileHoldItem.size(), 5u);
  Door* door = room->door.get();
  ASSERT_NE(door, nullptr);

  int upgrades = 0, others = 0;
  for (int k = 0; k < 16 && door->level < 10; ++k) {
    const int doorBefore = door->level, heldBefore = HeldLevels();
    bot->BotActionBuild();
    const int doorRise = door->level - doorBefore, heldRise = HeldLevels() - heldBefore;
    if (doorRise + heldRise == 0) {
      ++others;
      continue;
    }
    ++upgrades;
    EXPECT_GE(doorRise, 1) << "action " << k << ": an item rose but the door did not";
  }
  EXPECT_GE(upgrades, 3);
  EXPECT_GE(others, 1);

  // From level 10 on the door goes up only one time in four.
  int atTen = 0, rose = 0;
  for (int k = 0; k < 200 && atTen < 40; ++k) {
    door->level = 10;
    door->isMaxLevel = false;
    for (Tile* t : room->listTileHoldItem) {  // keep the picked items upgradable
      if (BaseItem* item = t->GetHoldItem(); item && item != door) {
        item->level = 1;
        item->isMaxLevel = false;
      }
    }
    const int heldBefore = HeldLevels();
    bot->BotActionBuild();
    if (HeldLevels() == heldBefore && door->level == 10) continue;  // not an upgrade draw
    ++atTen;
    rose += door->level > 10;
  }
  EXPECT_EQ(atTen, 40);
  EXPECT_GT(rose, 0);
  EXPECT_LT(rose, 25);
}

TEST_F(BotInBedTest, ChallengeDrawsThePresetAnewAtEachCallWhateverTheLoseCount) {
  gc->SetMode(GameEnum::GameMode::Challenge);
  records::SetLoseCount(gc->currLevel, 9);  // Survivor's rule would give 2 or 3
  int changed = 0, kept = 0;
  for (int k = 0; k < 32; ++k) {
    bot->SetAIBot(false);
    const int sent = bot->preset;
    bot->SetAIBot(true);
    const int claimed = bot->preset;
    for (int p : {sent, claimed}) EXPECT_TRUE(p == 1 || p == 4) << p;
    EXPECT_EQ(bot->valueAIBot.randBuildGun, ValueAIBot::Preset(claimed).randBuildGun);
    EXPECT_EQ(bot->valueAIBot.isUpgradeAllGun, claimed == 4);
    (sent == claimed ? kept : changed) += 1;
  }
  EXPECT_GT(changed, 0);
  EXPECT_GT(kept, 0);
}

TEST_F(BotInBedTest, ItemByDrawForPresetsTwoAndThree) {
  // Two generators and no coin machine: every kind a draw can name may be built.
  ASSERT_NE(BuildFor(room, TileState::Solar_Generator), nullptr);
  ASSERT_NE(BuildFor(room, TileState::Solar_Generator), nullptr);
  bot->maxGun = 99;
  constexpr int kNothing = -1;
  // Draw r in [0, 13) covers preset 2 (randBuildGun 13) and preset 3 (12).
  const int byDraw[13] = {
      0, 0, 0, 0, 0, 0, 0, 0, 0,                   // k <= 0: a gun
      static_cast<int>(TileState::Solar_Generator),  // k = 1
      static_cast<int>(TileState::Repair_Station),   // k = 2
      kNothing,                                      // k = 3
      static_cast<int>(TileState::ATM_I),            // k = 4
  };
  auto buildFor = [&](int r) {
    bot->isBuiltRepair = false;
    const size_t before = room->listTileHoldItem.size();
    bot->GenItemForDraw(r);
    if (room->listTileHoldItem.size() == before) return kNothing;
    Tile* t = room->listTileHoldItem.back();
    const int kind = t->GetHoldItem() ? static_cast<int>(t->GetHoldItem()->typeItem) : kNothing;
    room->RemoveItem(t, HomeCtr::RemoveReason::Sold);
    return kind;
  };
  for (int r = 0; r < 13; ++r) EXPECT_EQ(buildFor(r), byDraw[r]) << "draw " << r;

  // What each preset's own draws build: never a cross, siren or coin machine, and
  // with preset 3 not even a mine.
  for (int preset : {2, 3}) {
    SCOPED_TRACE(preset);
    bot->valueAIBot = ValueAIBot::Preset(preset);
    std::set<int> seen;
    for (int k = 0; k < 120; ++k) {
      bot->isBuiltRepair = false;
      const size_t before = room->listTileHoldItem.size();
      bot->GenRandomItem();
      if (room->listTileHoldItem.size() == before) continue;
      Tile* t = room->listTileHoldItem.back();
      seen.insert(static_cast<int>(t->GetHoldItem()->typeItem));
      room->RemoveItem(t, HomeCtr::RemoveReason::Sold);
    }
    std::set<int> expected(byDraw, byDraw + bot->valueAIBot.randBuildGun);
    expected.erase(kNothing);
    EXPECT_EQ(seen, expected);
  }
}

// A rival whose room the player claims first goes to that room's door, then on to a
// room nobody holds, and claims it.
TEST_F(RoomsTest, ARivalWhoseRoomIsTakenGoesByItsDoorToAFreeRoom) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  BotAI* bot = nullptr;
  for (int f = 0; f < 100 && !bot; ++f) {
    Step();
    for (const auto& c : gc->listCharacter)
      if (auto* b = dynamic_cast<BotAI*>(c.get()); b && b->isWalking && b->homeTarget && !b->homeCtr) bot = b;
  }
  ASSERT_NE(bot, nullptr);
  HomeCtr* taken = bot->homeTarget.get();
  ASSERT_NE(taken->posDoorTf, nullptr);
  PutPlayerOnBed(taken->id);
  ASSERT_NE(taken->GetHomeState(), GameEnum::HomeState::Open);
  const engine::Vec3 post = taken->posDoorTf->position();

  for (int f = 0; f < 600 && bot->homeTarget == taken; ++f) Step();
  ASSERT_NE(bot->homeTarget, taken);
  EXPECT_LT(engine::Vec2::Distance(bot->transform().position().xy(), post.xy()), 0.5f)
      << "sent on before reaching the taken room's door";
  HomeCtr* next = bot->homeTarget.get();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetHomeState(), GameEnum::HomeState::Open);
  EXPECT_NE(std::find(gc->listHomeBot.begin(), gc->listHomeBot.end(), next), gc->listHomeBot.end())
      << "not one of the rooms left over from the bots' share";

  for (int f = 0; f < 900 && !bot->homeCtr; ++f) Step();
  EXPECT_EQ(bot->homeCtr, next);
  EXPECT_TRUE(bot->isStartBuild);
}

TEST_F(RoomsTest, RepairStationAndTheDoorTogetherHealThreeHundredthsASecond) {
  StartMatch();
  HomeCtr* h = FreeRoom();
  ASSERT_NE(h, nullptr);
  auto* rs = dynamic_cast<RepairStation*>(BuildFor(h, TileState::Repair_Station));
  ASSERT_NE(rs, nullptr);
  ASSERT_EQ(rs->value, 2);
  Door* door = h->door.get();
  door->SetHealth(0.5f);
  // Both one-second timers roll over on the next frame, then once a second.
  rs->timeAction = 0.05f;
  door->timeAutoHeal = 0.05f;
  Step();
  EXPECT_NEAR(door->Health(), 0.53f, 1e-4f);
  StepSeconds(0.8f);
  EXPECT_NEAR(door->Health(), 0.53f, 1e-4f) << "more than one heal within the second";
  StepSeconds(0.4f);
  EXPECT_NEAR(door->Health(), 0.56f, 1e-4f);
}

// A guard killed by a boss's door hits frees its slot, and the base sends the next
// one 10 s later.
TEST_F(RoomsTest, ASoldierKilledByABossIsReplacedTenSecondsLater) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 2));
  HomeCtr* home = nullptr;  // at the end of its chain, so the boss keeps to the player
  for (const engine::Ref<HomeCtr>& h : gc->listHome)
    if (!h->homeBorder) {
      home = h.get();
      break;
    }
  ASSERT_NE(home, nullptr);
  ClaimWithFunds(home->id, 100000, 100000);
  auto* base = Build<ArmyBase>(home, TileState::Summons_Engine);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->door, home->door.get());
  StepSeconds(10.5f);
  auto* soldiers = PoolManager::Instance()->pool(PoolName::ItemsPool)->GetPrefabPool("Soldier_1");
  ASSERT_TRUE(soldiers && soldiers->instances.live().size() == 1u);
  BaseSoldier* s = soldiers->instances.live().front()->GetComponent<BaseSoldier>();
  ASSERT_NE(s, nullptr);

  gc->GenBossStart();
  ASSERT_FALSE(gc->listBoss.empty());
  BossBase* boss = gc->listBoss.front().get();
  boss->numOldRand = 0;
  boss->countTargetPlayer = 0;
  Door* door = home->door.get();
  int hitsWhileLinked = 0;
  for (int f = 0; f < 900 && s->soldierState != GameEnum::SoldierState::Die; ++f) {
    door->SetHealth(1);  // the door must outlast the guard
    const bool linked = boss->soldier == s;
    const float health = door->Health();
    Step();
    hitsWhileLinked += linked && door->Health() < health;
  }
  ASSERT_EQ(s->soldierState, GameEnum::SoldierState::Die);
  EXPECT_EQ(s->countHit, 0);
  EXPECT_EQ(hitsWhileLinked, 3);
  EXPECT_TRUE(door->gameObject()->activeInHierarchy());
  EXPECT_EQ(boss->soldier, nullptr);
  EXPECT_EQ(base->m_CountSoldier, 0);
  EXPECT_EQ(base->m_ListSoldier[0], -1);

  StepSeconds(9.5f);
  EXPECT_EQ(base->m_CountSoldier, 0);
  EXPECT_TRUE(soldiers->instances.live().empty()) << "the dead guard went back to the pool";
  StepSeconds(0.7f);
  EXPECT_EQ(base->m_CountSoldier, 1);
  EXPECT_EQ(base->m_ListSoldier[0], 0);
  ASSERT_EQ(soldiers->instances.live().size(), 1u);
  EXPECT_EQ(soldiers->instances.live().front()->GetComponent<BaseSoldier>()->soldierState,
            GameEnum::SoldierState::Intro);
}

}  // namespace
