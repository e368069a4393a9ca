/*
 * Draws random skins and names for characters and turns the stored draws into image and name
 * strings. The state keeps indexes while the table holds the strings, so a state has to be read
 * with the table it was drawn from. Initialize fills the name list and belongs before RandSkin,
 * whose name draws range over that list's size. Lookups outside a table give an empty string.
 */
#include "foundation/data/DataCharacterSO.h"

#include <array>
#include <string_view>

#include "engine/core/random.h"

namespace {

// The rivals' nicknames, in the order the name draws index them.
constexpr std::array<std::string_view, 121> kNicknames = {
    "SkyWalker", "LunarWolf", "Blade47", "HunterX", "Starry", "Quinn", "Phoenix", "Aurora", "FrostByte",
    "Raven", "Nova", "Echo", "Lex", "Flare", "Vortex", "Nimbus", "Shadow", "Ivy", "Rogue", "Sparrow",
    "Knight", "Ace", "Glitch", "Ember", "Tide", "Jade", "Storm", "Drift", "Bolt", "Haze", "Piper", "Faye",
    "Skye", "Zephyr", "Rune", "Frost", "Eris", "Sable", "Ash", "Lynx", "Echo29", "Wraith", "Blaze", "Rider77",
    "Hawk", "Fox", "Orbit", "Rain", "Cosmo", "Flint", "Solaris", "Vega", "Draco", "Lumi", "Comet", "Twilight",
    "Crimson", "Delta", "Eclipse", "Auriel", "Specter", "Quartz", "Aether", "Inferno", "Thorne", "Zane",
    "Lyric", "Cyan", "Zeus", "Helix", "Glacier", "Onyx", "PheonixX", "EchoHeart", "Stellar", "Harper",
    "Scout", "Lark", "Arrow", "Cypher", "River", "Myst", "Solar", "Wren", "Lyra", "NovaPulse", "Cipher32",
    "IceBlade", "Sky", "Fae", "Orion", "Vanguard", "Halcyon", "Ignis", "Cascade", "Velvet", "ShadowFlame",
    "Blizzard", "Ashe", "Mirage", "Nyx", "FrostEdge", "Chase", "Pulse", "Aria", "Lyric22", "RuneKnight",
    "Mystic33", "Aqua", "Vale", "Rift", "Nebula", "Vivid", "Starlight", "Archer", "Lucid", "Clover", "Haven",
    "Nimbus43", "Spectrum", "QuartzFox",
};

template <typename T>
const T* At(const std::vector<T>& v, int index) {
  // Callers pass ids straight in, so this check is what turns a negative or too large one into
  // null.
  if (index < 0 || index >= static_cast<int>(v.size())) return nullptr;
  return &v[static_cast<size_t>(index)];
}

// Takes the index by pointer so that a failed At can be passed on directly; a null index and one
// outside the names both give an empty string.
std::string Name(const std::vector<std::string>& names, const int* index) {
  if (!index) return {};
  const std::string* name = At(names, *index);
  return name ? *name : std::string();
}

}  // namespace

void DataCharacterSO::Initialize() { listName.assign(kNicknames.begin(), kNicknames.end()); }

void DataCharacterState::RandSkin(const DataCharacterSO& table) {
  const int names = static_cast<int>(table.listName.size());
  // Each name is drawn on its own, so the same one can come up more than once.
  for (int& boss : listNameBoss) boss = engine::Random::Range(0, names);
  std::vector<int> pool{1, 2, 3, 4, 5, 6};
  // Fills the entries that exist and stops at the shorter list; neither is resized here, so both
  // need their size beforehand.
  for (size_t i = 0; i < randIdSkin.size() && i < randIdName.size(); ++i) {
    int k = engine::Random::Range(0, static_cast<int>(pool.size()));
    // A drawn skin leaves the pool, so the first six entries all differ. With eight entries, the
    // last two find the pool empty and get skin 1.
    randIdSkin[i] = pool.empty() ? 1 : pool[static_cast<size_t>(k)];
    if (!pool.empty()) pool.erase(pool.begin() + k);
    randIdName[i] = engine::Random::Range(0, names);
  }
}

std::string DataCharacterState::GetImg(const DataCharacterSO& table, int id) const {
  const int* skin = At(randIdSkin, id);
  if (!skin) return {};
  // Skins count from 1 and images from 0: skin 6 reads listImage[5].
  const std::string* img = At(table.listImage, *skin - 1);
  return img ? *img : std::string();
}

std::string DataCharacterState::GetName(const DataCharacterSO& table, int id) const {
  return Name(table.listName, At(randIdName, id));
}

std::string DataCharacterState::GetNameBoss(const DataCharacterSO& table, int id) const {
  return Name(table.listName, At(listNameBoss, id));
}

std::string DataCharacterSO::GetImgBoss(int id) const {
  const int n = static_cast<int>(listImageBoss.size());
  const std::string* img = nullptr;
  // With 10 images, ids 1 to 10 read indexes 0 to 9, ids 96 to 104 read 1 to 9, and the rest give
  // an empty string.
  if (id >= 1 && id <= n) img = At(listImageBoss, id - 1);
  else if (id >= 96) img = At(listImageBoss, id - 95);
  return img ? *img : std::string();
}

std::string DataCharacterSO::GetImgNormalSkill(int id) const {
  // Skill ids index their list from 0, unlike the boss ids above.
  const std::string* img = At(listNormalSkill, id);
  return img ? *img : std::string();
}

std::string DataCharacterSO::GetImgSpecialSkill(int id) const {
  const std::string* img = At(listSpecialSkill, id);
  return img ? *img : std::string();
}
