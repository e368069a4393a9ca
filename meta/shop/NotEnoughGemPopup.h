#pragma once
#include <string>

#include "engine/core/connection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/UIHelpers.h"

// The missing-gems panel that buy buttons activate.
class NotEnoughGemPopup : public engine::Component {
 public:
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Text* txtGem = nullptr;
  // The shortfall rising off the panel each time it is set.
  NotEnoughNotify* notify = nullptr;
  // Popup buttons of the layout (to the gem shop); their clicks also close the panel.
  engine::ui::Button* showBtn = nullptr;
  engine::ui::Button* showGemShop = nullptr;

  void Awake() override;
  void OnEnable() override;
  void SetGem(int missing);
  void Close();

  // True when the gems are fewer than `price`: the panel (when there is one) then shows
  // the shortfall.
  static bool ShowIfShort(NotEnoughGemPopup* panel, int price);
  // The panel's look, hidden, under `parent`.
  static NotEnoughGemPopup* Build(engine::GameObject* parent, const std::string& name, engine::Vec2 at);

 private:
  engine::Connections links_;
};
