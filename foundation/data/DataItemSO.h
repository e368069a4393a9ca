#pragma once
#include <map>
#include <string>
#include <vector>

#include "foundation/data/GameEnum.h"

// One kind of buildable item: its build price, limit and per-level pictures.
struct ItemStat {
  GameEnum::TileState tileState = GameEnum::TileState::Gun;
  int numMax = 0;  // per match; 0 or less = no limit
  int price = 0;   // gold; 0 or less = paid in match energy
  int energy = 0;
  std::vector<int> value;  // effect per use; a gun's damage and range
  std::vector<std::string> description;  // only the count matters: 2+ gives a gun two lines
  std::vector<std::string> icons;        // one sprite per level: the count is the maximum level

  // The localized description of the build menu; "" without text or for an unknown kind.
  std::string GetDes() const;
  // Sprite of a 1-based level, clamped to the icons there are.
  std::string GetSprite(int level) const;
};

// The item table, read-only once loaded.
class DataItemSO {
 public:
  std::vector<ItemStat> itemsStat;  // indexed by TileState

  // Icon of a 0-based level, clamped to the icons there are; "" for an unknown kind.
  std::string GetIcon(int type, int level) const;
  // The kind's number of icons; 0 for an unknown kind.
  int GetMaxLevel(int type) const;

 private:
  const ItemStat* Row(int type) const;
};

// What a run writes beside the item table: the player's build counts of the current
// match, and the build limits that skills raised during the session.
class DataItemState {
 public:
  std::map<GameEnum::TileState, int> itemsBuild;  // per match, never saved

  // Empties the counts before a match; raised limits stay.
  void ResetItemsBuild();
  // A removal never counts below zero, and a kind never counted stays uncounted.
  void UpdateNumItemsBuild(GameEnum::TileState type, bool isBuild);
  int GetNumBuild(GameEnum::TileState type) const;
  // A skill raises how many of a kind the player may build, for the rest of the session.
  void RaiseBuildLimit(GameEnum::TileState type, int numMax);
  // How many of the row's kind the player may build: a raised limit over the table's;
  // 0 or less = no limit.
  int GetNumMax(const ItemStat& row) const;

 private:
  std::map<GameEnum::TileState, int> raisedLimits_;
};
