#pragma once
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"

// The common button: wires its OnClick (the most derived one) to the button on its
// object and plays the click sound. Overrides of OnClick call the base first.
class ButtonBase : public engine::Component {
 public:
  // Subclasses call it when they set up.
  virtual void Initialize();
  virtual void OnClick();

 private:
  engine::Connection click_;
};
