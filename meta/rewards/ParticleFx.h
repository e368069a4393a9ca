#pragma once
#include "engine/core/object.h"
#include "engine/tween/tween.h"

// A one-shot burst drawn in a canvas: its picture swells and fades out. Play while it
// still runs goes on with the running burst, as a particle system does.
class ParticleFx : public engine::Component {
 public:
  float duration = 0.6f;
  float growTo = 1.6f;

  void Play();
  bool isPlaying() const { return burst_.IsActive(); }
  void OnDisable() override;

 private:
  engine::Tween burst_;
};
