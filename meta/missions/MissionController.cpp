/*
 * Keeps the player's missions as one JSON text in the preferences and counts progress towards
 * them. Awake loads the text, or the seed asset when nothing usable is stored, and Parse turns it
 * into missionObject, which owns the missions. UpdateMission then fills currentMission with raw
 * pointers into that object, so progress and claims change the very missions that ToJson writes
 * out. Progress from VerifyObjForMission stays in memory until Save runs, while CompleteMission
 * saves by itself.
 */
#include "meta/missions/MissionController.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"

namespace {

using ojson = nlohmann::ordered_json;

// A stored text this short has never held a document.
constexpr size_t kMinStoredLength = 9;
// Ceiling for the reward growth in CompleteMission: a reward of 98 becomes 100, not 101.
constexpr int32_t kMaxGemReward = 100;
// Where an unreadable stored document is kept instead of being overwritten.
constexpr const char* kCorruptKey = "MissionData_corrupt";

// Field names must match those MissionFromJson reads. The mission type is stored as its enum
// number, so reordering MissionType would change the meaning of existing saves.
ojson MissionToJson(const Mission& m) {
  ojson o;
  o["description"] = m.description;
  o["id"] = m.id;
  o["isCompleted"] = m.isCompleted;
  o["currentAmount"] = m.currentAmount;
  o["requireAmount"] = m.requireAmount;
  o["gemReward"] = m.gemReward;
  o["missionType"] = static_cast<int32_t>(m.missionType);
  return o;
}

// A whole number of a stored mission, within [lo, hi]: a tampered or old save may hold
// anything there (1e30 would not even convert).
int32_t Whole(const nlohmann::json& j, const char* field, int64_t lo, int64_t hi) {
  const nlohmann::json& v = j.at(field);
  // An unsigned value is compared as uint64_t, since one above INT64_MAX would turn negative in
  // the signed branch. That branch skips `lo`, which holds because callers here pass 0.
  const bool ok = v.is_number_integer() &&
                  (v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(hi)
                                          : v.get<int64_t>() >= lo && v.get<int64_t>() <= hi);
  if (!ok) throw std::out_of_range(fmt::format("'{}' is {}, not a whole number from {} to {}", field, v.dump(), lo, hi));
  return static_cast<int32_t>(v.get<int64_t>());
}

std::shared_ptr<Mission> MissionFromJson(const nlohmann::json& j) {
  auto m = std::make_shared<Mission>();
  m->description = j.at("description").get<std::string>();
  m->id = Whole(j, "id", 0, INT32_MAX);
  m->isCompleted = j.at("isCompleted").get<bool>();
  m->currentAmount = Whole(j, "currentAmount", 0, INT32_MAX);
  m->requireAmount = Whole(j, "requireAmount", 0, INT32_MAX);
  m->gemReward = Whole(j, "gemReward", 0, INT32_MAX);
  // BuildTrap is the upper bound here and in CheckSeed; a type added after it is refused until
  // both bounds move.
  m->missionType = static_cast<MissionType>(Whole(j, "missionType", 0, static_cast<int64_t>(MissionType::BuildTrap)));
  return m;
}

// The lists must be lists: null or a number is a document nobody wrote.
const nlohmann::json& List(const nlohmann::json& doc, const char* field) {
  const nlohmann::json& v = doc.at(field);
  if (!v.is_array()) throw std::out_of_range(fmt::format("'{}' is {}, not a list", field, v.is_null() ? "null" : v.type_name()));
  return v;
}

}  // namespace

std::string MissionData::ToJson() const {
  auto list = [](const std::vector<std::shared_ptr<Mission>>& v) {
    ojson a = ojson::array();
    for (const auto& m : v) a.push_back(MissionToJson(*m));
    return a;
  };
  ojson doc;
  doc["listMission"] = list(listMission);
  doc["mainMission"] = list(mainMission);
  return doc.dump();
}

// All or nothing: one bad mission throws and the partly filled lists are dropped. `error` may be
// null and is written only on failure.
std::optional<MissionData> MissionData::Parse(const std::string& text, std::string* error) {
  try {
    nlohmann::json doc = nlohmann::json::parse(text);
    MissionData data;
    for (const auto& j : List(doc, "listMission")) data.listMission.push_back(MissionFromJson(j));
    // A document without "mainMission" is accepted and leaves that list empty; "listMission" is
    // required.
    if (doc.contains("mainMission"))
      for (const auto& j : List(doc, "mainMission")) data.mainMission.push_back(MissionFromJson(j));
    return data;
  } catch (const std::exception& e) {  // JSON errors and numbers out of range
    if (error) *error = e.what();
    return std::nullopt;
  }
}

// Reads each field for the reader's checks and drops the values; no mission is changed. The target
// must be at least 1 here, while Parse lets 0 through and LoadMission logs it.
void MissionController::CheckSeed() {
  const nlohmann::json doc = engine::LoadDataAsset(kSeedResource);
  const engine::DataReader r("mission.json", doc);
  auto missions = [&](const char* field) {
    for (const engine::DataReader& m : r.Array(field)) {
      m.String("description");
      m.Bool("isCompleted");
      m.Int("id", 0, INT32_MAX);
      m.Int("currentAmount", 0, INT32_MAX);
      m.Int("requireAmount", 1, INT32_MAX);
      m.Int("gemReward", 0, INT32_MAX);
      m.Int("missionType", 0, static_cast<int>(MissionType::BuildTrap));
    }
  };
  missions("listMission");
  if (r.Has("mainMission")) missions("mainMission");
}

void MissionController::Awake() {
  instance_ = engine::Ref<MissionController>(this);
  LoadMission();
}

void MissionController::LoadMission() {
  // These pointers lead into the old missionObject, which is replaced below, so they must go
  // first.
  currentMission.clear();
  std::string text = PlayerPrefsUtil::MissionData();
  if (text.size() < kMinStoredLength) {
    // A missing seed gives an empty text, which Parse refuses, so the run ends up with empty
    // lists.
    text = engine::Resources::LoadText(kSeedResource).value_or("");
    PlayerPrefsUtil::SetMissionData(text);
  }
  std::string error;
  std::optional<MissionData> doc = MissionData::Parse(text, &error);
  if (!doc) {
    // Keep the unreadable text aside and go on from the designers' missions.
    engine::Log::Error("missions: the stored mission list cannot be read ({}); it is kept under \"{}\" and the "
                       "missions start over",
                       error, kCorruptKey);
    engine::PlayerPrefs::SetString(kCorruptKey, text);
    std::string seed = engine::Resources::LoadText(kSeedResource).value_or("");
    doc = MissionData::Parse(seed, &error);
    if (!doc) {
      engine::Log::Error("missions: the mission seed \"{}\" cannot be read ({})", kSeedResource, error);
      doc = MissionData{};
    }
    PlayerPrefsUtil::SetMissionData(seed);
  }
  for (const auto& m : doc->listMission)
    if (m->requireAmount <= 0)
      engine::Log::Error("missions: the mission {} (\"{}\") has a target of {}; it is not listed", m->id,
                         m->description, m->requireAmount);
  // Moving the lists keeps each Mission at its address, so UpdateMission may take raw pointers
  // only after this.
  missionObject = std::move(*doc);
  UpdateMission();
}

// Only appends: missions already listed keep their place, and free places up to kMaxListed are
// filled in document order.
void MissionController::UpdateMission() {
  for (const auto& m : missionObject.listMission) {
    if (currentMission.size() >= kMaxListed) break;
    // A target of 0 or less would be claimable for ever.
    if (m->isCompleted || m->requireAmount <= 0) continue;
    // Without this check, a repeated call would list a mission twice and VerifyObjForMission would
    // count each event double for it.
    if (std::find(currentMission.begin(), currentMission.end(), m.get()) == currentMission.end())
      currentMission.push_back(m.get());
  }
  isCompleteMission = std::any_of(currentMission.begin(), currentMission.end(),
                                  [](const Mission* m) { return m->currentAmount >= m->requireAmount; });
}

void MissionController::VerifyObjForMission(MissionType type, bool /*unused*/) {
  for (Mission* m : currentMission) {
    if (m->missionType != type) continue;
    // Stops at INT32_MAX, as one more step would overflow.
    if (m->currentAmount < INT32_MAX) m->currentAmount += 1;
    if (m->currentAmount >= m->requireAmount) isCompleteMission = true;
  }
}

void MissionController::Save() { PlayerPrefsUtil::SetMissionData(missionObject.ToJson()); }

void MissionController::CompleteMission(Mission& mission) {
  GameRes::AddRes(RES_type::GEM, mission.gemReward, "GemMission");
  // The mission stays listed with its progress kept and a tripled target: 10 becomes 30, then 90.
  // Above INT32_MAX / 3 the product would overflow, so the target is pinned to the maximum.
  mission.requireAmount = mission.requireAmount > INT32_MAX / 3 ? INT32_MAX : mission.requireAmount * 3;
  mission.gemReward = std::min(mission.gemReward + 3, kMaxGemReward);
  Save();
}
