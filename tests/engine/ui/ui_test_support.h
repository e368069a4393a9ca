/*
 * Gives UI tests a shared fixture: a test starts from a reset world, screen, tween list and event
 * system with the UI installed, and advances time by hand through Step.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"

// A world with a manual clock, a 1080 x 1920 screen and the UI installed.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
    engine::Screen::ResetForTests();
    engine::Tweens::KillAll();
    engine::ui::EventSystem::Reset();
    engine::ui::Install();
  }
  void TearDown() override {
    // Clears the global state again, so later tests do not inherit it.
    engine::Tweens::KillAll();
    engine::ui::EventSystem::Reset();
    engine::World::Get().Reset();
  }
  static void Step(int frames = 1, float dt = 1.0f / 30.0f) { engine::World::Get().StepFrames(frames, dt); }
};
