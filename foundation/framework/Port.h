#pragma once
#include <cassert>

#include "engine/core/log.h"

// What a lower folder asks of a higher one, as an interface the higher folder installs
// at start-up (`I` names itself in `I::kPortName` and answers every request with a quiet
// default). Asking before the install is a wiring fault: a debug build stops on it, a
// release build logs it once and gets the quiet default.
template <typename I>
class Port {
 public:
  static I& Get() {
    if (installed_) return *installed_;
    Missing();
    return quiet_;
  }
  // Null takes the install back (the quiet default answers, and a request is reported).
  static void Install(I* impl) { installed_ = impl; }

 private:
  static void Missing() {
    assert(!"a port is asked before its install");
    static bool logged = false;
    if (logged) return;
    logged = true;
    engine::Log::Error("{} is asked before anything installed it", I::kPortName);
  }

  static inline I* installed_ = nullptr;
  static inline I quiet_;
};
