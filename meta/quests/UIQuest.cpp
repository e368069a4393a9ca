/*
 * Shows the daily, weekly and achievement quests as sorted rows under a milestone bar, and pays
 * out what the player claims. UIQuest::Initialized is the centre: it shows the selected tab, sorts
 * its quests, binds them to QuestRow objects and lets each row fill itself. A row's claim writes
 * to QuestManager first and then runs Initialized again, so the screen is redrawn from stored
 * state. Period resets are checked before the redraws made on creation, on show and at a day's
 * end. Bound rows point into QuestManager's vectors, so those must not be rebuilt or resized while
 * rows use them.
 */
#include "meta/quests/UIQuest.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameRes.h"
#include "meta/rewards/GlobalManager.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/PopupKit.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Points between chests: chest i opens at 25 * i, so the four run from 25 to 100, the same 100
// QuestMilestoneUI::Initialized divides by. The chest labels in RegisterTemplate repeat the 25 as
// a literal; change all of them together.
constexpr int kChestStep = 25;
constexpr float kFillTime = 0.25f;
constexpr size_t kRows = 8;

using popup_kit::Localized;

// Both passes must be stable: the second keeps the order the first made among rows it finds equal.
// Comparing flags with > puts true first. For A claimed, B unfinished and C claimable, the first
// pass gives B, C, A and the second C, B, A.
template <typename R>
void SortRows(std::vector<const R*>& rows) {
  // Claimable first, then the rest not yet claimed, then the claimed, each in designer order.
  std::stable_sort(rows.begin(), rows.end(), [](const R* a, const R* b) { return a->IsClaim() > b->IsClaim(); });
  std::stable_sort(rows.begin(), rows.end(), [](const R* a, const R* b) { return a->Claimable() > b->Claimable(); });
}

using popup_kit::SetShown;

}  // namespace

// ---------------------------------------------------------------- row

void QuestRow::Awake() {
  Ref<QuestRow> self(this);
  if (claimButton) links_ += claimButton->onClick.AddListener([self] { if (self) self->Claim(); });
}

// Draws the one quest the row is bound to and leaves an unbound row untouched. The widgets are
// tested for null because the pages differ: only weekly rows have rewardAmount and only
// achievement rows have an icon.
void QuestRow::Fill() {
  int require = 1, got = 0;
  bool claimed = false, complete = false, claimable = false;
  const std::vector<RewardItem>* items = nullptr;
  auto take = [&](const auto& r) {
    require = r.require;
    got = r.Progress();
    // IsClaim() is true while the reward is still open, so it is the reverse of this flag.
    claimed = !r.IsClaim();
    complete = r.Complete();
    claimable = r.Claimable();
  };
  if (daily) {
    take(*daily);
    items = &daily->rewardItem;
    if (milestonePoint) milestonePoint->setText(fmt::format("X{}", daily->milestonePoint));
  } else if (weekly) {
    take(*weekly);
    items = &weekly->rewardItem;
    if (milestonePoint) milestonePoint->setText(fmt::format("X{}", weekly->milestonePoint));
    if (rewardAmount) rewardAmount->setText(weekly->rewardItem.empty() ? "" : std::to_string(weekly->rewardItem[0].itemAmount));
  } else if (achievement) {
    take(*achievement);
    items = &achievement->giftData;
    if (icon && !achievement->iconAchievement.empty()) icon->setSprite(achievement->iconAchievement);
  } else {
    return;
  }
  if (description) description->setText(Localized(descriptionId, {std::to_string(require)}));
  if (listItem && items) listItem->Initialized(*items);
  // Progress can pass the requirement: 7 of 5 is drawn as 5, a full bar. A requirement of 0 leaves
  // the bar empty instead of dividing by zero.
  const int p = std::clamp(got, 0, require);
  if (progressBar) progressBar->setFillAmount(require > 0 ? static_cast<float>(p) / static_cast<float>(require) : 0);
  if (progress) progress->setText(complete ? Localized("Complete") : fmt::format("{}/{}", p, require));
  // The done mark needs both flags, while disableReward below follows the claim alone. A complete
  // row that is still unclaimed keeps its button, enabled.
  const bool done = complete && claimed;
  SetShown(claimButton, !done);
  SetShown(completeObj, done);
  if (claimButton && !done) {
    claimButton->setInteractable(claimable);
    if (auto* img = claimButton->GetComponent<Image>()) img->setSprite(buttonIcon[claimable ? 1 : 0]);
  }
  if (claimButtonAnimator && !done) claimButtonAnimator->SetBool("isClaimable", claimable);
  SetShown(disableReward, claimed);
}

void QuestRow::Claim() {
  // Every kind needs a claimable row: complete and not yet claimed.
  // The row pays the items it shows, once: the claim flag is stored before the credit.
  if (daily && daily->Claimable()) {
    daily->Claim();
    // A daily claim also moves two other counters, the daily quest for completing others and the
    // DailyQuest achievement. Both change before the redraw at the end, which therefore shows
    // them.
    QuestManager::AddDailyQuestProgress(DailyQuestType::CompleteOtherQuest, 1);
    QuestManager::AddAchievementProgress(AchievementType::DailyQuest, 1, true);
    GlobalManager::GrantItems(daily->rewardItem, "daily_quest", true);
  } else if (weekly && weekly->Claimable()) {
    weekly->Claim();
    QuestManager::AddWeeklyQuestProgress(WeeklyQuestType::CompleteOtherQuest, 1);
    GlobalManager::GrantItems(weekly->rewardItem, "weekly_quest", true);
  } else if (achievement && achievement->Claimable()) {
    achievement->Claim();
    GlobalManager::GrantItems(achievement->giftData, "achievement_quest", true);
  } else {
    return;
  }
  MenuHooks::Get().UpdateTopUI();
  AudioManager::Play("ClickSound");
  if (claimButtonAnimator) claimButtonAnimator->SetBool("isClaimable", false);
  SetShown(claimButton, false);
  SetShown(disableReward, true);
  SetShown(completeObj, true);
  // Keep this last: it sorts and binds again, so this row may hold a different quest when it
  // returns. True lets the milestone bar glide to its new points.
  if (popup) popup->Initialized(true);
}

// ---------------------------------------------------------------- milestones

int QuestMilestoneUI::Points() const {
  return isDailyQuest ? QuestManager::dailyMilestone() : QuestManager::weeklyMilestone();
}

// Wires each chest so that a click claims it and holding it down shows its preview until release.
// k is the chest number from 1 to 4 that the claim states use, captured by value so each handler
// keeps its own; the arrays are indexed by k - 1.
void QuestMilestoneUI::Start() {
  Ref<QuestMilestoneUI> self(this);
  for (int k = 1; k <= 4; ++k)
    if (Button* b = claimButton[static_cast<size_t>(k - 1)]) {
      links_ += b->onClick.AddListener([self, k] { if (self) self->ClickClaim(k); });
      auto* trigger = b->GetComponent<EventTrigger>();
      if (!trigger) trigger = b->gameObject()->AddComponent<EventTrigger>();
      links_ += trigger->EntryFor(EventTriggerType::PointerDown).callback.AddListener([self, k](PointerEventData&) {
        if (self) self->VisibleReward(k, true);
      });
      links_ += trigger->EntryFor(EventTriggerType::PointerUp).callback.AddListener([self, k](PointerEventData&) {
        if (self) self->VisibleReward(k, false);
      });
    }
}

void QuestMilestoneUI::Initialized(bool dailyQuest, bool isFillBar) {
  isDailyQuest = dailyQuest;
  SetShown(listItem, false);
  // Real division: 30 points fill 0.30 of the bar, and a full bar stays full.
  const float target = std::min(static_cast<float>(Points()) / 100.0f, 1.0f);
  // Ends a fill still running, which would otherwise go on writing over the new value.
  fill_.Kill();
  if (progressBar) {
    if (isFillBar) {
      Ref<Image> bar(progressBar);
      // Starts from the fill now on screen: a claim that takes 30 points to 55 moves the bar from
      // 0.30 to 0.55.
      fill_ = Tweens::To([bar] { return bar ? bar->fillAmount() : 0.0f; },
                         [bar](float v) {
                           if (bar) bar->setFillAmount(v);
                         },
                         target, kFillTime)
                  .SetUpdate(true);
    } else {
      progressBar->setFillAmount(target);
    }
  }
  SetChests();
}

// A chest is unreached, waiting or claimed, and an unreached one shows neither mark. At 60 points
// chests 1 and 2 are reached (25 and 50) and chest 3 is not (75). The animator runs only on a
// waiting chest.
void QuestMilestoneUI::SetChests() {
  const int points = Points();
  for (int i = 1; i <= 4; ++i) {
    const bool reached = kChestStep * i <= points;
    const bool open = isDailyQuest ? QuestManager::GetDailyMilestoneClaimState(i) : QuestManager::GetWeeklyMilestoneClaimState(i);
    SetShown(activeObjs[static_cast<size_t>(i - 1)], reached && open);
    SetShown(disableObjs[static_cast<size_t>(i - 1)], reached && !open);
    if (Animator* chest = imageChest[static_cast<size_t>(i - 1)]) chest->setEnabled(reached && open);
  }
}

// Tests the points and the claim state again, so a click on an unreached or already claimed chest
// pays nothing. Such a click still refreshes the tab marks and the chests.
void QuestMilestoneUI::ClickClaim(int index) {
  QuestManager* qm = QuestManager::Instance();
  const bool reached = kChestStep * index <= Points();
  const bool open =
      isDailyQuest ? QuestManager::GetDailyMilestoneClaimState(index) : QuestManager::GetWeeklyMilestoneClaimState(index);
  if (qm && reached && open) {
    const auto& gifts = isDailyQuest ? qm->dailyMilestoneGift : qm->weeklyMilestoneGift;
    if (index >= 1 && index <= static_cast<int>(gifts.size()))
      GlobalManager::GrantItems(gifts[static_cast<size_t>(index - 1)].rewardItem,
                                isDailyQuest ? "daily_quest" : "weekly_quest", false);
    if (isDailyQuest) QuestManager::SetDailyMilestoneClaimState(index);
    else QuestManager::SetWeeklyMilestoneClaimState(index);
    MenuHooks::Get().UpdateTopUI();
  }
  if (popup) popup->RefreshNotification();
  SetChests();
}

void QuestMilestoneUI::VisibleReward(int index, bool isVisible) {
  QuestManager* qm = QuestManager::Instance();
  if (!qm || !listItem) return;
  const bool reached = kChestStep * index <= Points();
  const bool open =
      isDailyQuest ? QuestManager::GetDailyMilestoneClaimState(index) : QuestManager::GetWeeklyMilestoneClaimState(index);
  // A waiting chest has no preview, because pressing it is the start of a claim.
  if (reached && open) return;
  const auto& gifts = isDailyQuest ? qm->dailyMilestoneGift : qm->weeklyMilestoneGift;
  if (index < 1 || index > static_cast<int>(gifts.size())) return;
  const std::vector<RewardItem>& items = gifts[static_cast<size_t>(index - 1)].rewardItem;
  FillPreview(items);
  SetShown(listItem, isVisible);
  auto* preview = listItem->GetComponent<RectTransform>();
  Button* chest = index <= 4 ? claimButton[static_cast<size_t>(index - 1)] : nullptr;
  if (!preview || !chest) return;
  Vec2 at = chest->GetComponent<RectTransform>()->anchoredPosition();
  // The preview grows to the right from its top-left corner, so at the last chest it is moved left
  // to end beside the chest instead of running off the bar.
  if (index == 4) at.x -= Chest4Shift(static_cast<int>(items.size()));
  preview->setAnchoredPosition(at);
}

// The preview's width for n items plus 10. With the template's grid, 2 items give 2 * 110 + 10 +
// 20 + 10 = 260, so a chest at x 380 puts the 250 wide preview from 120 to 370.
float QuestMilestoneUI::Chest4Shift(int n) const {
  auto* grid = listItem ? listItem->GetComponent<GridLayoutGroup>() : nullptr;
  if (!grid || n <= 0) return 0;
  return static_cast<float>(n) * grid->cellSize.x + static_cast<float>(n - 1) * grid->spacing.x +
         static_cast<float>(grid->padding.left + grid->padding.right) + 10;
}

// Sizes the panel to one row of cells: 3 items make it 3 * 110 + 2 * 10 + 20 = 370 wide and 110 +
// 20 = 130 high. The max keeps an empty list from subtracting a spacing. The caller must have
// checked listItem.
void QuestMilestoneUI::FillPreview(const std::vector<RewardItem>& items) {
  listItem->Initialized(items);
  if (auto* grid = listItem->GetComponent<GridLayoutGroup>()) {
    const auto n = static_cast<float>(items.size());
    listItem->GetComponent<RectTransform>()->setSizeDelta(
        {n * grid->cellSize.x + std::max(0.0f, n - 1) * grid->spacing.x + static_cast<float>(grid->padding.horizontal()),
         grid->cellSize.y + static_cast<float>(grid->padding.vertical())});
  }
}

// ---------------------------------------------------------------- popup

void UIQuest::onCreatePopup() {
  Ref<UIQuest> self(this);
  auto tab = [self](int state) {
    return [self, state] {
      if (!self) return;
      self->selectState = state;
      self->Initialized(false);
    };
  };
  if (dailyGiftButton) links_ += dailyGiftButton->onClick.AddListener(tab(0));
  if (weeklyGiftButton) links_ += weeklyGiftButton->onClick.AddListener(tab(1));
  if (achievementButton) links_ += achievementButton->onClick.AddListener(tab(2));
  if (milestoneUI) milestoneUI->popup = self;
  selectState = 0;
  // Resets come before the first draw, or the rows would show progress and claims of a period
  // already over.
  if (QuestManager* qm = QuestManager::Instance()) qm->CheckResets();
  Initialized(false);
}

void UIQuest::OnShowFinish() {
  BasePopup::OnShowFinish();
  if (selectState == -1) return;
  if (QuestManager* qm = QuestManager::Instance()) qm->CheckResets();
  Initialized(false);
}

// Finds a page's row component once and caches it. Indexes must be asked for in order from 0,
// since a new row is appended, not stored at i. A child without a QuestRow is cached as null too,
// which keeps later indexes matching their children.
QuestRow* UIQuest::RowAt(std::vector<QuestRow*>& rows, GameObject* page, size_t i) {
  if (i < rows.size()) return rows[i];
  if (!page || static_cast<int>(i) >= page->childCount()) return nullptr;
  auto* row = page->child(static_cast<int>(i))->GetComponent<QuestRow>();
  rows.push_back(row);
  return row;
}

// Redraws the whole popup for selectState: 0 daily, 1 weekly, 2 achievements. isFill only decides
// whether the milestone bar glides or jumps. Without a QuestManager the tabs still switch, but the
// rows keep their old content.
void UIQuest::Initialized(bool isFill) {
  SetShown(dailyQuest, selectState == 0);
  SetShown(weeklyQuest, selectState == 1);
  SetShown(achievement, selectState == 2);
  for (auto [b, s] : {std::pair{dailyGiftButton, 0}, {weeklyGiftButton, 1}, {achievementButton, 2}})
    if (auto* img = b ? b->GetComponent<Image>() : nullptr) {
      img->setSprite(buttonIcon[s == selectState ? 0 : 1]);
      img->setColor(s == selectState ? Color{1, 0.7f, 0.2f, 1} : Color{1, 1, 1, 1});
    }
  SetShown(milestoneUI, selectState != 2);
  QuestManager* qm = QuestManager::Instance();
  if (!qm) return;
  Ref<UIQuest> self(this);
  // Walks all the row objects of a page, not just the needed ones, so that rows beyond count are
  // hidden when there are fewer quests than rows. bind must set the quest before Fill reads it.
  auto place = [&](std::vector<QuestRow*>& rows, GameObject* page, size_t count, auto bind) {
    for (size_t i = 0; page && static_cast<int>(i) < page->childCount(); ++i) {
      QuestRow* row = RowAt(rows, page, i);
      if (!row) continue;
      row->gameObject()->SetActive(i < count);
      if (i >= count) continue;
      // All three are cleared because Fill and Claim take the first one set; a leftover daily
      // pointer would win over a newly bound weekly one.
      row->daily = nullptr;
      row->weekly = nullptr;
      row->achievement = nullptr;
      row->popup = self;
      bind(*row, i);
      row->Fill();
    }
  };
  if (selectState == 0) {
    std::vector<const DailyQuestData*> rows;
    for (const auto& q : qm->dailyQuestData) rows.push_back(&q);
    SortRows(rows);
    // A page has 8 rows, so with 10 quests the last two in sorted order are left out; claimed
    // quests are the first to go.
    place(allDailyQuestObjs, dailyQuest, std::min(rows.size(), kRows), [&](QuestRow& r, size_t i) {
      r.daily = rows[i];
      r.descriptionId = rows[i]->descriptionId;
    });
    if (milestoneUI) milestoneUI->Initialized(true, isFill);
  } else if (selectState == 1) {
    std::vector<const WeeklyQuestData*> rows;
    for (const auto& q : qm->weeklyQuestData) rows.push_back(&q);
    SortRows(rows);
    place(allWeeklyQuestObjs, weeklyQuest, std::min(rows.size(), kRows), [&](QuestRow& r, size_t i) {
      r.weekly = rows[i];
      r.descriptionId = rows[i]->descriptionId;
    });
    if (milestoneUI) milestoneUI->Initialized(false, isFill);
  } else {
    std::vector<const AchievementData*> rows;
    std::vector<std::string> ids;
    // Takes each group's levels up to and including the first one not both complete and claimed.
    // With levels 1 and 2 claimed and 3 in progress, the group adds 1, 2 and 3, and level 4 stays
    // hidden until 3 is claimed.
    for (const auto& g : qm->achievementDataGroup)
      for (const auto& a : g.achievementData) {
        rows.push_back(&a);
        if (!(a.Complete() && !a.IsClaim())) break;
      }
    SortRows(rows);
    place(allAchievementObjs, achievement, std::min(rows.size(), kRows), [&](QuestRow& r, size_t i) {
      r.achievement = rows[i];
      for (const auto& g : qm->achievementDataGroup)
        if (g.questType == rows[i]->questType) r.descriptionId = g.descriptionId;
    });
  }
  RefreshNotification();
  // Makes the next Update rewrite the countdown even within the same second, since a tab switch
  // changes which period it shows.
  lastSecond_ = -1;
}

void UIQuest::RefreshNotification() {
  QuestManager* qm = QuestManager::Instance();
  SetShown(dailyNotification, qm && qm->HasDailyQuestActive());
  SetShown(weeklyNotification, qm && qm->HasWeeklyQuestActive());
  SetShown(achievementNotification, qm && qm->HasAchievementActive());
}

// Achievements never reset, so they get no text. A weekly wait of a day or more is given as days,
// hours and minutes: 200000 seconds is 2 days and 27200 seconds, shown as 02:07:33. Shorter waits
// and the daily tab use hours, minutes and seconds: 5025 becomes 01:23:45.
std::string UIQuest::ResetText(int64_t now) const {
  if (selectState == 2) return "";
  int64_t span = selectState == 1 ? QuestManager::SecondsToWeeklyReset(now) : QuestManager::SecondsToDailyReset(now);
  const int64_t days = span / 86400;
  std::string clock;
  if (selectState == 1 && days >= 1) {
    span -= days * 86400;
    clock = fmt::format("{:02d}:{:02d}:{:02d}", days, span / 3600, (span % 3600) / 60);
  } else {
    clock = fmt::format("{:02d}:{:02d}:{:02d}", span / 3600, (span % 3600) / 60, span % 60);
  }
  return Localized("Reset_in_x", {clock});
}

// Does its work once per second, not per frame. Weeks and months also end at the end of a UTC day,
// so a changed day number is enough to notice them all; CheckResets decides which resets are due.
void UIQuest::Update() {
  const auto now = static_cast<int64_t>(Time::UnixSeconds());
  if (now == lastSecond_) return;
  // A day or a week ended while the popup is open: reset, then show the new period.
  const bool boundary = lastDay_ >= 0 && now / 86400 != lastDay_;
  lastSecond_ = now;
  lastDay_ = now / 86400;
  if (boundary) {
    if (QuestManager* qm = QuestManager::Instance()) qm->CheckResets();
    Initialized(false);
    // Initialized has just set this to -1; restoring it avoids a second pass within the same
    // second.
    lastSecond_ = now;
  }
  if (resetTime) resetTime->setText(ResetText(now));
}

void UIQuest::RegisterTemplate() {
  reward_cells::RegisterTemplates();
  popup_kit::Register(kName, [](GameObject& root) {
    auto* popup = root.AddComponent<UIQuest>();
    popup->isCache = true;
    GameObject* panel = popup_kit::Panel(root, "Quests", {1000, 1700});
    popup->dailyGiftButton = popup_kit::Button(panel, "dailyGiftButton", "Daily", {-320, 680}, {300, 100}, "btn_tab");
    popup->weeklyGiftButton = popup_kit::Button(panel, "weeklyGiftButton", "Weekly", {0, 680}, {300, 100}, "btn_tab");
    popup->achievementButton = popup_kit::Button(panel, "achievementButton", "Achievements", {320, 680}, {300, 100}, "btn_tab");
    popup->dailyNotification = popup_kit::Label(popup->dailyGiftButton->gameObject(), "dailyNotification", "!", {130, 40}, 40, {40, 40})->gameObject();
    popup->weeklyNotification = popup_kit::Label(popup->weeklyGiftButton->gameObject(), "weeklyNotification", "!", {130, 40}, 40, {40, 40})->gameObject();
    popup->achievementNotification = popup_kit::Label(popup->achievementButton->gameObject(), "achievementNotification", "!", {130, 40}, 40, {40, 40})->gameObject();
    popup->resetTime = popup_kit::Label(panel, "resetTime", "", {0, 600}, 36, {700, 50});
    // The milestone bar.
    GameObject* bar = popup_kit::Box(panel, "milestoneUI", {0, 470}, {940, 160});
    auto* ms = bar->AddComponent<QuestMilestoneUI>();
    Image* fill = popup_kit::Bar(bar, "progressBar", {0, 40}, {760, 30});
    ms->progressBar = fill;
    for (size_t i = 0; i < 4; ++i) {
      // Chests stand at x -190, 0, 190 and 380 along a bar that runs from -380 to 380, so each
      // sits where the fill arrives at its 25, 50, 75 or 100 points.
      const float x = -380.0f + 190.0f * static_cast<float>(i + 1);
      Button* chest = popup_kit::Button(bar, fmt::format("chest{}", i + 1), fmt::format("{}", 25 * (i + 1)), {x, -30}, {120, 90}, "chest");
      ms->claimButton[i] = chest;
      ms->imageChest[i] = chest->gameObject()->AddComponent<Animator>();
      ms->activeObjs[i] = popup_kit::Label(chest->gameObject(), "activeObj", "!", {45, 35}, 34, {30, 30})->gameObject();
      ms->disableObjs[i] = popup_kit::Label(chest->gameObject(), "disableObj", "ok", {0, -50}, 26, {80, 30})->gameObject();
      ms->activeObjs[i]->SetActive(false);
      ms->disableObjs[i]->SetActive(false);
    }
    // The chest preview hangs below the chests, from its top-left corner.
    Image* preview = CreateImage("listItem", bar, {130, 130}, "panel_row", {0.05f, 0.05f, 0.1f, 0.95f});
    // The preview opens over the pressed chest and must not take the pointer events that chest is
    // waiting for.
    preview->raycastTarget = false;
    auto* prt = preview->GetComponent<RectTransform>();
    prt->setPivot({0, 1});
    auto* grid = preview->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {110, 110};
    grid->spacing = {10, 10};
    grid->padding = {10, 10, 10, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    ms->listItem = UIListItem::On(preview->gameObject());
    ms->listItem->gameObject()->SetActive(false);
    popup->milestoneUI = ms;
    auto page = [&](const char* name, bool weekly, bool achievements) {
      GameObject* p = CreateRect(name, panel, {940, 1200});
      popup_kit::Place(p, {0, -240});
      for (size_t i = 0; i < kRows; ++i) {
        // Eight rows of 140 at a pitch of 150 run from y 530 down to -520, which just fits the
        // page's height of 1200; more rows or taller ones need a new layout.
        GameObject* rowGo = popup_kit::Box(p, fmt::format("quest{}", i), {0, 530.0f - 150.0f * static_cast<float>(i)}, {920, 140});
        auto* row = rowGo->AddComponent<QuestRow>();
        // One line of the longest task ("Complete 5 other quests") beside the rewards.
        row->description = popup_kit::Label(rowGo, "description", "", {-230, 30}, 28, {440, 50});
        row->listItem = UIListItem::Build(rowGo, "listItem", {70, 0}, {240, 120});
        GameObject* bg = popup_kit::Box(rowGo, "progressBg", {-230, -35}, {440, 26}, {0, 0, 0, 0.5f});
        row->progressBar = popup_kit::Bar(bg, "progressBar", {0, 0}, {440, 26});
        row->progress = popup_kit::Label(bg, "progress", "", {0, 0}, 24, {440, 26});
        row->milestonePoint = popup_kit::Label(rowGo, "milestonePoint", "", {170, 0}, 30, {120, 50});
        if (weekly) row->rewardAmount = popup_kit::Label(rowGo, "rewardAmount", "", {170, -40}, 26, {120, 36});
        if (achievements) {
          row->icon = CreateImage("icon", rowGo, {100, 100}, "icon_gift");
          row->icon->raycastTarget = false;
          popup_kit::Place(row->icon->gameObject(), {170, 0});
        }
        row->claimButton = popup_kit::Button(rowGo, "claimButton", "Claim", {345, 0}, {200, 100});
        row->claimButtonAnimator = row->claimButton->gameObject()->AddComponent<Animator>();
        row->completeObj = popup_kit::Label(rowGo, "completeObj", "Done", {350, 0}, 34, {180, 100})->gameObject();
        row->disableReward = popup_kit::Box(rowGo, "disableReward", {5, 0}, {120, 120}, {0, 0, 0, 0.5f});
      }
      return p;
    };
    popup->dailyQuest = page("dailyQuest", false, false);
    popup->weeklyQuest = page("weeklyQuest", true, false);
    popup->achievement = page("achievement", false, true);
    // The bar draws over the pages, so a chest's preview hangs over the rows.
    bar->transform().SetAsLastSibling();
    popup->links_ += popup_kit::Button(panel, "closeBtn", "X", {440, 800}, {100, 100}, "btn_close")
                         ->onClick.AddListener([self = Ref<UIQuest>(popup)] {
          AudioManager::Play("ClickSound");
          if (self) self->Hide();
        });
  });
}
