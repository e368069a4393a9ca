/*
 * Answers questions about buildable items from a table of rows and from counters kept apart from
 * it. DataItemSO finds a row by the number of its kind and reads its icons, while ItemStat builds
 * its own localized text. DataItemState counts what was built and holds limits that override a
 * row's numMax, so the rows themselves stay unchanged.
 */
#include "foundation/data/DataItemSO.h"

#include <algorithm>
#include <string_view>

#include "foundation/data/MutilLanguage.h"

namespace {

std::string Text(const std::string& key) {
  return MutilLanguage::getStringWithKey(key, StateCapText::None, FormatText::None, {}, "");
}

std::string ReplaceAll(std::string text, std::string_view what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that contains the pattern is not
  // replaced again. The pattern must not be empty: it would match everywhere and the loop would
  // never end.
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
    text.replace(p, what.size(), with);
  return text;
}

// A value the row does not have reads as 0 rather than past the array.
std::string ValueText(const std::vector<int>& values, size_t i) {
  return std::to_string(i < values.size() ? values[i] : 0);
}

template <typename T>
const T* Clamped(const std::vector<T>& v, int index) {
  // std::clamp needs a low bound that is not above the high one, and an empty list would make the
  // high bound -1.
  if (v.empty()) return nullptr;
  // With three entries, index 5 gives the last one and index -1 the first.
  return &v[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(v.size()) - 1))];
}

}  // namespace

std::string ItemStat::GetDes() const {
  using TS = GameEnum::TileState;
  switch (tileState) {
    case TS::Gun: {
      std::string text = ReplaceAll(Text("GunDamage"), "value_1", ValueText(value, 0));
      if (description.size() >= 2)
        text += "\n" + ReplaceAll(Text("GunAttackRange"), "value_1", ValueText(value, 1));
      return text;
    }
    case TS::ATM_I:
    case TS::ATM_II:
    case TS::ATM_III:
    case TS::ATM_IV:
      // The mines share one text; each shows its own yield.
      return ReplaceAll(Text("ATM"), "value_1", ValueText(value, 0));
    default:
      break;
  }
  std::string key = EnumName(tileState);
  if (key.empty()) return {};
  // Text keys carry no underscores: Summons_Engine is looked up as SummonsEngine.
  std::erase(key, '_');
  return ReplaceAll(Text(key), "value_1", ValueText(value, 0));
}

std::string ItemStat::GetSprite(int level) const {
  const std::string* icon = Clamped(icons, level - 1);
  return icon ? *icon : std::string();
}

void DataItemState::ResetItemsBuild() { itemsBuild = {}; }

void DataItemState::UpdateNumItemsBuild(GameEnum::TileState type, bool isBuild) {
  auto it = itemsBuild.find(type);
  if (it == itemsBuild.end()) {
    if (isBuild) itemsBuild.emplace(type, 1);
    return;
  }
  if (isBuild) ++it->second;
  else it->second = std::max(0, it->second - 1);
}

int DataItemState::GetNumBuild(GameEnum::TileState type) const {
  auto it = itemsBuild.find(type);
  return it == itemsBuild.end() ? 0 : it->second;
}

const ItemStat* DataItemSO::Row(int type) const {
  if (type < 0 || type >= static_cast<int>(itemsStat.size())) return nullptr;
  return &itemsStat[static_cast<size_t>(type)];
}

std::string DataItemSO::GetIcon(int type, int level) const {
  const ItemStat* row = Row(type);
  if (!row) return {};
  const std::string* icon = Clamped(row->icons, level);
  return icon ? *icon : std::string();
}

int DataItemSO::GetMaxLevel(int type) const {
  const ItemStat* row = Row(type);
  return row ? static_cast<int>(row->icons.size()) : 0;
}

// Stores the limit itself, not an increment: a row limit of 2 raised with numMax 3 gives 3, not 5.
void DataItemState::RaiseBuildLimit(GameEnum::TileState type, int numMax) { raisedLimits_[type] = numMax; }

int DataItemState::GetNumMax(const ItemStat& row) const {
  auto it = raisedLimits_.find(row.tileState);
  return it == raisedLimits_.end() ? row.numMax : it->second;
}
