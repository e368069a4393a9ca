#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Image;
class LayoutGroup;
class Text;
}  // namespace engine::ui

// The floating notice ("not enough gems"): each time it is enabled it starts white at
// its place, rises 150 and fades out in 1 s, then switches itself off.
class NotEnoughNotify : public engine::Component {
 public:
  engine::ui::Text* txtNotify = nullptr;
  engine::Tween tw_fade, tw_move;

  void OnEnable() override;
};

// Shows its pictures one after another, one every `frameRate` seconds, forever.
class FrameLooper : public engine::Component {
 public:
  std::vector<std::string> frames;  // sprite names
  float frameRate = 0.1f;
  engine::ui::Image* spriteRenderer = nullptr;

  void Start() override;

 private:
  engine::Task Loop();
};

// Recomputes its layout group `delay` seconds after it is enabled.
class RefreshLayoutGroup : public engine::Component {
 public:
  bool refreshOnEnable = false;
  float delay = 0;
  engine::ui::LayoutGroup* group = nullptr;

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Task Refresh();
};

// Base of the items of a recycling scroll list.
class UILoopItem : public engine::Component {
 public:
  engine::Transform* Transform = nullptr;
  int Index = 0;
  int IndexProperty() const { return Index; }
  void setIndexProperty(int index) { Index = index; }

  void Awake() override;
  // Changes the object's active state only when it differs.
  virtual void SetActive(bool active);
  // Filled by the item kinds with their own record type.
  virtual void SetData(const std::any& data) { (void)data; }
  virtual void ClearData() {}
};

// Shrinks the UI root on screens taller than twice their width.
class ScaleRootUI : public engine::Component {
 public:
  float scale = 0.8f;

  void Start() override;
  // Whether a screen of that size is scaled (height / width in whole numbers above 1).
  static bool IsTall(int width, int height);
};
