#pragma once
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "foundation/data/GameEnum.h"

// One reward of the quest, achievement and milestone data: what it pays and how its
// cell looks.
struct RewardItem {
  engine::Color glowGift{1, 1, 1, 1};
  std::string IconBG;  // the cell's background picture; empty keeps the cell's own
  std::string icon;
  RES_type itemType = RES_type::GEM;
  int32_t itemAmount = 0;
  std::string name;

  RewardItem() = default;
  RewardItem(std::string iconName, RES_type type, int32_t amount)
      : icon(std::move(iconName)), itemType(type), itemAmount(amount) {}
  RewardItem Copy() const { return *this; }

  // The picture of a kind of reward ("icon_gem"), for data that names none.
  static std::string IconOf(RES_type type) {
    const auto i = static_cast<size_t>(type);
    std::string n(i < enum_names::kResType.size() ? enum_names::kResType[i] : "GEM");
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "icon_" + n;
  }
};
