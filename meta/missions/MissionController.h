#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"

enum class MissionType : int32_t {
  KillBoss = 0,
  BuildGun = 1,
  BuildSolarGenerator = 2,
  BuildRepairStation = 3,
  BuildCross = 4,
  BuildSiren = 5,
  BuildCoinMachine = 6,
  BuildTrap = 7,
};

struct Mission {
  std::string description;
  int32_t id = -1;
  bool isCompleted = false;
  int32_t currentAmount = 0;
  int32_t requireAmount = 0;
  int32_t gemReward = 0;
  MissionType missionType = MissionType::KillBoss;
};

// The stored document. Records are shared so the listed missions refer to them.
struct MissionData {
  std::vector<std::shared_ptr<Mission>> listMission;
  std::vector<std::shared_ptr<Mission>> mainMission;

  // Compact JSON, members in field order, the type as its number.
  std::string ToJson() const;
  // None (with the reason in `error`) when the text is not a mission document.
  static std::optional<MissionData> Parse(const std::string& text, std::string* error = nullptr);
};

// Counts match actions into the missions and stores them at the end of a match.
class MissionController : public engine::Component {
 public:
  static constexpr const char* kSeedResource = "mission";
  static constexpr size_t kMaxListed = 8;
  // Reads the designers' missions as a start does, throwing engine::DataError naming
  // the file and the field of the first value it refuses (a target must be 1 or more).
  static void CheckSeed();

  static MissionController* Instance() { return instance_.get(); }

  MissionData missionObject;
  std::vector<Mission*> currentMission;
  bool isCompleteMission = false;

  void Awake() override;
  void LoadMission();
  void UpdateMission();
  void VerifyObjForMission(MissionType type, bool unused = false);
  void Save();
  void CompleteMission(Mission& mission);

  // Counts on the scene's controller, when there is one.
  static void Count(MissionType type) {
    if (MissionController* mc = Instance()) mc->VerifyObjForMission(type, false);
  }

 private:
  static inline engine::Ref<MissionController> instance_;
};
