#pragma once
#include <vector>

#include "engine/core/object.h"

class AnimationHandle;
namespace engine::ui {
class SkeletonGraphic;
}

// The character that wanders over the menu's home page: it idles a few seconds at a
// point, then runs to the next one along its path, turning at both ends.
class CharMain : public engine::Component {
 public:
  // Canvas units per world unit of its pace.
  static constexpr float kUnitsPerWorld = 100;

  AnimationHandle* anim = nullptr;
  // In a canvas the skeleton is drawn by this graphic, played the same way.
  engine::ui::SkeletonGraphic* skeleton = nullptr;
  std::vector<engine::Transform*> movePoints;
  float speed = 2;  // world units per second
  bool movingForward = true;
  int currPoint = 0;
  float timeIdle = 0;

  void Start() override;
  void OnEnable() override;
  void Update() override;

  void NextTarget();

 private:
  void Play(const char* name);
  // The skeleton of the skin the player wears.
  void LoadCurrSkin();
  bool started_ = false;
};
