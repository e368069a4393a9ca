#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

// Skeleton sets of the skins, by skin index.
struct ListSkin {
  std::vector<std::string> listSkin;  // skeleton asset names
  std::vector<float> listScale;
  std::vector<engine::Vec2> listOffset;
};

// What the match's characters wear and what the shop's previews show. The match scene
// fills them when it is built; the menus and the meta popups read them.
struct SkinTables {
  ListSkin listSkin, listSkinShop;

  static SkinTables& Get() {
    static SkinTables tables;
    return tables;
  }
};
