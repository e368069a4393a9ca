#pragma once
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"
#include "gameplay/actors/BoosterEvents.h"

// A cool-down of the booster bar: 30 s of game time, shown by the overlay's fill.
class BoosterCooldown {
 public:
  static constexpr float kSeconds = 30;
  void Start(engine::ui::Image* fill, engine::ui::Button* button);
  void Reset(engine::ui::Image* fill, engine::ui::Button* button);
  // Follows the game's scaled clock, so a button hidden meanwhile (the folded column)
  // finds its cool-down where the clock left it.
  void Step(engine::ui::Image* fill, engine::ui::Button* button);
  bool running() const { return running_; }

 private:
  float end_ = 0;
  bool running_ = false;
};

// One booster button of the match HUD: spends one booster of the lasting stock, then
// cools down; with an empty stock it offers the refill.
class BaseBooster : public engine::Component {
 public:
  EBoostItem boostItem = EBoostItem::BurnBosses;
  engine::ui::Image* fill = nullptr;
  engine::ui::Button* shieldBtn = nullptr;  // the button itself, whatever the booster
  engine::ui::Text* numberText = nullptr;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // A new match: no cool-down, the stock shown.
  virtual void StartMatch();
  virtual void UpdateNumText();
  virtual void Action();
  void CheckNumText(EBoostItem item);
  void OnFill();
  void checkShow(bool isShow);
  bool coolingDown() const { return cooldown_.running(); }

 protected:
  // What a spent booster does, and the flag of its first use.
  virtual void Use() = 0;
  virtual const char* FirstUseKey() const = 0;
  void Spend();

 private:
  BoosterCooldown cooldown_;
  engine::Connection refillLink_;
  engine::Connections links_;
};

class BurnBtn : public BaseBooster {
 public:
  static inline engine::Event<>& BurnBoss = BoosterEvents::burnBosses;

 protected:
  void Use() override;
  const char* FirstUseKey() const override { return "first_use_burn"; }
};

class StunBtn : public BaseBooster {
 public:
  static inline engine::Event<>& StunBoss = BoosterEvents::stunBosses;

 protected:
  void Use() override;
  const char* FirstUseKey() const override { return "first_use_stun"; }
};

class ChangeTargetBtn : public BaseBooster {
 public:
  static inline engine::Event<>& X2GunSpeed = BoosterEvents::x2GunSpeed;

 protected:
  void Use() override;
  const char* FirstUseKey() const override { return "first_use_changetarget"; }
};

// The door shield: the first one of the tutorial is free; with an empty stock it
// plays a rewarded ad instead of offering the refill.
class ShieldBtn : public BaseBooster {
 public:
  engine::GameObject* objAds = nullptr;
  engine::GameObject* objNumber = nullptr;

  void StartMatch() override;
  void UpdateNumText() override;
  void Action() override;
  void ActiveObjAds(bool value);

 protected:
  void Use() override;
  const char* FirstUseKey() const override { return "check_tut_shield"; }
};

// The free repair of the player's door, every 30 s.
class RepairBtn : public engine::Component {
 public:
  engine::ui::Image* fill = nullptr;
  engine::ui::Button* repairBtn = nullptr;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Action();
  void OnFill();
  void checkShow(bool isShow);
  bool coolingDown() const { return cooldown_.running(); }

 private:
  BoosterCooldown cooldown_;
  engine::Connections links_;
};

// The booster bar: which buttons a level shows, and the "more" toggle.
class TutBoosterCtrl : public engine::Component {
 public:
  engine::ui::Button* btnMore = nullptr;
  std::vector<BaseBooster*> boosterBtn;
  bool isMore = true;
  engine::Transform* arrow = nullptr;
  // Which buttons the night lets show; the fold hides and shows only these.
  std::vector<bool> allowed;

  void Start() override;
  void Initialize();
  void UpdateBoosterUI();
  void OnClickMore();
  void checkShow(bool isShow);

 private:
  // "^" while the column is out, turned over while it is folded.
  void TurnArrow();
  engine::Connections links_;
};

namespace booster_bar {
// The bar's layout under the HUD (names: BurnBtn, StunBtn, ChangeTargetBtn,
// ShieldBtn, RepairBtn, btnMore).
TutBoosterCtrl* Build(engine::GameObject* hud);
// The booster's name as its events and ad placements spell it: lower case.
std::string LowerName(EBoostItem item);
}  // namespace booster_bar
