// Granted packs: what each payout entry credits, and the queue of reward popups that
// shows the lists one at a time, oldest first, once the start-up has opened it.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/ui.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "foundation/framework/PopupManager.h"
#include "meta/rewards/GlobalManager.h"
#include "meta/rewards/RewardPopup.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/TavrikSDK.h"
#include "foundation/framework/framework_test_support.h"
#include "engine/tween/tween.h"
#include "support/meta_hooks_spy.h"

namespace {

using Kind = PackPayout::Kind;

// Builds a GlobalManager for each test on top of FrameworkTest. The reward queue starts closed, so
// a test that expects a popup has to call StartShowRewardPopup first.
class RewardQueue : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::Tweens::Install();
    // Registered before any grant, so that the queue has a template to open its popup from.
    RewardPopup::RegisterTemplate();
    gm = engine::GameObject::Create("GlobalManager")->AddComponent<GlobalManager>();
  }
  void TearDown() override {
    FrameworkTest::TearDown();
  }

  // Finds the reward popup on screen by walking the manager's stacks. A popup that is still
  // stacked but inactive doesn't count, and the answer is null when there is no manager or no
  // active reward popup.
  static RewardPopup* Open() {
    PopupManager* pm = PopupManager::Existing();
    if (!pm) return nullptr;
    for (auto& p : pm->popupStacks)
      if (auto* r = dynamic_cast<RewardPopup*>(p.get()); r && r->gameObject()->activeInHierarchy()) return r;
    return nullptr;
  }
  // Cells follow the order of the merged reward list, so index 0 is the kind the pack names first.
  static std::string CellText(RewardPopup* p, size_t i) { return p->itemRewards[i]->txtReward->text(); }
  static int Booster(EBoostItem b) { return GameData::GetBoosterItemNumber(b); }

  GlobalManager* gm = nullptr;
};

TEST_F(RewardQueue, BoostersSplitFourWaysWithTheRestToTheShield) {
  struct Case {
    int total, each, shield;
  };
  // Each of three boosters gets total / 4 in whole numbers and the shield takes what is left: 10
  // gives 2, 2, 2 and 4, while totals under 4 go to the shield entirely.
  for (Case c : {Case{10, 2, 4}, Case{3, 0, 3}, Case{1, 0, 1}}) {
    SCOPED_TRACE(c.total);
    // The counts are stored and would add up from one case to the next without this.
    engine::PlayerPrefs::DeleteAll();
    gm->DistributePurchaseRewards({{Kind::Item, c.total, "booster"}}, 1);
    EXPECT_EQ(Booster(EBoostItem::BurnBosses), c.each);
    EXPECT_EQ(Booster(EBoostItem::X2WeaponsSpeed), c.each);
    EXPECT_EQ(Booster(EBoostItem::StunBosses), c.each);
    EXPECT_EQ(Booster(EBoostItem::DoorShield), c.shield);
  }
}

TEST_F(RewardQueue, EntriesAddUpPerKindInTheOrderFirstMetAndUnknownItemsGrantNothing) {
  TavrikSDK::Build();  // the remove-ad flag is the SDK's
  GlobalManager::StartShowRewardPopup();
  // With quantity 2, gems come to (100 + 50) * 2 = 300 and tickets to 2 * 2 = 4. The item named
  // "gem" adds nothing, or the balance would be 302: gems are granted by the HardCurrency kind,
  // not by an item's text.
  gm->DistributePurchaseRewards({{Kind::Item, 2, "ticket"},
                                 {Kind::HardCurrency, 100, ""},
                                 {Kind::Item, 1, "gem"},
                                 {Kind::Item, 1, "removeads"},
                                 {Kind::SoftCurrency, 500, ""},
                                 {Kind::HardCurrency, 50, ""},
                                 {Kind::AdRemoval, 9, ""},
                                 {Kind::Other, 1, "vexine"}},
                                2);
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 300);
  EXPECT_EQ(GameRes::getRes(RES_type::TICKET), 4);
  EXPECT_TRUE(DataSdkManager::IsRemoveAd());
  EXPECT_TRUE(GameData::GetCurrentSkinUnlockState(ESkinType::ExtraGoldMine));
  RewardPopup* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(CellText(p, 0), "X4") << "tickets first: the pack lists them first";
  EXPECT_EQ(CellText(p, 1), "X300");
  EXPECT_EQ(CellText(p, 2), "X1") << "ad removal counts once, whatever the quantity";
  EXPECT_EQ(CellText(p, 3), "X1");
  // Gems are the second kind met, so their icon belongs to cell 1, although their two entries
  // stand apart in the pack.
  EXPECT_EQ(p->itemRewards[1]->imgReward->sprite(), p->gemIcon);
  EXPECT_TRUE(p->_isFxGem && p->_isFxTicket && !p->_isFxKey);
}

TEST_F(RewardQueue, APackWhoseEntriesAreAllSkippedOpensNoPopup) {
  GlobalManager::StartShowRewardPopup();
  gm->DistributePurchaseRewards({{Kind::Item, 5, "gem"}, {Kind::Item, 5, "Ticket"}, {Kind::Other, 1, "skin"}}, 1);
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(GameRes::getRes(RES_type::TICKET), 0) << "the texts compare exactly";
  // An empty list must not enter the queue: it would occupy it without a popup that could be
  // closed.
  EXPECT_TRUE(gm->isCanShowRewardPurchase());
}

TEST_F(RewardQueue, GrantsBeforeTheStartUpWaitAndThenShowOldestFirstOneAtATime) {
  gm->DistributePurchaseRewards({{Kind::HardCurrency, 10, ""}}, 1);
  gm->DistributePurchaseRewards({{Kind::Item, 3, "ticket"}}, 1);
  EXPECT_EQ(Open(), nullptr) << "the queue is closed until the start-up ends";
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), 10) << "credited at once all the same";

  meta_hooks_spy::Reset();
  // Held by reference, so the number read at the end includes the claims made after this line.
  const int& claims = meta_hooks_spy::Record().rewardClaims;
  GlobalManager::StartShowRewardPopup();
  RewardPopup* first = Open();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CellText(first, 0), "X10");
  // No frame is stepped here: the claim itself opens the next list.
  first->claimButton->onClick.Invoke();
  RewardPopup* second = Open();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CellText(second, 0), "X3");
  // Closing through ClosePopup counts as a claim just as the button does, which brings the count
  // to 2.
  second->ClosePopup();
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(claims, 2);
  EXPECT_TRUE(gm->isCanShowRewardPurchase()) << "open again: the next grant shows at once";
  gm->DistributePurchaseRewards({{Kind::Item, 1, "key"}}, 1);
  ASSERT_NE(Open(), nullptr);
  // The payout text "key" is credited to the ENERGY balance.
  EXPECT_EQ(GameRes::getRes(RES_type::ENERGY), 1);
}

TEST_F(RewardQueue, APopupClosedAnotherWayStillLetsTheNextListShow) {
  GlobalManager::StartShowRewardPopup();
  gm->DistributePurchaseRewards({{Kind::HardCurrency, 1, ""}}, 1);
  gm->DistributePurchaseRewards({{Kind::HardCurrency, 2, ""}}, 1);
  ASSERT_NE(Open(), nullptr);
  PopupManager::Existing()->ForceHideAll();  // not by its claim button
  // Unlike a claim, a forced hide doesn't bring up the next list within the call; the queue gets
  // one frame to notice that its popup has gone.
  engine::World::Get().StepFrame(0.1f);
  RewardPopup* next = Open();
  ASSERT_NE(next, nullptr) << "the queue moved on";
  EXPECT_EQ(CellText(next, 0), "X2");
  PopupManager::Existing()->ForceHideAll();
  engine::World::Get().StepFrame(0.1f);
  EXPECT_TRUE(gm->isCanShowRewardPurchase());
  // Hiding the last popup must also empty and reopen the queue, or later grants would wait for
  // good.
  EXPECT_EQ(gm->queuedCount(), 0u);
}

TEST(PayoutTexts, BothWays) {
  EXPECT_EQ(EPurchaseExtensions::ToPayoutText(EPayoutData::BoosterSpeed), "booster_speed");
  EXPECT_EQ(EPurchaseExtensions::ToPayoutText(EPayoutData::None), "");
  // A value outside the enumeration gives the same empty text as None, and texts that aren't
  // known, including ones that differ only in case, come back as None.
  EXPECT_EQ(EPurchaseExtensions::ToPayoutText(static_cast<EPayoutData>(42)), "");
  EXPECT_EQ(EPurchaseExtensions::ToEPayout("key"), EPayoutData::Key);
  EXPECT_EQ(EPurchaseExtensions::ToEPayout("Key"), EPayoutData::None);
  EXPECT_EQ(EPurchaseExtensions::ToEPayout(""), EPayoutData::None);
}

}  // namespace
