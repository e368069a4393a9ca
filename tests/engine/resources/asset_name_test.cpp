/*
 * Runs a table of names through Resources::IsSafeName and compares each verdict with the expected
 * one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/resources.h"

namespace {

// Names from data must stay inside the assets folder, whatever reads them.
TEST(AssetName, OnlyNamesThatStayInsideTheirFolderPass) {
  struct Case {
    std::string name;
    bool safe;
  };
  // What counts is where the path ends: "a/../b" comes back to b and passes, "a/.." names the
  // folder itself and fails. The explicit length 3 keeps the embedded null, which a plain literal
  // would cut off.
  const Case cases[] = {
      {"data/items", true},       {"sprites/door.png", true}, {"a/../b", true},   {"./a", true},
      {"", false},                {"/etc/passwd", false},     {"..", false},      {"../beep", false},
      {"a/../../b", false},       {".", false},               {"a/..", false},    {"a\\b", false},
      {"c:/x", false},            {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::Resources::IsSafeName(c.name), c.safe) << c.name;
}

}  // namespace
