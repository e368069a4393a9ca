#pragma once
#include <string>

#include "foundation/framework/Port.h"

// What the shop's popups and the store ask of the menu and the notices above them. The
// menu installs its implementation at start-up (`ShopHooks::Install`); a request before
// that is reported (see Port).
class ShopHooks {
 public:
  static constexpr const char* kPortName = "ShopHooks";
  virtual ~ShopHooks() = default;

  static ShopHooks& Get() { return Port<ShopHooks>::Get(); }
  static void Install(ShopHooks* hooks) { Port<ShopHooks>::Install(hooks); }

  // The notice popup.
  virtual void ShowNotice(const std::string& /*text*/) {}
  // Runs after every grant of the store.
  virtual void Granted() {}
  // Lands on the shop tab's gem packs.
  virtual void OpenGemShop() {}
  // Hides the menu's remove-ads entry.
  virtual void HideRemoveAdsBtn() {}
  // What follows the support pack's close (the skin trial or the lobby door).
  virtual void SupportPackHidden() {}
  // The menu's own skin preview.
  virtual void SetMenuPreview(int /*skin*/) {}
};
