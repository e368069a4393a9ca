/*
 * Lights or hides the menu badges. RefreshNotify switches the badge's own object to whatever the
 * subclass's CheckNotify answers.
 */
#include "meta/shop/Notify.h"

#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "meta/missions/MissionController.h"
#include "meta/rewards/DailyGiftPopup.h"

void BaseNotify::RefreshNotify() { gameObject()->SetActive(CheckNotify()); }

// Adds up node as far as the last threshold reached. Level 5 has passed 1, 2 and 4, so index is 2,
// sum is 1 + 2 + 3 = 6, and the badge shows below 6.
bool AbilityNotify::CheckNotify() {
  const int level = GameRes::GetLevel(Level_type::Normal);
  index = 0;
  for (int i = 0; i < static_cast<int>(levels.size()); ++i)
    if (levels[static_cast<size_t>(i)] <= level) index = i;
  sum = 0;
  for (int i = 0; i <= index; ++i) sum += node[static_cast<size_t>(i)];
  return PlayerPrefsUtil::CountSkillTree() < sum;
}

bool DailyNotify::CheckNotify() { return DailyGiftPopup::Check() == 1 && PlayerPrefsUtil::currentDayGift() < 8; }

bool MissionNotify::CheckNotify() {
  MissionController* mc = MissionController::Instance();
  return mc && mc->isCompleteMission;
}

bool ShopNotify::CheckNotify() { return PlayerPrefsUtil::Yesterday() != DailyGiftPopup::Today(); }

bool SpinNotify::CheckNotify() { return GameRes::getRes(RES_type::TICKET) > 0; }
