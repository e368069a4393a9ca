#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// A set of root objects. The world keeps the active scene and the survivors' scene
// ("DontDestroyOnLoad").
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  GameObject* root(int i) const { return roots_[static_cast<size_t>(i)].get(); }

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  ObjectList roots_;
};

// Something that finishes on a later frame: a scene load or an instantiation.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool succeeded() const { return succeeded_; }
  void OnCompleted(std::function<void(AsyncOperation&)> cb);

  // Marks the operation done and runs its completion callbacks.
  void Finish(bool ok);
  void SetProgress(float p) { progress_ = p; }

 private:
  float progress_ = 0;
  bool done_ = false;
  bool succeeded_ = false;
  std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // A scene is built by code; its builder creates the scene's root objects.
  static void Register(const std::string& name, Builder builder);
  static bool Exists(const std::string& name);
  // Inside a frame the load happens at the end of the frame, so the caller is never
  // destroyed under its own feet; outside a frame it happens at once.
  static void LoadScene(const std::string& name);
  // Progress runs 0 to 0.9 over a few frames, then the scene loads and it is done.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static Scene* ActiveScene();
  static void ClearRegistry();
};

}  // namespace engine
