/*
 * Checks what the economy and defence items do over time: income per payment, prices, healing,
 * traps, stuns, shields and summoned soldiers. A match is started, an item is built for the player
 * or for a free room, and the clock is stepped to just before and just after the moment of its
 * effect. Other sources of the same effect are often switched off first, so that a change in gold,
 * energy or shielding can be put down to one item.
 */
#include <string>
#include <utility>

#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/MyFramework.h"
#include "gameplay/building/AnimUpGold.h"
#include "gameplay/rooms/rooms_fixture.h"

namespace {

using TileState = GameEnum::TileState;

TEST_F(RoomsTest, SolarGeneratorPaysItsLevelsEnergyEachSecond) {
  StartMatch();
  HomeCtr* h = ClaimWithFunds(0, 0, 0);
  auto* plain = Build<SolarPower>(h, TileState::Solar_Generator);
  // The skin counts at the moment of building or upgrading: the first generator was built before
  // this call and keeps the plain amounts.
  gc->SetSkin(1);  // ExtraElectPower: one more at every level
  auto* skinned = Build<SolarPower>(h, TileState::Solar_Generator);
  ASSERT_TRUE(plain && skinned);
  const int expected[4] = {1, 2, 4, 6};
  for (int lv = 1; lv <= 4; ++lv) {
    SCOPED_TRACE(lv);
    // Only one generator is active at a time, so the energy counted by PayOnce comes from that
    // one. At level 3 the plain one pays 4 and the other 5.
    skinned->itemState = GameEnum::ItemState::Deactive;
    plain->itemState = GameEnum::ItemState::Active;
    EXPECT_EQ(PayOnce(plain, gc->diamondTotal), expected[lv - 1]);
    plain->itemState = GameEnum::ItemState::Deactive;
    skinned->itemState = GameEnum::ItemState::Active;
    EXPECT_EQ(PayOnce(skinned, gc->diamondTotal), expected[lv - 1] + 1);
    // The skin is taken off for the plain generator's upgrade and put back for the other's;
    // otherwise both would gain the extra energy.
    gc->SetSkin(0);
    plain->Upgrade();
    gc->SetSkin(1);
    skinned->Upgrade();
  }
}

TEST_F(RoomsTest, IncomeItemsShowTheirIncomeAndEveryItemItsLanguagesDescription) {
  MyFramework::SetLang("fr");
  MutilLanguage::Instance()->initRes();
  StartMatch();
  HomeCtr* h = ClaimWithFunds(0, 0, 0);
  auto* solar = Build<SolarPower>(h, TileState::Solar_Generator);
  ASSERT_NE(solar, nullptr);
  ASSERT_NE(solar->anim, nullptr);
  EXPECT_EQ(solar->anim->text->text, "+1");
  EXPECT_EQ(solar->spriteRenderer->sprite, gc->dataItem->GetIcon(static_cast<int>(TileState::Solar_Generator), 0));
  solar->Upgrade();
  EXPECT_EQ(solar->anim->text->text, "+2");
  // Icons count from 0 and levels from 1, so level 2 shows icon 1.
  EXPECT_EQ(solar->spriteRenderer->sprite, gc->dataItem->GetIcon(static_cast<int>(TileState::Solar_Generator), 1));
  auto* mine = Build<GoldMine>(h, TileState::ATM_I);
  ASSERT_TRUE(mine && mine->anim);
  EXPECT_EQ(mine->anim->text->text, "+" + std::to_string(mine->value));

  const std::pair<TileState, const char*> keys[] = {
      {TileState::Solar_Generator, "SolarGenerator"}, {TileState::ATM_III, "ATM"}, {TileState::Cross, "Cross"},
      {TileState::Coin_Machine, "CoinMachine"},       {TileState::Trap, "Trap"},   {TileState::Power_Booster, "PowerBooster"}};
  for (auto [kind, key] : keys) {
    BaseItem* item = BuildFor(FreeRoom(), kind);
    ASSERT_NE(item, nullptr) << key;
    std::string text = MutilLanguage::getStringWithKey(key);
    // Replacing at a position that was not found would throw, so the placeholder is checked first.
    ASSERT_NE(text.find("value_1"), std::string::npos) << key;
    // The text names the income of the next level, bonus included. The 7 is the length of
    // "value_1".
    text.replace(text.find("value_1"), 7, std::to_string(item->GetValue(item->level + 1) + item->valueBonus));
    EXPECT_EQ(item->GetDes(), text) << key;
  }
  // The language is put back to "us", so that later tests do not read French texts.
  MyFramework::SetLang("us");
  MutilLanguage::Instance()->initRes();
}

TEST_F(RoomsTest, SolarGeneratorUpgradePriceDoubles) {
  StartMatch();
  auto* s = Build<SolarPower>(ClaimWithFunds(0, 0, 0), TileState::Solar_Generator);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->price, 400);
  s->Upgrade();
  EXPECT_EQ(s->price, 800);
}

TEST_F(RoomsTest, OnlyThePlayersMinePaysWithTheSkinBonusTruncated) {
  StartMatch();
  gc->SetSkin(3);
  auto* bots = dynamic_cast<GoldMine*>(BuildFor(FreeRoom(), TileState::ATM_I));
  ASSERT_NE(bots, nullptr);
  // A mine in a room that is not the player's adds nothing to the player's gold.
  EXPECT_EQ(PayOnce(bots, gc->coinTotal), 0);
  HomeCtr* h = ClaimWithFunds(0, 0, 0);
  auto* mine = Build<GoldMine>(h, TileState::ATM_I);
  ASSERT_NE(mine, nullptr);
  h->bed->itemState = GameEnum::ItemState::Deactive;  // only the mine's gold is counted
  int before = gc->coinTotal;
  // Less than one 0.1 s step remains, so the mine pays during the next Step.
  mine->timeAction = 0.05f;
  Step();
  EXPECT_GE(gc->coinTotal - before, 4) << "value 3 plus half of it";
  // Half of 3 is 1.5, cut to 1, so one payment is 3 + 1 = 4.
  EXPECT_EQ(mine->valueBonus, 1);
}

TEST_F(RoomsTest, RepairStationHealsItsDoorByValueHundredths) {
  StartMatch();
  HomeCtr* h = FreeRoom();
  ASSERT_NE(h, nullptr);
  auto* rs = dynamic_cast<RepairStation*>(BuildFor(h, TileState::Repair_Station));
  ASSERT_NE(rs, nullptr);
  // Health runs from 0 to 1, so a value of 2 would heal 0.02 at a time.
  EXPECT_FLOAT_EQ(rs->valueConv, rs->value / 100.0f);
  h->door->SetHealth(0.5f);
  float before = h->door->Health();
  rs->timeAction = 0.05f;
  Step();
  // A lower bound with a small float tolerance: other healing in the same step may add to it.
  EXPECT_GE(h->door->Health() - before, rs->valueConv - 1e-4f);
}

TEST_F(RoomsTest, EveryTrapOfTheRoomSpringsAndReArmsAfterThreeSeconds) {
  StartMatch();
  HomeCtr* h = FreeRoom();
  ASSERT_NE(h, nullptr);
  auto* a = dynamic_cast<Trap*>(BuildFor(h, TileState::Trap));
  auto* b = dynamic_cast<Trap*>(BuildFor(h, TileState::Trap));
  ASSERT_TRUE(a && b);
  BossBase* boss = SpawnBoss();
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(a->handOn->gameObject()->activeSelf());
  EXPECT_FALSE(a->handOut->gameObject()->activeSelf());
  // One call springs both traps, not just the first in the room.
  h->ActionTrap(boss);
  StepSeconds(0.3f);
  EXPECT_FALSE(a->IsArmed());
  EXPECT_FALSE(b->IsArmed());
  EXPECT_EQ(boss->bossState, EBossState::Stunned);
  EXPECT_FALSE(a->handOn->gameObject()->activeSelf());
  EXPECT_TRUE(a->handOut->gameObject()->activeSelf()) << "the sprung picture shows on the boss";
  // This makes 2.8 s since the traps were sprung, still short of three; the next half second
  // brings it to 3.3.
  StepSeconds(2.5f);
  EXPECT_FALSE(a->IsArmed());
  StepSeconds(0.5f);
  EXPECT_TRUE(a->IsArmed());
  EXPECT_TRUE(b->IsArmed());
}

TEST_F(RoomsTest, CrossStunsAtMostOnceInThirtyFiveSeconds) {
  StartMatch();
  HomeCtr* h = FreeRoom();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(BuildFor(h, TileState::Cross), nullptr);
  int stuns = 0;
  auto stunSub = h->door->StunBoss.Connect([&](BossBase*) { ++stuns; });
  auto hits = [&] {
    for (int k = 0; k < 30; ++k) {
      // Health is refilled before each blow, so the door outlasts all 30 and the burst tests only
      // the stun.
      h->door->SetHealth(1);
      h->door->BossAtk(nullptr, 1);
    }
  };
  hits();
  EXPECT_EQ(stuns, 1);
  // At 34 s a whole burst still adds no stun; the further 1.5 s passes the 35 s mark and allows
  // the second.
  StepSeconds(34);
  hits();
  EXPECT_EQ(stuns, 1);
  StepSeconds(1.5f);
  hits();
  EXPECT_EQ(stuns, 2);
}

TEST_F(RoomsTest, SirenShieldsALowDoorThenWaitsFiftySeconds) {
  StartMatch();
  StepSeconds(20);
  ClaimWithFunds(0, 0, 0);  // a player out on the map would lose the match meanwhile
  HomeCtr* h = nullptr;
  // Every bot with a room stops building, and the last one found lends its room to the test.
  for (const auto& c : gc->listCharacter)
    if (auto* b = dynamic_cast<BotAI*>(c.get()); b && b->homeCtr) {
      b->isStartBuild = false;  // its own shields would blur the count
      h = b->homeCtr.get();
    }
  ASSERT_NE(h, nullptr);
  ASSERT_NE(BuildFor(h, TileState::Siren), nullptr);
  auto lowHit = [&] {
    h->door->SetHealth(0.25f);
    h->door->BossAtk(nullptr, 1);
    return h->door->IsShielded();
  };
  EXPECT_TRUE(lowHit());
  StepSeconds(3.5f);
  EXPECT_FALSE(h->door->IsShielded());
  // The shield has run out but the siren is still waiting, so a low door gets no new one. This
  // refused hit does not restart the wait.
  EXPECT_FALSE(lowHit());
  // 3.5 + 47 = 50.5 s since the first shield, just past the fifty.
  StepSeconds(47);
  EXPECT_TRUE(lowHit());
}

TEST_F(RoomsTest, SummonerFreesASlotWhenItsSoldierDies) {
  StartMatch();
  auto* base = dynamic_cast<ArmyBase*>(BuildFor(FreeRoom(), TileState::Summons_Engine));
  ASSERT_NE(base, nullptr);
  StepSeconds(10.2f);
  EXPECT_EQ(base->m_CountSoldier, 1);
  // Slot 0 holds soldier 0; a free slot holds -1, as the check after the death shows.
  EXPECT_EQ(base->m_ListSoldier[0], 0);
  base->ArmyDie(0);
  base->ArmyDie(7);  // outside the slots: frees nothing, count stays at 0
  EXPECT_EQ(base->m_CountSoldier, 0);
  EXPECT_EQ(base->m_ListSoldier[0], -1);
  // The freed slot is not filled at once. The next soldier comes with the following ten-second
  // turn: none after 9.5 s, one after 10.2 s.
  StepSeconds(9.5f);
  EXPECT_EQ(base->m_CountSoldier, 0);
  StepSeconds(0.7f);
  EXPECT_EQ(base->m_CountSoldier, 1);
}

}  // namespace
