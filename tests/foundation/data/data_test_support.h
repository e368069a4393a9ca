/*
 * Puts the engine state that tests share back to a known start before and after each one.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/data/GameRes.h"

// A clean world on a manual clock and empty in-memory preferences.
class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    clock = std::make_shared<engine::ManualClock>();
    engine::World::Get().SetClock(clock);
    engine::PlayerPrefs::DeleteAll();
    // The cached level must go together with the preferences, or it would outlive DeleteAll and
    // reach the next test.
    GameRes::ClearCache();
    engine::Random::Seed(1234);
  }
  void TearDown() override {
    engine::World::Get().Reset();
    engine::PlayerPrefs::DeleteAll();
    GameRes::ClearCache();
  }

  std::shared_ptr<engine::ManualClock> clock;
};
