#include "gameplay/actors/MyTween.h"

#include "engine/core/time.h"

void MyTween::LocalMove(engine::Transform& target, engine::Vec3 end, float duration, std::function<void()> onComplete) {
  MyTween* host = Instance();
  if (duration <= 0 || !host || !host->isActiveAndEnabled()) {
    target.setLocalPosition(end);
    if (onComplete) onComplete();
    return;
  }
  host->StartCoroutine(host->Move(target.gameObject(), end, duration, std::move(onComplete)));
}

engine::Task MyTween::Move(engine::Ref<engine::GameObject> go, engine::Vec3 end, float duration,
                           std::function<void()> onComplete) {
  engine::Vec3 start = go->transform().localPosition();
  float t = 0;
  while (t < duration) {
    co_await engine::NextFrame();
    if (!go) co_return;
    t += engine::Time::deltaTime();
    go->transform().setLocalPosition(engine::Vec3::Lerp(start, end, std::min(1.0f, t / duration)));
  }
  if (onComplete) onComplete();
}
