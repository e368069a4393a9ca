/*
 * Checks that mission progress follows the player's own actions. For seven building kinds a rival
 * builds first and the player second, with the mission's count read before both. A boss is then
 * killed and hit once more to show that the kill is not counted twice.
 */
#include <utility>
#include <vector>

#include "meta/missions/MissionController.h"
#include "gameplay/rooms/rooms_fixture.h"

namespace {

using TileState = GameEnum::TileState;

class MissionCountTest : public RoomsTest {
 protected:
  // Each listed mission's count by type.
  int Count(MissionType type) {
    // Stays 0 when no listed mission has this type. If several share it, the last one in the list
    // gives the result.
    int n = 0;
    for (Mission* m : MissionController::Instance()->currentMission)
      if (m->missionType == type) n = m->currentAmount;
    return n;
  }
};

TEST_F(MissionCountTest, ThePlayersBuildsAndBossKillsCountByKind) {
  StartMatch();
  ASSERT_NE(MissionController::Instance(), nullptr);
  HomeCtr* mine = ClaimWithFunds(0, 0, 0);
  HomeCtr* rival = FreeRoom();
  ASSERT_NE(rival, nullptr);
  const std::vector<std::pair<TileState, MissionType>> kinds = {
      {TileState::Gun, MissionType::BuildGun},
      {TileState::Solar_Generator, MissionType::BuildSolarGenerator},
      {TileState::Repair_Station, MissionType::BuildRepairStation},
      {TileState::Cross, MissionType::BuildCross},
      {TileState::Siren, MissionType::BuildSiren},
      {TileState::Coin_Machine, MissionType::BuildCoinMachine},
      {TileState::Trap, MissionType::BuildTrap},
  };
  for (auto [kind, type] : kinds) {
    // One reading serves both checks: from 0, the rival's build must leave 0 and the player's must
    // make it 1.
    const int before = Count(type);
    ASSERT_NE(BuildFor(rival, kind), nullptr) << EnumName(kind);
    EXPECT_EQ(Count(type), before) << "a rival's " << EnumName(kind) << " does not count";
    ASSERT_NE(Build(mine, kind), nullptr) << EnumName(kind);
    EXPECT_EQ(Count(type), before + 1) << EnumName(kind);
  }
  BossBase* boss = SpawnBoss();
  ASSERT_NE(boss, nullptr);
  const int kills = Count(MissionType::KillBoss);
  // The cast drops any fraction of the health, and the added 1 makes up for it: 99.5 becomes 99,
  // then 100 damage. The second hit lands on a boss that is already dead.
  boss->TakeDamage(static_cast<int>(boss->currentHealth) + 1);
  boss->TakeDamage(10);
  EXPECT_EQ(Count(MissionType::KillBoss), kills + 1) << "a dead boss counts once";
}

}  // namespace
