/*
 * Turns the designer data assets into typed tables and refuses bad data at load time, so that
 * later code can index the tables without checking again. Each decoder opens one asset, checks its
 * rows while copying them and returns a new table; Load runs the decoders and then compares the
 * finished tables with each other. LoadAll keeps the first successful result in a function-local
 * static for the rest of the run. Awake copies the shared pointers from there into the component,
 * so all holders see the same tables.
 */
#include "foundation/data/DataManager.h"

#include <nlohmann/json.hpp>
#include <fmt/format.h>

#include <optional>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

using engine::DataError;
using engine::DataReader;

namespace {

// Each name serves twice in its decoder: as the asset to load and as the file name in error
// messages.
constexpr const char* kItems = "data/items";
constexpr const char* kLevels = "data/levels";
constexpr const char* kBossLevels = "data/boss_levels";
constexpr const char* kAvatarBoss = "data/avatar_boss";
constexpr const char* kCharacters = "data/characters";
constexpr const char* kBoosters = "data/boosters";
constexpr const char* kDailyGift = "data/daily_gift";
constexpr const char* kSkins = "data/skins";
constexpr const char* kSpinRewards = "data/spin_rewards";
constexpr const char* kUpgrades = "data/upgrades";

// Same form as DataReader's errors, for checks that span rows or files.
[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
  throw DataError(fmt::format("{}: field '{}' {}", file, field, what));
}

// Reads an enumeration value stored by name. The dereference at the end relies on r.Fail not
// returning when the text matches no value.
template <typename E>
E EnumField(const DataReader& r, const std::string& field) {
  std::string text = r.String(field);
  auto value = ParseEnum<E>(text);
  if (!value) r.Fail(field, fmt::format("names no value of its kind: '{}'", text));
  return *value;
}

// Rows that follow an enumeration: exactly one per value, in value order.
template <typename E>
void CheckEnumRow(const DataReader& row, const std::string& field, E value, size_t index) {
  // Because row i must hold value i, a lookup such as DataItemSO::Row can use the value as an
  // index. If row 2 names the value 3, the error asks for the name of value 2.
  if (static_cast<size_t>(value) != index)
    row.Fail(field, fmt::format("must be {} (rows follow the order of the values)",
                                EnumName(static_cast<E>(index))));
}

// Decoders call this before they walk the rows. An equal count here and CheckEnumRow on each row
// together prove that every value has exactly one row, with no gap or duplicate.
void CheckRowCount(const DataReader& root, const std::string& field, size_t have, size_t want,
                   const std::string& why) {
  if (have != want) root.Fail(field, fmt::format("must hold {} rows ({}), has {}", want, why, have));
}

std::string Name(const DataReader& r, const std::string& field) {
  std::string s = r.String(field);
  if (s.empty()) r.Fail(field, "must not be empty");
  return s;
}

// Reads a list of names with a minimum length but no maximum; a caller that needs an exact count
// compares the size itself. An empty entry is reported with its position, such as icons[2].
std::vector<std::string> Names(const DataReader& r, const std::string& field, size_t minCount) {
  std::vector<std::string> names = r.StringArray(field);
  if (names.size() < minCount) r.Fail(field, fmt::format("needs at least {} entries, has {}", minCount, names.size()));
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].empty()) r.Fail(fmt::format("{}[{}]", field, i), "must not be empty");
  return names;
}

// The upper ends keep the game's sums far from overflow; the data README lists them.
constexpr int kMaxAmount = 1000000;  // prices, rewards, item values
constexpr float kMaxBossNumber = 1e9f;

// Callers that pass no upper bound get kMaxAmount, so a field read this way is limited on both
// sides.
int IntAtLeast(const DataReader& r, const std::string& field, int min, int max = kMaxAmount) {
  return r.Int(field, min, max);
}

// Adds a strict lower bound to the range check of r.Float, for values where the minimum itself is
// not allowed, such as a boss health of 0.
float FloatAbove(const DataReader& r, const std::string& field, float min, float max) {
  float v = r.Float(field, min, max);
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too.
  if (!(v > min)) r.Fail(field, fmt::format("must be above {}, is {}", min, v));
  return v;
}

// ------------------------------------------------------------------ decoders

std::shared_ptr<DataItemSO> DecodeItems() {
  auto doc = engine::LoadDataAsset(kItems);
  DataReader root(kItems, doc);
  auto rows = root.Array("itemsStat");
  // Checked before the loop, because CheckEnumRow turns the row index into a value of the
  // enumeration to name it.
  CheckRowCount(root, "itemsStat", rows.size(), EnumCount<GameEnum::TileState>(), "one per TileState");
  auto data = std::make_shared<DataItemSO>();
  for (size_t i = 0; i < rows.size(); ++i) {
    const DataReader& r = rows[i];
    ItemStat s;
    s.tileState = EnumField<GameEnum::TileState>(r, "tileState");
    CheckEnumRow(r, "tileState", s.tileState, i);
    s.numMax = r.Int("numMax", 0, 100);
    s.price = IntAtLeast(r, "price", 0);
    s.energy = IntAtLeast(r, "energy", 0);
    // The gun is the one kind whose text in ItemStat::GetDes can show two numbers, value[0] for
    // the damage and value[1] for the range, so it needs both entries. The other kinds show
    // value[0] alone.
    const bool gun = s.tileState == GameEnum::TileState::Gun;
    s.value = r.IntArray("value", 0, kMaxAmount);
    if (s.value.size() < (gun ? 2u : 1u))
      r.Fail("value", gun ? "needs the damage and the range" : "needs at least one entry");
    s.description = r.StringArray("description");
    // At least one icon per row means GetMaxLevel returns 1 or more for a known kind, and the icon
    // lookups have something to clamp to.
    s.icons = Names(r, "icons", 1);
    using TS = GameEnum::TileState;
    // These three kinds may have price and energy both at 0. For any other kind one of the two
    // must be above 0: price 0 with energy 50 passes, 0 with 0 does not.
    const bool offered = s.tileState != TS::Summons_Engine && s.tileState != TS::Computer && s.tileState != TS::Door;
    if (offered && s.price <= 0 && s.energy <= 0) r.Fail("price", "and 'energy' are both 0: the build menu would give it away");
    data->itemsStat.push_back(std::move(s));
  }
  return data;
}

std::shared_ptr<LevelDataSO> DecodeLevels() {
  auto doc = engine::LoadDataAsset(kLevels);
  DataReader root(kLevels, doc);
  auto rows = root.Array("listLevel");
  if (rows.empty()) root.Fail("listLevel", "needs at least one level");
  auto data = std::make_shared<LevelDataSO>();
  for (const DataReader& r : rows) {
    LevelInfo li;
    li.timeRequire = IntAtLeast(r, "timeRequire", 1, 36000);
    // Read without bounds, so that the loop below can report a bad id with its position in the
    // list and the allowed range.
    li.idBoss = r.IntArray("idBoss");
    if (li.idBoss.empty()) r.Fail("idBoss", "needs at least one boss");
    for (size_t b = 0; b < li.idBoss.size(); ++b)
      if (li.idBoss[b] < 1 || li.idBoss[b] > DataManager::kBossKinds)
        r.Fail(fmt::format("idBoss[{}]", b),
               fmt::format("is {}: no boss template has that id (1-{})", li.idBoss[b], DataManager::kBossKinds));
    li.numMaxLose = IntAtLeast(r, "numMaxLose", 0, 1000);
    li.mapID = IntAtLeast(r, "mapID", 0);
    // The lower bound was checked by the read above; this adds the upper one with a message that
    // names the valid maps. With 11 maps, 10 passes and 11 fails.
    if (li.mapID >= DataManager::kMapCount)
      r.Fail("mapID", fmt::format("is {}: the maps are 0-{}", li.mapID, DataManager::kMapCount - 1));
    data->listLevel.push_back(std::move(li));
  }
  return data;
}

std::shared_ptr<BossLevelStatSO> DecodeBossLevels() {
  auto doc = engine::LoadDataAsset(kBossLevels);
  DataReader root(kBossLevels, doc);
  auto rows = root.Array("listBossLevelStat");
  if (rows.empty()) root.Fail("listBossLevelStat", "needs at least one level");
  auto data = std::make_shared<BossLevelStatSO>();
  for (size_t i = 0; i < rows.size(); ++i) {
    const DataReader& r = rows[i];
    BossStat s;
    s.currentLevel = r.Int("currentLevel");
    // Levels must run from 1 without gaps, so the position gives the level: row 0 holds level 1,
    // row 4 holds level 5. A row inserted in the middle requires renumbering those after it.
    if (s.currentLevel != static_cast<int>(i) + 1)
      r.Fail("currentLevel", fmt::format("must be {} (row L describes level L + 1)", i + 1));
    // Health and attack speed must be above 0, while an attack damage of exactly 0 is accepted.
    s.maxHealth = FloatAbove(r, "maxHealth", 0, kMaxBossNumber);
    s.attackDamage = r.Float("attackDamage", 0, kMaxBossNumber);
    s.attackSpeed = FloatAbove(r, "attackSpeed", 0, 100);
    // The hard-boss rule halves it, and a level-up subtracts it: below 2 a boss would
    // level up without end.
    s.upgradeRequiredHit = IntAtLeast(r, "upgradeRequiredHit", 2);
    data->listBossLevelStat.push_back(s);
  }
  return data;
}

std::shared_ptr<AvatarBossSO> DecodeAvatarBoss() {
  auto doc = engine::LoadDataAsset(kAvatarBoss);
  DataReader root(kAvatarBoss, doc);
  auto data = std::make_shared<AvatarBossSO>();
  data->ImageBoss = Names(root, "ImageBoss", 1);
  data->ImageBossLock = Names(root, "ImageBossLock", 1);
  // With equal lengths, an index that is valid in one list is valid in the other.
  // CheckAcrossTables later compares only ImageBoss with the number of levels and so relies on
  // this check for the locked pictures.
  if (data->ImageBossLock.size() != data->ImageBoss.size())
    root.Fail("ImageBossLock", fmt::format("must hold as many avatars as 'ImageBoss' ({}), has {}",
                                           data->ImageBoss.size(), data->ImageBossLock.size()));
  return data;
}

std::shared_ptr<DataCharacterSO> DecodeCharacters() {
  auto doc = engine::LoadDataAsset(kCharacters);
  DataReader root(kCharacters, doc);
  auto data = std::make_shared<DataCharacterSO>();
  const size_t skins = EnumCount<ESkinType>();
  // A minimum only: extra portraits are accepted. CheckAcrossTables asks for each boss id again
  // through GetImgBoss once the table is complete.
  data->listImageBoss = Names(root, "listImageBoss", DataManager::kBossKinds);
  data->listImage = Names(root, "listImage", skins);
  // Names has already refused a shorter list, so this catches surplus portraits. The two skill
  // lists below may be longer than the number of skins.
  if (data->listImage.size() != skins)
    root.Fail("listImage", fmt::format("must hold the {} character portraits, has {}", skins, data->listImage.size()));
  data->listNormalSkill = Names(root, "listNormalSkill", skins);
  data->listSpecialSkill = Names(root, "listSpecialSkill", skins);
  // Called last, when all four lists are filled and checked.
  data->Initialize();
  return data;
}

std::shared_ptr<BoostItemSO> DecodeBoosters() {
  auto doc = engine::LoadDataAsset(kBoosters);
  DataReader root(kBoosters, doc);
  auto rows = root.Array("listBoostItem");
  CheckRowCount(root, "listBoostItem", rows.size(), EnumCount<EBoostItem>(), "one per EBoostItem");
  auto data = std::make_shared<BoostItemSO>();
  for (size_t i = 0; i < rows.size(); ++i) {
    const DataReader& r = rows[i];
    BoostItem b;
    b.boostItem = EnumField<EBoostItem>(r, "boostItem");
    CheckEnumRow(r, "boostItem", b.boostItem, i);
    // A booster cannot be free, unlike a skin, whose price may be 0.
    b.price = IntAtLeast(r, "price", 1);
    b.description = Name(r, "description");
    b.iconBooster = Name(r, "iconBooster");
    b.bgBooster = Name(r, "bgBooster");
    data->listBoostItem.push_back(std::move(b));
  }
  return data;
}

std::shared_ptr<DailyGiftSO> DecodeDailyGift() {
  auto doc = engine::LoadDataAsset(kDailyGift);
  DataReader root(kDailyGift, doc);
  auto days = root.Array("dailyGift");
  // The count is fixed at seven, and the days carry no number of their own: a day is known by its
  // position alone, so reordering the rows changes which gift comes when.
  CheckRowCount(root, "dailyGift", days.size(), 7, "one per gift day");
  auto data = std::make_shared<DailyGiftSO>();
  for (const DataReader& day : days) {
    DailyGift gift;
    auto entries = day.Array("dailyGiftData");
    if (entries.empty()) day.Fail("dailyGiftData", "needs at least one gift");
    for (const DataReader& e : entries) {
      DailyGiftData g;
      g.resType = EnumField<RES_type>(e, "resType");
      g.rewardValue = IntAtLeast(e, "rewardValue", 0);
      // IntAtLeast allows 0 because a gift of another type, such as a skin, needs no amount. For
      // GEM and TICKET the amount is the gift, so 0 is refused here.
      if ((g.resType == RES_type::GEM || g.resType == RES_type::TICKET) && g.rewardValue <= 0)
        e.Fail("rewardValue", "must be above 0 for a currency gift");
      // The field is optional and falls back to Default. A SKIN gift that leaves it out therefore
      // ends in the check below, while a gem gift without it passes.
      g.skinType = e.Has("skinType") ? EnumField<ESkinType>(e, "skinType") : ESkinType::Default;
      if (g.resType == RES_type::SKIN && g.skinType == ESkinType::Default)
        e.Fail("skinType", "must name a skin to give (Default is always owned)");
      gift.dailyGiftData.push_back(g);
    }
    data->dailyGift.push_back(std::move(gift));
  }
  return data;
}

std::shared_ptr<SkinSO> DecodeSkins() {
  auto doc = engine::LoadDataAsset(kSkins);
  DataReader root(kSkins, doc);
  auto rows = root.Array("listSkin");
  CheckRowCount(root, "listSkin", rows.size(), EnumCount<ESkinType>(), "one per ESkinType");
  auto data = std::make_shared<SkinSO>();
  for (size_t i = 0; i < rows.size(); ++i) {
    const DataReader& r = rows[i];
    Skin s;
    // The skin comes from the row's own text and is then compared with the position, so swapped
    // rows are reported instead of giving one skin the name and price of another.
    s._skinType = EnumField<ESkinType>(r, "_skinType");
    CheckEnumRow(r, "_skinType", s._skinType, i);
    s._sprite = Name(r, "_sprite");
    s._name = Name(r, "_name");
    s._description = Name(r, "_description");
    s._price = IntAtLeast(r, "_price", 0);
    data->listSkin.push_back(std::move(s));
  }
  return data;
}

std::shared_ptr<SpinRewardSO> DecodeSpinRewards() {
  auto doc = engine::LoadDataAsset(kSpinRewards);
  DataReader root(kSpinRewards, doc);
  auto rows = root.Array("listReward");
  // The wheel's draw addresses slots 0 to 5.
  if (rows.size() < 6) root.Fail("listReward", fmt::format("needs at least 6 slots, has {}", rows.size()));
  auto data = std::make_shared<SpinRewardSO>();
  for (const DataReader& r : rows) {
    Reward w;
    w.spinReward = EnumField<ESpinReward>(r, "spinReward");
    // Each slot must give at least 1. Slots beyond the sixth are kept in the table too.
    w.rewardNumber = IntAtLeast(r, "rewardNumber", 1);
    w.sprite = Name(r, "sprite");
    data->listReward.push_back(std::move(w));
  }
  return data;
}

std::shared_ptr<UpgradeSO> DecodeUpgrades() {
  auto doc = engine::LoadDataAsset(kUpgrades);
  DataReader root(kUpgrades, doc);
  auto rows = root.Array("listUpgrade");
  // Nodes 1 and 6 change the match; the code relies on them being there.
  if (rows.size() < 6) root.Fail("listUpgrade", fmt::format("needs at least 6 nodes, has {}", rows.size()));
  auto data = std::make_shared<UpgradeSO>();
  // Carries the required level of the previous node from row to row. It starts at 1, so the first
  // node cannot ask for less.
  int lastLevel = 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const DataReader& r = rows[i];
    UpgradeTree u;
    u.upgradeType = EnumField<EUpgradeType>(r, "upgradeType");
    u.ID = r.Int("ID");
    // IDs count from 1 while rows count from 0: the node with ID 6 is row 5.
    if (u.ID != static_cast<int>(i) + 1) r.Fail("ID", fmt::format("must be {} (nodes are listed in ID order)", i + 1));
    u.upgradeStat = r.Float("upgradeStat", 0, 100);
    u.description = Name(r, "description");
    u.price = IntAtLeast(r, "price", 1);
    // The previous node's level is the minimum for this one, and equal levels are allowed: 3, 3, 5
    // passes, while 3, 5, 4 fails at the third node.
    u.requireLevel = IntAtLeast(r, "requireLevel", lastLevel, 100000);  // bought in order, so opened in order
    lastLevel = u.requireLevel;
    if (u.ID == 1 && u.upgradeType != EUpgradeType::doorHealthRate)
      r.Fail("upgradeType", "of node 1 must be doorHealthRate (it raises the door's hit points)");
    if (u.ID == 6 && u.upgradeType != EUpgradeType::extraWeapon)
      r.Fail("upgradeType", "of node 6 must be extraWeapon (it raises the gun limit)");
    data->listUpgrade.push_back(u);
  }
  return data;
}

// ------------------------------------------------------------------ cross checks

void CheckAcrossTables(const GameAssets& a) {
  // The checks below read several tables at once, so all of them must be decoded before this runs.
  // They fail through the local Fail, since no DataReader is open any more.
  const auto& levels = a.levelData->listLevel;
  // Every boss a level or the random list can bring needs a portrait in the lobby and HUD.
  for (int id = 1; id <= DataManager::kBossKinds; ++id)
    if (a.dataCharacter->GetImgBoss(id).empty())
      Fail(kCharacters, "listImageBoss", fmt::format("has no portrait for boss id {}", id));
  // The level book shows one boss avatar per level.
  if (a.avatarBoss->ImageBoss.size() < levels.size())
    Fail(kAvatarBoss, "ImageBoss",
         fmt::format("needs an avatar per level of {} ({}), has {}", kLevels, levels.size(),
                     a.avatarBoss->ImageBoss.size()));
  // Gift skins are shown from the skin table.
  for (size_t d = 0; d < a.dailyGiftDataSO->dailyGift.size(); ++d) {
    // Only SKIN gifts are looked up; the skin type of other gifts has no effect here. Day and
    // entry indexes in the error count from 0.
    const auto& entries = a.dailyGiftDataSO->dailyGift[d].dailyGiftData;
    for (size_t e = 0; e < entries.size(); ++e)
      if (entries[e].resType == RES_type::SKIN && a.skinDataSO->GetSkinName(entries[e].skinType).empty())
        Fail(kDailyGift, fmt::format("dailyGift[{}].dailyGiftData[{}].skinType", d, e),
             fmt::format("names a skin without a row in {}", kSkins));
  }
}

// Holds the tables of the run. The static is created on the first call, which avoids any
// dependence on the initialization order of other globals, and the empty optional means not loaded
// yet.
std::optional<GameAssets>& Kept() {
  static std::optional<GameAssets> kept;
  return kept;
}

}  // namespace

// Does not touch the kept tables: each call decodes fresh objects. The decoders do not depend on
// each other, but the cross checks need their results and come last. The first broken table ends
// the load with an exception, and the tables built so far are released.
GameAssets DataManager::Load() {
  GameAssets a;
  a.dataItem = DecodeItems();
  a.levelData = DecodeLevels();
  a.bossLevelStatSO = DecodeBossLevels();
  a.avatarBoss = DecodeAvatarBoss();
  a.dataCharacter = DecodeCharacters();
  a.boostItemSO = DecodeBoosters();
  a.dailyGiftDataSO = DecodeDailyGift();
  a.skinDataSO = DecodeSkins();
  a.spinRewardSO = DecodeSpinRewards();
  a.upgradeSO = DecodeUpgrades();
  CheckAcrossTables(a);
  return a;
}

const GameAssets& DataManager::LoadAll() {
  if (!Kept()) {
    // If Load throws, nothing is assigned: Kept() stays empty, IsLoaded() still says false and the
    // next call tries again.
    Kept() = Load();
    engine::Log::Info("DataManager: designer data loaded ({} levels, {} boss levels)",
                      Kept()->levelData->listLevel.size(), Kept()->bossLevelStatSO->listBossLevelStat.size());
  }
  return *Kept();
}

// Only looks; unlike Assets(), it never starts a load.
bool DataManager::IsLoaded() { return Kept().has_value(); }

void DataManager::Awake() {
  // The cast limits the assignment to the GameAssets part of this component. It copies shared
  // pointers, not tables, so a change made through one holder, such as the item data, is visible
  // to the others.
  static_cast<GameAssets&>(*this) = Assets();
}
