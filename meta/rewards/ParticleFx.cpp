/*
 * Runs the burst as a single tween from 0 to 1 that drives both scale and alpha.
 */
#include "meta/rewards/ParticleFx.h"

#include "engine/ui/graphic.h"

using namespace engine;

void ParticleFx::Play() {
  // A running burst is left alone, so repeated calls neither restart nor stack it.
  if (burst_.IsActive()) return;
  gameObject()->SetActive(true);
  Ref<ParticleFx> self(this);
  burst_ = Tweens::To([] { return 0.0f; },
                      [self](float t) {
                        if (!self) return;
                        // With growTo at 1.6, halfway through the value the scale is 1.3 and the
                        // alpha 0.5.
                        const float s = 1 + (self->growTo - 1) * t;
                        self->transform().setLocalScale({s, s, 1});
                        if (auto* g = self->GetComponent<ui::Graphic>()) g->setAlpha(1 - t);
                      },
                      1.0f, duration)
               .SetEase(Ease::OutQuad)
               .SetTarget(this);
}

// Ends the tween with the object, so a later Play is not turned away by a burst that was cut
// short.
void ParticleFx::OnDisable() { burst_.Kill(); }
