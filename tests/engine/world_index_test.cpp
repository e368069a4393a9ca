// Searches by type, the steps' lists, cached poses and mass destroys: what the faster
// bookkeeping must keep exactly as a walk of the tree would see it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

class Tagged : public Component {};
class Special : public Tagged {};
class Listener {
 public:
  virtual ~Listener() = default;
};
class Heard : public Component, public Listener {};

std::vector<std::string> gSteps;

class FixedOnly : public Component {
 public:
  void FixedUpdate() override { gSteps.push_back(name() + ":fixed"); }
};
class LateOnly : public Component {
 public:
  void LateUpdate() override { gSteps.push_back(name() + ":late"); }
};
class EveryStep : public Component {
 public:
  void FixedUpdate() override { gSteps.push_back(name() + ":fixed"); }
  void Update() override { gSteps.push_back(name() + ":update"); }
  void LateUpdate() override { gSteps.push_back(name() + ":late"); }
};
class Inherits : public LateOnly {};  // its step comes from its base

class CountsDestroys : public Component {
 public:
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

class WorldIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().SetClock(std::make_shared<ManualClock>());
    gSteps.clear();
  }
  void TearDown() override { World::Get().Reset(); }
};

std::vector<std::string> Names(const std::vector<Tagged*>& found) {
  std::vector<std::string> out;
  for (auto* c : found) out.push_back(c->name());
  return out;
}

TEST_F(WorldIndexTest, FoundByTypeInTheOrderOfAWalkOfTheTree) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* a1 = GameObject::Create("a1", a);
  GameObject* a2 = GameObject::Create("a2", a);
  a2->AddComponent<Special>();
  a1->AddComponent<Tagged>();
  b->AddComponent<Tagged>();
  a->AddComponent<Special>();  // an object's own before its children's, whatever the age
  GameObject* kept = GameObject::Create("kept");
  kept->AddComponent<Tagged>();
  DontDestroyOnLoad(kept);
  GameObject::Create("late")->AddComponent<Tagged>();  // the active scene before the survivors

  EXPECT_EQ(Names(FindObjectsOfType<Tagged>()), (std::vector<std::string>{"a", "a1", "a2", "b", "late", "kept"}));
  EXPECT_EQ(FindObjectOfType<Tagged>()->name(), "a");
  EXPECT_EQ(FindObjectsOfType<Special>().size(), 2u);

  a2->transform().SetAsFirstSibling();
  b->transform().SetParent(&a1->transform());
  EXPECT_EQ(Names(FindObjectsOfType<Tagged>()), (std::vector<std::string>{"a", "a2", "a1", "b", "late", "kept"}));

  a->SetActive(false);
  EXPECT_EQ(Names(FindObjectsOfType<Tagged>()), (std::vector<std::string>{"late", "kept"}));
  EXPECT_EQ(FindObjectsOfType<Tagged>(true).size(), 6u);
  EXPECT_EQ(FindObjectOfType<Special>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Special>(true)->name(), "a");
}

TEST_F(WorldIndexTest, FoundThroughASecondBaseAndGoneOnceDestroyed) {
  EXPECT_EQ(FindObjectOfType<Heard>(), nullptr);
  GameObject* go = GameObject::Create("go");
  auto* heard = go->AddComponent<Heard>();
  EXPECT_EQ(FindObjectOfType<Listener>(), heard);  // a cross-cast, as dynamic_cast finds it
  EXPECT_EQ(FindObjectsOfType<Component>().size(), 1u);

  Destroy(heard);
  EXPECT_EQ(FindObjectOfType<Heard>(), nullptr);  // marked: no longer found
  World::Get().StepFrame(0.02f);
  auto* again = go->AddComponent<Heard>();
  EXPECT_EQ(FindObjectOfType<Heard>(), again);
  DestroyImmediate(go);
  EXPECT_EQ(FindObjectOfType<Heard>(), nullptr);
  EXPECT_TRUE(FindObjectsOfType<Component>(true).empty());
}

// An object's own search answers as dynamic_cast would: the class itself, a base, a
// second base beside Component, never a sibling class, and not what is marked.
TEST_F(WorldIndexTest, AnObjectsSearchByTypeMatchesWhatACastWouldFind) {
  GameObject* go = GameObject::Create("go");
  auto* tagged = go->AddComponent<Tagged>();
  auto* heard = go->AddComponent<Heard>();
  auto* special = go->AddComponent<Special>();
  EXPECT_EQ(go->GetComponent<Tagged>(), tagged);
  EXPECT_EQ(go->GetComponent<Special>(), special);
  EXPECT_EQ(go->GetComponent<Listener>(), static_cast<Listener*>(heard));
  EXPECT_EQ(go->GetComponent<FixedOnly>(), nullptr);
  EXPECT_EQ(go->GetComponents<Tagged>(), (std::vector<Tagged*>{tagged, special}));
  EXPECT_EQ(go->GetComponents<Component>().size(), 3u);
  Destroy(tagged);
  EXPECT_EQ(go->GetComponent<Tagged>(), special);
  EXPECT_EQ(GameObject::As<Tagged>(heard), nullptr);
  EXPECT_EQ(GameObject::As<Listener>(heard), static_cast<Listener*>(heard));
}

TEST_F(WorldIndexTest, EachStepCallsOnlyTheClassesThatHaveItInEnableOrder) {
  GameObject::Create("every")->AddComponent<EveryStep>();
  GameObject::Create("fixed")->AddComponent<FixedOnly>();
  GameObject::Create("late")->AddComponent<LateOnly>();
  GameObject::Create("inherits")->AddComponent<Inherits>();
  GameObject::Create("idle")->AddComponent<Tagged>();
  World::Get().StepFrame(0.02f);  // starts, then one fixed step
  gSteps.clear();
  World::Get().StepFrame(0.02f);
  EXPECT_EQ(gSteps, (std::vector<std::string>{"every:fixed", "fixed:fixed", "every:update", "every:late", "late:late",
                                              "inherits:late"}));

  // Disabled and enabled again: to the end of every list it belongs to.
  auto* every = FindObjectOfType<EveryStep>();
  every->setEnabled(false);
  every->setEnabled(true);
  gSteps.clear();
  World::Get().StepFrame(0.02f);
  EXPECT_EQ(gSteps, (std::vector<std::string>{"fixed:fixed", "every:fixed", "every:update", "late:late",
                                              "inherits:late", "every:late"}));
}

TEST_F(WorldIndexTest, CachedPoseFollowsParentsAtEveryDepthAndReparenting) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root);
  GameObject* leaf = GameObject::Create("leaf", mid);
  mid->transform().setLocalPosition({1, 0, 0});
  leaf->transform().setLocalPosition({1, 0, 0});
  EXPECT_FLOAT_EQ(leaf->transform().position().x, 2);

  uint32_t seen = leaf->transform().version();
  root->transform().setLocalRotation(90);  // the leaf swings round with its grandparent
  EXPECT_NE(leaf->transform().version(), seen);
  Vec3 p = leaf->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-5f);
  EXPECT_NEAR(p.y, 2, 1e-5f);
  EXPECT_FLOAT_EQ(leaf->transform().rotation(), 90);

  root->transform().setLocalScale({2, 2, 1});
  p = leaf->transform().position();
  EXPECT_NEAR(p.y, 4, 1e-5f);
  EXPECT_FLOAT_EQ(leaf->transform().lossyScale().x, 2);
  // Set in world space under a turned, scaled parent, read back the same.
  leaf->transform().setPosition({-3, 1, 0});
  p = leaf->transform().position();
  EXPECT_NEAR(p.x, -3, 1e-5f);
  EXPECT_NEAR(p.y, 1, 1e-5f);

  // Out from under the parent, keeping its pose; a later move of the old parent no
  // longer reaches it.
  leaf->transform().SetParent(nullptr);
  root->transform().setLocalPosition({10, 10, 0});
  p = leaf->transform().position();
  EXPECT_NEAR(p.x, -3, 1e-5f);
  EXPECT_NEAR(p.y, 1, 1e-5f);
  // And under another one without keeping it: local becomes relative to the new one.
  leaf->transform().SetParent(&mid->transform(), false);
  EXPECT_NEAR(leaf->transform().position().x, mid->transform().TransformPoint({-3, 1, 0}).x, 1e-5f);
  seen = leaf->transform().version();
  mid->transform().setLocalPosition({0, 0, 0});
  EXPECT_NE(leaf->transform().version(), seen);
}

TEST_F(WorldIndexTest, MassDestroyKeepsTheSurvivorsInOrderAndCallsEveryHandler) {
  CountsDestroys::destroyed = 0;
  GameObject* parent = GameObject::Create("parent");
  std::vector<GameObject*> kids;
  for (int i = 0; i < 200; ++i) {
    kids.push_back(GameObject::Create(std::to_string(i), parent));
    kids.back()->AddComponent<CountsDestroys>();
  }
  World::Get().StepFrame(0.02f);
  for (int i = 0; i < 200; ++i)
    if (i % 3 != 0) Destroy(kids[static_cast<size_t>(i)]);
  Destroy(kids[0]);
  Destroy(kids[0]);  // twice is harmless
  World::Get().StepFrame(0.02f);
  EXPECT_EQ(CountsDestroys::destroyed, 134);
  ASSERT_EQ(parent->childCount(), 66);
  for (int i = 0; i < parent->childCount(); ++i) {
    EXPECT_EQ(parent->child(i)->name(), std::to_string(3 * (i + 1)));
    EXPECT_EQ(parent->child(i)->transform().GetSiblingIndex(), i);
  }
  EXPECT_EQ(FindObjectsOfType<CountsDestroys>().size(), 66u);
  World::Get().Reset();
  EXPECT_EQ(CountsDestroys::destroyed, 200);
  EXPECT_TRUE(FindObjectsOfType<Component>(true).empty());
}

}  // namespace
