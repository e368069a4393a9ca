#pragma once
#include "engine/core/object.h"

// The offer rotation, in the smallest form the road needs: the menu and the result
// screens call its check where the current pack would be offered, and the check opens
// nothing.
class ShowPopCtr : public engine::Component {
 public:
  void checkShowPop() {}
};
