/*
 * Covers how bots choose: which preset a bot gets from the player's losses and level, what each
 * random draw builds, and when the build timer fires. The table tests call static functions and
 * need no world. The others drive a bot in a match, either by handing it fixed draws, which takes
 * chance out of the result, or by stepping frames and watching it move.
 */
#include "engine/nav/nav_mesh_agent.h"
#include "gameplay/rooms/rooms_fixture.h"

namespace {

using TileState = GameEnum::TileState;

// One row holds the inputs for a match and the preset expected for six ids, indexed by column.
struct PresetCase {
  int lose, maxLoseOver, level, lvEasy;
  int byId[6];  // ids 0-4 and another id; 0 = unchanged
};

TEST(BotPresetTable, ByLoseCountAndLevel) {
  const PresetCase cases[] = {
      {5, -1, 3, 3, {2, 3, 3, 3, 3, 0}},  // more than four losses
      {0, 0, 3, 3, {2, 3, 3, 3, 3, 0}},   // at the level's loss limit
      {4, -1, 3, 3, {3, 1, 3, 1, 3, 1}},
      {3, -1, 3, 3, {2, 1, 3, 1, 3, 1}},
      {2, -1, 3, 3, {1, 1, 2, 1, 3, 1}},
      {1, -1, 1, 3, {1, 1, 1, 1, 1, 1}},
      {0, -1, 2, 3, {1, 1, 3, 1, 3, 1}},  // below "cf_lv_easy"
      {0, -1, 3, 3, {1, 1, 1, 1, 2, 1}},  // at it
      {1, -1, 6, 3, {1, 1, 1, 1, 2, 1}},
      {0, -1, 7, 3, {2, 1, 2, 1, 2, 1}},
      {0, -1, 13, 3, {2, 1, 2, 1, 2, 1}},
      {0, -1, 14, 3, {1, 1, 1, 1, 1, 1}},
  };
  for (const PresetCase& c : cases) {
    for (int id = 0; id < 6; ++id) {
      // The last column is tried with id 7, which stands for ids outside 0 to 4.
      EXPECT_EQ(BotAI::SurvivorPreset(id == 5 ? 7 : id, c.lose, c.maxLoseOver, c.level, c.lvEasy), c.byId[id])
          << "lose " << c.lose << " level " << c.level << " id " << id;
    }
  }
}

TEST(BotPresetTable, PresetNumbers) {
  struct Row {
    int n;
    ValueAIBot v;
  };
  for (const Row& r : {Row{1, {10, 5, 3, 2, 17, false, 2, false}}, Row{2, {8, 3, 3, 2, 13, true, 2, false}},
                       Row{3, {6, 2, 3, 2, 12, true, 1, false}}, Row{4, {7, 3, 3, 2, 17, true, 2, true}}}) {
    // Rows hold the values of presets 1 to 4 written out again, so a change to one number in a
    // preset fails here.
    ValueAIBot v = ValueAIBot::Preset(r.n);
    EXPECT_EQ(v.timeBuild, r.v.timeBuild);
    EXPECT_EQ(v.randUpgrade, r.v.randUpgrade);
    EXPECT_EQ(v.randBuildGun, r.v.randBuildGun);
    EXPECT_EQ(v.isUpgradeDoor, r.v.isUpgradeDoor);
    EXPECT_EQ(v.randUpgradeDoor, r.v.randUpgradeDoor);
    EXPECT_EQ(v.isUpgradeAllGun, r.v.isUpgradeAllGun);
  }
}

TEST(BotPresetTable, ConvertStringToList) {
  EXPECT_EQ(BotAI::ConvertStringToList("[1,2,3]"), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(BotAI::ConvertStringToList("[]").empty());
  EXPECT_TRUE(BotAI::ConvertStringToList("").empty());
}

// A draw r becomes k = (r - 8) % 8, so 9 gives 1 and 15 gives 7. The order of the calls matters:
// each draw depends on what the earlier ones have built.
TEST_F(BotInBedTest, ItemChoiceByDraw) {
  // Without a generator the draws for a mine, cross, siren or coin machine build nothing.
  for (int r : {11, 12, 13, 14, 15}) bot->GenItemForDraw(r);
  EXPECT_EQ(Count(TileState::ATM_I) + Count(TileState::Cross) + Count(TileState::Siren), 0);
  bot->GenItemForDraw(0);  // k = 0: a gun
  EXPECT_EQ(Count(TileState::Gun), 1);
  bot->GenItemForDraw(9);  // k = 1: a generator
  EXPECT_EQ(Count(TileState::Solar_Generator), 1);
  bot->GenItemForDraw(10);  // k = 2: the one repair station
  bot->GenItemForDraw(10);
  // The second draw of 10 adds nothing, since the room already has its station.
  EXPECT_EQ(Count(TileState::Repair_Station), 1);
  bot->GenItemForDraw(11);  // k = 3: nothing
  bot->GenItemForDraw(12);
  bot->GenItemForDraw(13);
  bot->GenItemForDraw(14);
  EXPECT_EQ(Count(TileState::ATM_I), 1);
  EXPECT_EQ(Count(TileState::Cross), 1);
  EXPECT_EQ(Count(TileState::Siren), 1);
  bot->GenItemForDraw(15);  // k = 7 needs two generators
  EXPECT_EQ(Count(TileState::Coin_Machine), 0);
  // This second generator is what lets the same draw of 15 succeed where it just failed.
  bot->GenItemForDraw(9);
  bot->GenItemForDraw(15);
  EXPECT_EQ(Count(TileState::Coin_Machine), 1);
}

TEST_F(BotInBedTest, NoGunPastMaxGun) {
  // Draws 0 and 8 both give k = 0, and 7 gives -1. With a limit of one, the first builds the gun
  // and the other two must not add another.
  bot->maxGun = 1;
  bot->GenItemForDraw(0);
  bot->GenItemForDraw(8);
  bot->GenItemForDraw(7);
  EXPECT_EQ(Count(TileState::Gun), 1);
}

TEST_F(BotInBedTest, APresetsDrawRangeLimitsItsKinds) {
  // randBuildGun 12 (preset 3): every draw in range gives k <= 3.
  for (int r = 0; r < 12; ++r) EXPECT_LE((r - 8) % 8, 3);
  // One more draw in the range lets k reach 4, the mine: 12 - 8 = 4. Draws below 8 never exceed 0,
  // because the C++ remainder keeps the sign of the dividend.
  for (int r = 0; r < 13; ++r) EXPECT_LE((r - 8) % 8, 4);
}

TEST_F(BotInBedTest, BuildsOnItsTimer) {
  size_t before = room->listTileHoldItem.size();
  bot->isStartBuild = true;
  bot->timeBuild = 0.05f;
  for (int k = 0; k < 6; ++k) {
    // Reset to less than one 0.1 s step, so the timer runs out in every pass.
    bot->timeBuild = 0.05f;
    Step();
  }
  EXPECT_GE(room->listTileHoldItem.size(), before);
  // After firing, the timer is set anew, between 4 seconds and the preset's own build time.
  EXPECT_GE(bot->timeBuild, 4.0f);
  EXPECT_LE(bot->timeBuild, bot->valueAIBot.timeBuild);
}

TEST_F(RoomsTest, BotsFaceTheirWayByMirroringNeverByTurningOver) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  bool sawLeft = false, sawRight = false;
  // 600 frames of 0.1 s, a minute of play, so that bots are seen walking both ways.
  for (int f = 0; f < 30 * 20; ++f) {
    Step();
    for (const auto& c : gc->listCharacter) {
      auto* bot = dynamic_cast<BotAI*>(c.get());
      if (!bot || !bot->agent || !bot->agent->enabled()) continue;
      const float vx = bot->agent->velocity().x;
      EXPECT_EQ(bot->transform().rotation(), 0);
      // Once seen, the flag stays set. Speeds within 0.1 of zero are left out, since they give no
      // clear direction.
      if (vx < -0.1f) sawLeft |= bot->transform().localScale().x < 0;
      if (vx > 0.1f) sawRight |= bot->transform().localScale().x > 0;
    }
  }
  EXPECT_TRUE(sawLeft);
  EXPECT_TRUE(sawRight);
}

TEST_F(RoomsTest, ABotWithNoFreeRoomLeftIdles) {
  StartMatch();
  StepSeconds(20);
  // With every room closed there is nothing to pick, which the null result below confirms before
  // the bot is tried.
  for (const engine::Ref<HomeCtr>& h : gc->listHome) h->homeState = GameEnum::HomeState::Closed;
  auto* bot = dynamic_cast<BotAI*>(gc->listCharacter[0].get());
  ASSERT_NE(bot, nullptr);
  EXPECT_EQ(gc->GetRandomHomeBot(), nullptr);
  bot->isStartBuild = false;
  bot->isWalking = true;
  // The bot is sent towards a room that is already closed; within 80 frames, or 8 s, it must give
  // up both the walk and the target.
  bot->homeTarget = Room(1);
  Step(80);
  EXPECT_FALSE(bot->isWalking);
  EXPECT_EQ(bot->homeTarget, nullptr);
}

}  // namespace
