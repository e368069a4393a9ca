/*
 * Finds a skin's name by scanning the rows in table order.
 */
#include "foundation/data/MenuDataSO.h"

std::string SkinSO::GetSkinName(ESkinType skinType) const {
  for (const Skin& skin : listSkin)
    if (skin._skinType == skinType) return skin._name;
  return {};
}
