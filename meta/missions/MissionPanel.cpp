/*
 * Shows the listed missions as rows in a popup and turns a row's buttons into a claim or a trip to
 * the book. CheckTabMission refreshes the controller's list and binds row i to mission i; a claim
 * runs from the row through OnClaimReward to the controller and back into CheckTabMission, which
 * binds the rows again. Rows keep a bare pointer to their mission, so that record has to stay
 * alive until the row is bound anew. RegisterTemplate builds the object tree these methods walk.
 */
#include "meta/missions/MissionPanel.h"

#include "foundation/framework/ButtonLook.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/UIAnimation.h"
#include "meta/missions/MoneyFx.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/PopupKit.h"
#include "sdk/analytics/TrackingData.h"

using namespace engine;
using namespace engine::ui;

namespace {
constexpr Color kClaimedColor{0, 0, 0, 1};

using popup_kit::SetShown;
}  // namespace

// ---------------------------------------------------------------- row

void MissionItemUI::OnEnable() {
  // The callbacks test their own Ref, so a press that reaches a destroyed row does nothing.
  Ref<MissionItemUI> self(this);
  if (claimBtn) links_ += claimBtn->onClick.AddListener([self] { if (self) self->Claim(); });
  if (btnGo) links_ += btnGo->onClick.AddListener([self] { if (self) self->Go(); });
}

// Pairs with OnEnable, which adds the listeners each time: links left in place would make a row
// that was hidden and shown again answer one press twice.
void MissionItemUI::OnDisable() { links_.Clear(); }

void MissionItemUI::Init(Mission& m, MissionPanel& panel) {
  if (descriptionText) descriptionText->setColor(ColorGo);
  mission = &m;
  missionPanel = Ref<MissionPanel>(&panel);
  if (textGoldReward) textGoldReward->setText(std::to_string(m.gemReward));
  // The type's number picks the sprite, so the sprites follow the enum's order: BuildCross, 4,
  // takes the fifth. A negative number turns into a huge size_t and fails the range test.
  const auto type = static_cast<size_t>(m.missionType);
  if (iconMission && type < iconMissons.size()) iconMission->setSprite(iconMissons[type]);
  if (descriptionText) {
    // The localization key is the description without its spaces, so "Kill Boss" looks up
    // "KillBoss".
    std::string key = m.description;
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    descriptionText->setText(popup_kit::Localized(key));
  }
  // The row may still wear the claimed look of the mission it held before, so that is cleared
  // before the buttons are chosen.
  SetShown(claimBtn, false);
  SetShown(objClaimed, false);
  UpdateMissionProcess();
}

void MissionItemUI::UpdateMissionProcess() {
  if (!mission) return;
  const bool done = mission->currentAmount >= mission->requireAmount;
  SetShown(claimBtn, done);
  SetShown(objBgClaim, done);
  SetShown(btnGo, !done);
  if (descriptionText) descriptionText->setColor(ColorGo);
  // The test keeps a target of 0 from dividing by zero, and the casts keep the fraction: 3 of 4
  // fills 0.75, where integers would give 0.
  if (process && mission->requireAmount > 0)
    process->setFillAmount(static_cast<float>(mission->currentAmount) / static_cast<float>(mission->requireAmount));
  // Progress past the target reads as the target reached.
  if (processText)
    processText->setText(fmt::format("{}/{}", std::min(mission->currentAmount, mission->requireAmount),
                                     mission->requireAmount));
}

void MissionItemUI::Claim() {
  AudioManager::Play("ClickSound");
  if (!mission || !missionPanel || mission->currentAmount < mission->requireAmount) return;
  if (MoneyFx* fx = MoneyFx::Instance(); fx && textGoldReward) fx->PlayFx3(textGoldReward->transform().position());
  // This call binds the rows again, this one included, so the claimed look has to be set after it
  // or Init would wipe it at once.
  missionPanel->OnClaimReward(*mission);
  SetShown(objClaimed, true);
  SetShown(claimBtn, false);
  SetShown(objBgClaim, false);
  SetShown(btnGo, false);
  if (descriptionText) descriptionText->setColor(kClaimedColor);
  // A second claim within the second would otherwise have its claimed look cut short by the first
  // claim's timer.
  claimedDelay_.Kill();
  Ref<MissionItemUI> self(this);
  claimedDelay_ = Tweens::DelayedCall(1.0f, [self] {
    if (!self) return;
    SetShown(self->objClaimed, false);
    self->UpdateMissionProcess();
  });
}

void MissionItemUI::Go() {
  if (!mission) return;
  std::string name = mission->description;
  // Taking unsigned char matters: tolower is undefined for the negative values a plain char can
  // hold outside ASCII.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  TrackingData::LogEvent(TrackingData::UIHome::MissionGoClick, EventParams{{TrackingData::Params::Name, name}});
  if (missionPanel) missionPanel->Hide();
  MenuHooks::Get().OpenBook();
}

// ---------------------------------------------------------------- panel

void MissionPanel::onCreatePopup() {
  Ref<MissionPanel> self(this);
  if (closeBtn)
    links_ += closeBtn->onClick.AddListener([self] {
      AudioManager::Play("ClickSound");
      if (self) self->Hide();
    });
  if (!missionController) missionController = Ref<MissionController>(MissionController::Instance());
}

void MissionPanel::onShowPopup() {
  CheckTabMission();
  UIAnimation::ScaleAnim(transform());
}

void MissionPanel::CheckTabMission() {
  if (!missionController) missionController = Ref<MissionController>(MissionController::Instance());
  if (!holderItem) return;
  size_t listed = 0;
  if (missionController) {
    // The size is read after this refresh, so the rows match the new list. With no controller,
    // listed stays 0 and the rows are all hidden.
    missionController->UpdateMission();
    listed = missionController->currentMission.size();
  }
  for (int i = 0; i < holderItem->childCount(); ++i) {
    GameObject* row = holderItem->child(i);
    const auto idx = static_cast<size_t>(i);
    if (idx >= listed) {
      row->SetActive(false);
      continue;
    }
    row->SetActive(true);
    if (auto* item = row->GetComponent<MissionItemUI>()) item->Init(*missionController->currentMission[idx], *this);
  }
}

void MissionPanel::OnClaimReward(Mission& mission) {
  if (missionController) missionController->CompleteMission(mission);
  MenuHooks::Get().UpdateTopUI();
  CheckTabMission();
  // The menu's badge follows the claim: gone with the last claimable mission.
  MenuHooks::Get().RefreshNotify();
}

void MissionPanel::RegisterTemplate() {
  popup_kit::Register(kName, [](GameObject& root) {
    auto* popup = root.AddComponent<MissionPanel>();
    popup->isCache = true;
    GameObject* panel = popup_kit::Panel(root, "Missions", {960, 1500});
    // Holds nothing but the rows, since CheckTabMission takes child i for mission i.
    GameObject* holder = CreateRect("holderItem", panel, {900, 1200});
    popup_kit::Place(holder, {0, -20});
    popup->holderItem = holder;
    for (size_t i = 0; i < MissionController::kMaxListed; ++i) {
      // Centres run from 525 down to -525 for eight rows; a step of 150 leaves 10 between boxes
      // 140 high.
      const float y = 525.0f - 150.0f * static_cast<float>(i);
      GameObject* row = popup_kit::Box(holder, fmt::format("mission{}", i), {0, y}, {880, 140});
      auto* item = row->AddComponent<MissionItemUI>();
      item->iconMission = CreateImage("iconMission", row, {100, 100});
      popup_kit::Place(item->iconMission->gameObject(), {-370, 0});
      item->descriptionText = popup_kit::Label(row, "descriptionText", "", {-90, 30}, 36, {420, 50});
      GameObject* bar = popup_kit::Box(row, "processBg", {-90, -30}, {420, 30}, {0, 0, 0, 0.5f});
      item->process = popup_kit::Bar(bar, "process", {0, 0}, {420, 30});
      item->processText = popup_kit::Label(bar, "processText", "", {0, 0}, 28, {420, 30});
      // The reward in gems, with its gem.
      item->textGoldReward = popup_kit::Label(row, "textGoldReward", "", {190, 0}, 40, {120, 60});
      button_look::LabelIcon(item->textGoldReward, "icon_gem");
      // Wide enough that Claim's gift sits beside its label, not over it.
      item->objBgClaim = popup_kit::Box(row, "objBgClaim", {345, 0}, {190, 110}, {0.9f, 0.8f, 0.2f, 0.4f});
      item->claimBtn = popup_kit::Button(row, "claimBtn", "Claim", {345, 0}, {180, 100});
      item->btnGo = popup_kit::Button(row, "btnGo", "Go", {345, 0}, {180, 100}, "btn_blue");
      item->objClaimed = popup_kit::Label(row, "objClaimed", "Claimed", {345, 0}, 36, {180, 100})->gameObject();
      item->objClaimed->SetActive(false);
    }
    popup->closeBtn = popup_kit::Button(panel, "closeBtn", "X", {410, 680}, {110, 110}, "btn_close");
    // The coin burst, over the panel: a coin and a burst's group, both kept hidden.
    GameObject* fxGo = CreateRect("MoneyFx", &root, {100, 100});
    auto* fx = fxGo->AddComponent<MoneyFx>();
    fx->maxDistance = 150;
    // MoneyFx finds its templates by position, so the coin has to be created before the burst.
    CreateImage("coin", fxGo, {70, 70}, "mission_coin")->gameObject()->SetActive(false);
    CreateRect("burst", fxGo, {100, 100})->SetActive(false);
  });
}
