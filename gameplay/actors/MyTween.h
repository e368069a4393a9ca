#pragma once
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "foundation/framework/Singleton.h"

// The match's hand-written motions, stepped on the scaled frame time.
class MyTween : public Singleton<MyTween> {
 public:
  // Moves a transform's local position to `end` over `duration` seconds (at once for
  // 0), then calls onComplete. Without a MyTween in the scene the move is immediate.
  static void LocalMove(engine::Transform& target, engine::Vec3 end, float duration,
                        std::function<void()> onComplete = {});

 private:
  engine::Task Move(engine::Ref<engine::GameObject> go, engine::Vec3 end, float duration,
                    std::function<void()> onComplete);
};
