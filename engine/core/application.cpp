/*
 * Holds the process-wide facts about the app and device that the platform, the headless runner or
 * a test sets and the game reads. Most calls just read or write one shared state object.
 * NotifyPause also saves preferences and tells the world, while Quit merely raises a flag that the
 * main loop has to poll through quitRequested().
 */
#include "engine/core/application.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"

namespace engine {
namespace {
struct AppState {
  std::string version = GAME_VERSION;
  std::string identifier = "com.tavrik.roomdefence";
  NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string dataPath;
  std::vector<std::string> urls;
  bool paused = false;
  bool quit = false;
  bool headless = true;
  Event<> lowMemory;
};
AppState& S() {
  static AppState* s = new AppState();
  return *s;
}
}  // namespace

std::string Application::version() { return S().version; }
void Application::setVersion(std::string v) { S().version = std::move(v); }
std::string Application::identifier() { return S().identifier; }
void Application::setIdentifier(std::string id) { S().identifier = std::move(id); }
NetworkReachability Application::internetReachability() { return S().reach; }
void Application::setInternetReachability(NetworkReachability r) { S().reach = r; }
std::string Application::persistentDataPath() { return S().dataPath; }
void Application::setPersistentDataPath(std::string path) { S().dataPath = std::move(path); }

void Application::OpenURL(const std::string& url) {
  // Recorded before the headless return, so openedUrls() shows the link there too.
  S().urls.push_back(url);
  if (S().headless) {
    Log::Info("Application.OpenURL (no desktop to open it): {}", url);
    return;
  }
  // Only web links leave the game; the URL goes as one argument, never through a shell.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0 && url.rfind("market://", 0) != 0) {
    Log::Warning("Application.OpenURL: refused a link that is not a web address: {}", url);
    return;
  }
  Log::Info("Application.OpenURL: {}", url);
}

const std::vector<std::string>& Application::openedUrls() { return S().urls; }

void Application::NotifyPause(bool paused) {
  // A repeated notice stops here, so components hear of each change once.
  if (S().paused == paused) return;
  // Set before the broadcast, so handlers that ask isPaused() see the new state. World::RunFrame
  // reads it as well, to give a paused frame zero game time.
  S().paused = paused;
  if (paused) PlayerPrefs::Save();
  World::Get().BroadcastPause(paused);
}

void Application::NotifyLowMemory() { S().lowMemory.Raise(); }
bool Application::isPaused() { return S().paused; }
Event<>& Application::lowMemory() { return S().lowMemory; }

void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }

void Application::ResetForTests() {
  auto path = S().dataPath;
  S().reach = NetworkReachability::ReachableViaLocalAreaNetwork;
  S().urls.clear();
  S().paused = false;
  S().quit = false;
  // Connections still held by subscribers stay harmless: their handles no longer match an entry,
  // and the event does not reuse handles. Version, identifier and headless mode are left as they
  // were.
  S().lowMemory.Clear();
  S().dataPath = path;
}

bool Application::isHeadless() { return S().headless; }
void Application::setHeadless(bool headless) { S().headless = headless; }

}  // namespace engine
