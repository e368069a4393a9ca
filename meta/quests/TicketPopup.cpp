/*
 * Sells tickets for gems, pays tickets for finished missions, and gives energy or gems for a
 * rewarded ad. RegisterTemplate builds the widgets and sets their prices and amounts;
 * TicketPopup::onCreatePopup then connects the buttons, whose updateUITicket event leads back to
 * UpdateTicketUI. The parts meet in shared stored state: balances in GameRes and mission progress
 * in GameData. Gems spent here move the UseGem mission and ads watched here move WatchAds, and the
 * claim buttons turn that progress into tickets. Ad rewards are credited inside the ad's callback,
 * after Paid has accepted the result.
 */
#include "meta/quests/TicketPopup.h"

#include <fmt/format.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/ButtonLook.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/UIAnimation.h"
#include "meta/quests/EarnEnergyPopup.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/PopupKit.h"
#include "meta/shop/NotEnoughGemPopup.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/TrackingData.h"

using namespace engine;
using namespace engine::ui;

namespace {
constexpr int kTicketFx = 2, kGemFx = 1, kEnergyFx = 0;

std::string ResName(RES_type t) { return std::string(enum_names::kResType[static_cast<size_t>(t)]); }

// Accepts a result only when the ad was shown and its reward earned. Anything else is reported to
// AdFailed from here, even ShowOk with earned false, so callers ask once per result and just
// return on false.
bool Paid(AdShowStatus status, bool earned) {
  if (status == AdShowStatus::ShowOk && earned) return true;
  MenuHooks::Get().AdFailed(status, false);
  return false;
}
}  // namespace

void earning::CountAdWatched() { GameData::AddMissionProgress(EMission::WatchAds, 1); }

// ---------------------------------------------------------------- ticket buttons

void ClaimButton::OnClick() {
  ButtonBase::OnClick();
  Claim();
}

// Zeroing TicketNum starts the next purchase's panel from nothing: if 10 stayed here, a later pack
// of 30 would read 40.
void ClaimButton::Claim() {
  // The tickets were credited at the purchase; this collects the panel.
  TicketNum = 0;
  MenuHooks::Get().PlayFx(kTicketFx);
  MenuHooks::Get().UpdateTopUI();
  if (receivePanel) receivePanel->SetActive(false);
}

// Writes the labels from ticketNumber and price, so both must be set first. RegisterTemplate fills
// them while building, and TicketPopup::onCreatePopup calls this afterwards.
void BuyTicketButton::Initialize() {
  ButtonBase::Initialize();
  if (ticketText) ticketText->setText(fmt::format("x{}", ticketNumber));
  if (priceText) priceText->setText(std::to_string(price));
}

void BuyTicketButton::OnClick() {
  ButtonBase::OnClick();
  BuyTicket();
}

void BuyTicketButton::BuyTicket() {
  // Leaves before anything is counted, charged or credited when the gems fall short of the price.
  if (NotEnoughGemPopup::ShowIfShort(notEnoughGemPopup, price)) return;
  // The gems spent are progress for the UseGem mission: a pack priced 30 adds 30. Raise must come
  // later, because its listener redraws that progress.
  GameData::AddMissionProgress(EMission::UseGem, price);
  GameRes::AddRes(RES_type::GEM, -price, "gem_buy_ticket");
  GameRes::AddRes(RES_type::TICKET, ticketNumber, "buy_ticket");
  updateUITicket.Raise();
  if (receivePanel) receivePanel->SetActive(true);
  UIAnimation::ScaleAnim(transform());
  // A second purchase before the claim adds to what the panel shows.
  if (claimBtn) claimBtn->TicketNum += ticketNumber;
  // Two packs of 10 bought before one claim read 20 here. Without a claim button there is no
  // running total, so the panel shows this pack alone.
  if (receiveTicketText) receiveTicketText->setText(std::to_string(claimBtn ? claimBtn->TicketNum : ticketNumber));
  MenuHooks::Get().UpdateTopUI();
}

// The button is enabled from exactly the requirement upwards, the same test ClaimTicket makes, so
// keep the two in step. Progress is written uncapped: 45 against a requirement of 30 reads 45/30.
void ClaimTicketButton::CheckState() {
  if (auto* b = GetComponent<Button>())
    b->setInteractable(GameData::GetMissionProgress(mission) >= GameData::GetMissionRequirement(mission));
  if (progressText)
    progressText->setText(fmt::format("{}/{}", GameData::GetMissionProgress(mission), GameData::GetMissionRequirement(mission)));
}

void ClaimTicketButton::OnClick() {
  ButtonBase::OnClick();
  ClaimTicket();
}

void ClaimTicketButton::ClaimTicket() {
  if (GameData::GetMissionProgress(mission) < GameData::GetMissionRequirement(mission)) return;
  // Progress returns to 0 instead of dropping by the requirement, so 45 of 30 leaves 0, not 15. It
  // is reset before Raise, so the refresh sees the mission as it stands after the claim.
  GameData::SetMissionProgress(mission, 0);
  GameRes::AddRes(RES_type::TICKET, ticketNumber, "ticket_mission");
  MenuHooks::Get().UpdateTopUI();
  updateUITicket.Raise();
  if (progressText) progressText->setText("0");
  MenuHooks::Get().PlayFx(kTicketFx);
}

// ---------------------------------------------------------------- ticket popup

void TicketPopup::onCreatePopup() {
  Ref<TicketPopup> self(this);
  if (closeBtn)
    links_ += closeBtn->onClick.AddListener([self] {
      if (!self) return;
      self->Hide();
      MenuHooks::Get().RefreshNotify();
      AudioManager::Play("ClickSound");
    });
  if (claimTicketBtn) claimTicketBtn->Initialize();
  // One refresh serves all the buttons because their effects cross: buying a pack also moves the
  // UseGem mission, which can enable a claim button.
  auto refresh = [self] {
    if (self) self->UpdateTicketUI();
  };
  for (BuyTicketButton* b : buyBtns) {
    b->Initialize();
    buttonLinks_.push_back(b->updateUITicket.Connect(refresh));
  }
  for (ClaimTicketButton* b : claimBtns) {
    b->Initialize();
    buttonLinks_.push_back(b->updateUITicket.Connect(refresh));
  }
}

// Mission progress can move while the popup is hidden, so it is read again at each show. A
// missing-gem panel left open is closed, but the receive panel keeps its state.
void TicketPopup::onShowPopup() {
  if (notEnoughGemPopup) notEnoughGemPopup->gameObject()->SetActive(false);
  UIAnimation::ScaleAnim(transform());
  UpdateTicketUI();
}

void TicketPopup::UpdateTicketUI() {
  if (timeText) timeText->setText(std::to_string(GameData::GetMissionProgress(EMission::PlayTime)));
  if (buyText) buyText->setText(std::to_string(GameData::GetMissionProgress(EMission::UseGem)));
  UpdateReceiveBtn();
}

void TicketPopup::UpdateReceiveBtn() {
  for (ClaimTicketButton* b : claimBtns) b->CheckState();
}

// ---------------------------------------------------------------- earning popups

void EarnResoucesPopup::onCreatePopup() {
  if (rewardText) rewardText->setText(fmt::format("x{}", rewardNumber));
}

// Pairs with OnDisable, which clears the links made here. If they were kept, a popup enabled a
// second time would handle one click twice and charge or pay double.
void EarnResoucesPopup::OnEnable() {
  Ref<EarnResoucesPopup> self(this);
  if (closeBtn) links_ += closeBtn->onClick.AddListener([self] { if (self) self->OnCloseClick(); });
  if (purchaseBtn) links_ += purchaseBtn->onClick.AddListener([self] { if (self) self->PurchaseItem(); });
  for (Button* b : {watchAds, watchAds_2})
    if (b) links_ += b->onClick.AddListener([self] { if (self) self->WatchAds(); });
}

void EarnResoucesPopup::OnDisable() { links_.Clear(); }

void EarnResoucesPopup::onShowPopup() { UIAnimation::ScaleAnim(transform()); }

void EarnResoucesPopup::OnCloseClick() {
  BasePopup::OnCloseClick();
  AudioManager::Play("ClickSound");
}

void EarnResoucesPopup::WatchAds() {
  Ref<EarnResoucesPopup> self(this);
  // The callback works on copies of the resource and amount, not on the popup, so an ad that ends
  // after the popup has closed still pays what was offered.
  const RES_type res = resource;
  const int n = rewardNumber;
  AdsManager::ShowRewarded("get_energy", [res, n](AdShowStatus status, bool earned) {
    if (!Paid(status, earned)) return;
    earning::CountAdWatched();
    GameRes::AddRes(res, n, ResName(res));
    MenuHooks::Get().UpdateTopUI();
    MenuHooks::Get().PlayFx(res == RES_type::GEM ? kGemFx : kEnergyFx);
  });
}

// Exactly 15 gems are enough and leave 0. Below that nothing is charged, and the popup that gives
// gems for an ad is opened instead.
void EarnResoucesPopup::PurchaseItem() {
  if (GameRes::getRes(RES_type::GEM) < kGemPrice) {
    MenuHooks::Get().TurnOnPopup(false);
    if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<EarnGemPopup>();
    return;
  }
  GameRes::AddRes(RES_type::GEM, -kGemPrice, "GemBuyResource");
  GameRes::AddRes(resource, rewardNumber, ResName(resource));
  GameData::AddMissionProgress(EMission::UseGem, kGemPrice);
  MenuHooks::Get().UpdateTopUI();
  MenuHooks::Get().PlayFx(kEnergyFx);
}

// ---------------------------------------------------------------- gem button

void WatchAdsGemButton::OnClick() {
  ButtonBase::OnClick();
  WatchAds();
}

void WatchAdsGemButton::WatchAds() {
  TrackingData::LogEvent(TrackingData::UIHome::BtnRewardsClick);
  AdsManager::ShowRewarded("gem_home", [](AdShowStatus status, bool earned) {
    if (!Paid(status, earned)) return;
    earning::CountAdWatched();
    GameRes::AddRes(RES_type::GEM, WatchAdsGemButton::kGems, "get_gem_ads");
    MenuHooks::Get().UpdateTopUI();
    MenuHooks::Get().PlayFx(kGemFx);
  });
}

// ---------------------------------------------------------------- templates

namespace {

// Registers one earning popup; P only has to offer the members of EarnResoucesPopup. The builder
// captures title as a bare pointer and may run after this function has returned, so pass string
// literals or text that lives as long.
template <typename P>
void RegisterEarning(const char* name, const char* title, RES_type res, int amount, bool withPurchase) {
  popup_kit::Register(name, [=](GameObject& root) {
    auto* popup = root.AddComponent<P>();
    popup->isCache = true;
    popup->resource = res;
    popup->rewardNumber = amount;
    GameObject* panel = popup_kit::Panel(root, title, {860, 700});
    popup->rewardText = popup_kit::Label(panel, "rewardText", "", {0, 120}, 60);
    popup->watchAds = popup_kit::Button(panel, "watchAds", "Watch ad", {withPurchase ? -200.0f : 0.0f, -80}, {340, 120},
                                        "btn_blue");
    button_look::SetIcon(popup->watchAds, "icon_ads");
    // EarnGemPopup is registered without this button, so gems are not sold for gems. The label
    // repeats kGemPrice as text and has to change with it.
    if (withPurchase) {
      popup->purchaseBtn = popup_kit::Button(panel, "purchaseBtn", "15 gems", {200, -80}, {340, 120});
      button_look::SetIcon(popup->purchaseBtn, "icon_gem");
    }
    popup->closeBtn = popup_kit::Button(panel, "closeBtn", "Close", {0, -260}, {300, 110}, "btn_red");
  });
}

}  // namespace

void TicketPopup::RegisterTemplate() {
  RegisterEarning<EarnEnergyPopup>("EarnEnergyPopup", "Energy", RES_type::ENERGY, 1, true);
  RegisterEarning<EarnGemPopup>("EarnGemPopup", "Gems", RES_type::GEM, 5, false);
  popup_kit::Register(kName, [](GameObject& root) {
    auto* popup = root.AddComponent<TicketPopup>();
    popup->isCache = true;
    GameObject* panel = popup_kit::Panel(root, "Tickets", {960, 1300});
    // Each pair is tickets, then gems: 10 for 30 and 30 for 80.
    const std::array<std::pair<int, int>, 2> packs = {{{10, 30}, {30, 80}}};
    Image* receive = CreateImage("receivePanel", &root, {0, 0}, "", {0, 0, 0, 0.6f});
    receive->GetComponent<RectTransform>()->Stretch();
    GameObject* rbox = popup_kit::Box(receive->gameObject(), "receiveBox", {0, 0}, {700, 500}, {0.2f, 0.22f, 0.32f, 1});
    popup_kit::Label(rbox, "Title", "Tickets bought", {0, 160}, 52);
    Text* receiveText = popup_kit::Label(rbox, "receiveTicketText", "", {0, 30}, 64);
    Button* claim = popup_kit::Button(rbox, "claimTicketBtn", "Claim", {0, -150});
    auto* claimComp = claim->gameObject()->AddComponent<ClaimButton>();
    claimComp->receivePanel = receive->gameObject();
    popup->claimTicketBtn = claimComp;
    NotEnoughGemPopup* notEnough = NotEnoughGemPopup::Build(&root, "notEnoughGemPopup", {0, 0});
    popup->notEnoughGemPopup = notEnough;
    for (size_t i = 0; i < packs.size(); ++i) {
      const float x = i == 0 ? -220.0f : 220.0f;
      Button* b = popup_kit::Button(panel, fmt::format("buyBtn{}", i), "", {x, 330}, {380, 260}, "btn_blue");
      auto* buy = b->gameObject()->AddComponent<BuyTicketButton>();
      buy->ticketNumber = packs[i].first;
      buy->price = packs[i].second;
      buy->ticketText = popup_kit::Label(b->gameObject(), "ticketText", "", {0, 50}, 56, {360, 80});
      buy->priceText = popup_kit::Label(b->gameObject(), "priceText", "", {0, -60}, 44, {360, 70});
      button_look::LabelIcon(buy->ticketText, "icon_ticket");
      button_look::LabelIcon(buy->priceText, "icon_gem");
      buy->notEnoughGemPopup = notEnough;
      buy->receivePanel = receive->gameObject();
      buy->claimBtn = claimComp;
      buy->receiveTicketText = receiveText;
      popup->buyBtns.push_back(buy);
    }
    const std::array<std::pair<EMission, int>, 3> missions = {
        {{EMission::WatchAds, 2}, {EMission::PlayTime, 2}, {EMission::UseGem, 3}}};
    for (size_t i = 0; i < missions.size(); ++i) {
      // The enum value is the index, so kMission must list its names in EMission's order. The name
      // serves as the row's label and as part of its object names.
      const std::string name(enum_names::kMission[static_cast<size_t>(missions[i].first)]);
      // Rows are 150 high and 170 apart, at y 20, -150 and -320, which leaves a gap of 20.
      const float y = 20.0f - 170.0f * static_cast<float>(i);
      GameObject* row = popup_kit::Box(panel, "mission" + name, {0, y}, {880, 150});
      popup_kit::Label(row, "label", name, {-250, 25}, 40, {360, 60});
      Text* progress = popup_kit::Label(row, "progressText", "", {-250, -30}, 36, {360, 50});
      // The WatchAds row gets neither of these extra counters; UpdateTicketUI fills just these
      // two.
      if (missions[i].first == EMission::PlayTime) popup->timeText = popup_kit::Label(row, "timeText", "", {60, 0}, 36, {120, 50});
      if (missions[i].first == EMission::UseGem) popup->buyText = popup_kit::Label(row, "buyText", "", {60, 0}, 36, {120, 50});
      Button* b = popup_kit::Button(row, "claimBtn" + name, fmt::format("+{}", missions[i].second), {300, 0}, {220, 110});
      button_look::SetIcon(b, "icon_ticket");
      auto* c = b->gameObject()->AddComponent<ClaimTicketButton>();
      c->mission = missions[i].first;
      c->ticketNumber = missions[i].second;
      c->progressText = progress;
      popup->claimBtns.push_back(c);
    }
    popup->closeBtn = popup_kit::Button(panel, "closeBtn", "X", {420, 580}, {110, 110}, "btn_close");
    // The receive and missing-gem panels draw over the list.
    receive->transform().SetAsLastSibling();
    notEnough->transform().SetAsLastSibling();
    receive->gameObject()->SetActive(false);
  });
}
