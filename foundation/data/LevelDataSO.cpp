/*
 * Draws random boss lists and turns 1-based boss ids into avatar names, giving an empty name for
 * ids outside the table.
 */
#include "foundation/data/LevelDataSO.h"

#include <algorithm>

#include "engine/core/random.h"

namespace {
std::string At(const std::vector<std::string>& v, int index) {
  if (index < 0 || index >= static_cast<int>(v.size())) return {};
  return v[static_cast<size_t>(index)];
}
}  // namespace

std::vector<int> LevelDataState::RandIDBoss() {
  int length = engine::Random::Range(1, 5);
  std::vector<int> ids(static_cast<size_t>(length));
  for (int i = 0; i < std::min(length, 3); ++i) ids[static_cast<size_t>(i)] = engine::Random::Range(1, 7);
  // Range leaves out its upper bound, so the index is 0 to 2.
  if (length == 4) ids[3] = ids[static_cast<size_t>(engine::Random::Range(0, 3))];
  list = ids;
  return ids;
}

std::string AvatarBossSO::GetImageBoss(int id) const { return At(ImageBoss, id - 1); }
std::string AvatarBossSO::GetImageBossLock(int id) const { return At(ImageBossLock, id - 1); }
