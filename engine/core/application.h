#pragma once
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What the platform tells the game about the app and the device. Everything here is
// settable, so tests and the headless runner can play the platform's part.
class Application {
 public:
  static std::string version();
  static void setVersion(std::string v);
  static std::string identifier();
  static void setIdentifier(std::string id);
  static std::string platform() { return "Android"; }

  static NetworkReachability internetReachability();
  static void setInternetReachability(NetworkReachability r);

  // Paths: the persistent data folder (preferences, downloads, log).
  static std::string persistentDataPath();
  static void setPersistentDataPath(std::string path);

  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();

  // Platform notices, delivered to every component (pause) and to subscribers.
  static void NotifyPause(bool paused);
  static void NotifyLowMemory();
  static bool isPaused();
  static Event<>& lowMemory();

  static void Quit();
  static bool quitRequested();
  static void ResetForTests();

  static bool isHeadless();
  static void setHeadless(bool headless);
};

}  // namespace engine
