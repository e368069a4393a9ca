/*
 * Runs the match's HUD and the lobby that covers it until the match is loaded. onShowScreen clears
 * what the last match left and opens the lobby; its Ready button starts a timed search, which ends
 * by calling StartMatchLoad. That coroutine waits for the controller to load the game and then
 * hides the lobby. From then on Update copies the clock, the boss countdown and the player's state
 * to the labels, comparing with the last shown values to avoid needless writes. The builder at the
 * end creates the whole tree and fills the pointers these methods use.
 */
#include "screens/hud/UIInGame.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/utf8.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/ButtonLook.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/UIExtensions.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchStart.h"
#include "gameplay/match/MatchServices.h"
#include "gameplay/match/TimeCtr.h"
#include "gameplay/actors/SpecialSkill.h"
#include "gameplay/building/HomeCtr.h"
#include "screens/hud/BoosterButtons.h"
#include "screens/hud/CountDownGenBoss.h"
#include "screens/hud/HudCounters.h"
#include "screens/hud/MatchPopups.h"
#include "screens/hud/PausePopup.h"
#include "screens/menu/MainScreen.h"
#include "screens/menu/MenuPopups.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/TrackingData.h"

using namespace engine;
using namespace engine::ui;
using GameMode = GameEnum::GameMode;

namespace {

// The lobby's search text, in the player's language.
std::string LoadingWord() {
  // Falls back to English when the table gives no text, so the dots are never added to an empty
  // label.
  const std::string word = MutilLanguage::getStringWithKey("ui_loading");
  return word.empty() ? "Loading" : word;
}
constexpr float kSearchTick = 0.25f;
constexpr int kSearchTicks = 24;  // six seconds
constexpr float kNotiSeconds = 2;

// Does nothing when the component's object has no RectTransform; the component itself must not be
// null.
void Place(Component* c, Vec2 at) {
  if (auto* rt = c->GetComponent<RectTransform>()) rt->setAnchoredPosition(at);
}

// Without a controller the screen behaves as in Survivor.
GameMode Mode() {
  auto* gc = GameController::Instance();
  return gc ? gc->gameMode : GameMode::Survivor;
}
}  // namespace

// ---------------------------------------------------------------- avatar slots

std::string ImageLoad::ShortenString(const std::string& input, int length) {
  // Lengths are counted in characters, not bytes, and a negative length means no limit. With
  // length 5, "Dream" stays whole and "Dreamer" becomes "Dream...".
  if (length < 0 || utf8::CodePointCount(input) <= length) return input;
  return input.substr(0, utf8::OffsetOf(input, length)) + "...";  // whole characters
}

// Back to the unknown mark. A PopIn still waiting from an earlier search would uncover the slot
// too soon, so it is stopped first. A tween killed halfway leaves the image at a partial scale,
// which is why the scale is set back to 1.
void ImageLoad::Initialize() {
  StopAllCoroutines();
  pop_.Kill();
  if (nameChar) nameChar->gameObject()->SetActive(false);
  if (quest) quest->SetActive(true);
  if (image) image->transform().setLocalScale({1, 1, 1});
}

void ImageLoad::Ready() {
  if (!isBoss) {
    auto* gc = GameController::Instance();
    if (gc && gc->dataCharacter) {
      // Ids 0 to 4 are the player slots that the template builds; the name is cut to five
      // characters to fit under the portrait.
      if (id <= 4 && image) image->setSprite(gc->dataCharacterState.GetImg(*gc->dataCharacter, id));
      if (nameChar) nameChar->setText(ShortenString(gc->dataCharacterState.GetName(*gc->dataCharacter, id), 5));
    }
  }
  // Each slot draws its own wait, so the players seem to arrive one by one. The latest is in after
  // about 4.7 seconds (4.5 and the 0.2 of the tween), before the six seconds of search end.
  StartCoroutine(PopIn(Random::Range(2.5f, 4.5f)));
}

void ImageLoad::ReadyBoss(int idBoss) {
  auto* gc = GameController::Instance();
  if (gc && gc->dataCharacter) {
    if (image) image->setSprite(gc->dataCharacter->GetImgBoss(idBoss));
    // The picture goes by the boss's id, the name by the slot's place in the row: boss slots are
    // numbered from 6, so slot 7 asks for name 1. Changing the numbering in the template means
    // changing this 6 too.
    if (nameChar) nameChar->setText(gc->dataCharacterState.GetNameBoss(*gc->dataCharacter, id - 6));
  }
  StartCoroutine(PopIn(Random::Range(2.5f, 4.0f)));
}

Task ImageLoad::PopIn(float wait) {
  co_await WaitSeconds(wait);
  if (quest) quest->SetActive(false);
  if (!image) co_return;
  // Starts flat, so the tween grows the portrait from nothing; z stays 1.
  image->transform().setLocalScale({0, 0, 1});
  Ref<ImageLoad> self(this);
  // The name appears only when the portrait has reached full size. The tween can outlast the slot,
  // so its callback holds a Ref and tests it.
  pop_ = Tweens::Scale(image->transform(), 1.0f, 0.2f).SetEase(Ease::Linear).OnComplete([self] {
    if (!self) return;
    if (self->nameChar) self->nameChar->gameObject()->SetActive(true);
    AudioManager::Play("ui_player_pop_in");
  });
}

// ---------------------------------------------------------------- the lobby

void Loading::Awake() {
  if (readyBtn) links_ += readyBtn->onClick.AddListener([this] { StartLoad(); });
  if (closeBtn) links_ += closeBtn->onClick.AddListener([this] { ClosePopup(); });
  // Stores the rows' positions as built, so it has to run before SetPosPlayer or SetPosBoss moves
  // them.
  InitPosContain();
}

void Loading::OnEnable() { SetPosPlayer(Mode() == GameMode::PKMode); }

void Loading::InitPosContain() {
  if (objCharContain) _posCharOrg = objCharContain->transform().localPosition();
  if (objBossContain) _posBossOrg = objBossContain->transform().localPosition();
}

// Computed from the stored position and not the current one, so repeated calls do not drift and
// leaving PK mode brings the row back.
void Loading::SetPosPlayer(bool isPKMode) {
  if (!objCharContain) return;
  objCharContain->transform().setLocalPosition({_posCharOrg.x, isPKMode ? -555.0f : _posCharOrg.y, _posCharOrg.z});
}

void Loading::SetPosBoss(int numBoss) {
  if (!objBossContain) return;
  objBossContain->transform().setLocalPosition({_posBossOrg.x, numBoss == 2 ? -350.0f : _posBossOrg.y, _posBossOrg.z});
  // The shown slots centred in their row: one boss sits in the middle, not alone at the left.
  const size_t shown = std::min(listImgBoss.size(), static_cast<size_t>(std::max(numBoss, 0)));
  // One slot lands at 0, two at -110 and 110, three at -220, 0 and 220. With none shown the loop
  // does not run, so the unsigned shown - 1 is never evaluated at zero.
  for (size_t i = 0; i < shown; ++i)
    if (auto* rt = listImgBoss[i] ? listImgBoss[i]->GetComponent<RectTransform>() : nullptr)
      rt->setAnchoredPosition({220.0f * (static_cast<float>(i) - 0.5f * static_cast<float>(shown - 1)), 0});
}

void Loading::ShowAnim(bool value) {
  if (value) AudioManager::Play("showloading");
  if (objFinding) objFinding->SetActive(value);
}

// Puts the lobby back to the state before Ready. It runs when the screen is shown and again from
// ResetAvatar, after a trial skin has been settled, so it must not assume a fresh lobby.
void Loading::Initialize(bool showObjFiding) {
  AdsManager::HideBanner();
  AdsManager::ShowMRec("loading_ingame");
  ShowAnim(showObjFiding);
  if (imagesProfile) {
    // Switched off and on again so that what sits under it is disabled and enabled afresh.
    imagesProfile->SetActive(false);
    imagesProfile->SetActive(true);
  }
  if (closeBtn) closeBtn->gameObject()->SetActive(true);
  auto* gc = GameController::Instance();
  int avatar = static_cast<int>(GameData::GetChoseSkin());
  // A trySkin of -1 means no trial skin is set. The trial is then offered if some skin is still
  // locked and the main tutorial is done; otherwise the search line shows at once. With a trial
  // skin set, open popups are closed and that skin becomes the avatar.
  if (!gc || gc->trySkin == -1) {
    if (gc) gc->SetTryAfterSupport(false);
    PopupManager* pm = PopupManager::Instance();
    if (pm && !GameData::GetLockSkinList().empty() && PlayerPrefsUtil::CheckTutMain() == 1) {
      pm->showPopup<TrySkinPopup>();  // its closing lets the search show
    } else {
      ShowAnim(true);
    }
  } else {
    ShowAnim(true);
    if (PopupManager* pm = PopupManager::Existing()) pm->SequenceHidePopup(nullptr);
    avatar = gc->trySkin;
  }
  // The skin number is used as an index, so it is checked against the list; out of range, the
  // picture stays as it was.
  if (myImageLoad && gc && gc->dataCharacter && avatar >= 0 &&
      avatar < static_cast<int>(gc->dataCharacter->listImage.size()))
    myImageLoad->setSprite(gc->dataCharacter->listImage[static_cast<size_t>(avatar)]);
  if (readyBtn) readyBtn->gameObject()->SetActive(true);
  if (loadingTxt) loadingTxt->gameObject()->SetActive(false);
  // LoadSequence switched the lobby off at the end of the last search.
  gameObject()->SetActive(true);
  // With isStart false, Update counts nothing until Ready is pressed; clearing loadStarted_ lets
  // this search start a load of its own.
  isStart = false;
  loadStarted_ = false;
  const bool pk = Mode() == GameMode::PKMode;
  for (size_t i = 0; i < listImageLoad.size(); ++i) {
    // In PK mode a single slot takes part, and StartLoad uses the same test, so both have to name
    // the same slot.
    const bool on = !pk || static_cast<int>(i) == charActiveInPkMode;
    listImageLoad[i]->gameObject()->SetActive(on);
    if (on) listImageLoad[i]->Initialize();
  }
  // The bosses are laid out only in StartLoad; until then one unknown slot stands in the middle of
  // the row.
  SetPosBoss(1);
  for (size_t i = 0; i < listImgBoss.size(); ++i) {
    listImgBoss[i]->Initialize();
    listImgBoss[i]->gameObject()->SetActive(i == 0);
  }
}

// Runs when Ready is pressed: logs the click, takes the energy, uncovers the slots and sets the
// search going.
void Loading::StartLoad() {
  const GameMode mode = Mode();
  TrackingData::LogEvent(
      TrackingData::GamePlay::ReadyBtnClick,
      EventParams{{TrackingData::Params::LevelId,
                   TrackingData::FormatLevel(GameRes::GetLevel(TrackingData::GetLevelType<Level_type>(mode)))},
                  {TrackingData::Params::GameMode, TrackingData::ModeName(EnumName(mode))}});
  AudioManager::Play("start_click");
  // Energy is taken here and not when the lobby opens, so closing the lobby before Ready costs
  // nothing. Challenge takes none.
  if (mode != GameMode::Challenge)
    if (MainScreen* menu = MainScreen::CheckInstance()) menu->SubEnergy();
  loadText = LoadingWord();
  timeCount = kSearchTick;
  count = 0;
  // Both buttons go, so the player can neither start twice nor walk out once the energy is spent.
  if (readyBtn) readyBtn->gameObject()->SetActive(false);
  if (closeBtn) closeBtn->gameObject()->SetActive(false);
  if (loadingTxt) {
    loadingTxt->gameObject()->SetActive(true);
    loadingTxt->setText(loadText);
  }
  const bool pk = mode == GameMode::PKMode;
  for (size_t i = 0; i < listImageLoad.size(); ++i)
    if (!pk || static_cast<int>(i) == charActiveInPkMode) listImageLoad[i]->Ready();
  auto* gc = GameController::Instance();
  std::vector<std::pair<int, int>> bosses;
  // Without level data the list stays empty and every boss slot is hidden.
  if (gc && gc->levelData) {
    gc->levelDataState.list = gc->listIDBoss;
    bosses = gc->BossCounts();
  }
  SetPosBoss(static_cast<int>(bosses.size()));
  for (size_t i = 0; i < listImgBoss.size(); ++i) {
    // One slot for each entry of the list, with the entry's first number as the boss id. Entries
    // beyond the three built slots are not shown.
    const bool on = i < bosses.size();
    listImgBoss[i]->gameObject()->SetActive(on);
    if (on) listImgBoss[i]->ReadyBoss(bosses[i].first);
  }
  // Comes last: from here on Update counts the ticks.
  isStart = true;
}

// The text goes "Loading.", "Loading..", "Loading..." and on each fourth tick back to the bare
// word. The 24th tick starts the load.
void Loading::Update() {
  if (!isStart || loadStarted_) return;
  timeCount -= Time::deltaTime();
  if (timeCount >= 0) return;
  loadText += ".";
  // The remainder is dropped rather than carried over, so slow frames lengthen the search a little
  // and never make ticks catch up.
  timeCount = kSearchTick;
  ++count;
  if (count % 4 == 0) loadText = LoadingWord();
  if (loadingTxt) loadingTxt->setText(loadText);
  if (count >= kSearchTicks) {
    // Set before the call, so that later frames cannot start a second load; it stays set until
    // Initialize.
    loadStarted_ = true;
    if (UIInGame* ui = UIInGame::CheckInstance()) ui->StartMatchLoad();
  }
}

void Loading::ClosePopup() {
  AudioManager::Play("ClickSound");
  if (auto* am = AudioManager::Instance()) am->PlayMusic("GoneBeyond", 0.8f, true);
  if (MainScreen* menu = MainScreen::Instance()) menu->Show();
}

// ---------------------------------------------------------------- the match screen

void UIInGame::Awake() {
  BaseScreen::Awake();
  if (m_PauseBtn) links_ += m_PauseBtn->onClick.AddListener([this] { PauseGame(); });
  if (getoutBtn)
    links_ += getoutBtn->onClick.AddListener([] {
      // Looks the player up at each click instead of keeping a pointer, since the controller or
      // its player may not exist yet when the screen wakes.
      if (auto* gc = GameController::Instance(); gc && gc->playerMovement) gc->playerMovement->GetInOutWork();
    });
}

// The screen is cached, so everything the last match wrote has to be cleared here before the lobby
// opens over it.
void UIInGame::onShowScreen() {
  BaseScreen::onShowScreen();
  // The level's boss list and clock, the in-match ad guard.
  match_start::ShowMatchScreen();
  if (objDayNight) objDayNight->SetActive(Mode() == GameMode::Survivor);
  // Cleared before RefreshCounters runs below, which would otherwise switch the ring on again.
  if (auto* cd = FindObjectOfType<CountDownGenBoss>()) cd->shown = false;
  if (countDownFill) countDownFill->gameObject()->SetActive(false);
  else if (countDownTxt) countDownTxt->gameObject()->SetActive(false);
  // No get-out state is -1, so the next Update is bound to set the button, even when it has to be
  // hidden.
  shownTime_ = shownCountDown_ = shownGetout_ = -1;
  // A new match's clock reads 00:00 until it starts, not the last match's end.
  if (timeTxt) timeTxt->setText(TimeCtr::FormatClock(0));
  notiLeft_ = 0;
  if (notiTxt) notiTxt->gameObject()->SetActive(false);
  if (coinGroup) coinGroup->Initialize();
  // The boss portraits as soon as the boss list is known.
  if (imgBossGroup) imgBossGroup->Initialize();
  // The search line starts hidden because a trial skin may be offered first; Initialize shows it
  // when there is no offer.
  if (loadingScr) loadingScr->Initialize(false);
  if (tutBoosterCtrl) tutBoosterCtrl->gameObject()->SetActive(false);
  if (noti) noti->Initialize();
  TutBooster(0);
  if (tutBoosterCtrl) tutBoosterCtrl->Initialize();
  RefreshCounters();
}

// The coroutine belongs to the screen and not to the lobby, which it switches off halfway through.
void UIInGame::StartMatchLoad() { StartCoroutine(LoadSequence()); }

Task UIInGame::LoadSequence() {
  // The lobby stays up for as long as the load takes. Without a controller there is nothing to
  // wait for and it closes at once.
  if (auto* gc = GameController::Instance()) co_await gc->LoadGame();
  if (loadingScr) loadingScr->gameObject()->SetActive(false);
  AdsManager::HideMRec();
  AdsManager::ShowBanner("play_game");
}

void UIInGame::PauseGame() {
  AudioManager::Play("ClickSound");
  // The clock is not stopped here: the popup does that when it is shown.
  if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<PausePopup>();
}

// Step 1 and step 2 put the hand at different heights, and any other step hides it. Outside
// Survivor, step 2 changes nothing.
void UIInGame::TutBooster(int step) {
  if (!handTutBooster) return;
  auto* rt = handTutBooster->GetComponent<RectTransform>();
  if (step == 1) {
    handTutBooster->SetActive(true);
    if (rt) rt->setAnchoredPosition({-250, 500});
  } else if (step == 2) {
    if (Mode() != GameMode::Survivor) return;
    handTutBooster->SetActive(true);
    if (rt) rt->setAnchoredPosition({-250, 690});
  } else {
    handTutBooster->SetActive(false);
  }
}

void UIInGame::ShowDefaultItem() {
  if (tutBoosterCtrl) tutBoosterCtrl->gameObject()->SetActive(true);
}

void UIInGame::ResetAvatar() {
  // By now trySkin is normally set, so Initialize closes the popups and shows the tried skin
  // instead of offering a trial again.
  if (loadingScr) loadingScr->Initialize(true);
  // The HUD's portraits were filled before the trial was granted.
  if (selectImgGroup) selectImgGroup->Refresh();
}

// Moves no door: it brings up the lobby's search line with its sound.
void UIInGame::OpenDoor() {
  if (loadingScr) loadingScr->ShowAnim(true);
}

// The meaning of value depends on isInit. UpdateEnemies(30, true) shows "0" and "/30"; a later
// UpdateEnemies(4, false) changes only the first label to "4".
void UIInGame::UpdateEnemies(int value, bool isInit) {
  if (isInit) {
    if (countEnemies) countEnemies->setText("0");
    if (totalEnemies) totalEnemies->setText("/" + std::to_string(value));
  } else if (countEnemies) {
    countEnemies->setText(std::to_string(value));
  }
}

// Adds the match clock and the boss countdown; one that is not in the scene counts as 0. Both are
// searched for on each call.
int UIInGame::GetCurrentTime() const {
  int t = 0;
  if (auto* tc = FindObjectOfType<TimeCtr>()) t += tc->CurrentTimeDuration();
  if (auto* cd = FindObjectOfType<CountDownGenBoss>()) t += cd->GetCurrentTime();
  return t;
}

void UIInGame::ShowNotiTxt() {
  if (!notiTxt) return;
  notiTxt->gameObject()->SetActive(true);
  // Sets the time instead of adding to it, so a repeated notice stays two seconds from the last
  // call.
  notiLeft_ = kNotiSeconds;
}

// Called once by onShowScreen and then every frame by Update, so it has to be cheap when nothing
// has changed.
void UIInGame::RefreshCounters() {
  auto* gc = GameController::Instance();
  if (!gc) return;
  // Labels are written only when what they show changes.
  if (!clock_) clock_ = FindObjectOfType<TimeCtr>();
  if (!countDown_) countDown_ = FindObjectOfType<CountDownGenBoss>();
  // Until the clock has started the label is left alone, which keeps the 00:00 written by
  // onShowScreen. A negative time is shown as zero.
  if (timeTxt && clock_ && clock_->isStart && clock_->GetCurrentTime() != shownTime_) {
    shownTime_ = clock_->GetCurrentTime();
    timeTxt->setText(TimeCtr::FormatClock(shownTime_ < 0 ? 0 : shownTime_));
  }
  if (countDownTxt && countDown_) {
    const bool on = countDown_->shown;
    // The ring goes with its count (the count is its child).
    GameObject* ring = countDownFill ? countDownFill->gameObject() : countDownTxt->gameObject();
    if (ring->activeSelf() != on) ring->SetActive(on);
    const int left = countDown_->shownSeconds;
    if (on && left != shownCountDown_) {
      shownCountDown_ = left;
      countDownTxt->setText(std::to_string(left));
    }
    // Written on every call while the ring is on, unlike the number, so the ring can move between
    // whole seconds.
    if (on && countDownFill) countDownFill->setFillAmount(countDown_->timeTotal / 30);
  }
}

void UIInGame::Update() {
  RefreshCounters();
  // The get-out button says what it will do.
  auto* gc = GameController::Instance();
  // Shown once the player has a room: "Get up" in bed, "Bed" while walking as long as
  // the room can still be lain down in (it keeps its door); hidden before that.
  int state = 0;
  // State 0 hides the button, 1 offers the bed, 2 offers getting up. A walking player whose room
  // has lost its door stays at 0.
  if (gc && gc->playerMovement && gc->playerMovement->homeCtr) {
    if (!gc->playerMovement->isMove) state = 2;
    else if (gc->playerMovement->homeCtr->door) state = 1;
  }
  // The label and icon are looked up and set only when the state changes, not every frame.
  if (getoutBtn && state != shownGetout_) {
    shownGetout_ = state;
    getoutBtn->gameObject()->SetActive(state != 0);
    if (state != 0) {
      const bool walking = state == 1;
      if (auto* label = getoutBtn->GetComponentInChildren<Text>())
        UIExtensions::SetText(label, walking ? "ui_bed" : "ui_get_up");
      button_look::SetIcon(getoutBtn, walking ? "icon_bed" : "icon_getup");
    }
  }
  if (notiLeft_ > 0) {
    // deltaTime is scaled, so the notice stays up while the game is paused.
    notiLeft_ -= Time::deltaTime();
    if (notiLeft_ <= 0 && notiTxt) notiTxt->gameObject()->SetActive(false);
  }
}

// ---------------------------------------------------------------- template

namespace {

// Builds one lobby slot. The unknown mark has the portrait's size and place and is created after
// it, so it covers the portrait until PopIn switches it off.
ImageLoad* Slot(const std::string& name, GameObject* parent, int id, bool boss, Vec2 at) {
  GameObject* g = CreateRect(name, parent, {180, 230});
  Place(g->GetComponent<RectTransform>(), at);
  auto* slot = g->AddComponent<ImageLoad>();
  slot->id = id;
  slot->isBoss = boss;
  slot->image = CreateImage("image", g, {160, 160}, "", boss ? Color{1, 0.8f, 0.8f, 1} : Color{1, 1, 1, 1});
  slot->image->raycastTarget = false;
  Place(slot->image, {0, 25});
  Image* q = CreateImage("quest", g, {160, 160}, "avatar_unknown", {0.3f, 0.3f, 0.35f, 1});
  q->raycastTarget = false;
  Place(q, {0, 25});
  CreateText("Mark", q->gameObject(), "?", 80, {160, 160})->alignment = TextAnchor::MiddleCenter;
  slot->quest = q->gameObject();
  slot->nameChar = CreateText("nameChar", g, "", 34, {180, 50});
  slot->nameChar->alignment = TextAnchor::MiddleCenter;
  Place(slot->nameChar, {0, -90});
  return slot;
}

// The sprite's name also serves as the object's name.
Image* Icon(GameObject* parent, const std::string& sprite, Vec2 at) {
  Image* img = CreateImage(sprite, parent, {60, 60}, sprite);
  img->raycastTarget = false;
  Place(img, at);
  return img;
}

Text* HudLabel(const std::string& name, GameObject* parent, const std::string& text, int size, Vec2 at,
               Vec2 box = {260, 70}) {
  Text* t = CreateText(name, parent, text, size, box);
  t->alignment = TextAnchor::MiddleCenter;
  // Labels let taps through, so the match under the HUD still receives them.
  t->raycastTarget = false;
  Place(t, at);
  return t;
}

// The HUD is created first and the lobby last, and that order is what puts the lobby on top.
void BuildUIInGame(GameObject& root) {
  root.AddComponent<RectTransform>()->Stretch();
  auto* ui = root.AddComponent<UIInGame>();
  ui->isCache = true;

  // The HUD: only its controls take taps, so the match below gets the rest.
  GameObject* hud = CreateFullRect("Hud", &root);
  // A dark band behind the counters and the portraits, so the world drawn under the HUD
  // (a boss's bar and level) never reads through them.
  Image* band = CreateImage("topHudBand", hud, {0, 250}, "", {0.05f, 0.06f, 0.1f, 0.78f});
  band->raycastTarget = false;
  auto* brt = band->GetComponent<RectTransform>();
  // Anchored to both top corners, so the width of 0 in its size means the full width of the
  // screen; with the pivot on the top edge the band hangs 250 down from there.
  brt->setAnchors({0, 1}, {1, 1});
  brt->setPivot({0.5f, 1});
  brt->setAnchoredPosition({0, 0});
  GameObject* top = CreateRect("TopHud", hud, {1080, 220});
  auto* trt = top->GetComponent<RectTransform>();
  trt->setAnchors({0.5f, 1}, {0.5f, 1});
  trt->setAnchoredPosition({0, -120});
  ui->coinGroup = top->AddComponent<CoinGroup>();
  // The counters sit above the portraits' row (-60), clear of its first and last portrait.
  Icon(top, "icon_gold", {-470, 75});
  Icon(top, "icon_energy", {-470, 20});
  ui->coinGroup->coinText = HudLabel("coinText", top, "0", 44, {-330, 75}, {220, 56});
  ui->coinGroup->diamondText = HudLabel("diamondText", top, "0", 44, {-330, 20}, {220, 56});
  ui->timeTxt = HudLabel("timeTxt", top, "", 52, {0, 50});
  ui->countEnemies = HudLabel("countEnemies", top, "0", 48, {300, 50}, {120, 70});
  ui->totalEnemies = HudLabel("totalEnemies", top, "/0", 48, {400, 50}, {120, 70});
  // The countdown to the first boss: seconds over a draining ring.
  Image* cdFill = CreateImage("imgFill", hud, {200, 200}, "countdown_ring", {1, 0.55f, 0.2f, 0.8f});
  cdFill->raycastTarget = false;
  cdFill->type = ImageType::Filled;
  cdFill->fillMethod = FillMethod::Radial360;
  Place(cdFill, {0, 520});
  ui->countDownFill = cdFill;
  ui->countDownTxt = HudLabel("countDownTxt", cdFill->gameObject(), "", 96, {0, 0}, {400, 140});
  ui->notiTxt = HudLabel("notiTxt", hud, "Get into your bed to build", 44, {0, 300}, {900, 80});
  ui->noti = hud->AddComponent<NotiBossAction>();
  ui->noti->notiBoss = HudLabel("notiBoss", hud, "", 50, {0, 400}, {1000, 90});
  ui->noti->notiBoss->setColor({1, 0.4f, 0.3f, 1});
  ui->noti->notiBoss->gameObject()->SetActive(false);
  ui->noti->anim = ui->noti->notiBoss->gameObject()->AddComponent<Animator>();
  // Registers the state "Noti" with a length of 2.5 on the label's own animator.
  ui->noti->anim->AddState("Noti", 2.5f);
  ui->selectImgGroup = hud_counters::BuildPortraits(top, {0, -60});
  ui->imgBossGroup = hud_counters::BuildBossPortraits(top, {0, -190});
  ui->m_PauseBtn = CreateButton("m_PauseBtn", top, {110, 110}, "Pause", "btn_pause");
  button_look::SetIcon(ui->m_PauseBtn, "icon_pause");
  Place(ui->m_PauseBtn, {470, -40});
  ui->getoutBtn = CreateButton("getoutBtn", hud, {200, 120}, "Bed", "btn_getout");
  button_look::SetIcon(ui->getoutBtn, "icon_bed");
  auto* grt = ui->getoutBtn->GetComponent<RectTransform>();
  // Anchored to the bottom right corner, so the offset is measured from there and the button keeps
  // its distance to the corner on any screen shape. The skill button above does the same.
  grt->setAnchors({1, 0}, {1, 0});
  grt->setAnchoredPosition({-140, 360});
  // The ultimate, above the get-out button: its fill is the charge still to come.
  Button* skill = match_popups::PlainButton("specialSkill", hud, {170, 170}, {0, 0}, "btn_skill");
  auto* srt = skill->GetComponent<RectTransform>();
  srt->setAnchors({1, 0}, {1, 0});
  srt->setAnchoredPosition({-140, 560});
  // SpecialSkill finds nothing by itself here: its button, icon and fill are handed over one by
  // one below.
  ui->specialSkill = skill->gameObject()->AddComponent<SpecialSkill>();
  ui->specialSkill->skillBtn = skill;
  ui->specialSkill->icon = skill->GetComponent<Image>();
  Image* skillFill = CreateImage("fillImg", skill->gameObject(), {170, 170}, "", {0, 0, 0, 0.6f});
  skillFill->raycastTarget = false;
  skillFill->type = ImageType::Filled;
  skillFill->fillMethod = FillMethod::Radial360;
  ui->specialSkill->fillImg = skillFill;
  TutBoosterCtrl* bar = booster_bar::Build(hud);
  // Hidden until ShowDefaultItem is called.
  bar->gameObject()->SetActive(false);
  ui->tutBoosterCtrl = bar;
  Image* hand = CreateImage("handTutBooster", hud, {110, 110}, "hand_tut");
  hand->raycastTarget = false;
  auto* hrt = hand->GetComponent<RectTransform>();
  hrt->setAnchors({0.5f, 0}, {0.5f, 0});  // the hints' positions are from the bottom centre
  hand->gameObject()->SetActive(false);
  ui->handTutBooster = hand->gameObject();
  GameObject* dayNight = CreateRect("objDayNight", top, {120, 120});
  Place(dayNight->GetComponent<RectTransform>(), {-150, 40});
  ui->objDayNight = dayNight;

  // The lobby covers the screen and takes every tap.
  Image* panel = CreateImage("Loading", &root, {0, 0}, "bg_loading", {0.1f, 0.12f, 0.2f, 1});
  panel->GetComponent<RectTransform>()->Stretch();
  auto* lobby = panel->gameObject()->AddComponent<Loading>();
  ui->loadingScr = lobby;
  GameObject* lp = panel->gameObject();
  GameObject* profile = CreateRect("imagesProfile", lp, {1000, 1200});
  lobby->imagesProfile = profile;
  lobby->myImageLoad = CreateImage("myImageLoad", profile, {260, 260});
  lobby->myImageLoad->raycastTarget = false;
  Place(lobby->myImageLoad, {0, 430});
  GameObject* chars = CreateRect("objCharContain", profile, {1000, 260});
  Place(chars->GetComponent<RectTransform>(), {0, 140});
  lobby->objCharContain = chars;
  // The slots stand at x = -400, -200, 0, 200 and 400. Each id equals its index in listImageLoad,
  // which the PK test on charActiveInPkMode relies on.
  for (int i = 0; i < 5; ++i)
    lobby->listImageLoad.push_back(Slot(fmt::format("char{}", i), chars, i, false, {-400.0f + 200.0f * i, 0}));
  // PK plays the scene's third character (slot id 2): the lobby shows that one.
  lobby->charActiveInPkMode = 2;
  GameObject* bosses = CreateRect("objBossContain", profile, {1000, 260});
  Place(bosses->GetComponent<RectTransform>(), {0, -200});
  lobby->objBossContain = bosses;
  // Ids 6, 7 and 8, from which ReadyBoss takes 6 to find the name. The places given here hold
  // until SetPosBoss centres the shown slots.
  for (int i = 0; i < 3; ++i)
    lobby->listImgBoss.push_back(Slot(fmt::format("boss{}", i), bosses, 6 + i, true, {-220.0f + 220.0f * i, 0}));
  GameObject* finding = CreateRect("objFinding", lp, {600, 80});
  Place(finding->GetComponent<RectTransform>(), {0, 620});
  match_popups::Localize(HudLabel("Finding", finding, "Finding players", 44, {0, 0}, {600, 80}), "FindingPlayers");
  lobby->objFinding = finding;
  // Shares its place with the Ready button: Initialize shows the button and hides this text,
  // StartLoad does the reverse.
  lobby->loadingTxt = HudLabel("loadingTxt", lp, "Loading", 56, {0, -520}, {500, 90});
  lobby->readyBtn = CreateButton("readyBtn", lp, {480, 160}, "Ready", "btn_green");
  button_look::SetIcon(lobby->readyBtn, "icon_ready");
  Place(lobby->readyBtn, {0, -520});
  match_popups::Localize(lobby->readyBtn, "Ready");
  lobby->closeBtn = CreateButton("closeBtn", lp, {110, 110}, "X", "btn_close");
  Place(lobby->closeBtn, {440, 820});
}

}  // namespace

void UIInGame::Install() {
  Templates::Register(kTemplate, BuildUIInGame);
}
