/*
 * Runs a MissionController against the stored player prefs and checks how mission text is loaded,
 * reseeded, counted, claimed and listed. A test first stores a JSON document, built by M and Doc
 * or altered from the seed resource, and then calls Make; the controller reads the prefs when it
 * is created, so the order matters. Counting touches only the records in memory, while Save and a
 * claim write them back and LoadMission returns to the stored state. The fixture gathers logged
 * errors, which separates a silent reseed from a reported one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "meta/missions/MissionController.h"

namespace {

// Doubled braces are fmt's escape for a literal brace. The description goes in unescaped, so a
// quote or backslash in it would break the JSON.
std::string M(const char* desc, int id, int cur, int req, int gem, int type, bool done = false) {
  return fmt::format(
      R"({{"description":"{}","id":{},"isCompleted":{},"currentAmount":{},"requireAmount":{},"gemReward":{},"missionType":{}}})",
      desc, id, done ? "true" : "false", cur, req, gem, type);
}

// The comma is added only once the list holds something, so no missions give "listMission":[] and
// two give one comma between them.
std::string Doc(const std::vector<std::string>& missions) {
  std::string list;
  for (const auto& m : missions) list += (list.empty() ? "" : ",") + m;
  return R"({"listMission":[)" + list + R"(],"mainMission":[]})";
}

class MissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::PlayerPrefs::DeleteAll();
    GameRes::ClearCache();
    // The callback writes into this fixture, and only messages at Error level or above are kept,
    // so a test may expect an empty list despite lesser logging.
    sink = engine::Log::Listen([this](engine::LogLevel l, std::string_view m) {
      if (l >= engine::LogLevel::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override {
    // The listener captures this, so it is cut off before the fixture dies; doing it first also
    // keeps teardown messages out of errors.
    sink.Disconnect();
    engine::World::Get().Reset();
    engine::PlayerPrefs::DeleteAll();
  }
  MissionController* Make() {
    return engine::GameObject::Create("Missions")->AddComponent<MissionController>();
  }
  engine::Connection sink;
  std::vector<std::string> errors;
};

TEST_F(MissionTest, AFreshInstallStoresTheSeedAsItIsAndListsEight) {
  const std::string seed = engine::Resources::LoadText(MissionController::kSeedResource).value_or("");
  // A resource that cannot be loaded becomes an empty text here, and the assertion stops the test
  // before anything is compared with it.
  ASSERT_GT(seed.size(), 9u);
  MissionController* mc = Make();
  EXPECT_EQ(PlayerPrefsUtil::MissionData(), seed);
  EXPECT_EQ(MissionController::Instance(), mc);
  ASSERT_EQ(mc->currentMission.size(), 8u);
  // Compares addresses, not contents: a count changed through the record is seen through
  // currentMission without copying.
  EXPECT_EQ(mc->currentMission[0], mc->missionObject.listMission[0].get()) << "the listed ones are the records";
  EXPECT_FALSE(mc->isCompleteMission);
  // The writer gives back the designers' text byte for byte.
  EXPECT_EQ(mc->missionObject.ToJson(), seed);
  for (const auto& m : mc->missionObject.listMission) EXPECT_GT(m->requireAmount, 0) << m->description;
}

TEST_F(MissionTest, ShortOrUnreadableStoredTextsAreReseededAndTheBrokenOneKept) {
  const std::string seed = engine::Resources::LoadText(MissionController::kSeedResource).value_or("");
  // Two characters are treated as nothing stored: the seed replaces them and no error is logged,
  // unlike the broken document further down.
  PlayerPrefsUtil::SetMissionData("{}");
  Make();
  EXPECT_EQ(PlayerPrefsUtil::MissionData(), seed);
  EXPECT_TRUE(errors.empty());

  engine::World::Get().Reset();
  // This is valid JSON, but the record has only its id, so it fails on the missing fields and not
  // in the parser.
  const std::string broken = R"({"listMission":[{"id":1}]})";
  PlayerPrefsUtil::SetMissionData(broken);
  MissionController* mc = Make();
  EXPECT_EQ(mc->currentMission.size(), 8u);
  EXPECT_EQ(engine::PlayerPrefs::GetString("MissionData_corrupt", ""), broken);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("MissionData_corrupt"), std::string::npos) << errors[0];
}

TEST_F(MissionTest, StoredNumbersOutOfRangeAndNullListsAreUnreadable) {
  const std::string seed = engine::Resources::LoadText(MissionController::kSeedResource).value_or("");
  // Parses the seed afresh on each call, so a case carries exactly one bad field in an otherwise
  // good document.
  auto withFirst = [&](const std::string& field, const nlohmann::json& value) {
    nlohmann::json doc = nlohmann::json::parse(seed);
    doc["listMission"][0][field] = value;
    return doc.dump();
  };
  // Each value would slip through a careless conversion or has the wrong shape: 2.5 would truncate
  // to 2, 4294967296 is 2^32 and would wrap to 0 in 32 bits, and "1" is a string. Mission type 7
  // is used by a later test, so 8 is the first value refused.
  const std::string cases[] = {
      R"({"listMission": null})",
      R"({"listMission": 5, "mainMission": []})",
      R"({"listMission": [], "mainMission": null})",
      withFirst("currentAmount", 1e30),
      withFirst("currentAmount", -1),
      withFirst("currentAmount", 2.5),
      withFirst("requireAmount", 4294967296.0),
      withFirst("gemReward", -3),
      withFirst("missionType", 8),
      withFirst("id", "1"),
  };
  for (const std::string& stored : cases) {
    SCOPED_TRACE(stored.substr(0, 80));
    engine::World::Get().Reset();
    // Without clearing, the count of one error below would hold only for the first case.
    errors.clear();
    PlayerPrefsUtil::SetMissionData(stored);
    MissionController* mc = Make();
    EXPECT_EQ(mc->currentMission.size(), 8u) << "reseeded";
    EXPECT_EQ(engine::PlayerPrefs::GetString("MissionData_corrupt", ""), stored);
    EXPECT_EQ(errors.size(), 1u);
    mc->Save();
    EXPECT_EQ(PlayerPrefsUtil::MissionData(), seed) << "nothing out of range is written back";
  }
}

TEST_F(MissionTest, CountsStayInMemoryUntilSavedAndClaimsRaiseTheTarget) {
  PlayerPrefsUtil::SetMissionData(Doc({M("Kill Boss", 1, 4, 5, 98, 0), M("Build Gun", 2, 0, 3, 5, 1),
                                       M("Build Gun", 3, 1, 9, 5, 1)}));
  MissionController* mc = Make();
  const std::string before = PlayerPrefsUtil::MissionData();
  // Three kills take the count from 4 to 7, past the target of 5: counts are not capped at the
  // target.
  for (int i = 0; i < 3; ++i) mc->VerifyObjForMission(MissionType::KillBoss);
  mc->VerifyObjForMission(MissionType::BuildGun);
  EXPECT_EQ(PlayerPrefsUtil::MissionData(), before);
  Mission& kill = *mc->missionObject.listMission[0];
  EXPECT_EQ(kill.currentAmount, 7);
  EXPECT_TRUE(mc->isCompleteMission);
  EXPECT_EQ(mc->missionObject.listMission[1]->currentAmount, 1) << "both gun missions count";
  EXPECT_EQ(mc->missionObject.listMission[2]->currentAmount, 2);

  // A match left without its end: the menu reloads what was stored.
  mc->LoadMission();
  // The record is fetched from the list again after a load instead of going through the earlier
  // kill reference, since loading fills the list anew.
  EXPECT_EQ(mc->missionObject.listMission[0]->currentAmount, 4);
  for (int i = 0; i < 3; ++i) mc->VerifyObjForMission(MissionType::KillBoss);
  mc->Save();
  mc->LoadMission();
  Mission& stored = *mc->missionObject.listMission[0];
  EXPECT_EQ(stored.currentAmount, 7);

  const int gems = GameRes::getRes(RES_type::GEM);
  // The claim pays the 98 shown before it raises anything. The target triples from 5 to 15, and
  // the reward would go from 98 to 101 but stops at the cap of 100.
  mc->CompleteMission(stored);
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), gems + 98);
  EXPECT_EQ(stored.currentAmount, 7);
  EXPECT_EQ(stored.requireAmount, 15);
  EXPECT_EQ(stored.gemReward, 100);
  // CompleteMission does not look at the count: with 7 of 15 this claim still goes through, and
  // the target becomes 45.
  mc->CompleteMission(stored);
  EXPECT_EQ(stored.gemReward, 100);
  mc->LoadMission();
  EXPECT_EQ(mc->missionObject.listMission[0]->requireAmount, 45) << "a claim is stored at once";

  // Below the cap each claim raises the reward by exactly 3, and the next claim pays it.
  Mission& gun = *mc->missionObject.listMission[1];
  const int gemsBefore = GameRes::getRes(RES_type::GEM);
  mc->CompleteMission(gun);
  EXPECT_EQ(gun.gemReward, 8);
  mc->CompleteMission(gun);
  EXPECT_EQ(gun.gemReward, 11);
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), gemsBefore + 5 + 8);
}

TEST_F(MissionTest, CompletedAndTargetlessMissionsAreNotListed) {
  // The two rows that must be skipped come first, so the first listed id being 10 shows both were
  // passed over. Ten valid rows follow, of which eight are listed.
  std::vector<std::string> rows = {M("Kill Boss", 1, 0, 5, 5, 0, true), M("Build Trap", 2, 0, 0, 5, 7)};
  for (int i = 0; i < 10; ++i) rows.push_back(M("Build Siren", 10 + i, 0, 3, 5, 5));
  PlayerPrefsUtil::SetMissionData(Doc(rows));
  MissionController* mc = Make();
  ASSERT_EQ(mc->currentMission.size(), 8u);
  EXPECT_EQ(mc->currentMission[0]->id, 10);
  // This brings the count to 1 against a target of 0, which a bare comparison of count and target
  // would take as complete.
  mc->VerifyObjForMission(MissionType::BuildTrap);
  EXPECT_FALSE(mc->isCompleteMission) << "a target of 0 is never claimable";
}

}  // namespace
