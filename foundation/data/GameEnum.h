/*
 * Defines the game's enumerations with fixed numbers and, for those that are stored or read by
 * name, a parallel table of names. The Table specializations lead from an enumeration type to its
 * names, and the assertions at the end tie each table to the last value of its enumeration. Both
 * halves matter to data outside the code: numbers serve as row indices in the designer tables, and
 * names appear in the asset files and in preference keys. Adding a value therefore means touching
 * the enumeration, its names and its assertion together.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/enum_names.h"

// The game's shared enumerations. Their value names are parts of stored preference
// keys and values, so they are spelled exactly as the stored data expects.
class GameEnum {
 public:
  // The number is the row index in DataItemSO::itemsStat, and the loader insists on exactly one
  // row per value in this order. A new kind goes at the end, after Door, and needs its row in the
  // item data; inserting one in the middle would shift the rows behind it.
  enum class TileState : int32_t {
    Gun = 0, Solar_Generator = 1, Repair_Station = 2, Summons_Engine = 3, ATM_I = 4, ATM_II = 5, ATM_III = 6,
    ATM_IV = 7, Cross = 8, Siren = 9, Coin_Machine = 10, Speed_Reducer = 11, Scan_Machine = 12,
    Death_Machine = 13, Trap = 14, Computer = 15, Compass = 16, Chemical_Bottle = 17, Power_Booster = 18,
    Door = 19
  };
  enum class GameState : int32_t { Menu = 0, InGame = 1, Pause = 2, Win = 3, Lose = 4 };
  enum class GameMode : int32_t { Survivor = 0, PKMode = 1, Challenge = 2 };
  // This enumeration, CharacterState, SoldierState and ItemState have no name table below, so
  // Table<E>::names does not compile for them. Give them a table first if they are to be stored by
  // name.
  enum class HomeState : int32_t { Open = 0, Closed = 1 };
  enum class CharacterState : int32_t { Alive = 0, Dead = 1 };
  enum class SoldierState : int32_t { Intro = 0, Idle = 1, Run = 2, Attack = 3, Die = 4 };
  enum class ItemState : int32_t { Active = 0, Deactive = 1 };
  enum class TypePanel : int32_t {
    ONEGIFT = 0, MANYGIFT = 1, STARTER = 2, SKIN = 3, NONE = 4, SUPPORTVIP = 5, SUPPORTNORMAL = 6
  };
};

// The values follow the rows of the booster table, and the names become part of the stock's
// preference key.
enum class EBoostItem : int32_t { BurnBosses = 0, X2WeaponsSpeed = 1, StunBosses = 2, DoorShield = 3 };
// Default is both the skin every player owns and the fallback for a missing or unknown stored
// name. The number of values also sets how many character portraits and skill pictures the
// character data must supply.
enum class ESkinType : int32_t {
  Default = 0, ExtraElectPower = 1, WeaponDamage = 2, ExtraGoldMine = 3, DoorHealth = 4, ExtraGold = 5
};
// These numbers are not the node IDs of the skill tree: node 1 must be doorHealthRate, which is 0
// here, and node 6 extraWeapon, which is 11.
enum class EUpgradeType : int32_t {
  doorHealthRate = 0, weaponDmgRate = 1, weaponAsRate = 2, crossRate = 3, trapRate = 4,
  compassDistanceRate = 5, airConditionRate = 6, sirenRate = 7, kettleRate = 8, holyWaterRate = 9,
  taoisMirrorRate = 10, extraWeapon = 11, extraRepairTool = 12, extraEnergyProduct = 13, extraAtmProduct = 14
};
// A new mission also needs a case in GameData::GetMissionRequirement; without one its requirement
// is 0 and its progress could not rise above that.
enum class EMission : int32_t { WatchAds = 0, PlayTime = 1, UseGem = 2 };
enum class ESpinReward : int32_t { Energy = 0, Gem = 1, Booster = 2, Skin = 3 };
// The loader treats three of these specially: GEM and TICKET gifts need an amount above 0, and a
// SKIN gift must name a skin other than Default.
enum class RES_type : int32_t { GOLD = 0, GEM = 1, TICKET = 2, ENERGY = 3, BOOSTER = 4, CRYSTAL = 5, HEART = 6, SKIN = 7 };
enum class Level_type : int32_t { Common = 0, Normal = 1, Survival = 2, PKMode = 3 };
enum class EBossType : int32_t { boss1 = 0, boss2 = 1 };
// The skills a boss may cast.
enum class EBossSkill : int32_t {
  StunAllWeapon = 0, DestroyRandomItem = 1, StunRandomItem = 2, BuffAttackDamage = 3, BuffAttackSpeed = 4
};

// Names of enum values as they are stored (EnumName, ParseEnum). The tables sit beside
// the enums so that a new value cannot be added without its name.
namespace enum_names {
// Position is what links a name to its value: index 3 holds "Summons_Engine" because
// Summons_Engine is 3. Swapping two entries would still compile but exchange their meaning in the
// data. ItemStat::GetDes also builds its text keys from these names, with the underscores removed.
inline constexpr std::array<std::string_view, 20> kTileState = {
    "Gun", "Solar_Generator", "Repair_Station", "Summons_Engine", "ATM_I", "ATM_II", "ATM_III",
    "ATM_IV", "Cross", "Siren", "Coin_Machine", "Speed_Reducer", "Scan_Machine", "Death_Machine",
    "Trap", "Computer", "Compass", "Chemical_Bottle", "Power_Booster", "Door"};
inline constexpr std::array<std::string_view, 5> kGameState = {"Menu", "InGame", "Pause", "Win", "Lose"};
inline constexpr std::array<std::string_view, 3> kGameMode = {"Survivor", "PKMode", "Challenge"};
inline constexpr std::array<std::string_view, 7> kTypePanel = {"ONEGIFT", "MANYGIFT", "STARTER", "SKIN",
                                                               "NONE", "SUPPORTVIP", "SUPPORTNORMAL"};
inline constexpr std::array<std::string_view, 4> kBoostItem = {"BurnBosses", "X2WeaponsSpeed", "StunBosses",
                                                               "DoorShield"};
// These names are stored in two ways: inside the keys that record which skins are owned, and as
// the values of the current and the chosen skin.
inline constexpr std::array<std::string_view, 6> kSkinType = {"Default", "ExtraElectPower", "WeaponDamage",
                                                              "ExtraGoldMine", "DoorHealth", "ExtraGold"};
// Read from the upgrade data's upgradeType field, so a changed spelling here needs the same change
// there.
inline constexpr std::array<std::string_view, 15> kUpgradeType = {
    "doorHealthRate", "weaponDmgRate", "weaponAsRate", "crossRate", "trapRate",
    "compassDistanceRate", "airConditionRate", "sirenRate", "kettleRate", "holyWaterRate",
    "taoisMirrorRate", "extraWeapon", "extraRepairTool", "extraEnergyProduct", "extraAtmProduct"};
inline constexpr std::array<std::string_view, 3> kMission = {"WatchAds", "PlayTime", "UseGem"};
inline constexpr std::array<std::string_view, 4> kSpinReward = {"Energy", "Gem", "Booster", "Skin"};
// The capitals are part of the name: the daily gift data must spell its resType this way.
inline constexpr std::array<std::string_view, 8> kResType = {"GOLD", "GEM", "TICKET", "ENERGY",
                                                             "BOOSTER", "CRYSTAL", "HEART", "SKIN"};
inline constexpr std::array<std::string_view, 4> kLevelType = {"Common", "Normal", "Survival", "PKMode"};
inline constexpr std::array<std::string_view, 2> kBossType = {"boss1", "boss2"};
inline constexpr std::array<std::string_view, 5> kBossSkill = {"StunAllWeapon", "DestroyRandomItem", "StunRandomItem",
                                                               "BuffAttackDamage", "BuffAttackSpeed"};

// The general template is only declared, so asking for the names of an enumeration without a
// specialization stops at compile time. Each specialization holds a reference to its array, not a
// copy, and keeps the array's size in the type.
template <typename E> struct Table;
template <> struct Table<GameEnum::TileState> { static constexpr const auto& names = kTileState; };
template <> struct Table<GameEnum::GameState> { static constexpr const auto& names = kGameState; };
template <> struct Table<GameEnum::GameMode> { static constexpr const auto& names = kGameMode; };
template <> struct Table<GameEnum::TypePanel> { static constexpr const auto& names = kTypePanel; };
template <> struct Table<EBoostItem> { static constexpr const auto& names = kBoostItem; };
template <> struct Table<ESkinType> { static constexpr const auto& names = kSkinType; };
template <> struct Table<EUpgradeType> { static constexpr const auto& names = kUpgradeType; };
template <> struct Table<EMission> { static constexpr const auto& names = kMission; };
template <> struct Table<ESpinReward> { static constexpr const auto& names = kSpinReward; };
template <> struct Table<RES_type> { static constexpr const auto& names = kResType; };
template <> struct Table<Level_type> { static constexpr const auto& names = kLevelType; };
template <> struct Table<EBossType> { static constexpr const auto& names = kBossType; };
template <> struct Table<EBossSkill> { static constexpr const auto& names = kBossSkill; };
}  // namespace enum_names

// The second argument is the last value of the enumeration and is written by hand. When a value is
// appended, name the new last value here as well as adding its entry to the table.
static_assert(enum_names::Covers(enum_names::kTileState, GameEnum::TileState::Door));
static_assert(enum_names::Covers(enum_names::kGameState, GameEnum::GameState::Lose));
static_assert(enum_names::Covers(enum_names::kGameMode, GameEnum::GameMode::Challenge));
static_assert(enum_names::Covers(enum_names::kTypePanel, GameEnum::TypePanel::SUPPORTNORMAL));
static_assert(enum_names::Covers(enum_names::kBoostItem, EBoostItem::DoorShield));
static_assert(enum_names::Covers(enum_names::kSkinType, ESkinType::ExtraGold));
static_assert(enum_names::Covers(enum_names::kUpgradeType, EUpgradeType::extraAtmProduct));
static_assert(enum_names::Covers(enum_names::kMission, EMission::UseGem));
static_assert(enum_names::Covers(enum_names::kSpinReward, ESpinReward::Skin));
static_assert(enum_names::Covers(enum_names::kResType, RES_type::SKIN));
static_assert(enum_names::Covers(enum_names::kLevelType, Level_type::PKMode));
static_assert(enum_names::Covers(enum_names::kBossType, EBossType::boss2));
static_assert(enum_names::Covers(enum_names::kBossSkill, EBossSkill::BuffAttackSpeed));
