/*
 * Loads the game's tables through DataManager and checks both sides: the shipped data holds what
 * the game's rules rely on, and a damaged copy is refused with an error that names the file and,
 * where there is one, the field. The broken cases point the resource root at a temporary copy,
 * damage one file there, and let LoadError turn the outcome of a load into text to compare. The
 * root outlives a single test, so the fixture has to put it back afterwards.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "data_test_support.h"
#include "engine/core/object.h"
#include "engine/resources/resources.h"
#include "foundation/data/DataManager.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using GT = GameEnum::TileState;

class RealDataTest : public DataFixture {};

TEST_F(RealDataTest, ShippedTablesLoadAndHoldWhatTheGameNeeds) {
  GameAssets a;
  // Fatal on a throw, because everything below dereferences the tables in a.
  ASSERT_NO_THROW(a = DataManager::Load());

  const auto& items = a.dataItem->itemsStat;
  ASSERT_EQ(items.size(), 20u);
  // Row i must carry the tile state whose number is i, since the table is indexed by the enum cast
  // to a number, as the lookups of Gun and Door below do.
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(static_cast<size_t>(items[i].tileState), i);
  const ItemStat& gun = items[static_cast<size_t>(GT::Gun)];
  EXPECT_EQ(gun.value[0], 70) << "a level-1 gun's damage";
  EXPECT_EQ(gun.description.size(), 2u) << "guns describe damage and range";
  EXPECT_LT(gun.numMax, 6) << "skill-tree node 6 raises the gun limit to 6";
  EXPECT_GE(a.dataItem->GetMaxLevel(static_cast<int>(GT::Gun)), 13) << "bullets exist up to level 13";
  EXPECT_EQ(items[static_cast<size_t>(GT::Door)].value[0], 841);
  // Solar levels must reach what the top guns ask for (level - 6 from level 9 on).
  EXPECT_GE(a.dataItem->GetMaxLevel(static_cast<int>(GT::Solar_Generator)),
            a.dataItem->GetMaxLevel(static_cast<int>(GT::Gun)) - 1 - 6);

  const auto& levels = a.levelData->listLevel;
  EXPECT_GE(levels.size(), 30u);
  EXPECT_EQ(levels[0].idBoss.size(), 1u) << "the tutorial night has one boss";
  // Of the ids 0 to 10 this leaves 3, 4 and 5 for the nights; the loader itself refuses 11, as the
  // broken cases show.
  std::set<int> pvpMaps{0, 1, 2, 6, 7, 8, 9, 10};
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_FALSE(pvpMaps.count(levels[i].mapID)) << "night " << i + 1 << " uses a PK or Challenge map";
    // A night may not last a whole number of minutes: 90 passes with a remainder of 30, 120 would
    // fail.
    EXPECT_NE(levels[i].timeRequire % 60, 0) << "night " << i + 1;
    if (i > 0) {
      // Equal lengths in a row are allowed, a shorter night after a longer one is not. The check
      // on i keeps i - 1 from wrapping round at the first night.
      EXPECT_GE(levels[i].timeRequire, levels[i - 1].timeRequire);
    }
  }

  const auto& bossLevels = a.bossLevelStatSO->listBossLevelStat;
  ASSERT_GE(bossLevels.size(), 10u);
  // Health and damage must strictly grow, so two neighbouring levels with the same number fail
  // here, unlike the night lengths above.
  for (size_t i = 1; i < bossLevels.size(); ++i) {
    EXPECT_GT(bossLevels[i].maxHealth, bossLevels[i - 1].maxHealth);
    EXPECT_GT(bossLevels[i].attackDamage, bossLevels[i - 1].attackDamage);
  }
  // In numbers, the first boss needs more than 1400 health, as 5% of 1400 is exactly 70.
  EXPECT_LT(70, 0.05f * bossLevels[0].maxHealth) << "a level-1 gun alone does not make the first boss hard";

  for (int id = 1; id <= DataManager::kBossKinds; ++id) EXPECT_FALSE(a.dataCharacter->GetImgBoss(id).empty());
  EXPECT_EQ(a.dataCharacter->listImage.size(), 6u);
  // At least one avatar for each night, so an index that is valid for the nights is valid here
  // too.
  EXPECT_GE(a.avatarBoss->ImageBoss.size(), levels.size());
  EXPECT_EQ(a.boostItemSO->listBoostItem.size(), 4u);
  EXPECT_EQ(a.dailyGiftDataSO->dailyGift.size(), 7u);
  EXPECT_EQ(a.skinDataSO->listSkin.size(), 6u);
  EXPECT_EQ(a.skinDataSO->GetSkinName(ESkinType::Default), "Rookie");
  EXPECT_GE(a.spinRewardSO->listReward.size(), 6u);
  const auto& nodes = a.upgradeSO->listUpgrade;
  EXPECT_EQ(nodes[0].upgradeType, EUpgradeType::doorHealthRate);
  EXPECT_FLOAT_EQ(nodes[0].upgradeStat, 0.1f);
  EXPECT_EQ(nodes[0].price, 15) << "the tree's hint shows from 15 gems";
  EXPECT_EQ(nodes[5].upgradeType, EUpgradeType::extraWeapon);
}

TEST_F(RealDataTest, LoadAllKeepsOneSetForTheRun) {
  const GameAssets& first = DataManager::LoadAll();
  EXPECT_TRUE(DataManager::IsLoaded());
  EXPECT_EQ(DataManager::Assets().dataItem, first.dataItem);
  // A component created after LoadAll must hold the same table objects, not equal copies; the
  // comparisons below are of the pointers.
  auto* dm = engine::GameObject::Create("data")->AddComponent<DataManager>();
  EXPECT_EQ(dm->levelData, first.levelData);
  EXPECT_EQ(dm->boostItemSO, first.boostItemSO);
}

// ------------------------------------------------------------------ broken copies

class BrokenDataTest : public DataFixture {
 protected:
  // The root is remembered before it changes, because FreshCopies reads from it and TearDown
  // restores it. The process id in the directory's name keeps test runs going on at the same time
  // from deleting each other's copies.
  void SetUp() override {
    DataFixture::SetUp();
    original = engine::Resources::Root();
    dir = fs::temp_directory_path() / ("broken_data_" + std::to_string(::getpid()));
    FreshCopies();
    engine::Resources::SetRoot(dir.string());
  }
  void FreshCopies() {
    // Emptied first, so that damage from an earlier edit and files written by a test are gone, and
    // the same call serves for setup and for a reset halfway through a test.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    for (const auto& e : fs::directory_iterator(fs::path(original) / "data"))
      if (e.path().extension() == ".json") fs::copy_file(e.path(), dir / "data" / e.path().filename());
  }
  void TearDown() override {
    // The root goes back before the directory is deleted, so it never names a directory that is
    // gone.
    engine::Resources::SetRoot(original);
    fs::remove_all(dir);
    DataFixture::TearDown();
  }

  // Parses one table of the copy, lets the caller change it and writes it back. Both streams are
  // temporaries that close at the end of their statement: reading is over before the file is
  // truncated, and the new text is flushed before the next load.
  void Edit(const std::string& file, const std::function<void(json&)>& change) {
    fs::path p = dir / "data" / (file + ".json");
    json j = json::parse(std::ifstream(p));
    change(j);
    std::ofstream(p) << j.dump(1);
  }
  // The error of loading the broken copy.
  std::string LoadError() {
    // Only a DataError becomes text; an exception of another type escapes and fails the test, so
    // the loader has to wrap what its JSON parser throws. A load that succeeds gives "(loaded)",
    // which no expected message contains.
    try {
      DataManager::Load();
    } catch (const engine::DataError& e) {
      return e.what();
    }
    return "(loaded)";
  }

  std::string original;
  fs::path dir;
};

TEST_F(BrokenDataTest, TheCopiesLoadUntouched) { EXPECT_EQ(LoadError(), "(loaded)"); }

// One way to damage a table. The path in field counts list entries from 0, and a list of the wrong
// length is reported under the list's own name, without an index: erasing the last of the 20 items
// gives itemsStat, erasing the price of the fourth gives itemsStat[3].price.
struct BrokenCase {
  const char* file;
  std::function<void(json&)> change;
  const char* field;  // the error names this field
};

TEST_F(BrokenDataTest, ABrokenTableNamesItsFileAndField) {
  const BrokenCase cases[] = {
      {"items", [](json& j) { j["itemsStat"][3].erase("price"); }, "itemsStat[3].price"},
      {"items", [](json& j) { j["itemsStat"][0]["value"] = "70"; }, "itemsStat[0].value"},
      {"items", [](json& j) { j["itemsStat"][0]["value"] = {70}; }, "itemsStat[0].value"},
      {"items", [](json& j) { j["itemsStat"].erase(19); }, "itemsStat"},
      {"items", [](json& j) { std::swap(j["itemsStat"][4], j["itemsStat"][5]); }, "itemsStat[4].tileState"},
      {"items", [](json& j) { j["itemsStat"][2]["icons"] = json::array(); }, "itemsStat[2].icons"},
      {"items", [](json& j) { j["itemsStat"][9]["tileState"] = "Sirens"; }, "itemsStat[9].tileState"},
      {"levels", [](json& j) { j["listLevel"][4]["idBoss"] = json::array(); }, "listLevel[4].idBoss"},
      {"levels", [](json& j) { j["listLevel"][2]["idBoss"][0] = 7; }, "listLevel[2].idBoss[0]"},
      {"levels", [](json& j) { j["listLevel"][0]["timeRequire"] = 0; }, "listLevel[0].timeRequire"},
      {"levels", [](json& j) { j["listLevel"][1]["mapID"] = 11; }, "listLevel[1].mapID"},
      {"levels", [](json& j) { j["listLevel"][1]["timeRequire"] = 90.5; }, "listLevel[1].timeRequire"},
      {"boss_levels", [](json& j) { j["listBossLevelStat"][1]["currentLevel"] = 3; },
       "listBossLevelStat[1].currentLevel"},
      {"boss_levels", [](json& j) { j["listBossLevelStat"][0]["upgradeRequiredHit"] = 1; },
       "listBossLevelStat[0].upgradeRequiredHit"},
      {"boss_levels", [](json& j) { j["listBossLevelStat"][0]["maxHealth"] = 0; },
       "listBossLevelStat[0].maxHealth"},
      {"characters", [](json& j) { j["listImage"].erase(5); }, "listImage"},
      {"characters", [](json& j) { j["listImageBoss"][5] = ""; }, "listImageBoss[5]"},
      {"avatar_boss", [](json& j) { j["ImageBoss"].erase(0); j["ImageBossLock"].erase(0); }, "ImageBoss"},
      {"boosters", [](json& j) { j["listBoostItem"][3]["boostItem"] = "StunBosses"; },
       "listBoostItem[3].boostItem"},
      {"boosters", [](json& j) { j["listBoostItem"].erase(3); }, "listBoostItem"},
      {"daily_gift", [](json& j) { j["dailyGift"].erase(6); }, "dailyGift"},
      {"daily_gift", [](json& j) { j["dailyGift"][2]["dailyGiftData"][0].erase("skinType"); },
       "dailyGift[2].dailyGiftData[0].skinType"},
      {"daily_gift", [](json& j) { j["dailyGift"][0]["dailyGiftData"][0]["resType"] = 1; },
       "dailyGift[0].dailyGiftData[0].resType"},
      {"skins", [](json& j) { j["listSkin"][1].erase("_name"); }, "listSkin[1]._name"},
      {"skins", [](json& j) { j["listSkin"].erase(0); }, "listSkin"},
      {"spin_rewards", [](json& j) { j["listReward"].erase(5); }, "listReward"},
      {"upgrades", [](json& j) { j["listUpgrade"][2]["ID"] = 4; }, "listUpgrade[2].ID"},
      {"upgrades", [](json& j) { std::swap(j["listUpgrade"][0]["upgradeType"], j["listUpgrade"][1]["upgradeType"]); },
       "listUpgrade[0].upgradeType"},
      // Numbers outside their stated range, or beyond what a float holds.
      {"boss_levels", [](json& j) { j["listBossLevelStat"][0]["attackDamage"] = 1e308; },
       "listBossLevelStat[0].attackDamage"},
      {"boss_levels", [](json& j) { j["listBossLevelStat"][2]["maxHealth"] = 1e308; },
       "listBossLevelStat[2].maxHealth"},
      {"boss_levels", [](json& j) { j["listBossLevelStat"][2]["maxHealth"] = 2e9; },
       "listBossLevelStat[2].maxHealth"},
      {"boss_levels", [](json& j) { j["listBossLevelStat"][0]["attackSpeed"] = 101; },
       "listBossLevelStat[0].attackSpeed"},
      {"items", [](json& j) { j["itemsStat"][3]["price"] = 1000001; }, "itemsStat[3].price"},
      {"items", [](json& j) { j["itemsStat"][3]["numMax"] = 101; }, "itemsStat[3].numMax"},
      {"items", [](json& j) { j["itemsStat"][0]["value"][1] = -1; }, "itemsStat[0].value[1]"},
      {"items", [](json& j) { j["itemsStat"][0]["value"][0] = 3000000000u; }, "itemsStat[0].value[0]"},
      {"levels", [](json& j) { j["listLevel"][0]["timeRequire"] = 36001; }, "listLevel[0].timeRequire"},
      {"upgrades", [](json& j) { j["listUpgrade"][0]["upgradeStat"] = 101; }, "listUpgrade[0].upgradeStat"},
  };
  for (const BrokenCase& c : cases) {
    // Without new copies the damage of earlier cases would pile up, and the load could stop at one
    // of those instead of at this case's field.
    FreshCopies();
    Edit(c.file, c.change);
    const std::string err = LoadError();
    // The closing quote belongs to the search, so the path must match to its end: an error at
    // itemsStat[3].price does not pass for itemsStat.
    EXPECT_NE(err.find(std::string("data/") + c.file + ": field '" + c.field + "'"), std::string::npos)
        << c.field << ": " << err;
  }
}

TEST_F(BrokenDataTest, ANumberNoDoubleHoldsIsReportedLikeOtherBrokenJson) {
  // A range error of the JSON parser, not a syntax error.
  std::ofstream(dir / "data" / "boss_levels.json")
      << R"({"listBossLevelStat": [{"maxHealth": 1, "hits": [1, 2]}, {"hits": [3, 1e999]}]})";
  // The first object is whole, so the reported path has to count past it: entry 1 of the list,
  // then entry 1 of its hits, where 1e999 stands after the 3. A double ends near 1.8e308.
  EXPECT_NE(LoadError().find("data/boss_levels: broken JSON at field 'listBossLevelStat[1].hits[1]'"),
            std::string::npos)
      << LoadError();
  // Here the number is a plain member of the first object, so the path ends in the key and has no
  // index after it.
  std::ofstream(dir / "data" / "boss_levels.json") << R"({"listBossLevelStat": [{"maxHealth": 1e999}]})";
  EXPECT_NE(LoadError().find("data/boss_levels: broken JSON at field 'listBossLevelStat[0].maxHealth'"),
            std::string::npos)
      << LoadError();
}

TEST_F(BrokenDataTest, MissingOrUnreadableFilesAreNamed) {
  fs::remove(dir / "data" / "skins.json");
  EXPECT_NE(LoadError().find("data/skins: asset file is missing"), std::string::npos) << LoadError();
  // Brings skins.json back, so that the missing file cannot be the error that is reported next.
  FreshCopies();
  // The text stops inside an open object, which is a syntax error; only the start of the message
  // is checked, not a field.
  std::ofstream(dir / "data" / "levels.json") << "{ \"listLevel\": [ {";
  EXPECT_NE(LoadError().find("data/levels: broken JSON"), std::string::npos) << LoadError();
}

TEST_F(BrokenDataTest, ABrokenCopyLeavesTheRunsTablesAlone) {
  // SetUp has already turned the root to the copies; the kept set is to come from the shipped
  // tables.
  engine::Resources::SetRoot(original);
  const GameAssets& kept = DataManager::LoadAll();
  // Taken by value, since kept is a reference: comparing through it later could compare the set
  // with itself even if the failed load had replaced it.
  auto items = kept.dataItem;
  engine::Resources::SetRoot(dir.string());
  Edit("items", [](json& j) { j["itemsStat"].erase(0); });
  EXPECT_NE(LoadError(), "(loaded)");
  EXPECT_EQ(DataManager::Assets().dataItem, items);
  // The broken copy has 19 rows, so 20 shows that the kept table was not refilled in place either.
  EXPECT_EQ(DataManager::Assets().dataItem->itemsStat.size(), 20u);
}

}  // namespace
