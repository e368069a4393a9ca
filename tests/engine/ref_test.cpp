/*
 * Checks that a Ref to a destroyed object, or one never assigned, dies with a message when
 * dereferenced, and that child() answers null for an index outside the children.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

using namespace engine;

namespace {

class RefTest : public ::testing::Test {
 protected:
  // The world is one shared instance, so objects left by a test would still be there for the next.
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }
};

TEST_F(RefTest, DereferencingADeadRefIsACheckedFailure) {
  GameObject* go = GameObject::Create("doomed");
  Ref<GameObject> ref(go);
  EXPECT_EQ(&*ref, go);
  DestroyImmediate(go);
  EXPECT_FALSE(ref);
  EXPECT_DEATH((void)*ref, "destroyed object");
  EXPECT_DEATH((void)ref->name(), "destroyed object");
  EXPECT_EQ(ref.get(), nullptr);
  Ref<GameObject> empty;
  EXPECT_DEATH((void)*empty, "destroyed object");
  EXPECT_DEATH((void)empty->name(), "destroyed object");
}

TEST_F(RefTest, ChildOutsideTheChildrenIsNull) {
  GameObject* root = GameObject::Create("root");
  GameObject* only = GameObject::Create("only", root);
  EXPECT_EQ(root->child(0), only);
  EXPECT_EQ(root->child(1), nullptr);
  EXPECT_EQ(root->child(-1), nullptr);
}

}  // namespace
