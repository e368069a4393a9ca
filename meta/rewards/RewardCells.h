#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "meta/rewards/RewardItem.h"
#include "meta/rewards/RewardPopup.h"

// A reward cell of one text: shown exactly while it has something to say.
class ItemReward : public BaseItemReward {
 public:
  engine::ui::Text* txtValue = nullptr;

  void Init(const std::string& value);

  // A cell with an icon and its text under `parent`, named `name`.
  static ItemReward* Build(engine::GameObject* parent, const std::string& name, const std::string& icon,
                           engine::Vec2 at, engine::Vec2 size = {220, 200});
};

// One cell of a reward list: the reward's icon and amount on its background.
class UIGiftItem : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Cells/UIGiftItem";

  engine::ui::Text* amountText = nullptr;
  engine::ui::Image* iconImage = nullptr;

  void Initialized(const RewardItem& reward, const std::string& background);
};

// A row of reward cells, grown from a hidden template cell as a list needs more; cells
// are never destroyed, only hidden.
class UIListItem : public engine::Component {
 public:
  UIGiftItem* uiItem = nullptr;
  std::vector<UIGiftItem*> allItems;

  void Initialized(const std::vector<RewardItem>& rewards);

  // A list under `parent` with its template cell, laid out in a row.
  static UIListItem* Build(engine::GameObject* parent, const std::string& name, engine::Vec2 at, engine::Vec2 size);
  // The list on an object laid out by the caller, with its hidden template cell.
  static UIListItem* On(engine::GameObject* holder);
};

namespace reward_cells {
// Registers the list cell's template.
void RegisterTemplates();
}  // namespace reward_cells
