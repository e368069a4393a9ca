#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

// Named object templates: code that builds an object tree (reading its JSON data as
// it likes). An instance wakes only once the whole tree is built.
class Templates {
 public:
  using Builder = std::function<void(GameObject& root)>;

  static void Register(const std::string& name, Builder builder);
  static bool Exists(const std::string& name);
  static void ClearRegistry();
  // Every registered name, sorted.
  static std::vector<std::string> Names();

  // Null (with an error line) when no such template exists.
  static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);
  static GameObject* Instantiate(const std::string& name, Vec3 position, float rotation,
                                 GameObject* parent = nullptr);

  // Completes on a later frame. An unknown address logs an error and finishes the
  // operation as failed, so the caller never waits forever.
  class InstantiateOperation : public AsyncOperation {
   public:
    GameObject* result() const { return result_.get(); }
    Ref<GameObject> result_;
  };
  static std::shared_ptr<InstantiateOperation> InstantiateAsync(
      const std::string& address, GameObject* parent = nullptr,
      std::function<void(GameObject*)> onDone = nullptr);
};

// Builds a tree without waking it (used by scene builders and templates).
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  static bool Active();
  // Wakes a tree that was built inside a scope, once the scope has closed.
  static void Wake(GameObject* root);
};

}  // namespace engine
