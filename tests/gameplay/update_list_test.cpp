/*
 * Checks how the match controller keeps its list of updated objects and how it counts bosses.
 * Objects join the list when enabled and leave it when disabled, and the controller walks it on a
 * world frame while the match is in play. The controller is reached through a shared instance that
 * comes and goes with its object, so the tests also enable and disable objects before it exists
 * and after it is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "foundation/framework/BaseUpdate.h"
#include "gameplay/match/GameController.h"

using namespace engine;

// The match controller's update list and boss list, which the folders below it read.
namespace {

class Stepper : public BaseUpdate {
 public:
  int steps = 0;
  // Switched off during this object's own step, which changes the list in the middle of the walk.
  Stepper* disableOnStep = nullptr;
  void UpdateAction() override {
    ++steps;
    if (disableOnStep) disableOnStep->gameObject()->SetActive(false);
  }
};

class UpdateListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    // With a manual clock, time moves just by what StepFrame is given.
    World::Get().SetClock(std::make_shared<ManualClock>());
  }
  void TearDown() override { World::Get().Reset(); }
};

TEST_F(UpdateListTest, UpdateListFollowsEnableOrderAndSurvivesChangesWhileWalked) {
  auto* gc = GameObject::Create("gc")->AddComponent<GameController>();
  gc->SetState(GameEnum::GameState::InGame);
  auto* a = GameObject::Create("a")->AddComponent<Stepper>();
  auto* b = GameObject::Create("b")->AddComponent<Stepper>();
  auto* c = GameObject::Create("c")->AddComponent<Stepper>();
  EXPECT_EQ(gc->listUpdate, (std::vector<BaseUpdate*>{a, b, c}));

  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(gc->listUpdate, (std::vector<BaseUpdate*>{b, c, a})) << "once, at the end";

  b->disableOnStep = c;  // c leaves while the list is walked
  // The walk goes b, c, a. b removes c before its turn, so c gets no step, while a must still get
  // exactly one.
  World::Get().StepFrame(0.02f);
  EXPECT_EQ(b->steps, 1);
  EXPECT_EQ(c->steps, 0);
  EXPECT_EQ(a->steps, 1);
  EXPECT_EQ(gc->listUpdate, (std::vector<BaseUpdate*>{b, a}));

  gc->SetState(GameEnum::GameState::Pause);
  World::Get().StepFrame(0.02f);
  EXPECT_EQ(a->steps, 1) << "no step outside a match";
}

TEST_F(UpdateListTest, DisableWithoutMatchControllerDoesNothing) {
  GameObject* root = GameObject::Create("scene");
  GameObject::Create("gc", root)->AddComponent<GameController>();
  GameObject::Create("s", root)->AddComponent<Stepper>();
  auto* outside = GameObject::Create("outside")->AddComponent<Stepper>();
  DestroyImmediate(root);
  EXPECT_EQ(GameController::Instance(), nullptr);
  // Getting past these two calls without a crash is the whole check.
  outside->gameObject()->SetActive(false);  // must not touch a destroyed controller
  outside->gameObject()->SetActive(true);
  SUCCEED();
}

TEST_F(UpdateListTest, BossCountsCountInOrderOfFirstSight) {
  auto* gc = engine::GameObject::Create("gc")->AddComponent<GameController>();
  EXPECT_TRUE(gc->BossCounts().empty());
  gc->listIDBoss = {5, 2, 5, 1, 2, 5};
  // 5 is seen first and three times, then 2 twice, then 1 once; sorting by id would put 1 in
  // front.
  EXPECT_EQ(gc->BossCounts(), (std::vector<std::pair<int, int>>{{5, 3}, {2, 2}, {1, 1}}));
  gc->listIDBoss.clear();
  EXPECT_TRUE(gc->BossCounts().empty());
}

TEST_F(UpdateListTest, OnlyTheAwakeControllersListIsJoined) {
  auto* before = GameObject::Create("before")->AddComponent<Stepper>();
  auto* gc = GameObject::Create("gc")->AddComponent<GameController>();
  EXPECT_TRUE(gc->listUpdate.empty()) << "enabled before the controller woke";
  before->gameObject()->SetActive(false);
  before->gameObject()->SetActive(true);
  // Joining happens at the moment of enabling, so an object enabled too early gets in by being
  // switched off and on.
  EXPECT_EQ(gc->listUpdate, (std::vector<BaseUpdate*>{before}));
  DestroyImmediate(gc->gameObject());
  before->gameObject()->SetActive(false);  // the controller's list went with it
  before->gameObject()->SetActive(true);
  SUCCEED();
}

}  // namespace
