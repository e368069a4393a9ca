#pragma once
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

// The missing-gems panel that buy buttons activate; the gem shop's buttons on it come
// with the shop.
class NotEnoughGemPopup : public engine::Component {
 public:
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Text* txtGem = nullptr;

  void Awake() override;
  void OnEnable() override;
  void SetGem(int missing);
  void Close();
};
