/*
 * Checks that an instance pool builds objects from a named template, parks them and hands them
 * back, and drops a parked object that was destroyed. Each test starts from a reset world with a
 * manual clock and an "Fx" template whose root and child both carry a Listener, so a broadcast can
 * be checked at both depths.
 */
#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/pool/pool.h"

using namespace engine;

namespace {

class Listener : public Component, public PoolListener {
 public:
  int spawned = 0, despawned = 0;
  Component* from = nullptr;
  void OnSpawned(Component* pool) override {
    ++spawned;
    from = pool;
  }
  void OnDespawned() override { ++despawned; }
};

class PoolBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    Templates::Register("Fx", [](GameObject& root) {
      root.AddComponent<Listener>();
      GameObject::Create("child", &root)->AddComponent<Listener>();
    });
  }
  void TearDown() override { World::Get().Reset(); }
};

TEST_F(PoolBaseTest, ParksAndTakesBackInOrderAndBroadcastsToChildren) {
  InstancePool pool("Fx");
  GameObject* a = pool.CreateInstance({1, 2, 0}, 0, nullptr);
  GameObject* b = pool.CreateInstance({}, 0, nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 0}));
  EXPECT_EQ(pool.totalCount(), 2);
  // Parks b before a, the reverse of creation, so taking b back first proves the order comes from
  // parking and not from creation or from the latest parked.
  EXPECT_TRUE(pool.Park(b));
  EXPECT_TRUE(pool.Park(a));
  EXPECT_FALSE(pool.Park(a)) << "already parked";
  bool gone = false;
  EXPECT_EQ(pool.TakeParked(gone), b) << "first parked, first taken";
  EXPECT_TRUE(pool.IsLive(b));
  EXPECT_TRUE(pool.IsParked(a));

  auto* host = GameObject::Create("host")->AddComponent<Listener>();
  BroadcastSpawned(b, host);
  BroadcastDespawned(b);
  auto listeners = b->GetComponentsInChildren<Listener>(true);
  ASSERT_EQ(listeners.size(), 2u);
  for (auto* l : listeners) {
    EXPECT_EQ(l->spawned, 1);
    EXPECT_EQ(l->despawned, 1);
    EXPECT_EQ(l->from, host);
  }
}

TEST_F(PoolBaseTest, DestroyedParkedEntryIsDroppedAndUnknownTemplateGivesNull) {
  InstancePool pool("Fx");
  GameObject* a = pool.CreateInstance({}, 0, nullptr);
  pool.Park(a);
  DestroyImmediate(a);
  bool gone = false;
  EXPECT_EQ(pool.TakeParked(gone), nullptr);
  // The flag tells the caller that a parked entry had been destroyed, which a null result alone
  // would not say.
  EXPECT_TRUE(gone);
  EXPECT_EQ(pool.totalCount(), 0);
  InstancePool none("Nope");
  EXPECT_EQ(none.CreateInstance({}, 0, nullptr), nullptr);
  EXPECT_EQ(none.totalCount(), 0);
}

}  // namespace
