// The wheel's turn and pointer, the missions' coin burst, the skin previews, the chest
// preview's place and the daily gift's first close, on a bare world.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "meta/missions/MoneyFx.h"
#include "meta/quests/QuestManager.h"
#include "meta/quests/UIQuest.h"
#include "meta/rewards/DailyGiftPopup.h"
#include "meta/rewards/Needle.h"
#include "meta/rewards/SkeletonGraphic.h"
#include "meta/rewards/SpinPopup.h"
#include "support/meta_hooks_spy.h"

using namespace engine;

namespace {

// Frame counts below convert through this step: 10 frames are a third of a second, 45 are 1.5 s,
// and the coin burst's first 28 are 0.93 s.
constexpr float kDt = 1.0f / 30.0f;

// Each test gets an emptied world and empty prefs, then builds just the objects it needs under one
// canvas. Prefs, resources and templates live outside the fixture, so a test sets the balances and
// marks it depends on before it acts.
class WheelAndEffectsTest : public ::testing::Test {
 protected:
  // Order matters here: the old world and stored prefs go first, so the cache and data are filled
  // again from an empty store. The popup templates have to be registered before Popup can build
  // one by name, and the canvas comes last because it belongs to the world just reset.
  void SetUp() override {
    World::Get().Reset();
    PlayerPrefs::DeleteAll();
    GameRes::ClearCache();
    DataManager::LoadAll();
    World::Get().SetClock(std::make_shared<ManualClock>());
    ui::Install();
    RegisterFrameworkTemplates();
    SpinPopup::RegisterTemplate();
    UIQuest::RegisterTemplate();
    DailyGiftPopup::RegisterTemplate();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    canvas->AddComponent<ui::RectTransform>();
  }
  void TearDown() override {
    World::Get().Reset();
    PlayerPrefs::DeleteAll();
  }
  // Builds a new popup under the canvas from its registered template and returns the component the
  // test wants. The result is null when no object comes back or when it carries no T, so callers
  // assert on it before use.
  template <typename T>
  T* Popup(const char* name) {
    GameObject* go = Templates::Instantiate(std::string(kPopupTemplateFolder) + "/" + name, canvas);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Brings an angle into 0 up to 360, so that angles whole turns apart compare equal. The inner
  // fmod keeps the sign, hence the added 360: -60 becomes 300. The outer one takes that 360 off
  // again for positive input: 750 gives 30, then 390, then 30.
  static float Wrap(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }

  GameObject* canvas = nullptr;
};

TEST_F(WheelAndEffectsTest, APegFlicksThePointerUpAndItFallsBackToRest) {
  auto* needle = GameObject::Create("Needle")->AddComponent<Needle>();
  // Contact only starts the rise; the angle changes in Step, which covers a share of what is left
  // to 45 degrees. Calling Step by hand with 0.1 fixes that share at 0.6, which makes the angles
  // below predictable.
  needle->OnPegContact(2);
  EXPECT_TRUE(needle->_rotationStarted);
  needle->Step(0.1f);  // 45 x 0.6 = 27: short of 40, still rising
  EXPECT_NEAR(needle->transform().localRotation(), 27, 1e-3);
  needle->Step(0.1f);  // 27 + 18 x 0.6 = 37.8: still short
  needle->Step(0.1f);  // 37.8 + 7.2 x 0.6 = 42.1: within 5 of the top, snaps to it
  EXPECT_EQ(needle->transform().localRotation(), 45);
  EXPECT_TRUE(needle->_returnStarted);
  needle->OnPegContact(2);  // the same peg again: nothing
  // The two flags are not exclusive: the contact's flag stays up while the pointer falls back.
  // This fails only if the return is running with the contact's flag already down.
  EXPECT_FALSE(needle->_returnStarted && !needle->_rotationStarted);
  // Two seconds are enough for the fall. The angle is then compared with exactly 0, so the pointer
  // must land on its rest position and not merely come close, and both flags must drop, ready for
  // the next peg.
  for (int i = 0; i < 20; ++i) needle->Step(0.1f);
  EXPECT_EQ(needle->transform().localRotation(), 0);
  EXPECT_FALSE(needle->_rotationStarted);
  EXPECT_FALSE(needle->_returnStarted);
}

TEST_F(WheelAndEffectsTest, ThePointerIsTouchedByEveryPegTheWheelCarriesPastIt) {
  auto* wheel = GameObject::Create("Wheel");
  auto* needle = GameObject::Create("Needle")->AddComponent<Needle>();
  needle->wheel = &wheel->transform();
  // Six pegs make slots of 60 degrees, each centred on a multiple of 60, with the pegs halfway
  // between. At -20 the wheel reads 340, and 340 / 60 = 5.67 rounds to 6, which is slot 0 again.
  // At -31 it reads 329, and 5.48 rounds to 5.
  needle->pegCount = 6;
  // Without this first frame the needle has no earlier slot to compare with. From here on the
  // contact comes out of the world's own stepping, not from a direct OnPegContact call.
  World::Get().StepFrame(kDt);
  EXPECT_FALSE(needle->_rotationStarted) << "the first look only learns where the wheel stands";
  wheel->transform().setLocalRotation(-20);  // within slot 0: no peg passed
  World::Get().StepFrame(kDt);
  EXPECT_FALSE(needle->_rotationStarted);
  wheel->transform().setLocalRotation(-31);  // turning on, past the peg before slot 5
  World::Get().StepFrame(kDt);
  EXPECT_TRUE(needle->_rotationStarted);
  EXPECT_EQ(needle->_lastCollider, 5);
}

TEST_F(WheelAndEffectsTest, TheFirstTurnLandsOnSlotOneAndTheNextStartsWhereItStopped) {
  // AddRes takes a difference, so subtracting the current balance leaves exactly two tickets,
  // whatever a new player starts with. Each turn below uses one.
  GameRes::AddRes(RES_type::TICKET, 2 - GameRes::getRes(RES_type::TICKET));
  auto* spin = Popup<SpinPopup>(SpinPopup::kName);
  ASSERT_NE(spin, nullptr);
  spin->Show();
  Transform& wheel = spin->wheel->transform();
  const int gems = GameRes::getRes(RES_type::GEM);
  // The draw, the payment and the first-turn mark all happen inside this call, before any frame
  // runs. The turn that follows only shows a result already settled, which is why the gems are
  // checked at once.
  spin->WatchAdsToSpin();
  EXPECT_EQ(PlayerPrefs::GetInt("first_Spin", 0), 1);
  EXPECT_EQ(spin->indexGiftRandom, 1);
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), gems + 100) << "paid at the draw";
  World::Get().StepFrames(10, kDt);
  EXPECT_EQ(wheel.localRotation(), 0) << "the wheel waits for the smoke before it turns";
  EXPECT_GT(spin->spinCenter->alpha() + spin->txtSpin->color().a, 0) << "the centre fades in and out";
  ASSERT_TRUE(World::Get().StepUntil([&] { return spin->receivePopup->activeSelf(); }, 10, kDt));
  // The wheel goes backwards by its whole turns and stops one slot's angle short of them. With,
  // say, five turns and slots of 60 degrees, that is -1800 + 60 = -1740.
  EXPECT_NEAR(wheel.localRotation(), -(spin->rotateTime * 360.0f) + 1 * spin->angleOfOneGift, 0.01);
  EXPECT_EQ(spin->spinCenter->alpha(), 0);
  EXPECT_EQ(spin->imgFill->fillAmount(), 0) << "the fill went back to empty";
  EXPECT_EQ(spin->spinItems[1]->color().b, 0.2f) << "the landed slot is lit";
  // Whatever the angle says, the player sees the slot's cell at the top, under the pointer.
  auto under = [&](int slot) {
    // A slot counts as under the pointer when its cell is within one unit of the hub sideways and
    // above it. Positions are read at the moment of the call, so the same check serves both turns.
    const Vec3 c = wheel.position(), p = spin->spinItems[static_cast<size_t>(slot)]->transform().position();
    return std::fabs(p.x - c.x) < 1 && p.y > c.y;
  };
  EXPECT_TRUE(under(1));
  // The prize panel has to be down before the second wait. That wait ends as soon as the panel is
  // active, so a panel left open would end it with the wheel still at its old place.
  spin->OkClick();
  // The second turn, with a stubbed draw of 101 (slot 5), from where the first stopped.
  spin->roll = [] { return 101; };
  spin->WatchAdsToSpin();
  const int k = spin->indexGiftRandom;
  EXPECT_EQ(k, 5);
  ASSERT_TRUE(World::Get().StepUntil([&] { return spin->receivePopup->activeSelf(); }, 10, kDt));
  // The second turn starts from the first one's stop, so the raw angle carries turns from both.
  // Wrapping both sides leaves the slot's own angle: with slots of 60 degrees, slot 5 must read
  // 300. An error in the starting angle would show here as a wrong slot.
  EXPECT_NEAR(Wrap(wheel.localRotation()), Wrap(k * spin->angleOfOneGift), 0.05) << "slot " << k << " under the pointer";
  EXPECT_TRUE(under(k));
  EXPECT_NE(spin->spinItems[1]->color().b, 0.2f) << "the earlier slot is no longer lit";
  EXPECT_EQ(spin->spinItems[5]->color().b, 0.2f);
}

TEST_F(WheelAndEffectsTest, ClosingMidTurnKeepsThePrizeAndTheNextOpeningStartsClean) {
  // Exactly one ticket, so the turn below uses up the balance and the next opening must offer the
  // ad button.
  GameRes::AddRes(RES_type::TICKET, 1 - GameRes::getRes(RES_type::TICKET));
  auto* spin = Popup<SpinPopup>(SpinPopup::kName);
  spin->Show();
  const int gems = GameRes::getRes(RES_type::GEM);
  spin->WatchAdsToSpin();
  World::Get().StepFrames(45, kDt);
  // Hiding at 1.5 s cuts the turn short. The gems were added at the draw, so the check for exactly
  // 100 more shows that closing neither takes the prize back nor pays it again.
  spin->Hide();
  EXPECT_EQ(GameRes::getRes(RES_type::GEM), gems + 100);
  spin->Show();
  EXPECT_FALSE(spin->spinning());
  EXPECT_EQ(spin->wheel->transform().localRotation(), 0);
  EXPECT_FALSE(spin->receivePopup->activeSelf());
  EXPECT_TRUE(spin->spinAdsBtn->gameObject()->activeSelf()) << "the last ticket went on the first turn";
}

TEST_F(WheelAndEffectsTest, AWonSkinIsTheOnePreviewed) {
  auto* spin = Popup<SpinPopup>(SpinPopup::kName);
  spin->Show();
  const auto& slots = DataManager::Assets().spinRewardSO->listReward;
  // The skin slot is looked up in the shipped reward list, so the test does not depend on its
  // position. Should several slots hold a skin, the last one is used.
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].spinReward == ESpinReward::Skin) spin->indexGiftRandom = static_cast<int>(i);
  // The wheel is skipped and the two halves of a win are called directly: AddReward grants and
  // ShowPopupReward displays. Both have to agree on the same entry of lockSkinList, picked by
  // randomSkin.
  spin->AddReward();
  spin->ShowPopupReward();
  ASSERT_FALSE(spin->lockSkinList.empty());
  const Skin& won = spin->lockSkinList[static_cast<size_t>(spin->randomSkin)];
  EXPECT_TRUE(GameData::GetCurrentSkinUnlockState(won._skinType));
  // Skins are named by their enum's number, so type 4 is previewed as "Skin_4". The picture's name
  // has to follow the skin, or the popup would show something other than what was unlocked.
  EXPECT_EQ(spin->skinReward->skin(), "Skin_" + std::to_string(static_cast<int>(won._skinType)));
  EXPECT_EQ(spin->skinReward->PictureName(), spin->skinReward->skin());
  EXPECT_TRUE(spin->skinReward->gameObject()->parent()->activeSelf()) << "the skin row is shown";
  EXPECT_FALSE(spin->rewardClaim->gameObject()->activeSelf());
}

TEST_F(WheelAndEffectsTest, TheCoinBurstFliesSevenCoinsToTheGemsAndPlaysTheirEffectOnce) {
  meta_hooks_spy::Reset();
  auto gemFx = [] {
    int n = 0;
    // Effect 1 adds one and every other effect adds 100, so an expected 1 means one gem effect and
    // no other. One gem effect plus a stray one would give 101.
    for (int i : meta_hooks_spy::Record().fx) n += i == 1 ? 1 : 100;
    return n;
  };
  GameObject* root = ui::CreateRect("MoneyFx", canvas, {100, 100});
  auto* fx = root->AddComponent<MoneyFx>();
  fx->maxDistance = 50;
  ui::CreateImage("coin", root, {40, 40}, "mission_coin")->gameObject()->SetActive(false);
  ui::CreateRect("burst", root, {100, 100})->SetActive(false);
  GameObject* target = ui::CreateRect("gems", canvas, {10, 10});
  // The target lies some 854 units from the start at (100, 100), far beyond the scatter limit of
  // 50, so a coin found within half a unit of it must have flown there.
  target->transform().setPosition({400, 900, 0});
  fx->endPos = &target->transform();
  GameObject* group = fx->PlayFx3({100, 100, 0});
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->childCount(), MoneyFx::kCoins);
  World::Get().StepFrames(5, kDt);
  float spread = 0;
  // Keeps the largest distance of any coin from the start. One coin that has moved is enough to
  // pass, as the question is only whether the scatter has begun.
  for (int i = 0; i < group->childCount(); ++i)
    spread = std::max(spread, (group->child(i)->transform().position() - Vec3{100, 100, 0}).Length());
  EXPECT_GT(spread, 0) << "the coins scatter first";
  World::Get().StepFrames(23, kDt);  // 0.93 s in
  EXPECT_EQ(gemFx(), 0) << "the gems' effect waits for the coins";
  // Frame 31, at 1.03 s. Together with the check at 0.93 s this places the gems' effect around one
  // second after the start.
  World::Get().StepFrames(3, kDt);
  EXPECT_EQ(gemFx(), 1);
  // The handle turns false once its object is destroyed, which the raw pointer cannot tell. It is
  // taken while the group is alive and checked again before the children are read.
  Ref<GameObject> alive(group);
  // Runs to about 3.5 s, when the coins must have arrived but the group must still exist. The 0.6
  // s further down then carries the time past the fourth second.
  World::Get().StepFrames(static_cast<int>(2.5f / kDt), kDt);
  ASSERT_TRUE(alive);
  for (int i = 0; i < group->childCount(); ++i)
    EXPECT_LT((group->child(i)->transform().position() - Vec3{400, 900, 0}).Length(), 0.5f) << "coin " << i;
  World::Get().StepFrames(static_cast<int>(0.6f / kDt), kDt);
  EXPECT_FALSE(alive) << "the burst's group goes after four seconds";
  EXPECT_EQ(gemFx(), 1);
}

TEST_F(WheelAndEffectsTest, TheChestFourPreviewStaysLeftOfItsChestByItsWidth) {
  auto* quests = GameObject::Create("Quests")->AddComponent<QuestManager>();
  ASSERT_FALSE(quests->dailyMilestoneGift.empty());
  auto* popup = Popup<UIQuest>(UIQuest::kName);
  ASSERT_NE(popup, nullptr);
  popup->Show();
  QuestMilestoneUI* bar = popup->milestoneUI;
  const auto& items = quests->dailyMilestoneGift[3].rewardItem;
  const int n = static_cast<int>(items.size());
  ASSERT_GE(n, 1);
  bar->VisibleReward(4, true);
  auto* grid = bar->listItem->GetComponent<ui::GridLayoutGroup>();
  // The preview's width is n cells, the n - 1 gaps between them and the padding on both sides.
  // With, say, two cells of 100, a gap of 10 and padding of 5 a side, it is 220, and Chest4Shift
  // adds 10 to give 230.
  const float width = static_cast<float>(n) * grid->cellSize.x + static_cast<float>(n - 1) * grid->spacing.x +
                      static_cast<float>(grid->padding.left + grid->padding.right);
  const Vec2 chest = bar->claimButton[3]->GetComponent<ui::RectTransform>()->anchoredPosition();
  EXPECT_FLOAT_EQ(bar->Chest4Shift(n), width + 10);
  EXPECT_FLOAT_EQ(bar->listItem->GetComponent<ui::RectTransform>()->anchoredPosition().x, chest.x - width - 10);
  EXPECT_TRUE(bar->listItem->gameObject()->activeSelf());
  // Chests are numbered from 1 in calls and from 0 in the arrays, so chest 2 is claimButton[1].
  // Its preview sits at the chest's own x; the shift must not linger from the chest 4 preview
  // shown just before.
  bar->VisibleReward(2, true);
  EXPECT_FLOAT_EQ(bar->listItem->GetComponent<ui::RectTransform>()->anchoredPosition().x,
                  bar->claimButton[1]->GetComponent<ui::RectTransform>()->anchoredPosition().x);
  bar->VisibleReward(2, false);
  EXPECT_FALSE(bar->listItem->gameObject()->activeSelf());
  // A reached chest's animator runs until the chest is claimed.
  QuestManager::setDailyMilestone(25);
  // The bar reads the milestone when it is initialized, so 25 has to be stored first. It reaches
  // the first chest but not the second.
  bar->Initialized(true, false);
  EXPECT_TRUE(bar->imageChest[0]->enabled());
  EXPECT_FALSE(bar->imageChest[1]->enabled());
  bar->ClickClaim(1);
  EXPECT_FALSE(bar->imageChest[0]->enabled());
}

TEST_F(WheelAndEffectsTest, MonthlyChestsResetWhenTheMonthEnds) {
  auto manual = std::make_shared<ManualClock>();
  // The test keeps its own handle to the clock, because it has to move the wall time itself.
  // ShiftWallClock takes a difference, hence the subtraction of the current time.
  World::Get().SetClock(manual);
  manual->ShiftWallClock(1774915200.0 - manual->UnixSeconds());  // 2026-03-31 00:00 UTC
  auto* qm = GameObject::Create("Quests")->AddComponent<QuestManager>();
  // Gives the manager four monthly gifts, so that chest 4 exists for the reset to reach.
  qm->monthlyMilestoneGift.resize(4);
  QuestManager::ClaimMonlyMilestoneGift(4);
  // The first check runs with no reset stored yet, and must leave the claim alone. A false state
  // means claimed and a true one means the chest can be claimed again.
  qm->CheckResets();
  EXPECT_FALSE(QuestManager::GetMonlyMilestoneClaimState(4)) << "the same month";
  manual->ShiftWallClock(86400);  // 2026-04-01
  qm->CheckResets();
  EXPECT_TRUE(QuestManager::GetMonlyMilestoneClaimState(4)) << "chest 4, numbered from 1, reset too";
  EXPECT_EQ(QuestManager::monthlyMilestone(), 0);
  EXPECT_NE(PlayerPrefs::GetString(QuestManager::kLastMonthlyResetKey, ""), "");
}

TEST_F(WheelAndEffectsTest, TheDailyGiftStartsTheMenuTutorialOnItsFirstCloseOnly) {
  meta_hooks_spy::Reset();
  // A reference, not a copy: it follows the spy's counter through all the closes below.
  const int& tutorials = meta_hooks_spy::Record().menuTutorials;
  auto* gift = Popup<DailyGiftPopup>(DailyGiftPopup::kName);
  ASSERT_NE(gift, nullptr);
  gift->Show();
  gift->Hide();
  EXPECT_EQ(tutorials, 1);
  gift->Show();
  gift->Hide();
  EXPECT_EQ(tutorials, 1) << "only the first close";
  auto* second = Popup<DailyGiftPopup>(DailyGiftPopup::kName);
  // The mark is stored before this popup is shown. Its own first close must then start nothing, so
  // the count stays at 1.
  PlayerPrefsUtil::SetCheckTutMain(1);
  second->Show();
  second->Hide();
  EXPECT_EQ(tutorials, 1) << "the tutorial was finished";
}

TEST_F(WheelAndEffectsTest, ASkeletonInACanvasIsDrawnAsItsSkinOrItsData) {
  auto* g = ui::CreateRect("preview", canvas, {100, 100})->AddComponent<SkeletonGraphic>();
  // With no skin set, the picture's name is the last part of the data's path. Setting a skin
  // further down makes the skin's name take over.
  TakeSkeleton(*g, "anim/skin_2");
  EXPECT_EQ(g->PictureName(), "skin_2");
  EXPECT_EQ(g->setupPoseCount(), 1);
  TakeSkeleton(*g, "anim/skin_preview");
  EXPECT_TRUE(g->SetSkin("Skin_4"));
  EXPECT_EQ(g->PictureName(), "Skin_4");
  EXPECT_FALSE(g->SetSkin("Skin_9")) << "no such skin: nothing changes";
  EXPECT_EQ(g->skin(), "Skin_4");
  // The starting animation is set before Initialize, which puts it on track 0. After that the
  // track's time moves with the world's frames, with no further call.
  g->startingAnimation = "idle";
  g->Initialize(true);
  ASSERT_NE(g->AnimationState()->GetCurrent(0), nullptr);
  World::Get().StepFrames(3, kDt);
  EXPECT_GT(g->AnimationState()->GetCurrent(0)->trackTime(), 0);
}

}  // namespace
