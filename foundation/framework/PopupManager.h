#pragma once
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "foundation/framework/BasePopup.h"
#include "foundation/framework/StackManager.h"

class DailyGiftSO;
class SkinSO;
class SpinRewardSO;
class UpgradeSO;
class BoostItemSO;

// Opens and closes popups by type: keeps their stack, puts the one shared dimming
// backdrop just behind the top popup, caches or destroys closed popups, and tells the
// current screen to switch its controls off while any popup is open. Also holds the
// menus' shared data assets.
class PopupManager : public StackManager<PopupManager, BasePopup> {
 public:
  using Callback = BasePopup::Callback;
  static constexpr const char* kResourcePath = "Popup/PopupManager";

  engine::Camera* popupCamera = nullptr;
  engine::GameObject* transparent = nullptr;
  bool usingDefaultTransparent = true;
  bool isShowOverPop = false;
  engine::Transform* mTransparentTrans = nullptr;
  std::vector<engine::Ref<BasePopup>> popupStacks;
  std::vector<engine::Ref<BasePopup>> cachePopup;
  engine::Transform* waitingPopup = nullptr;
  const DailyGiftSO* dailyGiftDataSO = nullptr;
  const SkinSO* skinDataSO = nullptr;
  const SpinRewardSO* spinRewardSO = nullptr;
  const UpgradeSO* upgradeSO = nullptr;
  const BoostItemSO* boostItemSO = nullptr;

  // The open popup of type T (from the top) is shown again; otherwise an instance is
  // obtained and opened. Null (logged) when the type has no instance, template or
  // resource.
  template <typename T>
  T* showPopup(Callback showCompleted = nullptr, Callback hideCompleted = nullptr, bool overlay = true,
               bool isRenderCamera = false) {
    if (T* open = FindOpen<T>()) {
      open->Show(std::move(showCompleted), std::move(hideCompleted), overlay, isRenderCamera);
      return open;
    }
    return showNewPopup<T>();
  }

  // Closes the open popup of type T. With none open it closes a cached instance (which
  // only runs its hide hook) and never creates one.
  template <typename T>
  T* hidePopup() {
    if (T* open = FindOpen<T>()) {
      open->Hide(nullptr, false);
      return open;
    }
    return hideNewPopup<T>();
  }

  template <typename T>
  T* CheckInstancePopupPrebab() {
    for (auto it = cachePopup.begin(); it != cachePopup.end(); ++it)
      if (T* p = dynamic_cast<T*>(it->get())) {
        FitToRoot(p->gameObject());
        return p;
      }
    engine::GameObject* go = InstantiateTemplate<T>();
    if (!go) {
      engine::Log::Error("PopupManager: the popup {} is not cached and has no template", TypeName<T>());
      return nullptr;
    }
    return Adopt<T>(go);
  }

  // The one kept instance of a popup type that wires itself up when it wakes (the
  // in-match menus); null until one has, or once it is gone.
  template <typename T>
  T* Resident() const {
    auto it = residents_.find(std::type_index(typeid(T)));
    return it == residents_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
  }
  template <typename T>
  void SetResident(T* popup) {
    residents_[std::type_index(typeid(T))] = popup;
  }

  // Closes every open popup, the top one first.
  void ForceHideAll();
  // Closes the top popup (with the callback); with none open, hides the backdrop and
  // does not run the callback. Whether popups are still open afterwards.
  bool SequenceHidePopup(Callback callback);
  // Backdrop placement when a popup shows (or shows again) and when it starts closing.
  void onShowPopup(BasePopup* popup);
  void onHidePopup(BasePopup* popup);

  void Awake() override;
  void WireMenuTables();

 private:
  template <typename T>
  T* FindOpen() {
    for (auto it = popupStacks.rbegin(); it != popupStacks.rend(); ++it)
      if (T* p = dynamic_cast<T*>(it->get())) return p;
    return nullptr;
  }
  template <typename T>
  T* showNewPopup() {
    T* p = CheckInstancePopupPrebab<T>();
    if (p) p->Show(nullptr, nullptr, true, false);
    return p;
  }
  template <typename T>
  T* hideNewPopup() {
    for (auto& r : cachePopup)
      if (T* p = dynamic_cast<T*>(r.get())) {
        p->Hide(nullptr, false);
        return p;
      }
    return nullptr;
  }

  std::unordered_map<std::type_index, engine::Ref<BasePopup>> residents_;
};

// Typed access to a popup that exists once; it registers itself when it wakes and
// does its popup set-up on its first show.
template <typename T>
class SingletonPopup : public BasePopup {
 public:
  static T* Instance() { return _instance.get(); }
  void Awake() override { _instance = static_cast<T*>(this); }

 protected:
  static inline engine::Ref<T> _instance;
};
