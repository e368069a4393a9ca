/*
 * Pins down what happens when components join or leave the update list while a frame is walking
 * it. The fixture sets up a GameController in its InGame state, Stepper counts its own steps, and
 * callbacks run from inside a step switch objects on and off. The order left in the controller's
 * listUpdate confirms the result.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "gameplay/match/GameController.h"

using namespace engine;

namespace {

class Stepper : public BaseUpdate {
 public:
  int steps = 0;
  std::function<void()> onStep;
  void UpdateAction() override {
    ++steps;
    if (onStep) onStep();
  }
};

class UpdatePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    gc = GameObject::Create("gc")->AddComponent<GameController>();
    World::Get().StepFrame(0.1f);
    gc->SetState(GameEnum::GameState::InGame);
  }
  void TearDown() override { World::Get().Reset(); }
  GameController* gc = nullptr;
};

TEST_F(UpdatePassTest, EnabledDuringThePassIsSteppedAndARemovalLetsTheNextWait) {
  auto* a = GameObject::Create("a")->AddComponent<Stepper>();
  auto* b = GameObject::Create("b")->AddComponent<Stepper>();
  auto* c = GameObject::Create("c")->AddComponent<Stepper>();
  GameObject* late = GameObject::Create("late");
  late->SetActive(false);
  auto* d = late->AddComponent<Stepper>();
  a->onStep = [&] {
    a->onStep = nullptr;
    late->SetActive(true);  // joins the list while it is walked
  };
  World::Get().StepFrame(0.1f);
  EXPECT_EQ(d->steps, 1) << "stepped in the same pass";

  b->onStep = [&] {
    b->onStep = nullptr;
    b->gameObject()->SetActive(false);  // leaves during its own step
  };
  // The list starts this frame as a, b, c, d. b leaves at index 1, c slides into that slot, and
  // the walk goes on to index 2, which is d.
  World::Get().StepFrame(0.1f);
  EXPECT_EQ(a->steps, 2);
  EXPECT_EQ(b->steps, 2);
  EXPECT_EQ(c->steps, 1) << "moved up into b's slot and missed this frame";
  EXPECT_EQ(d->steps, 2);
  EXPECT_EQ(gc->listUpdate, (std::vector<BaseUpdate*>{a, c, d}));
}

}  // namespace
