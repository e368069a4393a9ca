/*
 * Runs a gift calendar whose days are claimed in order, either for free or, after a rewarded ad,
 * with the gem and ticket amounts doubled. Progress lives in PlayerPrefsUtil: the number of the
 * next day to claim, the date of the last claim and a flag that a new day has begun. Check
 * compares the dates and sets the flag, and the buttons and both claim paths depend on its answer.
 * A claim first fills gemGift and ticketGift through TakeAmounts, then Grant pays them, moves the
 * calendar on and opens the receive panel. RegisterTemplate builds the widgets that the other
 * methods fill.
 */
#include "meta/rewards/DailyGiftPopup.h"

#include <fmt/format.h>

#include "engine/core/calendar.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/UIExtensions.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/data/SkinTables.h"
#include "foundation/framework/UIAnimation.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/PopupKit.h"
#include "meta/rewards/SkeletonGraphic.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/TrackingData.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The stored day is the next one to claim, so claiming day 7 leaves 8 and CanClaim refuses from
// there on.
constexpr int kAllClaimed = 8;

// The skeleton asset of the shop's preview of a skin; "" before the match scene filled
// the tables.
std::string ShopSkeleton(ESkinType skin) {
  // The cast to size_t turns a negative enum value into a huge index, so the one bounds test
  // covers both ends.
  const ListSkin& shop = SkinTables::Get().listSkinShop;
  const auto i = static_cast<size_t>(skin);
  return i < shop.listSkin.size() ? shop.listSkin[i] : "";
}

std::string SkinName(ESkinType s) {
  const auto i = static_cast<size_t>(s);
  return i < enum_names::kSkinType.size() ? std::string(enum_names::kSkinType[i]) : "";
}

// The skin's picture in the menu's skin list.
std::string SkinSprite(ESkinType s) {
  if (const auto& so = DataManager::Assets().skinDataSO)
    for (const Skin& row : so->listSkin)
      if (row._skinType == s) return row._sprite;
  return "";
}

// Days since the epoch of a stored date, or none when the text is not one.
std::optional<int> DayNumber(const std::string& text) {
  // The local date is converted as if it were UTC midnight, so two dates differ by whole days
  // whatever the time zone or daylight saving. 3 January 1970 gives 172800 / 86400 = 2.
  const auto date = engine::calendar::Parse(text, DailyGiftPopup::kDateFormat, engine::calendar::Digits::UpToWidth);
  if (!date) return std::nullopt;
  return static_cast<int>(engine::calendar::FromUtc(*date) / 86400);
}

}  // namespace

// ---------------------------------------------------------------- day cell

void DailyItem::Init(int day, const DailyGift& row) {
  // The amount labels run parallel to the day's entries: label j belongs to entry j, and the
  // shorter of the two lists ends the loop.
  if (txtDay) UIExtensions::SetText(txtDay, "daily_day", StateCapText::None, FormatText::F_String, {std::to_string(day)});
  for (size_t j = 0; j < row.dailyGiftData.size() && j < txtReward.size(); ++j) {
    const DailyGiftData& g = row.dailyGiftData[j];
    if (!txtReward[j]) continue;
    // A skin has no amount: its picture replaces the icon in the label's group and the label is
    // hidden. Other gifts keep their icon and show, for example, "X50".
    if (g.resType == RES_type::SKIN) {
      if (GameObject* parent = txtReward[j]->gameObject()->parent())
        if (auto* img = parent->GetComponentInChildren<Image>(true)) img->setSprite(SkinSprite(g.skinType));
      txtReward[j]->gameObject()->SetActive(false);
    } else {
      txtReward[j]->setText(fmt::format("X{}", g.rewardValue));
    }
  }
}

// Exactly one of the two overlays is on after a call, so false means "claimed", not "nothing to
// show". Days still to come must not be passed here; they keep the template's state, with both
// overlays off.
void DailyItem::ActiveClaim(bool isClaim) {
  if (objActive) objActive->SetActive(isClaim);
  if (objClaimed) objClaimed->SetActive(!isClaim);
}

// ---------------------------------------------------------------- the calendar

std::string DailyGiftPopup::Today() {
  return engine::calendar::Format(engine::calendar::Local(static_cast<int64_t>(Time::UnixSeconds())), kDateFormat);
}

// Returns 1 when a new day may be claimed and 0 when the last claim still counts. It also writes:
// it can raise the IsOverDay flag or correct the stored date, so calling it is more than a query.
// Despite the name, Yesterday holds the date of the last claim, as written by Grant.
int DailyGiftPopup::Check() {
  const std::string last = PlayerPrefsUtil::Yesterday();
  if (last.empty()) return 1;
  const std::optional<int> lastDay = DayNumber(last);
  if (!lastDay) {
    // A date written in another form (an older culture's) must not lock the calendar.
    Log::Warning("daily gift: the stored day \"{}\" is not a date; today counts as a new day", Log::Prefix(last));
    PlayerPrefsUtil::SetIsOverDay(1);
    return 1;
  }
  // Dereferenced without a test because Today writes the text in the same kDateFormat that
  // DayNumber parses.
  const int today = *DayNumber(Today());
  if (*lastDay < today) {
    PlayerPrefsUtil::SetIsOverDay(1);
    return 1;
  }
  // With today as day 8, a stored 9 is left alone and the next claim opens on day 10. A stored 10
  // is rewritten to 8, so the next claim opens on day 9.
  if (*lastDay > today + 1) {
    // Days after today: the clock was set ahead and back. That claim counts as
    // today's, and tomorrow is new again, instead of waiting for that date. (A day
    // ahead is waited out: that claim may well have been today's, in another zone.)
    Log::Warning("daily gift: the stored day {} is after today {}; the clock was changed, today counts as claimed",
                 last, Today());
    PlayerPrefsUtil::SetYesterday(Today());
  }
  return 0;
}

// Check stands first so that its writes happen even when the calendar is finished.
bool DailyGiftPopup::CanClaim() { return Check() == 1 && PlayerPrefsUtil::currentDayGift() < kAllClaimed; }

// The gifts of the day to claim next. Days count from 1 and the table from 0, so day 3 reads index
// 2. Null without a table or when the day lies outside it, which callers must test.
const DailyGift* DailyGiftPopup::Row() const {
  const auto& table = DataManager::Assets().dailyGiftDataSO;
  const int day = PlayerPrefsUtil::currentDayGift();
  if (!table || day < 1 || day > static_cast<int>(table->dailyGift.size())) return nullptr;
  return &table->dailyGift[static_cast<size_t>(day - 1)];
}

void DailyGiftPopup::onCreatePopup() {
  isFirstShow = true;
  if (const auto& table = DataManager::Assets().dailyGiftDataSO)
    for (size_t i = 0; i < daysBtn.size() && i < table->dailyGift.size(); ++i)
      daysBtn[i]->Init(static_cast<int>(i) + 1, table->dailyGift[i]);
  // The listeners hold a Ref and test it before use, so a click that arrives after the popup is
  // gone does nothing.
  Ref<DailyGiftPopup> self(this);
  for (Button* b : closeBtn)
    links_ += b->onClick.AddListener([self] {
      if (!self) return;
      self->OnCloseClick();
      AudioManager::Play("ClickSound");
    });
  if (okBtn) links_ += okBtn->onClick.AddListener([self] { if (self) self->HideReceive(); });
  if (claimBtn) links_ += claimBtn->onClick.AddListener([self] { if (self) self->ClaimFree(); });
  if (adsClaimBtn) links_ += adsClaimBtn->onClick.AddListener([self] { if (self) self->ClaimByAd(); });
}

void DailyGiftPopup::onShowPopup() {
  if (receivePopup) receivePopup->SetActive(false);
  UIAnimation::ScaleAnim(transform());
  // Called for its effect: it brings IsOverDay up to date before the loop below reads it.
  Check();
  const int day = PlayerPrefsUtil::currentDayGift();
  // With day 3 next, cells 1 and 2 are marked claimed and cell 3 is highlighted if a new day has
  // begun. Later cells are left as they are.
  for (int i = 0; i < static_cast<int>(daysBtn.size()); ++i) {
    if (i + 1 < day) daysBtn[static_cast<size_t>(i)]->ActiveClaim(false);
    else if (i + 1 == day && PlayerPrefsUtil::IsOverDay() == 1) daysBtn[static_cast<size_t>(i)]->ActiveClaim(true);
  }
  SetClaimButtons();
  gemGift = ticketGift = 0;
}

void DailyGiftPopup::onHidePopup() {
  MenuHooks::Get().RefreshNotify();
  // isFirstShow is set on creation and cleared below, so the menu tutorial can start from the
  // first hide but not from later ones.
  if (isFirstShow && PlayerPrefsUtil::CheckTutMain() == 0) MenuHooks::Get().StartMenuTutorial();
  isFirstShow = false;
}

void DailyGiftPopup::SetClaimButtons() {
  const bool can = CanClaim();
  if (claimBtn) claimBtn->setInteractable(can);
  if (adsClaimBtn) adsClaimBtn->setInteractable(can);
}

// Reads the row of the current day, so it must run before Grant moves the day on. A row with 50
// gems and factor 2 gives gemGift 100. Skins are not amounts; Grant takes them from the row
// itself.
void DailyGiftPopup::TakeAmounts(int factor) {
  gemGift = ticketGift = 0;
  if (const DailyGift* row = Row())
    for (const DailyGiftData& g : row->dailyGiftData) {
      if (g.resType == RES_type::TICKET) ticketGift = factor * g.rewardValue;
      if (g.resType == RES_type::GEM) gemGift = factor * g.rewardValue;
    }
}

void DailyGiftPopup::ClaimFree() {
  if (!CanClaim()) return;
  AudioManager::Play("ui_receive");
  TrackingData::LogEvent(TrackingData::UIHome::DailyGiftClaimed, EventParams{{TrackingData::Params::Status, "free"}});
  TakeAmounts(1);
  Grant();
  // Grant has stored today's date, so Check now answers 0 and both buttons go off.
  SetClaimButtons();
}

void DailyGiftPopup::ClaimByAd() {
  if (!CanClaim()) return;
  // Both off while the ad runs: a second tap or a late answer must not pay twice.
  if (claimBtn) claimBtn->setInteractable(false);
  if (adsClaimBtn) adsClaimBtn->setInteractable(false);
  Ref<DailyGiftPopup> self(this);
  AdsManager::ShowRewarded("daily_gift", [self](AdShowStatus status, bool earned) {
    // Both a completed show and an earned reward are required. Otherwise nothing is paid, and the
    // buttons come back if the day is still claimable.
    if (status != AdShowStatus::ShowOk || !earned) {
      MenuHooks::Get().AdFailed(status, true);
      if (self) self->SetClaimButtons();
      return;
    }
    // Asked again because the state may have changed while the ad ran; a day claimed meanwhile is
    // not paid a second time.
    if (!CanClaim()) return;
    if (!self) return;
    self->TakeAmounts(2);
    self->Grant();
    self->SetClaimButtons();
    TrackingData::LogEvent(TrackingData::UIHome::DailyGiftClaimed, EventParams{{TrackingData::Params::Status, "ads"}});
  });
}

// Pays what TakeAmounts left in gemGift and ticketGift, plus the row's skin, then records the
// claim. It does not check the right to claim; its callers do that with CanClaim.
void DailyGiftPopup::Grant() {
  // Kept in a local because the cell marking and the advance below both need the day being
  // claimed.
  const int day = PlayerPrefsUtil::currentDayGift();
  if (gemGift > 0) GameRes::AddRes(RES_type::GEM, gemGift, "gem_dailygift");
  if (ticketGift > 0) GameRes::AddRes(RES_type::TICKET, ticketGift, "ticket_dailygift");
  std::string skin;
  if (const DailyGift* row = Row())
    for (const DailyGiftData& g : row->dailyGiftData)
      if (g.resType == RES_type::SKIN) {
        GameData::SetCurrentSkinUnlockState(g.skinType, true);
        skin = SkinName(g.skinType);
        if (itemRewards.size() > 2 && itemRewards[2])
          if (auto* preview = itemRewards[2]->GetComponentInChildren<::SkeletonGraphic>(true))
            TakeSkeleton(*preview, ShopSkeleton(g.skinType));
        // The panel has a single skin cell, so the first skin in the row ends the search.
        break;
      }
  auto cell = [this](size_t i, const std::string& text) {
    if (i < itemRewards.size() && itemRewards[i]) itemRewards[i]->Init(text);
  };
  // The cell order, gems, tickets, skin, matches the order in which RegisterTemplate builds
  // itemRewards. All three are refilled so that no text from an earlier claim remains.
  cell(0, gemGift > 0 ? std::to_string(gemGift) : "");
  cell(1, ticketGift > 0 ? std::to_string(ticketGift) : "");
  cell(2, skin);
  if (day >= 1 && day <= static_cast<int>(daysBtn.size())) daysBtn[static_cast<size_t>(day - 1)]->ActiveClaim(false);
  // These three writes close the day and belong together: the next day becomes current, Check
  // answers 0 until the date changes, and the next showing does not highlight the new day early.
  // They come after Row has been read, since Row follows the stored day.
  PlayerPrefsUtil::SetCurrentDayGift(day + 1);
  PlayerPrefsUtil::SetYesterday(Today());
  PlayerPrefsUtil::SetIsOverDay(0);
  if (receivePopup) {
    // Scales the panel's first child, the box, so the full-screen shade behind it does not shrink
    // with it.
    if (receivePopup->childCount() > 0) UIAnimation::ScaleAnim(receivePopup->child(0)->transform());
    receivePopup->SetActive(true);
  }
}

void DailyGiftPopup::HideReceive() {
  AudioManager::Play("ui_confirm");
  if (receivePopup) receivePopup->SetActive(false);
  MenuHooks::Get().UpdateTopUI();
  // Grant has already moved the day on, so the cases are one ahead of the day claimed: 4 follows
  // day 3, which plays no effect, and 8 follows day 7, which plays both.
  switch (PlayerPrefsUtil::currentDayGift()) {
    case 4: break;
    case 7: MenuHooks::Get().PlayFx(2); break;
    case 8: MenuHooks::Get().PlayFx(1); MenuHooks::Get().PlayFx(2); break;
    default: MenuHooks::Get().PlayFx(1); break;
  }
}

void DailyGiftPopup::RegisterTemplate() {
  popup_kit::Register(kName, [](GameObject& root) {
    auto* popup = root.AddComponent<DailyGiftPopup>();
    popup->isCache = true;
    const auto& table = DataManager::Assets().dailyGiftDataSO;
    GameObject* panel = popup_kit::Panel(root, "Daily gift", {980, 1300});
    for (int i = 0; i < kDays; ++i) {
      // The first six days form two rows of three: i = 4 lands at x = 0, y = 80. The seventh gets
      // a wide cell of its own below them.
      const float x = i < 6 ? -310.0f + 310.0f * static_cast<float>(i % 3) : 0.0f;
      const float y = i < 6 ? 380.0f - 300.0f * static_cast<float>(i / 3) : -220.0f;
      GameObject* cell = popup_kit::Box(panel, fmt::format("day{}", i + 1), {x, y}, {i < 6 ? 290.0f : 900.0f, 280});
      auto* item = cell->AddComponent<DailyItem>();
      item->txtDay = popup_kit::Label(cell, "txtDay", "", {0, 100}, 36, {280, 50});
      // One group per entry of the day: its picture over its amount.
      const std::vector<DailyGiftData>* entries =
          table && static_cast<size_t>(i) < table->dailyGift.size() ? &table->dailyGift[static_cast<size_t>(i)].dailyGiftData
                                                                    : nullptr;
      // A day without a table row still gets one group, shown with the gem icon.
      const size_t n = entries && !entries->empty() ? entries->size() : 1;
      for (size_t j = 0; j < n; ++j) {
        // Centres the groups 140 apart: one sits at 0, two at -70 and 70, three at -140, 0 and
        // 140.
        const float x = (static_cast<float>(j) - static_cast<float>(n - 1) / 2) * 140.0f;
        GameObject* reward = CreateRect(fmt::format("reward{}", j), cell, {130, 170});
        popup_kit::Place(reward, {x, -20});
        CreateImage("icon", reward, {100, 100}, entries ? popup_kit::IconOf((*entries)[j].resType) : "icon_gem")->raycastTarget = false;
        popup_kit::Place(reward->child(0), {0, 15});
        // Pushed in entry order, which Init relies on to match labels with gifts.
        item->txtReward.push_back(popup_kit::Label(reward, fmt::format("txtReward{}", j), "", {0, -70}, 34, {130, 50}));
      }
      item->objActive = popup_kit::Box(cell, "objActive", {0, 0}, {i < 6 ? 290.0f : 900.0f, 280}, {1, 0.9f, 0.3f, 0.25f});
      item->objActive->SetActive(false);
      // A claimed day is dimmed under its mark, its gifts still readable.
      item->objClaimed = popup_kit::Box(cell, "objClaimed", {0, 0}, {i < 6 ? 290.0f : 900.0f, 280}, {0, 0, 0, 0.55f});
      // The mark takes the day's title band, clear of the gift's picture.
      GameObject* band = popup_kit::Box(item->objClaimed, "markBand", {0, 100}, {280, 56}, {0.1f, 0.3f, 0.15f, 1});
      popup_kit::Label(band, "mark", "Claimed", {0, 0}, 36, {270, 50})->setColor({0.6f, 1, 0.6f, 1});
      item->objClaimed->SetActive(false);
      popup->daysBtn.push_back(item);
    }
    popup->claimBtn = popup_kit::Button(panel, "claimBtn", "Claim", {-220, -500});
    popup->adsClaimBtn = popup_kit::Button(panel, "adsClaimBtn", "Claim x2 (ad)", {220, -500}, {360, 110}, "btn_blue");
    popup->closeBtn.push_back(popup_kit::Button(panel, "closeBtn", "X", {420, 580}, {110, 110}, "btn_close"));
    // Added to the root after the main panel, so it is drawn over it, and stretched to cover the
    // whole popup.
    Image* shade = CreateImage("receivePopup", &root, {0, 0}, "", {0, 0, 0, 0.6f});
    shade->GetComponent<RectTransform>()->Stretch();
    GameObject* receive = shade->gameObject();
    GameObject* box = popup_kit::Box(receive, "receivePanel", {0, 0}, {800, 600}, {0.2f, 0.22f, 0.32f, 1});
    popup_kit::Label(box, "Title", "You got", {0, 200}, 56);
    const char* names[] = {"gemReward", "ticketReward", "skinReward"};
    const char* icons[] = {"icon_gem", "icon_ticket", "skin_default"};
    for (int i = 0; i < 3; ++i)
      popup->itemRewards.push_back(
          ItemReward::Build(box, names[i], icons[i], {-250.0f + 250.0f * static_cast<float>(i), 10}));
    // The skin's cell shows the skin's skeleton in place of an icon.
    ItemReward* skinCell = popup->itemRewards[2];
    // The icon gives way to a skeleton component placed under the same cell, where Grant finds it
    // by searching the cell's children.
    skinCell->imgReward->gameObject()->SetActive(false);
    GameObject* preview = CreateRect("skinPreview", skinCell->gameObject(), {120, 120});
    popup_kit::Place(preview, {0, 24});
    preview->AddComponent<::SkeletonGraphic>();
    popup->okBtn = popup_kit::Button(box, "okBtn", "OK", {0, -200});
    // Stays hidden until Grant opens it.
    receive->SetActive(false);
    popup->receivePopup = receive;
  });
}
