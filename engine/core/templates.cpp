/*
 * Maps names to builder functions and turns a name into a live object tree. BuildTemplate creates
 * and places the root inside a BuildScope, runs the builder, and wakes the tree only after the
 * scope has closed, so that handlers find it complete. The async form defers the same work to an
 * input-phase hook.
 */
#include "engine/core/templates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/guarded.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// A function-local static is built on first use, so registering from another unit's static
// initializer works. Registering a name again replaces its builder.
std::unordered_map<std::string, Templates::Builder>& TemplateRegistry() {
  static std::unordered_map<std::string, Templates::Builder> r;
  return r;
}
}  // namespace

void Templates::Register(const std::string& name, Builder builder) {
  TemplateRegistry()[name] = std::move(builder);
}
bool Templates::Exists(const std::string& name) { return TemplateRegistry().count(name) > 0; }
void Templates::ClearRegistry() { TemplateRegistry().clear(); }

std::vector<std::string> Templates::Names() {
  std::vector<std::string> out;
  out.reserve(TemplateRegistry().size());
  for (const auto& [name, builder] : TemplateRegistry()) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

void World::FinishBuild(GameObject* root) {
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // Flags are cleared through the whole tree before RefreshActive, because Activate passes over
    // a child that is still building.
    g->building_ = false;
    for (int i = 0; i < g->childCount(); ++i) stack.push_back(g->child(i));
  }
  RefreshActive(root);
}

namespace {
GameObject* BuildTemplate(const std::string& name, GameObject* parent, const Vec3* pos, float rot) {
  auto it = TemplateRegistry().find(name);
  if (it == TemplateRegistry().end()) {
    Log::Error("Instantiate: no template named '{}'", name);
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    BuildScope scope;
    root = GameObject::Create(name, parent);
    // Placed before the builder runs, so that world positions it reads or sets are based on the
    // final place.
    if (pos) {
      root->transform().setPosition(*pos);
      root->transform().setRotation(rot);
    }
    Guarded("template build in " + name, [&] { it->second(*root); });
  }
  // A scope still active here means this call came from within another build, so the tree is not
  // woken yet.
  if (!BuildScope::Active()) BuildScope::Wake(root);
  return root;
}
}  // namespace

GameObject* Templates::Instantiate(const std::string& name, GameObject* parent) {
  return BuildTemplate(name, parent, nullptr, 0);
}

GameObject* Templates::Instantiate(const std::string& name, Vec3 position, float rotation, GameObject* parent) {
  return BuildTemplate(name, parent, &position, rotation);
}

std::shared_ptr<Templates::InstantiateOperation> Templates::InstantiateAsync(
    const std::string& address, GameObject* parent, std::function<void(GameObject*)> onDone) {
  auto op = std::make_shared<InstantiateOperation>();
  Ref<GameObject> parentRef(parent);
  // parentRef is empty both when no parent was given and when it died; this flag tells the two
  // apart.
  bool hadParent = parent != nullptr;
  // Completes on the next frame's input phase, as an asset system's callback would.
  auto hook = std::make_shared<Connection>();
  *hook = World::Get().ConnectPhaseHook(FramePhase::Input, [=]() {
    // Disconnecting first makes this a one-shot hook. RunHooks holds its own reference to the
    // function, so the captures outlive the removal.
    hook->Disconnect();
    if (!Exists(address)) {
      Log::Error("InstantiateAsync: unknown address '{}'", address);
      op->Finish(false);
      if (onDone) onDone(nullptr);
      return;
    }
    if (hadParent && !parentRef) {
      Log::Warning("InstantiateAsync: parent of '{}' was destroyed before it completed", address);
      op->Finish(false);
      if (onDone) onDone(nullptr);
      return;
    }
    GameObject* go = Instantiate(address, parentRef.get());
    // The result is stored before Finish, so whoever sees the operation finished can read it.
    op->result_ = go;
    op->SetProgress(1.0f);
    op->Finish(go != nullptr);
    if (onDone) onDone(go);
  });
  return op;
}

}  // namespace engine
