#include "gameplay/building/Items.h"

void Cannon::Init() {
  BaseItem::Init();
  doneSubRequire = true;
  lv_SubRequire = 0;
  isActiveMoney = false;
  m_RangeAtk = 4.8f;
  isCompass = false;
  m_TimeShotConst = 1;
}

int Cannon::GetLvSubItem() const {
  if (level < 5) return 0;
  if (level <= 6) return 1;
  if (level <= 8) return 2;
  return level - 6;
}

void Cannon::SetSubRequire(GameEnum::TileState typeCheck, int lv) {
  if (typeCheck != GameEnum::TileState::Solar_Generator) return;
  doneSubRequire = lv >= GetLvSubItem();
  lv_SubRequire = lv;
}

void Cannon::ActiveCompass(bool on) {
  if (on == isCompass) return;
  isCompass = on;
  m_RangeAtk += on ? 1.2f : -1.2f;
}

void RepairStation::Init() {
  BaseItem::Init();
  valueConv = static_cast<float>(value) / 100.0f;
  HealDoor.Clear();
}
