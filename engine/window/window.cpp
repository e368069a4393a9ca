#include "engine/window/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/frame_pacer.h"
#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gfx/scene_producers.h"
#include "engine/resources/resources.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/screen.h"
#include "engine/window/frame_stats.h"
#include "engine/window/input_bridge.h"
#include "engine/window/mixer_audio.h"
#include "engine/window/renderer.h"

namespace engine::window {
namespace {

// The text field the person is typing in, if any.
ui::InputField* FocusedField() {
  GameObject* go = ui::EventSystem::currentSelectedGameObject();
  auto* field = go && go->activeInHierarchy() ? go->GetComponent<ui::InputField>() : nullptr;
  return field && field->isFocused() ? field : nullptr;
}

std::string WithoutLastCharacter(std::string s) {
  // Back over UTF-8 continuation bytes to the start of the last character.
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
  return s;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

std::string AssetsDir(const WindowOptions& o) { return o.assetsDir.empty() ? Resources::Root() : o.assetsDir; }

// Held direction keys, in the order InputBridge::Keys takes them.
enum { kUp, kDown, kLeft, kRight };
int DirectionOf(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_W: case SDL_SCANCODE_UP: return kUp;
    case SDL_SCANCODE_S: case SDL_SCANCODE_DOWN: return kDown;
    case SDL_SCANCODE_A: case SDL_SCANCODE_LEFT: return kLeft;
    case SDL_SCANCODE_D: case SDL_SCANCODE_RIGHT: return kRight;
    default: return -1;
  }
}

}  // namespace

Event<>& BackPressed() {
  static Event<>* e = new Event<>();
  return *e;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  const bool hidden = options.hidden || !options.screenshotPath.empty();
  if (hidden && !HasDisplay() && !std::getenv("SDL_VIDEODRIVER")) {
    // Nothing to show on: SDL's dummy driver keeps a software frame buffer to draw into.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  }
  // The left button is also a finger, as every press is on the phones the game is made
  // for: its camera drag starts anew when the count of touches changes.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("window: cannot start SDL's video ({}); run with --headless where there is no display",
               SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->clear_ = options.clearColor;
  if (TTF_Init() == 0) {
    w->ttfInit_ = 1;
  } else {
    Log::Error("window: SDL_ttf did not start ({}); texts are not drawn", TTF_GetError());
  }
  w->imgInit_ = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

  Uint32 flags = hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!w->window_) {
    Log::Error("window: cannot open a window ({})", SDL_GetError());
    return nullptr;
  }
  // A hidden window reads back what the software renderer drew, whatever the driver.
  if (!hidden) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
  if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->sdlRenderer_) {
    Log::Error("window: no renderer for the window ({})", SDL_GetError());
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  w->renderer_ = std::make_unique<Renderer>(w->sdlRenderer_, AssetsDir(options));
  w->input_ = std::make_unique<InputBridge>();
  w->SyncScreen();

  // The UI lays its labels out with the fonts the window draws them with.
  Renderer* r = w->renderer_.get();
  ui::SetTextMeasurer([r](const ui::TextRun& run, const std::string& font) {
    gfx::FontId id = font.empty() ? gfx::kDefaultFont : gfx::InternFont(font);
    return static_cast<float>(r->fonts().Measure(run.text, std::max(run.size, 1), id, run.bold, run.italic).first);
  });
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w->sdlRenderer_, &info);
  Log::Info("window: {} x {} ({} video, {} renderer)", w->width(), w->height(), SDL_GetCurrentVideoDriver(),
            info.name ? info.name : "?");
  return w;
}

Window::~Window() {
  if (renderer_) ui::SetTextMeasurer(nullptr);
  renderer_.reset();  // its textures and fonts go before the renderer and SDL_ttf
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (ttfInit_) TTF_Quit();
  if (imgInit_) IMG_Quit();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last one out lets SDL free what it keeps for the whole process (its D-Bus link).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int Window::width() const { return renderer_ ? renderer_->width() : 0; }
int Window::height() const { return renderer_ ? renderer_->height() : 0; }

void Window::SyncScreen() {
  int w = width(), h = height();
  if (w > 0 && h > 0 && (Screen::width() != w || Screen::height() != h)) {
    // The window is the phone's screen drawn at the window's scale: the screen keeps its
    // width in dp, so a 50 dp banner takes the share of the screen it takes on the phone.
    const float dpWide = Screen::width() > 0 && Screen::dpi() > 0 ? Screen::width() * 160.0f / Screen::dpi() : 0;
    Screen::SetResolution(w, h);
    if (dpWide > 0) Screen::SetDpi(w * 160.0f / dpWide);
  }
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  input_->SetSize(w, h, ww, wh);
}

bool Window::PumpEvents() {
  input_->BeginFrame();
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  SyncScreen();
  return !closed_;
}

void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          SyncScreen();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // The desktop's way of sending the app to the background.
          minimized_ = true;
          Application::NotifyPause(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (minimized_) {
            minimized_ = false;
            Application::NotifyPause(false);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          for (bool& k : keys_) k = false;
          input_->Release();
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      Application::NotifyPause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      Application::NotifyPause(false);
      break;
    case SDL_APP_LOWMEMORY:
      Application::NotifyLowMemory();
      break;
    case SDL_TEXTINPUT:
      if (ui::InputField* field = FocusedField()) field->AppendText(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Scancode sc = e.key.keysym.scancode;
      if (ui::InputField* field = FocusedField()) {
        // Keys go to the field being typed in, not to the player's walk.
        if (down && sc == SDL_SCANCODE_BACKSPACE) field->setText(WithoutLastCharacter(field->text()));
        else if (down && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) field->Submit();
        if (sc != SDL_SCANCODE_ESCAPE && sc != SDL_SCANCODE_AC_BACK) break;
      }
      if (down && !e.key.repeat && (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK)) {
        BackPressed().Raise();
        break;
      }
      if (down && !e.key.repeat && sc == SDL_SCANCODE_F3) {
        renderer_->SetDebugOverlay(!renderer_->debugOverlay());
        Log::Info("window: developer overlay {}", renderer_->debugOverlay() ? "on" : "off");
        break;
      }
      int d = DirectionOf(sc);
      if (d < 0) break;
      keys_[d] = down;
      input_->Keys(keys_[kUp], keys_[kDown], keys_[kLeft], keys_[kRight]);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the touch itself comes as a finger
      int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                   : e.button.button == SDL_BUTTON_RIGHT ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                          : -1;
      if (button < 0) break;
      input_->PointerButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                            {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input_->PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float y = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      input_->Wheel(y);
      break;
    }
    case SDL_FINGERDOWN:
      // While the keys hold the pointer the mouse waits, its finger too (its lift still
      // goes through: the bridge ignores a finger it does not know).
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID && input_->keysHoldPointer()) break;
      input_->TouchDown(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
      break;
    case SDL_FINGERMOTION:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID && input_->keysHoldPointer()) break;
      input_->TouchMove(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
      break;
    case SDL_FINGERUP:
      input_->TouchUp(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
      break;
    default:
      break;
  }
}

void Window::Draw(const gfx::DrawList& list) { renderer_->Draw(list, clear_); }

void Window::Present() { SDL_RenderPresent(sdlRenderer_); }

bool Window::SaveScreenshot(const std::string& path) {
  int w = width(), h = height();
  if (w <= 0 || h <= 0) {
    Log::Error("window: nothing to write to {}: the window has no size", path);
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error("window: cannot make the screenshot of {}: {}", path, SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
  if (!ok) Log::Error("window: cannot read the window's pixels: {}", SDL_GetError());
  if (ok && IMG_SavePNG(s, path.c_str()) != 0) {
    Log::Error("window: cannot write the screenshot {}: {}", path, IMG_GetError());
    ok = false;
  }
  SDL_FreeSurface(s);
  if (ok) Log::Info("window: screenshot written to {}", path);
  return ok;
}

namespace {
struct ScreenshotRequest {
  std::string path;
  std::function<void(bool)> done;
};
std::vector<ScreenshotRequest>& PendingShots() {
  static std::vector<ScreenshotRequest> pending;
  return pending;
}
}  // namespace

void RequestScreenshot(const std::string& path, std::function<void(bool)> done) {
  PendingShots().push_back({path, std::move(done)});
}

namespace {
Window* gRunning = nullptr;  // the window RunWindowed shows
}  // namespace

Window* RunningWindow() { return gRunning; }

int RunWindowed(const WindowOptions& options, const std::function<bool()>& perFrame) {
  WindowOptions o = options;
  const bool screenshot = !o.screenshotPath.empty();
  if (screenshot) {
    o.hidden = true;
    if (o.frames <= 0) o.frames = 1;
  }
  auto window = Window::Open(o);
  if (!window) return 1;
  gRunning = window.get();
  const bool wasHeadless = Application::isHeadless();
  Application::setHeadless(false);

  std::shared_ptr<MixerAudioBackend> mixer;
  if (o.audio) {
    mixer = MixerAudioBackend::Open(AssetsDir(o) + "/audio");
    if (mixer) Audio::SetBackend(mixer);
  }

  // The scene and the UI draw themselves for as long as the window runs.
  const int sceneProducer = gfx::RegisterSceneProducer();
  const int uiProducer = gfx::RegisterUiProducer();
  const int roleProducer = RegisterRoleMarkers(o.roles);

  // The camera's pixels are the window's, so screen points map to the world it shows.
  auto fitCamera = [&] {
    if (Camera* cam = Camera::main()) {
      cam->pixelWidth = window->width();
      cam->pixelHeight = window->height();
    }
  };

  using Clock = std::chrono::steady_clock;
  FrameStats work, interval;
  Clock::time_point lastStart{};
  FramePacer pacer;
  int rc = 0;
  bool shot = false, tried = false;
  int64_t frame = 0;
  bool running = true;
  while (running) {
    const auto start = Clock::now();
    if (frame > 0) interval.Add(std::chrono::duration<double>(start - lastStart).count());
    lastStart = start;
    if (!window->PumpEvents()) {
      Application::Quit();
      break;
    }
    fitCamera();
    running = perFrame ? perFrame() : true;
    fitCamera();  // a scene loaded during the frame brings a camera of its own
    window->Draw(gfx::CollectFrame());
    ++frame;
    const bool last = !running || Application::quitRequested() || (o.frames > 0 && frame >= o.frames);
    // Read back before showing: after a present the back buffer's content is undefined.
    Clock::duration writing{};
    if (last && screenshot) {
      tried = true;
      const auto t = Clock::now();
      shot = window->SaveScreenshot(o.screenshotPath);
      writing = Clock::now() - t;  // the file is no part of the frame's work
    }
    if (!PendingShots().empty()) {
      const auto t = Clock::now();
      std::vector<ScreenshotRequest> shots;
      shots.swap(PendingShots());
      for (auto& r : shots) {
        const bool ok = window->SaveScreenshot(r.path);
        if (r.done) r.done(ok);
      }
      writing += Clock::now() - t;
    }
    window->Present();
    const auto done = Clock::now();
    work.Add(std::chrono::duration<double>(done - start - writing).count());
    if (last) break;
    if (o.pace) pacer.Wait(start);
  }
  auto ms = [](double s) { return s * 1000.0; };
  // The interval of frame n is counted at the start of frame n + 1.
  Log::Info("window: {} frames, frame time median {:.1f} ms, 99th percentile {:.1f} ms, worst {:.1f} ms (frame {}); "
            "frame interval median {:.1f} ms, worst {:.1f} ms (frame {})",
            work.count(), ms(work.median()), ms(work.percentile(0.99)), ms(work.worst()), work.worstFrame(),
            ms(interval.median()), ms(interval.worst()), interval.worstFrame());

  gfx::UnregisterProducer(sceneProducer);
  gfx::UnregisterProducer(uiProducer);
  if (roleProducer >= 0) gfx::UnregisterProducer(roleProducer);
  if (screenshot && !shot) {
    if (!tried) Log::Error("window: the window closed before the screenshot of {} was taken", o.screenshotPath);
    rc = 1;
  }
  if (mixer) {
    Audio::UseRecorder();  // the mixer closes with the window's SDL
    mixer.reset();
  }
  gRunning = nullptr;
  window.reset();
  Application::setHeadless(wasHeadless);
  return rc;
}

}  // namespace engine::window
