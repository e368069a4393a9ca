/*
 * Turns taps on menu buttons into popups opening and closing, and guides a new player through four
 * taps. The show and close buttons switch on their popup value and go through Open or Close, which
 * tell the MainScreen, if there is one, before asking the PopupManager. TutController runs as a
 * cycle: ShowTut waits, SetHandTut lifts the step's button above a dark overlay and listens for
 * its click, and DoneStep undoes the lift and moves on. After the last step it stores a flag and
 * destroys itself.
 */
#include "screens/menu/PopupButtons.h"

#include "engine/core/templates.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/PopupManager.h"
#include "meta/missions/MissionPanel.h"
#include "meta/quests/EarnEnergyPopup.h"
#include "meta/quests/UIQuest.h"
#include "meta/rewards/DailyGiftPopup.h"
#include "meta/rewards/SpinPopup.h"
#include "meta/shop/PurchaseBoosterPopup.h"
#include "meta/shop/ShopPanels.h"
#include "screens/hud/IngameInappPopup.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/MainScreen.h"
#include "screens/menu/SkinShop.h"
#include "sdk/analytics/TrackingData.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The menu is told first, with false for showing the bottom buttons, and is skipped when no
// MainScreen exists. The event is logged last, and only for callers that pass one.
template <typename P>
void Open(PopupManager& pm, const char* event = nullptr) {
  if (MainScreen* m = MainScreen::CheckInstance()) m->OnTurnOnPopup(false);
  pm.showPopup<P>();
  if (event) TrackingData::LogEvent(event);
}

template <typename P>
void Close(PopupManager& pm) {
  if (MainScreen* m = MainScreen::CheckInstance()) m->OnTurnOffPopup();
  pm.hidePopup<P>();
}

}  // namespace

void ShowPopupBtn::OnClick() {
  ButtonBase::OnClick();
  PopupManager* pm = PopupManager::Instance();
  if (!pm) return;
  switch (popup) {
    case EPopup::EarnEnergyAds: Open<EarnEnergyPopup>(*pm); break;
    // The gem shop is a tab of the menu, not a popup, so it bypasses Open.
    case EPopup::GemShop: MainScreen::OpenGemShop(); break;
    case EPopup::TicketShop: Open<TicketPopup>(*pm); break;
    case EPopup::Spin: Open<SpinPopup>(*pm, TrackingData::UIHome::BtnSpinClick); break;
    case EPopup::EeanGemAds: Open<EarnGemPopup>(*pm); break;
    case EPopup::DailyGift: Open<DailyGiftPopup>(*pm, TrackingData::UIHome::BtnDailyClick); break;
    case EPopup::GetBooster:
      // The template is registered right before showing, so this case doesn't count on an earlier
      // registration.
      IngameInappPopup::RegisterTemplate();
      Open<IngameInappPopup>(*pm);
      break;
    case EPopup::NoAds: Open<NoAdsPopup>(*pm, TrackingData::UIHome::BtnNoAdClick); break;
    case EPopup::StarterPackPopup: Open<StarterPackPopup>(*pm); break;
    // Unlike the other cases, this one and MainPlay close a popup, although the class is a show
    // button.
    case EPopup::TrySkinShop: Close<TryShopSkinPopup>(*pm); break;
    case EPopup::MainPlay: Close<BasePopup>(*pm); break;
    case EPopup::BestSeller: Open<BestSeller>(*pm); break;
    case EPopup::Gem: Open<GemPopup>(*pm); break;
    case EPopup::Booster: Open<BoosterPopup>(*pm); break;
    case EPopup::Quest: Open<UIQuest>(*pm); break;
    case EPopup::Mission: Open<MissionPanel>(*pm, TrackingData::UIHome::BtnMissionClick); break;
    default: break;
  }
}

void ClosePopupBtn::OnClick() {
  ButtonBase::OnClick();
  PopupManager* pm = PopupManager::Instance();
  if (!pm) return;
  switch (popup) {
    // The energy and gem popups are opened as separate types but closed through the one type
    // EarnResoucesPopup.
    case EPopup::EarnEnergyAds:
    case EPopup::EeanGemAds: Close<EarnResoucesPopup>(*pm); break;
    case EPopup::TicketShop: Close<TicketPopup>(*pm); break;
    case EPopup::Spin: Close<SpinPopup>(*pm); break;
    case EPopup::DailyGift: Close<DailyGiftPopup>(*pm); break;
    case EPopup::TrySkin: Close<TrySkinPopup>(*pm); break;
    case EPopup::GetBooster: Close<IngameInappPopup>(*pm); break;
    case EPopup::NoAds: Close<NoAdsPopup>(*pm); break;
    case EPopup::StarterPackPopup: Close<StarterPackPopup>(*pm); break;
    case EPopup::TrySkinShop: Close<TryShopSkinPopup>(*pm); break;
    case EPopup::BestSeller: Close<BestSeller>(*pm); break;
    case EPopup::Gem: Close<GemPopup>(*pm); break;
    case EPopup::Booster: Close<BoosterPopup>(*pm); break;
    default: break;
  }
}

void GemShopRefButton::Initialize() { ButtonBase::Initialize(); }

void GemShopRefButton::OnClick() {
  if (!shopBtn) return;
  shopBtn->Selected();
  OnShowGemShop.Raise(shopBtn->idBtn);
}

void ShowGetBoosterPopupBtn::OnClick() {
  ShowPopupBtn::OnClick();
  // The popup has been requested by now, so subscribers receive boostItem after the base class has
  // handled the click.
  if (OnClickBtn.HasSubscribers()) OnClickBtn.Raise(boostItem);
}

// ---------------------------------------------------------------- tutorial

void TutController::Start() { ShowTut(0.5f); }

// Stops a pending step and, if a button is still lifted, gives it back its normal drawing order;
// the button belongs to another screen and can outlive the tutorial.
void TutController::OnDestroy() {
  delay_.Kill();
  if (target_) Release(target_.get());
}

void TutController::ShowTut(float timeDelay) {
  if (handTut) handTut->gameObject()->SetActive(false);
  // Only the colour is cleared; the overlay object stays active between steps.
  if (root) root->setColor({0, 0, 0, 0});
  Ref<TutController> self(this);
  delay_ = Tweens::DelayedCall(timeDelay, [self] { if (self) self->SetHandTut(); }).SetTarget(this);
}

// Finds the button for the current step: 0 to 2 are on the menu, 3 is the ready button on the
// in-game loading screen. A missing or inactive button gives null, which SetHandTut takes as not
// ready yet.
GameObject* TutController::Target() const {
  MainScreen* m = MainScreen::CheckInstance();
  Button* b = nullptr;
  switch (StepTut) {
    case 0: b = m ? m->fightBtn : nullptr; break;
    case 1: b = m ? m->survivorBtn : nullptr; break;
    case 2: b = m ? m->playBtn : nullptr; break;
    case 3:
      if (UIInGame* ui = UIInGame::Instance(); ui && ui->loadingScr) b = ui->loadingScr->readyBtn;
      break;
    default: break;
  }
  return b && b->gameObject()->activeInHierarchy() ? b->gameObject() : nullptr;
}

void TutController::SetHandTut() {
  // Darkened before the target is looked up, so the overlay stays dark while the search repeats
  // every 0.1 seconds.
  if (root) root->setColor({0, 0, 0, 0.9f});
  GameObject* target = Target();
  if (!target) {
    // The step's button is not on screen yet (a page still opening): look again soon.
    Ref<TutController> self(this);
    delay_ = Tweens::DelayedCall(0.1f, [self] { if (self) self->SetHandTut(); }).SetTarget(this);
    return;
  }
  target_ = target;
  auto* button = target->GetComponent<Button>();
  Ref<TutController> self(this);
  Ref<GameObject> t(target);
  // Added beside the button's other listeners, so the tap still does the button's own work as well
  // as ending the step.
  click_ = button->onClick.AddListener([self, t] {
    if (self && t) self->DoneStep(t.get());
  });
  if (handTut) {
    // The world position lines the two up whatever their parents are; the shift is then made in
    // the hand's local space. A local (0, -300) becomes (90, -350).
    handTut->transform().setPosition(target->transform().position());
    // Beside the button's centre, so its label stays readable.
    const Vec3 at = handTut->transform().localPosition();
    handTut->transform().setLocalPosition({at.x + 90, at.y - 50, at.z});
    handTut->gameObject()->SetActive(true);
  }
  // The target draws above the overlay and alone takes taps.
  auto* canvas = target->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  // Above the overlay, and one below the hand's 101.
  canvas->sortingOrder = 100;
  target->AddComponent<GraphicRaycaster>();
}

// Undoes what SetHandTut added to the target. Components are found by type, so a tutorial button
// must have no Canvas or GraphicRaycaster of its own, or it would lose it here. Each is disabled
// before Destroy so that it stops acting at once.
void TutController::Release(GameObject* target) {
  click_.Disconnect();
  if (auto* r = target->GetComponent<GraphicRaycaster>()) {
    r->setEnabled(false);
    Destroy(r);
  }
  if (auto* c = target->GetComponent<Canvas>()) {
    c->overrideSorting = false;
    c->setEnabled(false);
    Destroy(c);
  }
  target_.reset();
}

void TutController::DoneStep(GameObject* tutTarget) {
  if (handTut) handTut->gameObject()->SetActive(false);
  Release(tutTarget);
  // Keeps the finished step while StepTut already names the next, which Target will read.
  // Finishing step 1 waits 1 second, steps 0 and 2 wait 0.5, and step 3 falls through to the end.
  const int done = StepTut++;
  if (done < 3) {
    ShowTut(done == 1 ? 1.0f : 0.5f);
    return;
  }
  // Stored only after the last step, so leaving earlier doesn't mark the tutorial as done.
  PlayerPrefsUtil::SetCheckTutMain(1);
  Destroy(gameObject());
}

// Returns null when there is no PopupManager, the template isn't registered or building it fails,
// so callers must check. Placed last among its siblings, under the popup canvas if there is one.
TutController* TutController::Create() {
  PopupManager* pm = PopupManager::Instance();
  if (!pm || !Templates::Exists(kTemplate)) return nullptr;
  GameObject* parent = pm->canvas ? pm->canvas->gameObject() : pm->gameObject();
  GameObject* go = Templates::Instantiate(kTemplate, parent);
  if (!go) return nullptr;
  go->setName("TutCtrl");
  go->transform().SetAsLastSibling();
  return go->GetComponent<TutController>();
}

void TutController::RegisterTemplate() {
  Templates::Register(kTemplate, [](GameObject& go) {
    go.AddComponent<RectTransform>()->Stretch();
    auto* tut = go.AddComponent<TutController>();
    tut->root = go.AddComponent<Image>();
    tut->root->setColor({0, 0, 0, 0});
    tut->handTut = CreateImage("handTut", &go, {130, 130}, "hand_tut");
    // The hand lets taps pass through, so it can't block the button it points at.
    tut->handTut->raycastTarget = false;
    // Over the lifted target too.
    auto* handCanvas = tut->handTut->gameObject()->AddComponent<Canvas>();
    handCanvas->overrideSorting = true;
    handCanvas->sortingOrder = 101;
    tut->handTut->gameObject()->SetActive(false);
  });
}
