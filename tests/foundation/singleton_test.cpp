/*
 * Checks two singleton bases on scene objects: one whose slot passes to the newest component and
 * is refilled by a scene search, and one that holds its first instance across scene loads. The
 * fixture resets the shared world around each test and installs a manual clock, so frames pass
 * when a test steps them.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "foundation/framework/Singleton.h"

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
  // Static counters outlive the world reset, so they start from zero here.
  Manager::enables = Manager::starts = Manager::updates = 0;
  SceneManager::LoadScene("withManager");
  Manager* first = Manager::Instance();
  ASSERT_NE(first, nullptr);
  // The Ref tells whether the object is still alive after the second load; comparing raw pointers
  // alone could not show that it had been destroyed.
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

}  // namespace
