#pragma once
#include <string>
#include <vector>

// Portraits and rival names, read-only once loaded.
class DataCharacterSO {
 public:
  std::vector<std::string> listImageBoss;     // boss portraits
  std::vector<std::string> listImage;         // character portraits 1..6 at index 0..5
  std::vector<std::string> listNormalSkill;
  std::vector<std::string> listSpecialSkill;  // by skin
  std::vector<std::string> listName;          // filled by Initialize, when loaded

  void Initialize();

  // Every look-up below gives "" for a slot or id outside its table.
  // Boss id 1..n selects portrait id - 1; ids from 96 on select portrait id - 95.
  std::string GetImgBoss(int id) const;
  std::string GetImgNormalSkill(int id) const;
  std::string GetImgSpecialSkill(int id) const;
};

// The rivals' draws of one match, indices into a DataCharacterSO: a portrait number and
// a name per character slot, a name per boss slot.
class DataCharacterState {
 public:
  std::vector<int> randIdSkin = std::vector<int>(5, 0);
  std::vector<int> randIdName = std::vector<int>(5, 0);
  std::vector<int> listNameBoss = std::vector<int>(3, 0);

  // Names for the three boss slots, and five distinct portraits and a name for the
  // five character slots.
  void RandSkin(const DataCharacterSO& table);

  // Every look-up below gives "" for a slot outside the draws or the table.
  std::string GetImg(const DataCharacterSO& table, int id) const;
  std::string GetName(const DataCharacterSO& table, int id) const;
  std::string GetNameBoss(const DataCharacterSO& table, int id) const;
};
