#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using engine::Material;

// A name keeps its number for the run, from any thread; what is set by name reads back
// by number and the other way round, and the kinds do not mix.
TEST(Material, PropertiesByNameAndByNumberAreTheSame) {
  const engine::PropertyId glow = Material::PropertyToID("_Glow");
  EXPECT_EQ(Material::PropertyToID("_Glow"), glow);
  EXPECT_NE(Material::PropertyToID("_Glow2"), glow);
  EXPECT_EQ(Material::PropertyName(glow), "_Glow");
  EXPECT_EQ(Material::PropertyName(-1), "");

  std::vector<engine::PropertyId> seen(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = Material::PropertyToID("_Shared"); });
  for (auto& t : threads) t.join();
  for (auto id : seen) EXPECT_EQ(id, seen[0]);

  Material m("fx");
  EXPECT_FALSE(m.HasProperty(glow));
  m.SetFloat("_Glow", 0.5f);
  EXPECT_TRUE(m.HasProperty(glow));
  EXPECT_FLOAT_EQ(m.GetFloat(glow), 0.5f);
  m.SetFloat(glow, 0.75f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 0.75f);
  EXPECT_EQ(m.GetColor(glow), (engine::Color{0, 0, 0, 0})) << "a float is not a colour";

  m.SetVector("_Char1", {1, 2, 3, 1});
  m.SetVector("_Char0", {4, 5, 6, 1});
  m.SetVector("_Char1", {7, 8, 9, 1});
  ASSERT_EQ(m.vectors().size(), 2u);
  EXPECT_EQ(m.vectors()[0].id, Material::PropertyToID("_Char1")) << "in the order first set";
  EXPECT_EQ(m.vectors()[0].value, (engine::Vec4{7, 8, 9, 1}));
}
