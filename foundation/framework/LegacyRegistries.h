/*
 * Declares two singletons, one for screens and one for popups, over lists of panels that carry an
 * enum name. Showing or hiding a panel toggles its whole game object unless a subclass overrides
 * the hook. Each registry has a plain call that switches panels by name and a template overload
 * that also returns a component of the wanted type.
 */
#pragma once
// The older panel registries: scene singletons that switch editor-listed panels on and
// off by name. The game's flow uses ScreenManager and PopupManager instead.
#include <vector>

#include "engine/core/object.h"
#include "foundation/framework/ButtonBase.h"
#include "foundation/framework/Singleton.h"

namespace engine::ui {
class Text;
}
class DailyGiftSO;
class SkinSO;
class SpinRewardSO;
class UpgradeSO;

enum class EScreen { MainMenu = 0, InGame = 1 };
enum class EPopup {
  PurchaseBooster = 0, EarnEnergyAds = 1, SkinDescription = 2, SkinShop = 3, GemShop = 4, TicketShop = 5, Spin = 6,
  EeanGemAds = 7, DailyGift = 8, Upgrade = 9, PreviewUpgrade = 10, TrySkin = 11, Setting = 12, Win = 13, Lose = 14,
  GetBooster = 15, NoAds = 16, StarterPackPopup = 17, TrySkinShop = 18, MainPlay = 19, BestSeller = 20, Gem = 21,
  Booster = 22, Support = 23, Ranking = 24, Quest = 25, SkinPackPopup = 26, Mission = 27
};

class ScreenBase : public engine::Component {
 public:
  EScreen screenName = EScreen::MainMenu;
  // A hook run once per UIController::Initialize pass, before the screen is switched off; the base
  // has nothing to prepare.
  virtual void Initialize() {}
  virtual void Active() { gameObject()->SetActive(true); }
  virtual void Deactive() { gameObject()->SetActive(false); }
};

class PopupBase : public engine::Component {
 public:
  EPopup popupName = EPopup::PurchaseBooster;
  virtual void Initialize() {}
  virtual void Show() { gameObject()->SetActive(true); }
  virtual void Hide() { gameObject()->SetActive(false); }
};

class UIController : public Singleton<UIController> {
 public:
  std::vector<ScreenBase*> screens;
  std::vector<ButtonBase*> buttons;

  // Set-up waits for Start here, while PopupController does its own in Awake.
  void Start() override { Initialize(); }
  void Initialize();
  void DeactiveAllScreen();
  // showTopUI has no effect.
  void ActiveScreen(EScreen screenName, bool hideAll = true, bool showTopUI = true);
  // Looks for T among the components of the matching screen's object, so T need not derive from
  // ScreenBase. With several matches the last in the list wins; null means no match or no such
  // component.
  template <typename T>
  T* GetScreen(EScreen screenName) {
    T* found = nullptr;
    for (auto* s : screens)
      if (s && s->screenName == screenName)
        if (T* t = s->GetComponent<T>()) found = t;
    return found;
  }
  template <typename T>
  T* ActiveScreen(EScreen screenName, bool hideAll = true, bool showTopUI = true) {
    // Resolves to the non-template overload, since T cannot be deduced from these arguments. The
    // screen is switched on even when GetScreen then returns null.
    ActiveScreen(screenName, hideAll, showTopUI);
    return GetScreen<T>(screenName);
  }
};

class PopupController : public Singleton<PopupController> {
 public:
  std::vector<PopupBase*> listPopup;
  DailyGiftSO* dailyGiftDataSO = nullptr;
  SkinSO* skinDataSO = nullptr;
  SpinRewardSO* spinRewardSO = nullptr;
  UpgradeSO* upgradeSO = nullptr;

  void Awake() override;
  void ShowPopup(EPopup popupName);
  void ClosePopup(EPopup popupName);
  // Finds the component without showing the popup, by the same last-match rule as GetScreen.
  template <typename T>
  T* GetPopup(EPopup popupName) {
    T* found = nullptr;
    for (auto* p : listPopup)
      if (p && p->popupName == popupName)
        if (T* t = p->GetComponent<T>()) found = t;
    return found;
  }
  template <typename T>
  T* ShowPopup(EPopup popupName) {
    ShowPopup(popupName);
    return GetPopup<T>(popupName);
  }
};

// The gem, energy and ticket balances.
class TopScreen : public engine::Component {
 public:
  engine::ui::Text* gemText = nullptr;
  engine::ui::Text* energyText = nullptr;
  engine::ui::Text* ticketText = nullptr;
  void Initialize();
};
