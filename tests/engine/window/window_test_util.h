#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/screen.h"

namespace window_test {

// The tests never show a window or make a sound: SDL's dummy video driver (unless the
// caller picked one) keeps them apart from any display the machine has, and from the
// leaks of the desktop drivers' libraries, and sounds go to SDL's silent driver.
inline void UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A world with nothing in it, on a simulated clock, no stored preferences and sounds
// recorded instead of played: where every test of a whole game starts.
inline void FreshWorld() {
  engine::World::Get().Reset();
  engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
  engine::Application::ResetForTests();
  engine::Screen::ResetForTests();
  engine::PlayerPrefs::DeleteAll();
  engine::Audio::UseRecorder();
}

inline std::string TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("roomdefence_" + name + "_" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

// A PNG read back whole; pixels by (x, y) with y from the top, as the file stores them.
class Png {
 public:
  explicit Png(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw) {
      s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Png() {
    if (s_) SDL_FreeSurface(s_);
  }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  bool ok() const { return s_ != nullptr; }
  int width() const { return s_ ? s_->w : 0; }
  int height() const { return s_ ? s_->h : 0; }
  Rgba At(int x, int y) const {
    if (!s_ || x < 0 || y < 0 || x >= s_->w || y >= s_->h) return {};
    const auto* p = static_cast<const uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // y up from the bottom, the way the draw list places things.
  Rgba AtUp(int x, int yUp) const { return At(x, height() - 1 - yUp); }

 private:
  SDL_Surface* s_ = nullptr;
};

inline bool Near(Rgba p, engine::Color c, int tolerance = 3) {
  auto close = [&](int v, float f) { return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance; };
  return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

inline int Distance(Rgba a, Rgba b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Of the pixels a picture drawn alone paints (apart from the clear colour), the share a
// whole frame shows in nearly the same colour; `painted` gets their count.
inline float Agreement(const Png& frame, const Png& alone, Rgba clear, int& painted) {
  int same = 0;
  painted = 0;
  for (int y = 0; y < alone.height(); ++y)
    for (int x = 0; x < alone.width(); ++x) {
      const Rgba a = alone.At(x, y);
      if (Distance(a, clear) <= 12) continue;
      ++painted;
      same += Distance(a, frame.At(x, y)) <= 40;
    }
  return painted ? static_cast<float>(same) / static_cast<float>(painted) : 0.0f;
}

}  // namespace window_test
