#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/gfx/draw_list.h"
#include "engine/window/role_markers.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine::window {

class InputBridge;
class Renderer;

struct WindowOptions {
  std::string title = "Room Defence";
  int width = 540;  // portrait, like a phone
  int height = 960;
  bool resizable = true;
  // Not shown on screen (screenshots, tests). With no display at all SDL's dummy video
  // driver is used.
  bool hidden = false;
  // Non-empty: after the last frame, what the window shows is written here as a PNG.
  // Implies a hidden window.
  std::string screenshotPath;
  int64_t frames = 0;  // 0: until the window closes or the game quits
  // Sleep to engine::Time::targetFrameRate() (30 while it is unset). Off for bounded
  // runs on a simulated clock, which should finish as fast as they can.
  bool pace = true;
  // Plays the game's sounds through SDL_mixer; off keeps the audio backend as it is.
  bool audio = true;
  // Pictures (sprites) and sounds (audio/) are looked up here; empty: the resources' root.
  std::string assetsDir;
  Color clearColor{0.09f, 0.09f, 0.11f, 1};
  // Characters framed in their role's colour (RegisterRoleMarkers); empty: none.
  std::vector<RoleColor> roles;
};

// The platform's back action (Escape, or the back key of a phone), raised once per press.
Event<>& BackPressed();

// Asks the running window to write its next drawn frame to `path` as a PNG; `done`
// gets whether it was written. Without a running window, `done` never runs.
void RequestScreenshot(const std::string& path, std::function<void(bool)> done);

// One SDL window with its renderer and the platform's input feed.
class Window {
 public:
  // Null when SDL cannot open a window (logged with SDL's reason).
  static std::unique_ptr<Window> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending platform event: input goes to engine::Input, Escape to
  // BackPressed(), a resize to engine::Screen. False once the window was closed.
  bool PumpEvents();
  // One event (tests push their own).
  void HandleEvent(const SDL_Event& e);
  // Draws a frame's list into the back buffer; Present() shows it.
  void Draw(const gfx::DrawList& list);
  void Present();
  // Writes what was last drawn as a PNG; false (logged) when it cannot.
  bool SaveScreenshot(const std::string& path);

  // The drawable size in pixels (engine::Screen follows it).
  int width() const;
  int height() const;
  bool closed() const { return closed_; }
  Renderer& renderer() { return *renderer_; }
  InputBridge& input() { return *input_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window() = default;
  void SyncScreen();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<InputBridge> input_;
  Color clear_{};
  bool closed_ = false;
  bool minimized_ = false;
  bool keys_[4] = {false, false, false, false};  // held direction keys: up, down, left, right
  int ttfInit_ = 0;
  int imgInit_ = 0;
};

// Runs the game in a window: each frame handles the platform's events, gives the main
// camera the window's pixel size, calls `perFrame` (which runs one engine frame and
// returns false to stop), collects the draw list (gfx::CollectFrame, with the scene and
// UI producers registered for the run) and shows it, then waits for the target frame
// rate. Stops on a closed window, engine::Application::Quit(), `perFrame` returning
// false or after options.frames frames. On closing it logs the frames' times: the work
// of a frame (events to present) and the interval from one frame's start to the next
// (the work plus the wait), each as median and worst. Returns 0, or 1 when no window
// could be opened or the screenshot could not be written.
int RunWindowed(const WindowOptions& options, const std::function<bool()>& perFrame);
// The window RunWindowed is showing, or null.
Window* RunningWindow();

}  // namespace engine::window
