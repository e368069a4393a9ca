#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"

// One layout of the received-items panel, tagged with the kind it shows.
class ReceiveBase : public engine::Component {
 public:
  GameEnum::TypePanel typePanel = GameEnum::TypePanel::NONE;
  virtual void ChangeText(const std::string& packName, const std::string& gemText, const std::string& ticketText,
                          const std::string& boosterText, const std::string& energyText);
  virtual void ChangeTextGiftCode(int gem, int ticket, int booster, int energy, int skinId, bool isRemoveAds);
};

class ReceiveManyItem : public ReceiveBase {
 public:
  engine::ui::Text *gemText = nullptr, *ticketText = nullptr, *boosterText = nullptr, *energyText = nullptr;
  void ChangeText(const std::string& packName, const std::string& gem, const std::string& ticket,
                  const std::string& booster, const std::string& energy) override;
  void ChangeTextGiftCode(int gem, int ticket, int booster, int energy, int skinId, bool isRemoveAds) override;
};

class ReceiveOneItem : public ReceiveBase {
 public:
  engine::ui::Image* curSprite = nullptr;
  // Pictures: gem, booster, ticket, energy.
  std::vector<std::string> spriteGift;
  engine::ui::Text* value = nullptr;
  void ChangeText(const std::string& packName, const std::string& gem, const std::string& ticket,
                  const std::string& booster, const std::string& energy) override;
  void ChangeTextGiftCode(int gem, int ticket, int booster, int energy, int skinId, bool isRemoveAds) override;
};

// A skin (and the amounts beside it); a gift code's skin shows its own texts and preview.
class ReceiveSkin : public ReceiveBase {
 public:
  engine::ui::Image* skin = nullptr;
  engine::ui::Text *gemText = nullptr, *ticketText = nullptr, *boosterText = nullptr, *energyText = nullptr;
  engine::ui::Text* removeAdsText = nullptr;
  void ChangeText(const std::string& packName, const std::string& gem, const std::string& ticket,
                  const std::string& booster, const std::string& energy) override;
  void ChangeTextGiftCode(int gem, int ticket, int booster, int energy, int skinId, bool isRemoveAds) override;
  // The preview of a skin by its index (ESkinType); false when it has no picture.
  bool SetPreview(int skinIndex);
  // The skin of a pack by its key; -1 for a pack without one.
  static int SkinOfPack(const std::string& packName);
};

class ReceiveStarter : public ReceiveBase {
 public:
  engine::ui::Text *gemText = nullptr, *ticketText = nullptr, *energyText = nullptr;
  void ChangeText(const std::string& packName, const std::string& gem, const std::string& ticket,
                  const std::string& booster, const std::string& energy) override;
  void ChangeTextGiftCode(int gem, int ticket, int booster, int energy, int skinId, bool isRemoveAds) override;
};

// Shows what a pack or a gift code gave in the layouts of the requested kind.
class ReceivePanel : public engine::Component {
 public:
  engine::ui::Button* claimButton = nullptr;
  std::vector<ReceiveBase*> receives;

  void Awake() override;
  void ShowReceivePanel(const std::string& packName, const std::string& gemText, const std::string& ticketText,
                        const std::string& boosterText, const std::string& energyText,
                        GameEnum::TypePanel typePanel);
  void ShowGiftCode(int gem, int ticket, int booster, int energy, int skinId, bool isRemoveAds,
                    GameEnum::TypePanel typePanel);
  void Hide();

  // The panel with its four layouts, hidden, under `parent`.
  static ReceivePanel* Build(engine::GameObject* parent);

 private:
  // Shows the panel with the layouts of that kind, each filled by `fill`.
  void ShowLayouts(GameEnum::TypePanel typePanel, const std::function<void(ReceiveBase&)>& fill);
  engine::Connections links_;
};
