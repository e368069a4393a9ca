#pragma once
#include <string>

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
};

// Developer scenes run at 60 frames per second.
class TestTargetFps : public engine::Component {
 public:
  void Start() override;
};
