/*
 * Runs the level book: pages that scale up when current, a Play button that follows the current
 * page, and the popup around a level list. Arrows and opening the book go through SnapTo, which
 * animates the scroll position, while drags arrive through OnScrollChanged. Both paths share
 * currItemIndex, and isScroll keeps the second quiet while the first is moving the view. Page
 * indexes count from 0 but levels from 1.
 */
#include "screens/menu/ScrollViewController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/hex_color.h"
#include "engine/ui/animator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/MutilLanguage.h"
#include "gameplay/match/GameController.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Dereferenced during static initialisation, so the literal must remain a colour the parser
// accepts.
const Color kLockedLabel = *ParseHexColor("808080");
}

// Each level past the first takes 5.88 percent off 255478: level 1 shows the full count, level 2
// shows 255478 - 15022 = 240456, and from level 19 the result would be negative and is held at 0.
int BtnSelectLvl::NumSurvivors(int level) {
  // Single precision, left to right, as the count has always been shown.
  float t = static_cast<float>(level - 1) * 5.88f;
  t = t * 0.01f;
  t = t * 255478.0f;
  const int n = 255478 - static_cast<int>(t);
  return n < 0 ? 0 : n;
}

// The player's current level counts as unlocked. A locked page tints the boss black, leaving only
// its silhouette.
void BtnSelectLvl::Initialize(int level, int currLv) {
  const bool locked = currLv < level;
  if (lockIcon) lockIcon->SetActive(locked);
  if (avatarBoss) {
    auto* gc = GameController::Instance();
    avatarBoss->setSprite(gc && gc->avatarBoss ? gc->avatarBoss->GetImageBoss(level) : std::string());
    avatarBoss->setColor(locked ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1});
  }
  if (m_NightTxt) m_NightTxt->setText(MutilLanguage::getStringWithKey("Night" + std::to_string(level)));
  if (m_NumSurvivors) m_NumSurvivors->setText(std::to_string(NumSurvivors(level)));
}

void ScrollViewController::Awake() {
  if (scrollRect) links_ += scrollRect->onValueChanged.AddListener([this](Vec2) { OnScrollChanged(); });
  if (nextBtn) links_ += nextBtn->onClick.AddListener([this] { ScrollToNextItem(); });
  if (prevBtn) links_ += prevBtn->onClick.AddListener([this] { ScrollToPreviousItem(); });
  // Kept parallel to selectMiniGameButtons, since ScalePage uses one index for both; it must be
  // filled before OnEnable scrolls to a page.
  m_ListTransform.clear();
  for (BtnSelectLvl* b : selectMiniGameButtons) m_ListTransform.push_back(&b->transform());
  if (currItemIndex > pageCount() - 1) currItemIndex = std::max(0, pageCount() - 1);
  if (currItemIndex < pageCount()) m_ListTransform[static_cast<size_t>(currItemIndex)]->setLocalScale({1, 1, 1});
}

// The level is read again each time the book is enabled, so locks and the opening page follow
// progress made meanwhile.
void ScrollViewController::OnEnable() {
  currLevel = GameRes::GetLevel(Level_type::Normal);
  for (int i = 0; i < pageCount(); ++i) selectMiniGameButtons[static_cast<size_t>(i)]->Initialize(i + 1, currLevel);
  ScrollToItem(currLevel);
}

float ScrollViewController::PositionOf(int index) const {
  // A book of one page has nowhere to scroll.
  if (pageCount() < 2) return 0;
  // With five pages, index 2 gives 2 / 4 = 0.5; an index past the last page stays at 1.
  return std::clamp(static_cast<float>(index) / static_cast<float>(pageCount() - 1), 0.0f, 1.0f);
}

void ScrollViewController::ScalePage(int index, float scale) {
  if (index < 0 || index >= pageCount()) return;
  Transform& t = *m_ListTransform[static_cast<size_t>(index)];
  Tweens::Kill(t.gameObject());  // the page's last scale wins
  Tweens::Scale(t, scale, 0.25f).SetEase(Ease::Linear).SetUpdate(true);
}

// Takes a level number, not an index. A level beyond the book opens the last page: with five
// pages, level 7 ends at index 4. The shrink must precede the growth, because when both hit the
// same page the later tween replaces the earlier one and leaves it at full size.
void ScrollViewController::ScrollToItem(int idItem) {
  if (pageCount() == 0) return;
  ScalePage(currItemIndex, 0.9f);
  SnapTo(idItem - 1);
  currItemIndex = std::clamp(idItem - 1, 0, pageCount() - 1);
  CheckPlayBtn();
  ScalePage(currItemIndex, 1.0f);
}

void ScrollViewController::ScrollToNextItem() {
  if (currItemIndex + 1 >= pageCount()) return;
  StepTo(currItemIndex + 1);
}

void ScrollViewController::ScrollToPreviousItem() {
  if (currItemIndex <= 0) return;
  StepTo(currItemIndex - 1);
}

// Expects an index already checked by the two arrow handlers.
void ScrollViewController::StepTo(int index) {
  ScalePage(currItemIndex, 0.9f);
  currItemIndex = index;
  ScalePage(currItemIndex, 1.0f);
  // An arrow is a snap of its own: it kills whatever snap was running (whose end would
  // have cleared the flag), so it owns the flag and Play now.
  SnapTo(currItemIndex);
  CheckPlayBtn();
}

void ScrollViewController::SnapTo(int index) {
  // Without the flag, each page the view passes during the tween would be taken for a drag and
  // become current.
  isScroll = true;
  tween.Kill();
  if (!scrollRect) {
    // No tween will run to clear the flag, so it is cleared here.
    isScroll = false;
    return;
  }
  tween = HorizontalNormalizedPosTo(*scrollRect, PositionOf(index), 0.5f).OnComplete([this] {
    isScroll = false;
    // A drag during the snap may have left the view on another page.
    OnScrollChanged();
  });
}

// With five pages, 0.4 becomes 1.6 and gives page 2; 0.625 becomes 2.5 and also gives page 2.
int ScrollViewController::NearestPage(float position, int pages) {
  if (pages < 2) return 0;
  const float pos = std::clamp(position, 0.0f, 1.0f);
  // Halves go to the even neighbour (the default rounding mode).
  return static_cast<int>(std::nearbyint(pos * static_cast<float>(pages - 1)));
}

int ScrollViewController::GetCurrentItemIndex() const {
  return scrollRect ? NearestPage(scrollRect->horizontalNormalizedPosition(), pageCount()) : 0;
}

// Follows a drag by changing the current page once another one is nearest; the view itself is not
// moved.
void ScrollViewController::OnScrollChanged() {
  if (isScroll) return;
  const int index = GetCurrentItemIndex();
  if (index == currItemIndex) return;
  ScalePage(currItemIndex, 0.9f);
  currItemIndex = index;
  CheckPlayBtn();
  ScalePage(currItemIndex, 1.0f);
}

void ScrollViewController::CheckPlayBtn() {
  if (!playBtn) return;
  // The same rule as the page's lock: at level 3, indexes 0 to 2 are playable.
  const bool unlocked = currItemIndex < currLevel;
  playBtn->setInteractable(unlocked);
  if (playBtn->transform().childCount() > 0)
    if (auto* label = playBtn->transform().GetChild(0)->gameObject()->GetComponent<Text>())
      label->setColor(unlocked ? Color{1, 1, 1, 1} : kLockedLabel);
  // The animator is stopped before the scale is reset, so a locked button does not keep a size
  // left by its animation.
  if (auto* anim = playBtn->GetComponent<Animator>()) anim->setEnabled(unlocked);
  if (!unlocked) playBtn->transform().setLocalScale({1, 1, 1});
}

void SelectLevelPopup::Start() {
  if (!holderLevel) return;
  Vec3 p = holderLevel->localPosition();
  holderLevel->setLocalPosition({p.x, 0, p.z});
}

void SelectLevelPopup::onCreatePopup() {
  if (closeBtn)
    links_ += closeBtn->onClick.AddListener([this] {
      AudioManager::Play("ClickSound");
      Hide(nullptr, false);
    });
}

// From level 6 on, the list is shifted by 149 per level after the first: level 6 gives 745, level
// 7 gives 894. Below that its position is left alone.
void SelectLevelPopup::onShowPopup() {
  const int level = GameRes::GetLevel(Level_type::Normal);
  if (rect && level >= 6) rect->setAnchoredPosition({0, static_cast<float>(level) * 149 - 149});
}
