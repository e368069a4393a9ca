/*
 * Checks the item, boss, character and skin tables together with the state objects that keep
 * builds, raised limits and random draws apart from them. Most tests fill a table by hand, ask it
 * for a text, icon or name, and compare the answer, including for indexes outside the table. The
 * item descriptions also depend on the shared text map, which the fixture replaces before a test
 * and restores after it. Random draws are repeated thousands of times, so that both their limits
 * and their full spread can be checked.
 */
#include <algorithm>
#include <set>

#include "data_test_support.h"
#include "engine/core/object.h"
#include "foundation/data/DataCharacterSO.h"
#include "foundation/data/DataItemSO.h"
#include "foundation/data/LevelDataSO.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/data/MutilLanguage.h"

using GT = GameEnum::TileState;

namespace {

// The text map belongs to the MutilLanguage instance and outlives a test, so each test works on a
// small known map and hands the former one back.
class DataTablesTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // The copy has to come before clear(): d below is a reference to the same map, not a second
    // one.
    saved = MutilLanguage::Instance()->dicStringCurr;
    auto& d = MutilLanguage::Instance()->dicStringCurr;
    d.clear();
    // The keys are not the enumerator names: a gun has one key per line, all ATM kinds share
    // "ATM", and Solar_Generator is looked up without its underscore. Siren and Trap are left out
    // on purpose, since GetDes is expected to return an empty text for them.
    d["GunDamage"] = "Damage: value_1";
    d["GunAttackRange"] = "Range: value_1";
    d["ATM"] = "Makes gold";
    d["SolarGenerator"] = "+value_1 energy/s";
    d["ChemicalBottle"] = "Guns fire value_1% faster (value_1!)";
    d["Door"] = "HP value_1";
  }
  void TearDown() override {
    MutilLanguage::Instance()->dicStringCurr = saved;
    DataFixture::TearDown();
  }
  std::unordered_map<std::string, std::string> saved;
};

// Builds a row with three icons, which also makes three its highest level. The number of
// descriptions matters more than their wording: it decides how many lines a gun shows.
ItemStat Row(GT kind, std::vector<int> value, std::vector<std::string> description = {"x"}) {
  ItemStat s;
  s.tileState = kind;
  s.value = std::move(value);
  s.description = std::move(description);
  s.icons = {"a", "b", "c"};
  return s;
}

// value_1 is a placeholder that GetDes fills from the row. A gun's second line takes the second
// value, so {140, 5} with two descriptions gives "Damage: 140" and "Range: 5". Each occurrence is
// replaced, as the two 25s of Chemical_Bottle show, and a text without the placeholder ignores the
// value.
TEST_F(DataTablesTest, GetDesKeysAndLines) {
  struct Case {
    ItemStat row;
    std::string want;
  };
  const Case cases[] = {
      {Row(GT::Gun, {70, 5}, {"d"}), "Damage: 70"},
      {Row(GT::Gun, {140, 5}, {"d", "r"}), "Damage: 140\nRange: 5"},
      {Row(GT::Gun, {70}, {"d", "r"}), "Damage: 70\nRange: 0"},  // a missing value reads as 0
      {Row(GT::ATM_III, {12}), "Makes gold"},
      {Row(GT::ATM_I, {3}), "Makes gold"},
      {Row(GT::Solar_Generator, {2}), "+2 energy/s"},
      {Row(GT::Chemical_Bottle, {25}), "Guns fire 25% faster (25!)"},
      {Row(GT::Door, {841}), "HP 841"},
      {Row(GT::Siren, {3}), ""},                       // a key without text
      {Row(GT::Trap, {}), ""},
      {Row(static_cast<GT>(42), {1}), ""},             // outside the enumeration
  };
  for (const Case& c : cases) EXPECT_EQ(c.row.GetDes(), c.want) << EnumName(c.row.tileState);
}

TEST_F(DataTablesTest, EveryMineShowsItsOwnYield) {
  // The fixture's ATM text has no placeholder, so it is replaced here; otherwise the four kinds,
  // which share this key, would all read the same.
  MutilLanguage::Instance()->dicStringCurr["ATM"] = "Produces value_1 gold per second";
  for (auto [kind, yield] : {std::pair{GT::ATM_I, 1}, std::pair{GT::ATM_II, 2}, std::pair{GT::ATM_III, 4},
                             std::pair{GT::ATM_IV, 8}}) {
    EXPECT_EQ(Row(kind, {yield}).GetDes(), "Produces " + std::to_string(yield) + " gold per second")
        << EnumName(kind);
  }
}

// A level outside the row is clamped to the nearest icon, but a row outside the table gives an
// empty string, or 0 as the highest level.
TEST_F(DataTablesTest, IconsClampToTheRow) {
  DataItemSO items;
  items.itemsStat = {Row(GT::Gun, {70, 5}), Row(GT::Solar_Generator, {1})};
  items.itemsStat[1].icons = {"solo"};
  EXPECT_EQ(items.GetIcon(0, 0), "a");
  EXPECT_EQ(items.GetIcon(0, 2), "c");
  EXPECT_EQ(items.GetIcon(0, 3), "c") << "at the icon count";
  EXPECT_EQ(items.GetIcon(0, 99), "c");
  EXPECT_EQ(items.GetIcon(0, -1), "a") << "level 0 minus 1";
  EXPECT_EQ(items.GetIcon(1, 5), "solo");
  EXPECT_EQ(items.GetIcon(2, 0), "") << "no row";
  EXPECT_EQ(items.GetIcon(-1, 0), "");
  EXPECT_EQ(items.GetMaxLevel(0), 3);
  EXPECT_EQ(items.GetMaxLevel(1), 1);
  EXPECT_EQ(items.GetMaxLevel(7), 0);

  // GetSprite counts levels from one where GetIcon counts from zero: GetSprite(3) and GetIcon(0,
  // 2) both give "c". Level 0 falls back to the first icon.
  EXPECT_EQ(items.itemsStat[0].GetSprite(1), "a");
  EXPECT_EQ(items.itemsStat[0].GetSprite(3), "c");
  EXPECT_EQ(items.itemsStat[0].GetSprite(10), "c");
  EXPECT_EQ(items.itemsStat[0].GetSprite(0), "a");
}

TEST_F(DataTablesTest, BuildCountsGoUpAndDown) {
  DataItemState items;
  EXPECT_EQ(items.GetNumBuild(GT::Gun), 0);
  items.UpdateNumItemsBuild(GT::Gun, true);
  EXPECT_EQ(items.GetNumBuild(GT::Gun), 1);
  items.UpdateNumItemsBuild(GT::Gun, true);
  items.UpdateNumItemsBuild(GT::Gun, false);
  items.UpdateNumItemsBuild(GT::Gun, false);
  EXPECT_EQ(items.GetNumBuild(GT::Gun), 0);
  items.UpdateNumItemsBuild(GT::Gun, false);
  EXPECT_EQ(items.GetNumBuild(GT::Gun), 0) << "never below zero";
  items.UpdateNumItemsBuild(GT::Trap, false);
  EXPECT_EQ(items.GetNumBuild(GT::Trap), 0) << "removing a kind never built does not count it";
  items.UpdateNumItemsBuild(GT::Cross, true);
  items.ResetItemsBuild();
  EXPECT_EQ(items.GetNumBuild(GT::Cross), 0);
  // The reset empties the map itself; entries left at zero would fail here.
  EXPECT_TRUE(items.itemsBuild.empty());
}

// GetNumMax prefers a limit raised for the row's kind and otherwise uses the row's own numMax. The
// raise lives in the state object, so the gun's row still says 4 while the answer is 6, and
// ResetItemsBuild clears the counts without touching it.
TEST_F(DataTablesTest, ARaisedBuildLimitOutlastsTheMatchAndLeavesTheTableAlone) {
  ItemStat gun;
  gun.tileState = GT::Gun;
  gun.numMax = 4;
  ItemStat trap;
  trap.tileState = GT::Trap;
  trap.numMax = 2;
  DataItemState items;
  EXPECT_EQ(items.GetNumMax(gun), 4) << "the table's limit";
  items.RaiseBuildLimit(GT::Gun, 6);
  items.ResetItemsBuild();
  EXPECT_EQ(items.GetNumMax(gun), 6) << "for the session, not one match";
  EXPECT_EQ(gun.numMax, 4);
  EXPECT_EQ(items.GetNumMax(trap), 2) << "only the raised kind";
}



// A draw holds one to four ids from 1 to 6. Whether the first three differ from one another is not
// checked.
TEST_F(DataTablesTest, RandIDBossShapeOverManyDraws) {
  LevelDataState levels;
  std::set<size_t> lengths;
  std::set<int> ids;
  // The checks after the loop need every length and every id to turn up at least once, so the
  // number of draws must stay large; a few draws could miss one by chance.
  for (int i = 0; i < 4000; ++i) {
    std::vector<int> list = levels.RandIDBoss();
    ASSERT_FALSE(list.empty());
    ASSERT_LE(list.size(), 4u);
    ASSERT_EQ(levels.list, list) << "the draw is kept";
    lengths.insert(list.size());
    for (int id : list) {
      ASSERT_GE(id, 1);
      ASSERT_LE(id, 6);
      ids.insert(id);
    }
    // A fourth id is a repeat of one of the first three, as in {2, 5, 6, 5}.
    if (list.size() == 4) {
      ASSERT_TRUE(list[3] == list[0] || list[3] == list[1] || list[3] == list[2]);
    }
  }
  EXPECT_EQ(lengths, (std::set<size_t>{1, 2, 3, 4}));
  EXPECT_EQ(ids.size(), 6u);
}

// Names are picked by index, so a few positions are pinned along with the count; 121 is also the
// bound for the drawn name indexes in the next test.
TEST_F(DataTablesTest, NicknamesInOrder) {
  DataCharacterSO chars;
  chars.Initialize();
  ASSERT_EQ(chars.listName.size(), 121u);
  EXPECT_EQ(chars.listName[0], "SkyWalker");
  EXPECT_EQ(chars.listName[40], "Echo29");
  EXPECT_EQ(chars.listName[72], "PheonixX");
  EXPECT_EQ(chars.listName[120], "QuartzFox");
  EXPECT_EQ(std::set<std::string>(chars.listName.begin(), chars.listName.end()).size(), 121u);
  chars.Initialize();
  EXPECT_EQ(chars.listName.size(), 121u) << "a new list, not appended";
}

// Portrait numbers start at one and name indexes at zero, hence the different ranges checked here.
TEST_F(DataTablesTest, RandSkinGivesFiveDistinctPortraitsAndValidNames) {
  DataCharacterSO table;
  table.Initialize();
  table.listImage = {"p1", "p2", "p3", "p4", "p5", "p6"};
  DataCharacterState chars;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    chars.RandSkin(table);
    // A set drops repeats, so five entries mean five different portraits. It is also sorted, which
    // makes its first and last entries the lowest and highest numbers.
    std::set<int> skins(chars.randIdSkin.begin(), chars.randIdSkin.end());
    ASSERT_EQ(skins.size(), 5u);
    ASSERT_GE(*skins.begin(), 1);
    ASSERT_LE(*skins.rbegin(), 6);
    seen.insert(skins.begin(), skins.end());
    for (int n : chars.randIdName) ASSERT_TRUE(n >= 0 && n < 121);
    for (int n : chars.listNameBoss) ASSERT_TRUE(n >= 0 && n < 121);
    for (int slot = 0; slot < 5; ++slot) {
      // Portrait number 6 stands for listImage[5], so the expected entry is found by subtracting
      // one.
      ASSERT_EQ(chars.GetImg(table, slot),
                table.listImage[static_cast<size_t>(chars.randIdSkin[static_cast<size_t>(slot)] - 1)]);
      ASSERT_FALSE(chars.GetName(table, slot).empty());
    }
    ASSERT_FALSE(chars.GetNameBoss(table, 2).empty());
  }
  // Each draw leaves out one of the six portraits; over all draws none may be left out for good.
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(chars.GetImg(table, 5), "") << "five character slots";
  EXPECT_EQ(chars.GetName(table, -1), "");
  EXPECT_EQ(chars.GetNameBoss(table, 3), "") << "three boss slots";
}

// Boss ids 1 to 6 select index id - 1. Ids from 96 select index id - 95: 96 gives index 1, 100
// gives index 5, and 101 would be index 6, past the six portraits, so it gives an empty string.
TEST_F(DataTablesTest, PortraitLookUpsStayInsideTheirTables) {
  DataCharacterSO chars;
  chars.listImageBoss = {"b1", "b2", "b3", "b4", "b5", "b6"};
  chars.listSpecialSkill = {"s0", "s1"};
  chars.listNormalSkill = {"n0"};
  EXPECT_EQ(chars.GetImgBoss(1), "b1");
  EXPECT_EQ(chars.GetImgBoss(5), "b5");
  EXPECT_EQ(chars.GetImgBoss(6), "b6") << "the last id has its own portrait";
  EXPECT_EQ(chars.GetImgBoss(96), "b2") << "ids from 96 select from index 1";
  EXPECT_EQ(chars.GetImgBoss(100), "b6");
  EXPECT_EQ(chars.GetImgBoss(101), "");
  EXPECT_EQ(chars.GetImgBoss(7), "");
  EXPECT_EQ(chars.GetImgBoss(0), "");
  EXPECT_EQ(chars.GetImgBoss(-3), "");
  // Skill icons are looked up by plain index from zero, unlike the boss portraits above.
  EXPECT_EQ(chars.GetImgSpecialSkill(1), "s1");
  EXPECT_EQ(chars.GetImgSpecialSkill(2), "");
  EXPECT_EQ(chars.GetImgNormalSkill(0), "n0");
  EXPECT_EQ(chars.GetImgNormalSkill(-1), "");
  DataCharacterState draws;
  draws.randIdSkin = {9, 1, 1, 1, 1};
  EXPECT_EQ(draws.GetImg(chars, 0), "") << "a portrait number past the table";

  AvatarBossSO avatars;
  avatars.ImageBoss = {"a1", "a2"};
  avatars.ImageBossLock = {"l1", "l2"};
  // Avatars count from one again, for the locked pictures as well as the open ones.
  EXPECT_EQ(avatars.GetImageBoss(2), "a2");
  EXPECT_EQ(avatars.GetImageBoss(3), "");
  EXPECT_EQ(avatars.GetImageBoss(0), "");
  EXPECT_EQ(avatars.GetImageBossLock(1), "l1");
}

// Two rows share DoorHealth, and the earlier one wins, so the order of the rows matters. A type
// without a row gives an empty name.
TEST_F(DataTablesTest, SkinNameOfTheFirstMatchingRow) {
  SkinSO skins;
  skins.listSkin = {Skin{ESkinType::Default, "s", "Rookie", "Default", 0},
                    Skin{ESkinType::DoorHealth, "s", "Guardian", "DoorHealth", 300},
                    Skin{ESkinType::DoorHealth, "s", "Second", "DoorHealth", 1}};
  EXPECT_EQ(skins.GetSkinName(ESkinType::DoorHealth), "Guardian");
  EXPECT_EQ(skins.GetSkinName(ESkinType::Default), "Rookie");
  EXPECT_EQ(skins.GetSkinName(ESkinType::ExtraGold), "");
}

}  // namespace
