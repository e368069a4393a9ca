#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"
#include "foundation/data/GameEnum.h"
#include "foundation/data/SkinTables.h"
#include "foundation/framework/BaseUpdate.h"
#include "foundation/framework/Singleton.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/match/MatchData.h"

class BaseCharacter;
class BaseItem;
class BossBase;
class CameraController;
class HomeCtr;
class MapController;
class PlayerMovement;
class ShowPopCtr;
class Tile;

// The hub of a match: loading, the per-frame step of every match object, bosses,
// the in-match gold and energy, builds on the player's tiles, and the match's end.
class GameController : public Singleton<GameController> {
 public:
  static inline engine::Event<int> OnAddCoin;
  static inline engine::Event<int> OnAddDiamond;
  static inline engine::Event<int, int> CheckEnableBtn;
  // The match is decided (raised by CheckEnd, with whether the player won).
  static inline engine::Event<bool> OnMatchEnded;
  // The ending has run its course and its result screen is up: what the ending stores
  // is written by then.
  static inline engine::Event<bool> OnResultShown;

  GameEnum::GameState gameState = GameEnum::GameState::Menu;
  GameEnum::GameMode gameMode = GameEnum::GameMode::Survivor;
  CameraController* cameraCtr = nullptr;
  PlayerMovement* playerMovement = nullptr;
  engine::Ref<Tile> currentTileSelect;
  bool isShowPopup = false;
  bool isWorking = false;
  std::vector<std::string> listMapAsset;
  engine::Ref<engine::GameObject> currMap;
  engine::Ref<MapController> mapCtr;
  // Enabled match objects in the order they were enabled.
  std::vector<BaseUpdate*> listUpdate;
  std::vector<engine::Ref<HomeCtr>> listHome;
  std::vector<engine::Ref<HomeCtr>> listHomeBot;
  std::vector<engine::Ref<engine::GameObject>> pointHealBoss;
  int idMyHome = -1;
  std::vector<engine::Ref<BaseCharacter>> listCharacter;
  std::vector<engine::Ref<BaseCharacter>> listChar;
  int coinTotal = 0, diamondTotal = 0;
  int flagShowPromo = 0;
  bool isShowTryAfterShowSupport = false;
  std::shared_ptr<const BossLevelStatSO> bossLevelStatSO;
  std::shared_ptr<const DataItemSO> dataItem;
  std::shared_ptr<const DataCharacterSO> dataCharacter;
  std::shared_ptr<const AvatarBossSO> avatarBoss;
  std::shared_ptr<const LevelDataSO> levelData;
  // What the match writes beside the tables above (the tables stay read-only): build
  // counts and raised build limits, the rivals' draws, the boss list drawn.
  DataItemState dataItemState;
  DataCharacterState dataCharacterState;
  LevelDataState levelDataState;
  int numBoss = 0;
  int totalEnemies = 0;
  // The boss ids of the current match, in order of appearance.
  std::vector<int> listIDBoss;
  int countBossGen = 0;
  int maxLevelBoss = 1;
  int currLevel = 1;
  float timeRequireShowPopup = 0;
  float timeShowItemBonus = 20;
  bool isStartItemBonus = false;
  bool isFirstItemBonus = true;
  int trySkin = -1;
  int currSkin = 0;
  engine::Ref<engine::GameObject> itemBonusTf;
  engine::GameObject* clickFx = nullptr;
  engine::Ref<engine::GameObject> handTut;
  std::vector<engine::Ref<BossBase>> listBoss;
  std::vector<PooledRef> listEnableUpgrade;
  float timeShowTut = 15;
  int countShowTut = 0;
  int countShowTutDoor = 0;
  bool startTut = false;
  engine::Tween tween;
  int countItemBonus = 0;
  ShowPopCtr* ShowPopPackCtr = nullptr;
  bool isHardBoss = false;
  size_t i = 0;

  // ---- lifecycle
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // ---- match flow
  engine::Task LoadGame();
  // True once the last LoadGame ended with the match running; false when it gave up
  // (a map or skill that could not be made) and went back to the menu.
  bool lastLoadOk() const { return lastLoadOk_; }
  void GenBossStart();
  // (boss id, count) of this match's boss list, in order of first occurrence.
  std::vector<std::pair<int, int>> BossCounts() const;
  void GenBossAfter();
  bool CheckEndBoss(BossBase* boss);
  void EndAllBoss();
  void CheckEnd(bool isWin, float timeDelay);
  void CloseDoor(int id, bool isPlayer);
  void BackToMenu(bool showRate);
  void Initialize();
  void DespawnAll();
  static void TrackingLevelEnd(int status);
  void reset4TutLv1();

  // ---- economy
  void AddCoin(int value);
  void AddDiamond(int value);
  void CheckEnableBtnBuy();
  void BuildItem(GameEnum::TileState nameItem, int gold, int energy);
  void BuildRandomGun();
  void UpgradeCurrentSelect(int coin, int energy);
  void RemoveCurrentSelect();
  void RepairMyHome();
  void ShieldMyHome();
  void RepairAndUpgradeDoor();
  void ResetCountMyDoorBroken();
  void SetNullCurrSelect() { currentTileSelect = nullptr; }
  void SetNullItemBonus();
  float GetSubValueSkin(GameEnum::TileState typeItem) const;

  // ---- queries
  HomeCtr* GetHomeCtr(int id) const;
  HomeCtr* GetRandomHomeBot() const;
  // The player's room, or null while it has none.
  HomeCtr* MyHome() const;
  int CheckMaxLose() const;
  void ChangeCamTarget(int id);
  void EnableBuild(bool isEnable);
  void ShowTut(int step);
  void ShowTut();
  bool IsPointerOverUI() const;
  void DelayCallBack(float timeDur, std::function<void()> onComplete);

  // The frame step's later parts (the box schedule, tile taps and hints).
  void ShowBonusReward();
  void TileCtr();

 private:
  engine::Task EndSequence(bool isWin, float timeDelay);
  engine::Task EndAllBossSequence();
  void SpawnBoss();
  void LoadFailed(const std::string& what);
  void StartBotsAndCountdown();
  bool lastLoadOk_ = false;
  // The release effect of a tap: shown where the screen was released, for a moment.
  void PlayClickFx();
  static constexpr float kClickFxSeconds = 0.35f;
  float clickFxLeft_ = 0;
  // The tile under the finger was selected by the press of the tap going on.
  bool tapSelected_ = false;
};
