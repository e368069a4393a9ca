#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.h"
#include "foundation/framework/BaseUpdate.h"
#include "foundation/framework/Singleton.h"
#include "gameplay/match/GameController.h"

using namespace engine;

namespace {

class Board : public Singleton<Board> {};
class Manager : public MonoSingleton<Manager> {
 public:
  static inline int enables = 0, starts = 0, updates = 0;
  void OnEnable() override { ++enables; }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};

class Stepper : public BaseUpdate {
 public:
  int steps = 0;
  Stepper* disableOnStep = nullptr;
  void UpdateAction() override {
    ++steps;
    if (disableOnStep) disableOnStep->gameObject()->SetActive(false);
  }
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
  }
  void TearDown() override { World::Get().Reset(); }
};

TEST_F(SingletonTest, SceneSingletonIsFoundOnUseAndReplacedAfterDestroy) {
  EXPECT_EQ(Board::Instance(), nullptr);
  auto* first = GameObject::Create("b1")->AddComponent<Board>();
  EXPECT_EQ(Board::Instance(), first);
  auto* second = GameObject::Create("b2")->AddComponent<Board>();
  EXPECT_EQ(Board::Instance(), second) << "a later wake takes the slot over";
  Destroy(second->gameObject());
  World::Get().StepFrame(0.02f);
  EXPECT_EQ(Board::Instance(), first) << "the next use searches the scene again";
}

TEST_F(SingletonTest, MonoSingletonKeepsTheFirstAcrossLoadsAndDropsDuplicates) {
  SceneManager::Register("withManager", [](Scene&) { GameObject::Create("m")->AddComponent<Manager>(); });
  Manager::enables = Manager::starts = Manager::updates = 0;
  SceneManager::LoadScene("withManager");
  Manager* first = Manager::Instance();
  ASSERT_NE(first, nullptr);
  Ref<Manager> firstRef(first);
  SceneManager::LoadScene("withManager");  // brings a duplicate
  World::Get().StepFrame(0.02f);
  EXPECT_TRUE(firstRef);
  EXPECT_EQ(Manager::Instance(), first);
  EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
  EXPECT_EQ(Manager::enables, 1) << "the duplicate never runs";
  EXPECT_EQ(Manager::starts, 1);
  EXPECT_EQ(Manager::updates, 1);
}

TEST_F(SingletonTest, UpdateListFollowsEnableOrderAndSurvivesChangesWhileWalked) {
  auto* gc = GameObject::Create("gc")->AddComponent<GameController>();
  gc->gameState = GameEnum::GameState::InGame;
  auto* a = GameObject::Create("a")->AddComponent<Stepper>();
  auto* b = GameObject::Create("b")->AddComponent<Stepper>();
  auto* c = GameObject::Create("c")->AddComponent<Stepper>();
  EXPECT_EQ(gc->listUpdate, (std::vector<BaseUpdate*>{a, b, c}));

  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(gc->listUpdate, (std::vector<BaseUpdate*>{b, c, a})) << "once, at the end";

  b->disableOnStep = c;  // c leaves while the list is walked
  World::Get().StepFrame(0.02f);
  EXPECT_EQ(b->steps, 1);
  EXPECT_EQ(c->steps, 0);
  EXPECT_EQ(a->steps, 1);
  EXPECT_EQ(gc->listUpdate, (std::vector<BaseUpdate*>{b, a}));

  gc->gameState = GameEnum::GameState::Pause;
  World::Get().StepFrame(0.02f);
  EXPECT_EQ(a->steps, 1) << "no step outside a match";
}

TEST_F(SingletonTest, DisableWithoutMatchControllerDoesNothing) {
  GameObject* root = GameObject::Create("scene");
  GameObject::Create("gc", root)->AddComponent<GameController>();
  GameObject::Create("s", root)->AddComponent<Stepper>();
  auto* outside = GameObject::Create("outside")->AddComponent<Stepper>();
  DestroyImmediate(root);
  EXPECT_EQ(GameController::Instance(), nullptr);
  outside->gameObject()->SetActive(false);  // must not touch a destroyed controller
  outside->gameObject()->SetActive(true);
  SUCCEED();
}

}  // namespace
