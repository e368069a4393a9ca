#pragma once
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "foundation/framework/UIHelpers.h"

// One page of the level book: a night's number, its boss and the survivors' count. An
// item of the book's scroll list, its Index the page's.
class BtnSelectLvl : public UILoopItem {
 public:
  engine::ui::Image* avatarBoss = nullptr;
  engine::GameObject* lockIcon = nullptr;
  engine::ui::Text* m_NumSurvivors = nullptr;
  engine::ui::Text* m_NightTxt = nullptr;

  void Initialize(int level, int currLv);
  // The survivors a night shows: 255478 less 5.88 % of it per night after the first,
  // never below 0.
  static int NumSurvivors(int level);
};

// The book of Survivor nights: one page per level, the page of the player's level
// focused when it opens, a snap between pages and a Play button that only works on
// unlocked pages.
class ScrollViewController : public engine::Component {
 public:
  engine::ui::ScrollRect* scrollRect = nullptr;
  engine::ui::RectTransform* content = nullptr;
  int currLevel = 1;
  int currItemIndex = 0;
  bool isScroll = false;
  std::vector<engine::Transform*> m_ListTransform;
  std::vector<BtnSelectLvl*> selectMiniGameButtons;
  engine::ui::Button* playBtn = nullptr;
  engine::ui::Button* nextBtn = nullptr;
  engine::ui::Button* prevBtn = nullptr;
  engine::Tween tween;

  void Awake() override;
  void OnEnable() override;

  void ScrollToItem(int idItem);
  void ScrollToNextItem();
  void ScrollToPreviousItem();
  int GetCurrentItemIndex() const;
  void CheckPlayBtn();
  int pageCount() const { return static_cast<int>(selectMiniGameButtons.size()); }
  // The normalized position of a page: index / (pages - 1), clamped; 0 for one page.
  float PositionOf(int index) const;
  // The page nearest to a normalized position, halves to the even page; 0 for one page.
  static int NearestPage(float position, int pages);

 private:
  void OnScrollChanged();
  void StepTo(int index);
  void SnapTo(int index);
  void ScalePage(int index, float scale);
  engine::Connections links_;
};

// The nights as a vertical list in a popup, scrolled to the player's night; nothing in
// the game opens it (the book above is the way in).
class SelectLevelPopup : public BasePopup {
 public:
  int maxLevel = 0;
  engine::Transform* holderLevel = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::RectTransform* rect = nullptr;
  std::vector<BtnSelectLvl*> btnSelectLvls;

  void Start() override;
  void onCreatePopup() override;
  void onShowPopup() override;

 private:
  engine::Connections links_;
};
