#pragma once
// The shop's pack panels, the popups that hold them and their small companions.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/services/simulated_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/PopupManager.h"
#include "meta/rewards/RewardTypes.h"
#include "meta/shop/ShopData.h"

class ReceivePanel;

// One payout row of a pack panel.
class ItemPayoutData : public engine::Component {
 public:
  engine::ui::Image* imgReward = nullptr;
  engine::ui::Text* txtReward = nullptr;
  std::string removeAdsIcon = "icon_noads", keyIcon = "icon_energy", ticketIcon = "icon_ticket",
              boosterIcon = "icon_booster", gemIcon = "icon_gem";

  void Initialize(EPayoutData payout, int value);
  void SetIcon(EPayoutData payout);
};

// A pack sold by the store, by its EPurchase value: title, price, payout rows, buy.
class PurchasePanelBase : public engine::Component {
 public:
  EPurchase skuId = EPurchase::None;
  EPurchase skuOldPriceId = EPurchase::None;
  GameEnum::TypePanel typePanel = GameEnum::TypePanel::NONE;
  ReceivePanel* receivePanel = nullptr;
  engine::ui::Button* buyBtn = nullptr;
  engine::ui::Text* titleText = nullptr;
  engine::ui::Text* priceText = nullptr;
  engine::ui::Text* originalPriceText = nullptr;
  engine::GameObject* privacyButton = nullptr;
  engine::GameObject* termButton = nullptr;
  engine::GameObject* payoutPanel = nullptr;
  // The row's template (an ItemPayoutData); its copies go under payoutPanel.
  std::string payoutItemPrefab;
  bool isGemPack = false;

  virtual void Initialize();
  virtual void OnClickBuy();
  void Start() override;
  void OnEnable() override;
  bool requesting() const { return requesting_; }

 private:
  // The offer key of the rotation that this pack is ("starter_pack"), or "".
  std::string OfferKey() const;
  // A pack already taken is not sold again: its buy takes no taps and says so.
  void RefreshOwned();
  bool initialized_ = false;
  bool requesting_ = false;
  engine::Connections links_;
  engine::Connection granted_;
};

// The wait overlay while the store answers: dots that cycle "", ".", "..", "...".
class LoadingPanel : public SingletonPopup<LoadingPanel> {
 public:
  engine::ui::Text* loadingText = nullptr;
  float _timeUpdate = 0;
  int _curDots = 0;

  void Update() override;
  void Initialize();
  void Initialize(float duration);

  // Opens the overlay over whatever is open; closes it.
  static void Open();
  static void Close();
  // A store request under the overlay: it goes with the request, whatever the outcome,
  // before onDone runs.
  static void Request(EPurchase sku, int quantity, std::function<void(engine::StoreResult)> onDone);
  static void RequestOffer(const std::string& skuId, std::function<void(engine::StoreResult)> onDone);

 private:
  engine::Tween autoClose_;
};

// An offer pack by its text key; its buy applies the pack once the store grants it.
class InappPanelBase : public engine::Component {
 public:
  // Raised after a pack was granted, so every panel shows whether it is still for sale.
  static inline engine::Event<> onPackGranted;
  std::string skuId;
  GameEnum::TypePanel typePanel = GameEnum::TypePanel::NONE;
  ReceivePanel* receivePanel = nullptr;
  engine::ui::Button* buyBtn = nullptr;
  engine::ui::Text *priceText = nullptr, *energyText = nullptr, *ticketText = nullptr, *boosterText = nullptr,
                   *gemText = nullptr, *originalPriceText = nullptr;

  virtual void Initialize();
  void OnEnable() override;
  virtual void SetDisplay() {}
  virtual void OnClickBuy();
  virtual void ShowReceivePanel();
  virtual void AddGift();
  // A pack that buying again would not change is not sold: its buy takes no taps and
  // shows "Owned" in place of the price.
  void RefreshOwned();

 protected:
  // What the pack does once granted, before it is reported to the rotation.
  virtual void Apply();

 private:
  bool initialized_ = false;
  bool requesting_ = false;
  engine::Connections links_;
  engine::Connection granted_;
};

class InappPanelSkinPack : public InappPanelBase {
 public:
  engine::ui::Image* skin = nullptr;
  // The pack's title, following the pack the panel shows.
  engine::ui::Text* titleText = nullptr;
  void OnEnable() override;
  void SetDisplay() override;
  void SetSkinPreview(int skinType);

 private:
  engine::Tween delayed_;
};

// The shop tab: gem packs and the others, the ad-removal ones only while ads show.
class GemShopPopup : public engine::Component {
 public:
  std::vector<PurchasePanelBase*> inappPanels;
  engine::GameObject* content = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void ScrollToGem();
  engine::Task UpdatePackActive();
};

class GemPopup : public BasePopup {
 public:
  InappPanelBase* starterPack = nullptr;
  engine::ui::Button *closeBtn = nullptr, *claimBtn = nullptr;
  void onCreatePopup() override;
  void onShowPopup() override;
};

class BestSeller : public BasePopup {
 public:
  engine::ui::Button* closeBtn = nullptr;
  std::vector<InappPanelBase*> inappPanels;
  void onCreatePopup() override;
  void onShowPopup() override;

 private:
  engine::Connections links_;
};

class StarterPackPopup : public BasePopup {
 public:
  PurchasePanelBase* starterPack = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  void onCreatePopup() override;
  void onShowPopup() override;

 private:
  engine::Connections links_;
};

class NoAdsPopup : public BasePopup {
 public:
  engine::ui::Button* closeNoAdsPopup = nullptr;
  std::vector<PurchasePanelBase*> noAdsList;
  void onCreatePopup() override;
  void onShowPopup() override;

 private:
  engine::Connections links_;
};

class SupportPack : public BasePopup {
 public:
  engine::ui::Button *closeBtn = nullptr, *claimBtn = nullptr;
  std::vector<InappPanelBase*> inappPanels;
  void onCreatePopup() override;
  void onShowPopup() override;
  void onHidePopup() override;

 private:
  engine::Connections links_;
};

class SkinPack : public BasePopup {
 public:
  InappPanelSkinPack* skinPack = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  PackPopup popShow;
  engine::ui::Text* timeChange = nullptr;
  bool isShowTime = true;
  void onCreatePopup() override;
  void onShowPopup() override;
  void Update() override;
  void setData(const PackPopup& pop);

 private:
  engine::Connections links_;
};

// A list whose items fold away behind an arrow.
class OtherBuyItems : public engine::Component {
 public:
  engine::ui::Button* arrow = nullptr;
  engine::GameObject* anim = nullptr;
  bool isShow = false;
  void OnEnable() override;
  void OnDisable() override;
  void Toggle();

 private:
  void Collapse();
  void Expand();
  engine::Connection click_;
};

// A set of labels filled from texts.
class InAppID : public engine::Component {
 public:
  engine::ui::Text *packName = nullptr, *gemText = nullptr, *ticketText = nullptr, *boosterText = nullptr,
                   *energyText = nullptr;
  GameEnum::TypePanel typePanel = GameEnum::TypePanel::NONE;
  void ChangeText(const std::string& gem, const std::string& ticket, const std::string& booster,
                  const std::string& energy);
};
