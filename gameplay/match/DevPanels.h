#pragma once
#include <array>
#include <string>

#include "engine/core/connection.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// Developer panel for stepping the normal level and loading a test map. Only scenes
// built for development place it; no game code calls it.
class TestLevel : public engine::Component {
 public:
  engine::ui::Button* nextBtn = nullptr;
  engine::ui::Button* prevBtn = nullptr;
  engine::ui::Text* levelTxt = nullptr;
  engine::GameObject* testFx = nullptr;
  engine::Ref<engine::GameObject> currMap;
  // The test map's address.
  std::string mapTestAddress = "MapTest";

  void Awake() override;
  void Next();
  void Prev();
  void LoadTest();
  void UnLoad();
  void TestFx();
  void Test2Fx();

 private:
  void ShowLevel();
  engine::Connections links_;
};

// Developer panel that puts the bosses' difficulty records in a known state: of its
// four switches the last one that is on wins (3: a win streak of 5 and no losses;
// 2: no streak, no losses; 1: three losses a level; 0: 99 losses a level).
class TestBossAI : public engine::Component {
 public:
  static constexpr int kLevels = 14;
  std::array<bool, 4> listTgBotI{};

  void SetLevel();
};

// Developer scenes run at 60 frames per second.
class TestTargetFps : public engine::Component {
 public:
  void Start() override;
};
