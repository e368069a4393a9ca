#pragma once
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/ScreenManager.h"

class CoinGroup;
class CountDownGenBoss;
class ImgBossGroup;
class NotiBossAction;
class SelectImgGroup;
class SpecialSkill;
class TimeCtr;
class TutBoosterCtrl;

// One avatar slot of the lobby: a character or a boss that pops in during the search.
class ImageLoad : public engine::Component {
 public:
  int id = 0;  // character slots 0..4; boss slots 6 + the boss name's index
  engine::ui::Image* image = nullptr;
  engine::GameObject* quest = nullptr;
  engine::ui::Text* nameChar = nullptr;
  bool isBoss = false;

  void Initialize();
  void Ready();
  void ReadyBoss(int idBoss);
  static std::string ShortenString(const std::string& input, int length);

 private:
  engine::Task PopIn(float wait);
  engine::Tween pop_;
};

// The lobby over the match screen: the player's avatar, the rivals and bosses to
// come, Ready (spends play energy and runs the six-second search) and Close.
class Loading : public engine::Component {
 public:
  engine::GameObject* imagesProfile = nullptr;
  engine::ui::Text* loadingTxt = nullptr;
  engine::ui::Button* readyBtn = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  std::vector<ImageLoad*> listImageLoad;
  std::vector<ImageLoad*> listImgBoss;
  engine::ui::Image* myImageLoad = nullptr;
  engine::GameObject* objFinding = nullptr;
  engine::GameObject* objCharContain = nullptr;
  engine::GameObject* objBossContain = nullptr;
  std::string loadText;
  float timeCount = 0;
  int count = 0;
  bool isStart = false;
  engine::Vec3 _posCharOrg{}, _posBossOrg{};
  int charActiveInPkMode = 1;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void InitPosContain();
  void SetPosPlayer(bool isPKMode);
  void SetPosBoss(int numBoss);
  void Initialize(bool showObjFiding);
  void StartLoad();
  void ShowAnim(bool value);
  void ClosePopup();

 private:
  bool loadStarted_ = false;
  engine::Connections links_;
};

// The match screen: the HUD of a match and, over it, the lobby.
class UIInGame : public SingletonScreen<UIInGame> {
 public:
  static constexpr const char* kTemplate = "Screens/UIInGame";

  CoinGroup* coinGroup = nullptr;
  engine::GameObject* objDayNight = nullptr;
  Loading* loadingScr = nullptr;
  engine::GameObject* handTutBooster = nullptr;
  NotiBossAction* noti = nullptr;
  TutBoosterCtrl* tutBoosterCtrl = nullptr;
  engine::ui::Button* m_PauseBtn = nullptr;
  engine::ui::Button* getoutBtn = nullptr;
  SpecialSkill* specialSkill = nullptr;
  engine::ui::Text* totalEnemies = nullptr;
  engine::ui::Text* countEnemies = nullptr;
  // The character and boss portraits.
  SelectImgGroup* selectImgGroup = nullptr;
  ImgBossGroup* imgBossGroup = nullptr;
  // The match's clock and the countdown to the first boss, as the match keeps them.
  engine::ui::Text* timeTxt = nullptr;
  engine::ui::Text* countDownTxt = nullptr;
  engine::ui::Image* countDownFill = nullptr;
  engine::ui::Text* notiTxt = nullptr;

  void Awake() override;
  void Update() override;
  void onShowScreen() override;

  void PauseGame();
  void TutBooster(int step);
  void ShowDefaultItem();
  void ResetAvatar();
  void OpenDoor();
  void UpdateEnemies(int value, bool isInit);
  int GetCurrentTime() const;
  void ShowNotiTxt();

  // The match's load after the lobby's search; the lobby waits for its end.
  void StartMatchLoad();

  // Registers the screen's template.
  static void Install();

 private:
  engine::Task LoadSequence();
  void RefreshCounters();
  engine::Ref<TimeCtr> clock_;
  engine::Ref<CountDownGenBoss> countDown_;
  int shownTime_ = -1, shownCountDown_ = -1, shownGetout_ = -1;
  float notiLeft_ = 0;
  engine::Connections links_;
};
