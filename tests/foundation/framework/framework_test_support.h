/*
 * Brings the shared engine state to a known start for the framework tests and gives them ways to
 * build and watch popups and screens. The fixtures reset the world before and after a test; the
 * larger one also installs the UI and the framework templates. Its helpers register a builder per
 * type, which a manager later runs when the test asks for that type. The logging base classes then
 * write their hooks to one shared list, so a test can compare both which hooks ran and their
 * order.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/ScreenManager.h"

// Hooks of screens and popups, in the order they ran.
inline std::vector<std::string>& HookLog() {
  // One list for the whole test program, even across source files, since the function is inline.
  // It outlives a single test, so FrameworkTest clears it in SetUp.
  static std::vector<std::string> log;
  return log;
}

// A fresh world with one canvas to build on.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    canvas = engine::ui::CreateCanvas("Menu");
  }
  void TearDown() override { engine::World::Get().Reset(); }
  engine::ui::Canvas* canvas = nullptr;
};

// A world with the UI and the framework's templates; popups and screens of the tests
// register their templates in the managers' resource folders.
class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
    engine::PlayerPrefs::DeleteAll();
    engine::Screen::ResetForTests();
    engine::Tweens::KillAll();
    engine::ui::EventSystem::Reset();
    engine::ui::Install();
    RegisterFrameworkTemplates();
    engine::Time::setTimeScale(1);
    HookLog().clear();
    // Only Error and above are kept. The line arrives as a view, so it is copied into an owned
    // string. The lambda holds this, so the connection must not outlive the fixture.
    sink_ = engine::Log::Listen([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    // Dropped first, so that nothing logged during the teardown below reaches the errors list.
    sink_.Disconnect();
    engine::Tweens::KillAll();
    engine::World::Get().Reset();
    engine::Time::setTimeScale(1);
  }
  // With the default step, Step(3) moves the world on by about 0.1 seconds.
  static void Step(int frames = 1, float dt = 1.0f / 30.0f) { engine::World::Get().StepFrames(frames, dt); }

  template <typename T>
  static void RegisterPopup(bool cache = false) {
    // The key ends in the type's name, such as "/PopA". The cache flag is captured by value
    // because the builder runs after this function has returned.
    engine::Templates::Register(std::string(kPopupTemplateFolder) + "/" + TypeName<T>(), [cache](engine::GameObject& root) {
      root.AddComponent<engine::ui::RectTransform>()->setSizeDelta({300, 300});
      root.AddComponent<T>()->isCache = cache;
      engine::ui::CreateImage("Panel", &root, {600, 400});
    });
  }
  template <typename T>
  static void RegisterScreen(bool cache = true) {
    // Same scheme as for popups, but screens are cached unless a test says otherwise.
    engine::Templates::Register(std::string(kScreenTemplateFolder) + "/" + TypeName<T>(), [cache](engine::GameObject& root) {
      root.AddComponent<engine::ui::RectTransform>();
      root.AddComponent<T>()->isCache = cache;
    });
  }

  std::vector<std::string> errors;

 private:
  engine::Connection sink_;
};

// A popup that logs its hooks under its type name.
template <typename Self>
class LoggedPopup : public BasePopup {
 public:
  // Self names the derived class, so PopA logs "PopA:create" although the hook lives here.
  void onCreatePopup() override { HookLog().push_back(TypeName<Self>() + ":create"); }
  void onShowPopup() override { HookLog().push_back(TypeName<Self>() + ":show"); }
  void onHidePopup() override { HookLog().push_back(TypeName<Self>() + ":hide"); }
  // The destroy hook is logged as "close" here and as "finish" for screens; expected lists must
  // use these words.
  void onDestroyPopup() override { HookLog().push_back(TypeName<Self>() + ":close"); }
};

// The screen counterpart of LoggedPopup. Self also goes to SingletonScreen, so a class must pass
// itself, as Home does.
template <typename Self>
class LoggedScreen : public SingletonScreen<Self> {
 public:
  void onShowScreen() override { HookLog().push_back(TypeName<Self>() + ":show"); }
  void onEnableControl() override { HookLog().push_back(TypeName<Self>() + ":enable"); }
  void onDisableControl() override { HookLog().push_back(TypeName<Self>() + ":disable"); }
  void onDestroyScreen() override { HookLog().push_back(TypeName<Self>() + ":finish"); }
};
