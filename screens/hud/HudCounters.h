#pragma once
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

// The match's gold and energy counters.
class CoinGroup : public engine::Component {
 public:
  engine::ui::Text* coinText = nullptr;
  engine::ui::Text* diamondText = nullptr;

  void Awake() override;
  void Initialize();
  void SetCoinText(int endValue);
  void SetDiamondText(int endValue);

 private:
  engine::Connection coinLink_, diamondLink_;
};

// The notice line of a boss that levelled up.
class NotiBossAction : public engine::Component {
 public:
  engine::ui::Text* notiBoss = nullptr;
  engine::ui::Animator* anim = nullptr;

  void Initialize() {}
  void SetNoti(const std::string& noti);
  // The line goes once its state has played.
  void Update() override;
};

// One character's portrait: red while bosses target it (counted), a cross once dead.
class SelectImage : public engine::Component {
 public:
  int id = 0;  // rivals 0..4; 5 and above the player
  engine::ui::Image* image = nullptr;
  engine::GameObject* redImg = nullptr;
  engine::GameObject* xDead = nullptr;
  int numTarget = 0;
  engine::Connection click;  // its portrait button's listener

  void SetImg();
  void OnTarget(bool isTarget);
  void OnDead();
  void ChangeCamTarget();
  void checkShow(bool isShow);
};

class SelectImgGroup : public engine::Component {
 public:
  std::vector<SelectImage*> selectImgGroup;
  engine::ui::RectTransform* rectTransform = nullptr;
  float with = 0;

  void OnEnable() override;
  // Fills the portraits again (a trial skin granted in the lobby).
  void Refresh();
  void Start() override;
  void SetTarget(int id);
  void CancelTarget(int id);
  void SetImgDead(int id);
  void SetWith();

 private:
  SelectImage* Find(int id) const;
  engine::Connection targetLink_, cancelLink_, deadLink_;
};

// One boss kind's portrait with its kills out of the expected number.
class ImageBoss : public engine::Component {
 public:
  int id = 0;
  engine::ui::Image* image = nullptr;
  engine::ui::Text* countTxt = nullptr;
  int count = 0;
  int total = 0;
  engine::GameObject* deadImg = nullptr;

  void SetImg(int bossId, int bossTotal);
  void UpdateCount();
};

class ImgBossGroup : public engine::Component {
 public:
  std::vector<ImageBoss*> imageBossGroup;

  void Start() override;
  void Initialize();
  void UpdateCount(int id);

 private:
  engine::Connection deadLink_;
};

namespace hud_counters {
// The portraits' layouts: a row of six characters and one of three bosses.
SelectImgGroup* BuildPortraits(engine::GameObject* parent, engine::Vec2 at);
ImgBossGroup* BuildBossPortraits(engine::GameObject* parent, engine::Vec2 at);
}  // namespace hud_counters
