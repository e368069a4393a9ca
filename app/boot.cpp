#include "app/boot.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"

namespace app {

bool ParseExtraOption(const std::string&, const NextValue&, Options&) { return false; }

int Boot(const Options&) {
  engine::SceneManager::Register("Boot", [](engine::Scene&) { engine::GameObject::Create("Boot"); });
  engine::SceneManager::LoadScene("Boot");
  engine::Log::Info("game: started, assets from {}", engine::Resources::Root());
  return 0;
}

int Shutdown(const Options&) { return 0; }

}  // namespace app
