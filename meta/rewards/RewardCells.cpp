/*
 * Builds and fills the cells that show rewards, either as single cells with one text or as rows of
 * icon and amount. A row holds one hidden template cell and a pool of clones that grows to the
 * longest list it has been given. RegisterTemplates has to run before a row is built, since both
 * the hidden cell and the clones are instantiated from that template.
 */
#include "meta/rewards/RewardCells.h"

#include <algorithm>

#include "engine/core/templates.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/UIExtensions.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr Vec2 kCellSize{110, 110};

void Place(Component* c, Vec2 at) {
  if (auto* rt = c->GetComponent<RectTransform>()) rt->setAnchoredPosition(at);
}

void BuildGiftItem(GameObject& root) {
  // The root carries the fixed size itself, because the row's layout does not control its
  // children's size.
  root.AddComponent<RectTransform>()->setSizeDelta(kCellSize);
  auto* back = root.AddComponent<Image>();
  back->setSprite("cell_reward");
  back->raycastTarget = false;
  auto* cell = root.AddComponent<UIGiftItem>();
  cell->iconImage = CreateImage("iconImage", &root, {76, 76});
  cell->iconImage->raycastTarget = false;
  Place(cell->iconImage, {0, 12});
  cell->amountText = CreateText("amountText", &root, "", 30, {110, 40});
  cell->amountText->alignment = TextAnchor::MiddleCenter;
  cell->amountText->raycastTarget = false;
  Place(cell->amountText, {0, -38});
}

}  // namespace

// ---------------------------------------------------------------- one-text cell

void ItemReward::Init(const std::string& value) {
  // The whole cell is switched, not just its text, so an empty value hides the icon and background
  // too.
  gameObject()->SetActive(!value.empty());
  if (txtValue) txtValue->setText(value);
}

ItemReward* ItemReward::Build(GameObject* parent, const std::string& name, const std::string& icon, Vec2 at,
                              Vec2 size) {
  Image* back = CreateImage(name, parent, size, "cell_reward");
  back->raycastTarget = false;
  Place(back, at);
  GameObject* go = back->gameObject();
  auto* cell = go->AddComponent<ItemReward>();
  // The value first, so a reader of the cell's first label gets it.
  cell->txtValue = CreateText("txtValue", go, "", 44, {size.x, 60});
  cell->txtValue->alignment = TextAnchor::MiddleCenter;
  cell->txtValue->raycastTarget = false;
  // Offsets are from the cell's centre: at the default height of 200 the text sits at y -65, and
  // the icon is 100 wide at y 24.
  Place(cell->txtValue, {0, -size.y / 2 + 35});
  cell->imgReward = CreateImage("imgReward", go, {size.y * 0.5f, size.y * 0.5f}, icon);
  cell->imgReward->raycastTarget = false;
  Place(cell->imgReward, {0, size.y * 0.12f});
  return cell;
}

// ---------------------------------------------------------------- list cells

void UIGiftItem::Initialized(const RewardItem& reward, const std::string& background) {
  // An empty background leaves the sprite the cell has at that moment.
  if (!background.empty())
    if (auto* own = GetComponent<Image>()) own->setSprite(background);
  UIExtensions::SetValue(amountText, reward.itemAmount);
  if (iconImage) iconImage->setSprite(reward.icon);
}

void UIListItem::Initialized(const std::vector<RewardItem>& rewards) {
  if (!uiItem) return;
  uiItem->gameObject()->SetActive(false);
  GameObject* parent = uiItem->gameObject()->parent();
  // Covers both the rewards and the existing cells: 3 rewards over 5 cells fill three and hide
  // two, while 5 rewards over 3 cells add two clones.
  const size_t n = std::max(rewards.size(), allItems.size());
  for (size_t i = 0; i < n; ++i) {
    if (i < rewards.size()) {
      // Cells are added in index order, so a missing cell is always the next one and push_back
      // puts it at index `i`.
      if (i >= allItems.size()) {
        GameObject* clone = Templates::Instantiate(UIGiftItem::kTemplate, parent);
        auto* cell = clone ? clone->GetComponent<UIGiftItem>() : nullptr;
        // If no cell can be made, filling stops here; the cells before it are already set.
        if (!cell) return;
        clone->setName(uiItem->gameObject()->name() + "_" + std::to_string(i));
        allItems.push_back(cell);
      }
      UIGiftItem* cell = allItems[i];
      cell->Initialized(rewards[i], rewards[i].IconBG);
      cell->gameObject()->SetActive(true);
    } else {
      allItems[i]->gameObject()->SetActive(false);
    }
  }
}

UIListItem* UIListItem::Build(GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
  GameObject* row = CreateRect(name, parent, size);
  Place(row->GetComponent<RectTransform>(), at);
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->spacing = 8;
  layout->childAlignment = TextAnchor::MiddleLeft;
  // Control and forced expansion are both off, so cells keep their own size and stay packed from
  // the left, 8 units apart.
  layout->childControlWidth = layout->childControlHeight = false;
  layout->childForceExpandWidth = layout->childForceExpandHeight = false;
  return On(row);
}

// Adds the list to an object whose layout the caller has chosen; Build uses it for its horizontal
// row. The template cell is hidden and kept out of `allItems`, so it never shows a reward.
UIListItem* UIListItem::On(GameObject* holder) {
  auto* list = holder->AddComponent<UIListItem>();
  GameObject* cell = Templates::Instantiate(UIGiftItem::kTemplate, holder);
  cell->setName("uiItem");
  list->uiItem = cell->GetComponent<UIGiftItem>();
  cell->SetActive(false);
  return list;
}

// ---------------------------------------------------------------- data

namespace reward_cells {

void RegisterTemplates() { Templates::Register(UIGiftItem::kTemplate, BuildGiftItem); }

}  // namespace reward_cells
