/*
 * Checks pools that hand out named instances of a template and take them back for reuse. The
 * fixture builds a manager with three pools under an inactive root and then wakes it, and most
 * work goes through the FxPool. A spawn takes a parked instance if there is one and otherwise
 * builds a new one; a despawn parks it, at once or after a delay. The tests follow an instance
 * through these states, including timers that have gone stale and instances destroyed behind the
 * pool's back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "foundation/framework/pool/PoolManager.h"

using namespace engine;

namespace {

// Counts the pool's calls to its listener and remembers which pool did the spawning.
class Hears : public Component, public PoolListener {
 public:
  int spawned = 0, despawned = 0;
  Component* pool = nullptr;
  void OnSpawned(Component* p) override {
    ++spawned;
    pool = p;
  }
  void OnDespawned() override { ++despawned; }
};

class PoolManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    Templates::Register("Death_Fx", [](GameObject& go) { go.AddComponent<Hears>(); });
    // Returns itself to its pool after half a second, without a Despawn call from the test.
    Templates::Register("Blood", [](GameObject& go) { go.AddComponent<DespawnObj>()->m_TimeDisable = 0.5f; });
    GameObject* root = GameObject::Create("Pools");
    root->SetActive(false);  // filled in before it wakes, as a scene would be
    pm = root->AddComponent<PoolManager>();
    for (const char* n : {"ItemsPool", "EnemiesPool", "FxPool"}) {
      GameObject* p = GameObject::Create(n, root);
      // Away from the origin, so that a spawn which takes over the pool's position can be told
      // from one left at zero.
      p->transform().setPosition({5, 6, 0});
      auto* sp = p->AddComponent<SpawnPool>();
      // The order matters to a test below: the message for an unknown name lists the prefabs in
      // this order.
      sp->_perPrefabPoolOptions = {"Death_Fx", "Blood"};
      pm->ListPool.push_back(sp);
    }
    // Waking comes after the pools are listed and before pool() is asked for one.
    root->SetActive(true);
    fx = pm->pool(PoolName::FxPool);
    // Connected last, so errors holds only what is logged after the set-up; tests read its first
    // and last entries.
    sink = Log::Listen([this](LogLevel l, std::string_view m) {
      if (l >= LogLevel::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override {
    sink.Disconnect();
    World::Get().Reset();
  }
  PoolManager* pm = nullptr;
  SpawnPool* fx = nullptr;
  engine::Connection sink;
  std::vector<std::string> errors;
};

TEST_F(PoolManagerTest, NamesInstancesAndReusesTheParkedOneAtTheNewPose) {
  ASSERT_EQ(PoolManager::Instance(), pm);
  Transform* a = fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  Transform* b = fx->Spawn("Death_Fx", {2, 2, 0}, 0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->gameObject()->name(), "Death_Fx001");
  EXPECT_EQ(b->gameObject()->name(), "Death_Fx002");
  EXPECT_EQ(a->gameObject()->GetComponent<Hears>()->pool, fx);
  fx->Despawn(a);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->gameObject()->GetComponent<Hears>()->despawned, 1);
  // The hook count must stay at 1, as a second park would let one instance be handed out twice.
  fx->Despawn(a);  // already parked: ignored
  EXPECT_EQ(a->gameObject()->GetComponent<Hears>()->despawned, 1);
  Transform* again = fx->Spawn("Death_Fx", {3, 4, 0}, 0);
  EXPECT_EQ(again, a) << "the parked instance is preferred";
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->position(), (Vec3{3, 4, 0}));
  Transform* c = fx->Spawn("Death_Fx", {1, 0, 0}, 0);
  // Three spawns have been served by two instances, so the next new one gets 003, not 004.
  EXPECT_EQ(c->gameObject()->name(), "Death_Fx003");
  EXPECT_EQ(fx->GetPrefabPool("Death_Fx")->totalCount(), 3);
}

TEST_F(PoolManagerTest, ZeroPoseTakesThePoolsPoseAndUnknownNameLogsTheList) {
  Transform* a = fx->Spawn("Death_Fx", {0, 0, 0}, 0);
  // A zero position stands for the pool's own, here {5, 6, 0}.
  EXPECT_EQ(a->position(), (Vec3{5, 6, 0}));
  EXPECT_EQ(fx->Spawn("Nope", {1, 1, 0}, 0), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "A Prefab with the name 'Nope' not found. \nPrefabs=[Death_Fx, Blood]");
  // A template never listed gets its own pool on its first spawn by template.
  Templates::Register("Late", [](GameObject&) {});
  EXPECT_NE(fx->SpawnPrefab("Late", {1, 1, 0}, 0), nullptr);
  // Once SpawnPrefab has made the pool for it, the plain lookup by name works as well.
  EXPECT_NE(fx->Spawn("Late", {1, 1, 0}, 0), nullptr);
}

TEST_F(PoolManagerTest, TimedDespawnSkipsAnObjectDeactivatedOrRespawnedMeanwhile) {
  Transform* a = fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  fx->Despawn(a, 2.0f);
  World::Get().StepFrames(5, 0.1f);
  a->gameObject()->SetActive(false);  // other code turned it off
  // Together with the five frames before, this is 3.5 seconds, well past the 2 second timer. The
  // object still counts as spawned since it was switched off without Despawn.
  World::Get().StepFrames(30, 0.1f);
  EXPECT_TRUE(fx->IsSpawned(a)) << "never parked by the stale timer";

  Transform* b = fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  fx->Despawn(b, 1.0f);
  // Parked by hand while the one second timer is still pending; the spawn below then gets the same
  // object back, so the pointer alone cannot show that the timer is out of date.
  fx->Despawn(b);
  Transform* b2 = fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  ASSERT_EQ(b2, b);
  World::Get().StepFrames(20, 0.1f);
  EXPECT_TRUE(fx->IsSpawned(b)) << "a timer of the earlier spawn leaves the new one alone";

  Transform* c = fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  fx->Despawn(c, 1.0f);
  // 1.1 seconds in all, a frame more than the delay, so rounding in the summed steps does not
  // matter.
  World::Get().StepFrames(11, 0.1f);
  EXPECT_FALSE(fx->IsSpawned(c));
}

TEST_F(PoolManagerTest, DestroyPoolThenInitializeStartsAfreshAndDespawnObjParks) {
  Transform* a = fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  Ref<GameObject> ref(a->gameObject());
  fx->destroypool();
  fx->Initialize();
  // The old instance is checked after a frame has passed; the pool has already been initialized
  // again by then.
  World::Get().StepFrame(0.1f);
  EXPECT_FALSE(ref);
  Transform* n = fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  // Numbering starts over with the new pool instead of going on to 002.
  EXPECT_EQ(n->gameObject()->name(), "Death_Fx001");

  Transform* blood = fx->Spawn("Blood", {1, 1, 0}, 0);
  // 0.4 seconds, still short of the 0.5 set on Blood; the two frames further down bring it to 0.6.
  World::Get().StepFrames(4, 0.1f);
  EXPECT_TRUE(fx->IsSpawned(blood));
  World::Get().StepFrames(2, 0.1f);
  EXPECT_FALSE(fx->IsSpawned(blood)) << "back in FxPool after its time";
  pm->DespawnAll();
  EXPECT_FALSE(fx->IsSpawned(n));
}

TEST_F(PoolManagerTest, DestroyedParkedInstanceIsReportedAndReplaced) {
  Transform* a = fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  fx->Despawn(a);
  // Destroyed without telling the pool, which still lists it as parked. The next spawn has to
  // notice this, log it and build a new instance.
  DestroyImmediate(a->gameObject());
  Transform* b = fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "Make sure you didn't delete a despawned instance directly.");
  // Tied to one spawn rather than to the object: it survives parking but reads empty once the same
  // object is handed out again, which a plain pointer would not show.
  PooledRef r(b);
  fx->Despawn(b);
  EXPECT_TRUE(r) << "still the same spawn while parked";
  fx->Spawn("Death_Fx", {1, 1, 0}, 0);
  EXPECT_FALSE(r) << "taken again: the old handle reads empty";
}

TEST_F(PoolManagerTest, MissingPoolIsAnErrorAndASecondManagerStaysIdle) {
  // No pool is registered under the value 7, so the lookup logs an error and gives null.
  EXPECT_EQ(pm->pool(static_cast<PoolName>(7)), nullptr);
  EXPECT_FALSE(errors.empty());
  auto* second = GameObject::Create("Other")->AddComponent<PoolManager>();
  // The first manager remains the shared instance even though another one has woken since.
  EXPECT_EQ(PoolManager::Instance(), pm);
  EXPECT_TRUE(second->dicPools.empty());
}

}  // namespace
