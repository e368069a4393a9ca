/*
 * Runs a room's bed, from being claimed to paying coins. Initialize leaves it free; a character
 * touching it closes the room's door and is told to settle in, and StartBuild makes the bed
 * active. UpdateAction then pays the player about once a second, if the bed is in the player's
 * room. Upgrades double the income and the price, and the door level they call for is tracked
 * through SetSubRequire.
 */
#include "gameplay/building/Bed.h"

#include "engine/core/time.h"
#include "foundation/data/MutilLanguage.h"
#include "gameplay/actors/BotAI.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"

namespace {
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}
}  // namespace

void Bed::Awake() { BaseItem::Awake(); }

void Bed::ShowLabel() {
  // The same sum that UpdateAction pays, so label and income agree.
  if (anim) anim->SetText("+" + std::to_string(item_math::Add(value, valueBonus)));
}

void Bed::Initialize(int roomId) {
  // Must come first: it sets the state to Active, which the last line here turns back.
  BaseItem::Init();
  auto* gc = GameController::Instance();
  if (spriteRenderer && gc && gc->dataItem)
    spriteRenderer->sprite = gc->dataItem->GetIcon(static_cast<int>(GameEnum::TileState::Computer), level - 1);
  SetValueBonus();
  ShowLabel();
  if (anim) anim->gameObject()->SetActive(false);
  id = roomId;
  EnableCollider(true);
  doneSubRequire = true;
  lv_SubRequire = 0;
  itemState = GameEnum::ItemState::Deactive;  // a free bed earns nothing
}

void Bed::StartBuild(bool isPlayer) {
  itemState = GameEnum::ItemState::Active;
  if (anim) anim->gameObject()->SetActive(true);
  // The player's own collider contact ends here: the trigger handler ignores a disabled collider
  // until EnableCollider(true) is called.
  EnableCollider(!isPlayer);
}

void Bed::EnableCollider(bool on) {
  if (boxCollider) boxCollider->setEnabled(on);
}

void Bed::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !boxCollider || !boxCollider->enabled()) return;
  auto* gc = GameController::Instance();
  if (!gc) return;
  engine::GameObject* go = other->gameObject();
  // Read before CloseDoor() and DoneToBed(), which may change the state. Deactive stands for free
  // here.
  bool free = itemState == GameEnum::ItemState::Deactive;
  if (go->CompareTag("Player")) {
    auto* player = go->GetComponent<PlayerMovement>();
    if (!free) {
      // A taken bed reacts to the player just in the player's own room, to get in or out.
      if (isMyHouse && player) player->GetInOutWork();
      return;
    }
    gc->CloseDoor(id, true);
    if (player) player->DoneToBed(id);
  } else if (go->CompareTag("Bot") && free) {
    gc->CloseDoor(id, false);
    if (auto* bot = go->GetComponent<BaseCharacter>()) bot->DoneToBed(id);
  }
}

// The door level this bed level calls for: 0 at level 1, 2 at levels 2 and 3, 5 at levels 4 and 5,
// then two above the bed, so 8 at level 6.
int Bed::GetLvSubItem() const {
  if (level <= 1) return 0;
  if (level <= 3) return 2;
  if (level <= 5) return 5;
  return item_math::Add(level, 2);
}

void Bed::UpdateAction() {
  if (!isMyHouse || itemState != GameEnum::ItemState::Active) return;
  timeAction -= engine::Time::deltaTime();
  if (timeAction < 0) {
    // The overshoot is dropped, so payments come slightly more than a second apart and a long
    // frame pays once.
    timeAction = 1;
    if (auto* gc = GameController::Instance()) gc->AddCoin(item_math::Add(value, valueBonus));
  }
}

void Bed::SetIsMyHouse(bool isMine) {
  // Set before the bonus, which depends on it.
  isMyHouse = isMine;
  SetValueBonus();
  ShowLabel();
}

void Bed::Upgrade() {
  // Beds of other rooms can go from level 8 to 9 but no further.
  if (!isMyHouse && level > 8) return;
  BaseItem::Upgrade();
  SetValueBonus();
  ShowLabel();
  auto* gc = GameController::Instance();
  if (spriteRenderer && gc && gc->dataItem)
    spriteRenderer->sprite = gc->dataItem->GetIcon(static_cast<int>(GameEnum::TileState::Computer), level - 1);
  if (isMyHouse) {
    // The need has changed with the level: going from 3 to 4 raises it from 2 to 5, so a door that
    // was enough may no longer be.
    doneSubRequire = lv_SubRequire >= GetLvSubItem();
    if (level == 2 && records::GetInt("check_done_tut") == 0 && gc) gc->ShowTut(4);
  }
}

void Bed::CreateDes() {
  std::string text = MutilLanguage::getStringWithKey("Computer");
  int shown = isMaxLevel ? GetValue(level) : GetValue(level + 1);
  ReplaceAll(text, "value_1", std::to_string(item_math::Add(shown, valueBonus)));
  // The hint about the door appears from level 2 on, as long as the last reported door level is
  // too low.
  if (level >= 2 && lv_SubRequire < GetLvSubItem()) {
    std::string need = MutilLanguage::getStringWithKey("RequireDoorLevel");
    ReplaceAll(need, "level_value", std::to_string(GetLvSubItem()));
    text += "\n<color=#23F12B>" + need + "</color>";
  }
  m_Des = text;
}

// Doubles the stored value instead of computing from the level, so the levels must be taken in
// order: 1, 2, 4, 8 coins. Prices go 25, 50, 100 in the same way.
int Bed::GetValue(int lv) { return lv <= 1 ? 1 : item_math::Mul(value, 2); }
int Bed::GetPriceLv(int lv) { return lv <= 1 ? 25 : item_math::Mul(price, 2); }
// No energy is asked up to level 5; then 15 at level 6, 30 at 7 and 60 at 8.
int Bed::GetEnergyLv(int lv) {
  if (lv < 6) return 0;
  if (lv == 6) return 15;
  return item_math::Mul(energy, 2);
}

void Bed::SetSubRequire(GameEnum::TileState typeCheck, int lv) {
  if (typeCheck != GameEnum::TileState::Door) return;
  doneSubRequire = lv >= GetLvSubItem();
  // The door level is kept because Upgrade() and CreateDes() compare it with later needs.
  lv_SubRequire = lv;
}

void Bed::SetValueBonus() {
  auto* gc = GameController::Instance();
  // Other rooms get no skin bonus, and the cast drops any fraction.
  valueBonus = isMyHouse && gc ? static_cast<int>(gc->GetSubValueSkin(GameEnum::TileState::Computer)) : 0;
}

void Bed::OnDeactive() {
  // The base call ends the income, as UpdateAction requires the Active state; the label is hidden
  // to match.
  BaseItem::OnDeactive();
  if (anim) anim->gameObject()->SetActive(false);
}
