// The menu's modes and tabs and the lobby's search, on the main scene as the game
// boots it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/screen.h"
#include "engine/ui/ui.h"
#include "foundation/data/GameRes.h"
#include "screens/hud/MatchScreens.h"
#include "screens/hud/UIInGame.h"
#include "engine/ui/skeleton_graphic.h"
#include "screens/menu/CharMain.h"
#include "screens/menu/MainScreen.h"
#include "screens/menu/ScrollViewController.h"
#include "screens/startup/GameRoad.h"
#include "gameplay/match_fixture.h"

namespace {

// Runs on the scene that MatchTest brings up, but with the game's own start-up and UI installed.
// SetUp stops a test early if there is no menu, so the bodies use the pointer unchecked.
class MenuLobby : public MatchTest {
 protected:
  void InstallScreens() override {
    RegisterGameRoad();
    engine::ui::Install();
  }
  void SetUp() override {
    MatchTest::SetUp();
    // Has to follow the base set-up, because the menu is part of the scene loaded there.
    menu = MainScreen::CheckInstance();
    ASSERT_NE(menu, nullptr);
    // Drops what start-up recorded, leaving only what the test itself causes.
    engine::ServiceRecorder::Get().Clear();
  }
  static bool Open(engine::ui::Button* b) {
    // Relies on the order of a mode button's children: 0 is the lock, and 1 is the label that
    // LabelColor reads. Reordering them in the scene breaks both helpers.
    const bool lockShown = b->transform().GetChild(0)->gameObject()->activeSelf();
    // Both signs must agree: a button that can be pressed but still shows its lock counts as
    // closed.
    return b->interactable() && !lockShown;
  }
  static engine::Color LabelColor(engine::ui::Button* b) {
    return b->transform().GetChild(1)->gameObject()->GetComponent<engine::ui::Text>()->color();
  }
  MainScreen* menu = nullptr;
};

TEST_F(MenuLobby, ModesOpenByTheNormalLevel) {
  struct Case {
    int level;
    bool pk, challenge;
  };
  for (Case c : {Case{1, false, false}, Case{2, false, false}, Case{3, true, false}, Case{4, true, true}}) {
    SCOPED_TRACE(c.level);
    GameRes::SetLevel(Level_type::Normal, c.level);
    // The buttons are brought up to date when the screen is shown, so this must follow each change
    // of level.
    menu->onShowScreen();
    EXPECT_EQ(Open(menu->pkModeBtn), c.pk);
    EXPECT_EQ(Open(menu->challengeBtn), c.challenge);
    const engine::Color grey{178 / 255.0f, 178 / 255.0f, 178 / 255.0f, 1}, white{1, 1, 1, 1};
    const engine::Color want = c.challenge ? white : grey;
    EXPECT_TRUE(LabelColor(menu->challengeBtn) == want) << "a locked label is greyed B2B2B2";
    EXPECT_TRUE(Open(menu->survivorBtn)) << "Survival is open from the start";
  }
}

TEST_F(MenuLobby, ATabSlidesInAndLogsOnceAndTheShownOneDoesNothing) {
  menu->onClickTab(4);
  // No frame has been stepped since the click, so the active flags must change within the call
  // itself and not when the slide ends.
  EXPECT_TRUE(menu->tabs[4]->activeSelf());
  EXPECT_FALSE(menu->tabs[2]->activeSelf());
  EXPECT_EQ(analytics_spy::Count("menu_skill_click"), 1);
  menu->onClickTab(4);
  EXPECT_EQ(analytics_spy::Count("menu_skill_click"), 1) << "the shown tab: no slide, no event";
  menu->onClickTab(2);
  EXPECT_EQ(analytics_spy::Count("menu_home_click"), 1);
  EXPECT_TRUE(menu->tabs[2]->activeSelf());
}

TEST_F(MenuLobby, TheWandererWearsTheSkinAndWalksItsPathIdlingAndRunningWithoutLeavingIt) {
  auto* wanderer = menu->GetComponentInChildren<CharMain>();
  ASSERT_NE(wanderer, nullptr);
  ASSERT_NE(wanderer->skeleton, nullptr);
  gc->SetSkin(2);
  // The skin is picked up on enabling, so the object is switched off and on after SetSkin.
  wanderer->gameObject()->SetActive(false);
  wanderer->gameObject()->SetActive(true);
  ASSERT_NE(wanderer->skeleton->Skeleton(), nullptr);
  EXPECT_EQ(wanderer->skeleton->Skeleton()->name, "skin_2") << "enabled again: the skin worn now";
  EXPECT_EQ(wanderer->skeleton->CurrentAnimation(), "idle");
  // Starting from reversed extremes lets the first point set both ends of the range.
  float minX = 1e9f, maxX = -1e9f;
  for (auto* p : wanderer->movePoints) {
    minX = std::min(minX, p->position().x);
    maxX = std::max(maxX, p->position().x);
  }
  bool ran = false, idledAgain = false;
  // The position is checked on each of 1200 frames, so a single frame of overshoot fails; the 1e-3
  // only allows for float rounding.
  for (int i = 0; i < 30 * 40; ++i) {
    Step(1);
    const float x = wanderer->transform().position().x;
    ASSERT_GE(x, minX - 1e-3f);
    ASSERT_LE(x, maxX + 1e-3f);
    const std::string clip = wanderer->skeleton->CurrentAnimation();
    if (clip == "run") ran = true;
    // The walk begins in idle, so idle counts only once a run has been seen.
    if (ran && clip == "idle") idledAgain = true;
  }
  EXPECT_TRUE(ran);
  EXPECT_TRUE(idledAgain) << "a point reached: idle again";
}

// On a phone more than twice as tall as wide the book opens shrunk; its pages are the
// items of its list, numbered in order.
TEST_F(MenuLobby, TheBookShrinksOnAVeryTallPhoneAndItsPagesAreNumberedItems) {
  // The resolution is shared by the whole process, so the old size is kept here and put back at
  // the end.
  const int w = engine::Screen::width(), h = engine::Screen::height();
  // 2400 / 1080 is about 2.22, which is over the limit of 2.
  engine::Screen::SetResolution(1080, 2400);
  menu->OpenBook();
  Step();
  ASSERT_TRUE(menu->selectLevel->activeSelf());
  EXPECT_FLOAT_EQ(menu->selectLevel->transform().localScale().x, 0.8f);
  ASSERT_NE(menu->scrollView, nullptr);
  const auto& pages = menu->scrollView->selectMiniGameButtons;
  ASSERT_GE(pages.size(), 2u);
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i]->IndexProperty(), static_cast<int>(i));
  engine::Screen::SetResolution(w, h);
}

TEST_F(MenuLobby, TheSkillTreeHintNeedsFifteenGemsAndTheFirstNodeUnbought) {
  // Nothing here buys the node, so the two rows differ only in gems, one on each side of the
  // limit.
  for (auto [gems, hint] : {std::pair{15, true}, std::pair{14, false}}) {
    engine::PlayerPrefs::SetInt(GameRes::ResKey(RES_type::GEM), gems);
    menu->onShowScreen();
    EXPECT_EQ(menu->tutSkillTree->activeSelf(), hint) << gems;
  }
}

TEST_F(MenuLobby, TheSearchTicksEveryQuarterSecondAndLoadsTheMatchAfterTheTwentyFourth) {
  // Mode and level are set before the UI is shown, since the lobby loads the match from them.
  gc->SetMode(GameEnum::GameMode::Survivor);
  gc->SetLevel(1);
  UIInGame* ui = UIInGame::Instance();
  ASSERT_NE(ui, nullptr);
  ui->Show();
  Loading* lobby = ui->loadingScr;
  ASSERT_TRUE(lobby->gameObject()->activeInHierarchy());
  lobby->StartLoad();
  EXPECT_EQ(lobby->loadingTxt->text(), "Loading");
  // The dots go round in fours: one, two, three, then none again.
  const char* expected[] = {"Loading.", "Loading..", "Loading...", "Loading"};
  for (int tick = 0; tick < 4; ++tick) {
    // One tick: the countdown has to fall below zero, a frame of 0.1 s at a time.
    const int before = lobby->count;
    while (lobby->count == before) Step();
    EXPECT_EQ(lobby->loadingTxt->text(), expected[tick]);
  }
  while (lobby->count < 23) Step();
  // At 23 ticks the load must not have begun. The loop below gives up at 30, so a load that never
  // starts fails the checks instead of hanging.
  EXPECT_EQ(gc->gameState, GameEnum::GameState::Menu);
  while (gc->gameState == GameEnum::GameState::Menu && lobby->count < 30) Step();
  // The count staying at 24 shows that the ticking stops once the load begins.
  EXPECT_EQ(lobby->count, 24) << "the load starts once";
  EXPECT_EQ(gc->gameState, GameEnum::GameState::InGame);
  // The lobby may take a few frames to close; 20 is the most it gets.
  for (int i = 0; i < 20 && lobby->gameObject()->activeSelf(); ++i) Step();
  EXPECT_FALSE(lobby->gameObject()->activeSelf()) << "the lobby goes when the match has loaded";
}

TEST_F(MenuLobby, InPKOneRivalSlotShowsAndTheContainersMove) {
  gc->SetMode(GameEnum::GameMode::PKMode);
  gc->SetLevel(1);
  UIInGame* ui = UIInGame::Instance();
  ui->Show();
  Loading* lobby = ui->loadingScr;
  int shown = 0;
  for (ImageLoad* s : lobby->listImageLoad) shown += s->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  // Together with the count of one, this proves that the slot shown is the one charActiveInPkMode
  // points to.
  EXPECT_TRUE(lobby->listImageLoad[static_cast<size_t>(lobby->charActiveInPkMode)]->gameObject()->activeSelf());
  // The slot shown is the rival the match plays: listCharacter[2].
  ASSERT_GT(gc->listCharacter.size(), 2u);
  EXPECT_EQ(lobby->listImageLoad[static_cast<size_t>(lobby->charActiveInPkMode)]->id, gc->listCharacter[2]->id);
  EXPECT_FLOAT_EQ(lobby->objCharContain->transform().localPosition().y, -555);
  // The original height is kept in _posBossOrg: an argument of 2 moves the container to -350, and
  // 3 must bring it back from there.
  const float bossY = lobby->_posBossOrg.y;
  lobby->SetPosBoss(2);
  EXPECT_FLOAT_EQ(lobby->objBossContain->transform().localPosition().y, -350);
  lobby->SetPosBoss(3);
  EXPECT_FLOAT_EQ(lobby->objBossContain->transform().localPosition().y, bossY);
}

TEST(ImageLoadNames, ShortenedToFiveCharacters) {
  // The limit counts characters and leaves out the dots, so a name of exactly 5 stays whole and a
  // cut one ends up 8 long.
  EXPECT_EQ(ImageLoad::ShortenString("Brian", 5), "Brian");
  EXPECT_EQ(ImageLoad::ShortenString("Alexander", 5), "Alexa...");
  EXPECT_EQ(ImageLoad::ShortenString("Zoë", 5), "Zoë");
  // Each of these letters takes two bytes in UTF-8, so a cut after 5 bytes would split the third
  // one; five letters are 10 bytes.
  EXPECT_EQ(ImageLoad::ShortenString("ÉéÉéÉé", 5), "ÉéÉéÉ...") << "cut between characters, not bytes";
}

}  // namespace
