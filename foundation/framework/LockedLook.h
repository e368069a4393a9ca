#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {
class Image;
}

// The look of a locked thing: its padlock shows over it and the thing is drawn in greys.
// The padlock greys its parent while it is shown, so a screen locks and unlocks a thing
// by showing or hiding its padlock, as it did before.
class Padlock : public engine::Component {
 public:
  void OnEnable() override { Grey(true); }
  void OnDisable() override { Grey(false); }

 private:
  void Grey(bool on);
};

namespace locked_look {

inline constexpr const char* kPadlockSprite = "icon_lock";

// Makes `lock` (a screen's lock mark: a picture, a label) grey its parent while it is
// shown; the mark itself keeps its colours.
void MarkLock(engine::GameObject* lock);
// A padlock picture of `size` on `parent` at `at` (its anchored position), shown, not a
// pointer target; `parent` is greyed while it shows.
engine::ui::Image* CreatePadlock(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                                 engine::Vec2 at = {});
// Shows or hides `target`'s padlock (made of `size` at `at` when first needed).
void SetLocked(engine::GameObject* target, bool locked, engine::Vec2 size = {80, 80}, engine::Vec2 at = {});

}  // namespace locked_look
