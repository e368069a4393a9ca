/*
 * Drives the HUD's gold and energy labels, boss notice and portraits, and builds the two portrait
 * rows in code. Gold and energy events write straight to their labels. Boss events carry an id,
 * which a group looks up among its portraits before changing the match: characters keep a count of
 * the bosses targeting them, boss kinds a count of kills. The builders lay out and wire the
 * widgets, while sprites and totals come later through SetImg, so the boss cells stay hidden until
 * Initialize fills them.
 */
#include "screens/hud/HudCounters.h"

#include <fmt/format.h>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/DataCharacterSO.h"
#include "foundation/data/GameData.h"
#include "foundation/data/LevelDataSO.h"
#include "foundation/data/MutilLanguage.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/match/GameController.h"
#include "screens/hud/MatchPopups.h"

using namespace engine;
using namespace engine::ui;

// ---------------------------------------------------------------- gold and energy

void CoinGroup::Awake() {
  // The value received replaces the label's text and nothing is summed here, so the raiser has to
  // send the total to display, not the amount gained.
  coinLink_ = GameController::OnAddCoin.Connect([this](int v) { SetCoinText(v); });
  diamondLink_ = GameController::OnAddDiamond.Connect([this](int v) { SetDiamondText(v); });
}

void CoinGroup::Initialize() {
  SetCoinText(0);
  SetDiamondText(0);
}

void CoinGroup::SetCoinText(int endValue) {
  if (coinText) coinText->setText(std::to_string(endValue));
}

void CoinGroup::SetDiamondText(int endValue) {
  if (diamondText) diamondText->setText(std::to_string(endValue));
}

// ---------------------------------------------------------------- boss notice

void NotiBossAction::SetNoti(const std::string& noti) {
  // The text is set before the line appears, and Play follows at once because Update hides the
  // line as soon as the animator is idle. A second notice during the first replaces its text.
  MutilLanguage::setTextWithoutTextMulti(notiBoss, noti);
  if (notiBoss) match_popups::SetShown(notiBoss->gameObject(), true);
  if (anim) anim->Play("Noti");
}

// Polls for the end of the animation. Without an animator the line stays on screen, since nothing
// marks its end.
void NotiBossAction::Update() {
  if (notiBoss && anim && !anim->isPlaying() && notiBoss->gameObject()->activeSelf())
    notiBoss->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- portraits

void SelectImage::SetImg() {
  auto* gc = GameController::Instance();
  if (image && gc && gc->dataCharacter) {
    if (id < 5) {
      image->setSprite(gc->dataCharacterState.GetImg(*gc->dataCharacter, id));
    } else {
      // A trySkin of -1 means no trial is running, so the player's chosen skin is used; any other
      // value takes its place.
      const int skin = gc->trySkin != -1 ? gc->trySkin : static_cast<int>(GameData::GetChoseSkin());
      const auto& list = gc->dataCharacter->listImage;
      // An index outside the list leaves the sprite as it was.
      if (skin >= 0 && skin < static_cast<int>(list.size())) image->setSprite(list[static_cast<size_t>(skin)]);
    }
  }
  OnTarget(false);
  match_popups::SetShown(xDead, false);
  // This has to follow OnTarget(false), which has just subtracted one: a fresh portrait goes from
  // 0 to -1 and back to 0 here. Left at -1, the count would be one short for the next boss that
  // targets it.
  numTarget = 0;
}

// Counts targeting bosses so that one letting go doesn't clear the mark of another. Two targets
// make 2, the first cancel leaves 1 and the red stays, the second reaches 0 and hides it. The test
// is <= 0, so a surplus cancel hides it too.
void SelectImage::OnTarget(bool isTarget) {
  numTarget += isTarget ? 1 : -1;
  if (isTarget) match_popups::SetShown(redImg, true);
  else if (numTarget <= 0) match_popups::SetShown(redImg, false);
}

void SelectImage::OnDead() {
  match_popups::SetShown(redImg, false);
  match_popups::SetShown(xDead, true);
}

void SelectImage::ChangeCamTarget() {
  if (auto* gc = GameController::Instance()) gc->ChangeCamTarget(id);
}

void SelectImage::checkShow(bool isShow) {
  if (auto* gc = GameController::Instance()) isShow ? gc->OpenPopupGuard() : gc->ClosePopupGuard();
}

// Refresh goes through SetImg, so enabling the row also resets target counts and removes crosses,
// besides setting the sprites.
void SelectImgGroup::OnEnable() { Refresh(); }

// Outside PK mode the whole row is shown and filled. In PK mode two portraits remain: the first in
// the list, which BuildPortraits makes the player's, and the rival with id 2; the others are
// hidden.
void SelectImgGroup::Refresh() {
  auto* gc = GameController::Instance();
  const bool pk = gc && gc->gameMode == GameEnum::GameMode::PKMode;
  for (size_t i = 0; i < selectImgGroup.size(); ++i) {
    SelectImage* s = selectImgGroup[i];
    if (!pk) {
      match_popups::SetShown(s->gameObject(), true);
      s->SetImg();
    } else if (i == 0) {
      s->SetImg();
    } else if (s->id == 2) {
      match_popups::SetShown(s->gameObject(), true);
      s->SetImg();
    } else {
      match_popups::SetShown(s->gameObject(), false);
    }
  }
}

void SelectImgGroup::Start() {
  targetLink_ = BossBase::SetTarget.Connect([this](int id) { SetTarget(id); });
  cancelLink_ = BossBase::CancelTarget.Connect([this](int id) { CancelTarget(id); });
  deadLink_ = BossBase::SetImgDead.Connect([this](int id) { SetImgDead(id); });
}

// Returns null for an id without a portrait, and the three event handlers then ignore the event.
SelectImage* SelectImgGroup::Find(int id) const {
  for (SelectImage* s : selectImgGroup)
    if (s->id == id) return s;
  return nullptr;
}

void SelectImgGroup::SetTarget(int id) {
  if (SelectImage* s = Find(id)) s->OnTarget(true);
}

void SelectImgGroup::CancelTarget(int id) {
  if (SelectImage* s = Find(id)) s->OnTarget(false);
}

void SelectImgGroup::SetImgDead(int id) {
  if (SelectImage* s = Find(id)) {
    // Takes one boss off the count first; OnDead then hides the red whatever remains, for example
    // when the count only fell from 2 to 1.
    s->OnTarget(false);
    s->OnDead();
  }
}

// Derives the row's height from its width: one portrait's share plus 10, so a width of 660 with
// six portraits gives 660 / 6 + 10 = 120. The empty check also keeps the division from a zero
// count.
void SelectImgGroup::SetWith() {
  if (!rectTransform || selectImgGroup.empty()) return;
  with = rectTransform->rect().width;
  rectTransform->setSizeDelta({rectTransform->sizeDelta().x, with / static_cast<float>(selectImgGroup.size()) + 10});
}

// ---------------------------------------------------------------- boss portraits

void ImageBoss::SetImg(int bossId, int bossTotal) {
  // The id stored here is what ImgBossGroup::UpdateCount matches kills against, so a cell has to
  // be set up before its kills can be counted.
  id = bossId;
  total = bossTotal;
  auto* gc = GameController::Instance();
  if (image && gc && gc->dataCharacter) image->setSprite(gc->dataCharacter->GetImgBoss(bossId));
  count = 0;
  if (countTxt) {
    countTxt->setText(fmt::format("{}/{}", 0, total));
    countTxt->setColor({1, 1, 1, 1});
  }
  match_popups::SetShown(deadImg, false);
}

void ImageBoss::UpdateCount() {
  // Counted before the label check, so the number stays right even without a label.
  ++count;
  if (!countTxt) return;
  countTxt->setText(fmt::format("{}/{}", count, total));
  // With a total of 3, the kills read 1/3 and 2/3 in white, and the third turns 3/3 red and shows
  // the cross. Later kills keep counting past the total.
  if (count < total) {
    countTxt->setColor({1, 1, 1, 1});
  } else {
    countTxt->setColor({1, 0, 0, 1});
    match_popups::SetShown(deadImg, true);
  }
}

void ImgBossGroup::Start() {
  deadLink_ = BossBase::CheckDead.Connect([this](int id) { UpdateCount(id); });
}

// Fills the cells in the order of BossCounts, each pair being a boss id and its expected number.
// Cells beyond the list are hidden, bosses beyond the cells get no portrait, and without level
// data the list is empty and the row shows nothing.
void ImgBossGroup::Initialize() {
  auto* gc = GameController::Instance();
  std::vector<std::pair<int, int>> bosses;
  if (gc && gc->levelData) bosses = gc->BossCounts();
  for (size_t i = 0; i < imageBossGroup.size(); ++i) {
    const bool on = i < bosses.size();
    match_popups::SetShown(imageBossGroup[i]->gameObject(), on);
    if (on) imageBossGroup[i]->SetImg(bosses[i].first, bosses[i].second);
  }
}

void ImgBossGroup::UpdateCount(int id) {
  for (ImageBoss* b : imageBossGroup)
    if (b->id == id) {
      b->UpdateCount();
      // Stops at the first match, so one kill is added to a single cell.
      return;
    }
}

// ---------------------------------------------------------------- layouts

namespace hud_counters {

SelectImgGroup* BuildPortraits(GameObject* parent, Vec2 at) {
  GameObject* row = CreateRect("selectImgGroup", parent, {6 * 110.0f, 110});
  auto* rt = row->GetComponent<RectTransform>();
  rt->setAnchoredPosition(at);
  auto* group = row->AddComponent<SelectImgGroup>();
  group->rectTransform = rt;
  for (int i = 0; i < 6; ++i) {
    // The player's portrait comes first; the rivals follow in slot order.
    const int id = i == 0 ? 5 : i - 1;
    // Centres six portraits 110 apart: x runs from -275 for the first to -275 + 550 = 275 for the
    // last.
    Button* b = match_popups::PlainButton(fmt::format("SelectImage{}", id), row, {100, 100},
                                          {-275.0f + 110.0f * static_cast<float>(i), 0}, "slot_round");
    auto* s = b->gameObject()->AddComponent<SelectImage>();
    s->id = id;
    s->image = match_popups::Picture("image", b->gameObject(), {88, 88}, {0, 0}, "");
    Image* red = match_popups::Picture("redImg", b->gameObject(), {100, 100}, {0, 0}, "");
    red->setColor({1, 0, 0, 0.45f});
    s->redImg = red->gameObject();
    s->redImg->SetActive(false);
    Text* cross = match_popups::Label("xDead", b->gameObject(), {100, 100}, {0, 0}, 80);
    cross->setText("X");
    cross->alignment = TextAnchor::MiddleCenter;
    cross->setColor({1, 0.2f, 0.2f, 1});
    // Lets a tap on the cross reach the portrait's button beneath it.
    cross->raycastTarget = false;
    s->xDead = cross->gameObject();
    s->xDead->SetActive(false);
    // The listener holds a Ref and tests it before use, so it doesn't rely on a raw pointer to the
    // portrait still being valid.
    Ref<SelectImage> self(s);
    s->click = b->onClick.AddListener([self] {
      if (self) self->ChangeCamTarget();
    });
    group->selectImgGroup.push_back(s);
  }
  return group;
}

ImgBossGroup* BuildBossPortraits(GameObject* parent, Vec2 at) {
  GameObject* row = CreateRect("imageBossGroup", parent, {3 * 150.0f, 150});
  row->GetComponent<RectTransform>()->setAnchoredPosition(at);
  auto* group = row->AddComponent<ImgBossGroup>();
  for (int i = 0; i < 3; ++i) {
    GameObject* cell = CreateRect(fmt::format("ImageBoss{}", i), row, {140, 150});
    // Three cells 150 apart, at x -150, 0 and 150.
    cell->GetComponent<RectTransform>()->setAnchoredPosition({-150.0f + 150.0f * static_cast<float>(i), 0});
    auto* b = cell->AddComponent<ImageBoss>();
    b->image = match_popups::Picture("image", cell, {100, 100}, {0, 20}, "");
    b->countTxt = match_popups::Label("countTxt", cell, {140, 50}, {0, -55}, 36);
    b->countTxt->alignment = TextAnchor::MiddleCenter;
    b->countTxt->raycastTarget = false;
    Text* dead = match_popups::Label("deadImg", cell, {100, 100}, {0, 20}, 80);
    dead->setText("X");
    dead->alignment = TextAnchor::MiddleCenter;
    dead->setColor({1, 0.2f, 0.2f, 1});
    dead->raycastTarget = false;
    b->deadImg = dead->gameObject();
    b->deadImg->SetActive(false);
    // Hidden until ImgBossGroup::Initialize knows which bosses the level has.
    cell->SetActive(false);
    group->imageBossGroup.push_back(b);
  }
  return group;
}

}  // namespace hud_counters
