/*
 * Checks an orthographic camera's mapping between pixels and world points, its visibility test and
 * the main camera lookup.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
  World::Get().Reset();
  auto* go = GameObject::Create("cam");
  go->setTag("MainCamera");
  auto* cam = go->AddComponent<Camera>();
  cam->orthographicSize = 9;
  cam->pixelWidth = 1080;
  cam->pixelHeight = 1920;
  go->transform().setPosition({-20, 40, -10});
  EXPECT_EQ(Camera::main(), cam);
  Vec3 centre = cam->ScreenToWorldPoint({540, 960, 0});
  EXPECT_NEAR(centre.x, -20, 1e-4);
  EXPECT_NEAR(centre.y, 40, 1e-4);
  EXPECT_EQ(centre.z, 0);
  Vec3 corner = cam->ScreenToWorldPoint({0, 0, 0});
  // Half the height is 9 units, so half the width is 9 * 1080 / 1920 = 5.0625 and the corner is at
  // (-25.0625, 31).
  EXPECT_NEAR(corner.x, -20 - 9 * 1080.0f / 1920, 1e-4);
  EXPECT_NEAR(corner.y, 31, 1e-4);
  Vec3 back = cam->WorldToScreenPoint(corner);
  EXPECT_NEAR(back.x, 0, 1e-2);
  EXPECT_NEAR(back.y, 0, 1e-2);
  // The view's top edge is at 40 + 9 = 49.
  EXPECT_TRUE(cam->Sees({-20, 48.9f, 0}));
  EXPECT_FALSE(cam->Sees({-20, 49.1f, 0}));
  go->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  World::Get().Reset();
}

}  // namespace
