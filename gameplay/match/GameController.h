#pragma once
#include <algorithm>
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

  // Every field reads plainly; code outside the controller changes one only through the
  // named operations beside its group, so each change has one place to stop at. The
  // `const T&` fields are views of private storage, so a stray write does not compile.

  // ---- the match's state and mode
  const GameEnum::GameState& gameState = gameState_;
  const GameEnum::GameMode& gameMode = gameMode_;
  const int& currLevel = currLevel_;
  // The player is in bed (working) rather than walking.
  const bool& isWorking = isWorking_;
  const bool& isHardBoss = isHardBoss_;
  int numBoss = 0;
  int totalEnemies = 0;
  // The boss ids of the current match, in order of appearance.
  std::vector<int> listIDBoss;
  int countBossGen = 0;
  const int& maxLevelBoss = maxLevelBoss_;
  void SetState(GameEnum::GameState state) { gameState_ = state; }
  void SetMode(GameEnum::GameMode mode) { gameMode_ = mode; }
  void SetLevel(int level) { currLevel_ = level; }
  void SetWorking(bool working) { isWorking_ = working; }
  void MarkHardBoss() { isHardBoss_ = true; }
  // A boss reached `level`: the highest level any boss of the match has reached.
  void NoteBossLevel(int level) { maxLevelBoss_ = std::max(maxLevelBoss_, level); }

  // ---- the characters, the rooms and the scene's objects
  CameraController* cameraCtr = nullptr;
  PlayerMovement* playerMovement = nullptr;
  const engine::Ref<Tile>& currentTileSelect = currentTileSelect_;
  std::vector<std::string> listMapAsset;
  engine::Ref<engine::GameObject> currMap;
  engine::Ref<MapController> mapCtr;
  // Enabled match objects in the order they were enabled.
  std::vector<BaseUpdate*> listUpdate;
  std::vector<engine::Ref<HomeCtr>> listHome;
  std::vector<engine::Ref<HomeCtr>> listHomeBot;
  std::vector<engine::Ref<engine::GameObject>> pointHealBoss;
  int idMyHome = -1;
  // Every character of the scene; listChar is this match's copy, the player last.
  std::vector<engine::Ref<BaseCharacter>> listCharacter;
  std::vector<engine::Ref<BaseCharacter>> listChar;
  std::vector<engine::Ref<BossBase>> listBoss;
  // The upgrade markers shown over the player's items.
  std::vector<PooledRef> listEnableUpgrade;
  engine::GameObject* clickFx = nullptr;
  engine::Ref<engine::GameObject> handTut;
  // The offer rotation, reached through the controller.
  ShowPopCtr* ShowPopPackCtr = nullptr;
  void SelectTile(engine::Ref<Tile> tile) { currentTileSelect_ = std::move(tile); }
  void SetMapAssets(std::vector<std::string> assets) { listMapAsset = std::move(assets); }
  // The scene's standing objects, made once with the main scene.
  struct SceneParts {
    CameraController* camera = nullptr;
    PlayerMovement* player = nullptr;
    std::vector<engine::Ref<BaseCharacter>> characters;
    engine::Ref<engine::GameObject> hand;
    engine::GameObject* clickFx = nullptr;
    ShowPopCtr* offers = nullptr;
  };
  void AttachScene(SceneParts parts);
  void AddUpgradeMarker(PooledRef marker) { listEnableUpgrade.push_back(std::move(marker)); }
  void RemoveUpgradeMarker(const engine::GameObject* marker);

  // ---- the in-match purse and the skins
  int coinTotal = 0, diamondTotal = 0;
  const int& trySkin = trySkin_;
  const int& currSkin = currSkin_;
  void SetSkin(int skin) { currSkin_ = skin; }
  void SetTrySkin(int skin) { trySkin_ = skin; }

  // ---- the popup guard: a popup over the match is up, so taps do not reach the tiles
  const bool& isShowPopup = isShowPopup_;
  void OpenPopupGuard() { isShowPopup_ = true; }
  void ClosePopupGuard() { isShowPopup_ = false; }
  // The offers shown at the end and the support pack's "try after".
  const int& flagShowPromo = flagShowPromo_;
  const bool& isShowTryAfterShowSupport = isShowTryAfterShowSupport_;
  void SetPromoFlag(int flag) { flagShowPromo_ = flag; }
  void SetTryAfterSupport(bool on) { isShowTryAfterShowSupport_ = on; }

  // ---- the bonus box and the hints
  float timeRequireShowPopup = 0;
  const float& timeShowItemBonus = timeShowItemBonus_;
  bool isStartItemBonus = false;
  bool isFirstItemBonus = true;
  int countItemBonus = 0;
  engine::Ref<engine::GameObject> itemBonusTf;
  const float& timeShowTut = timeShowTut_;
  int countShowTut = 0;
  int countShowTutDoor = 0;
  bool startTut = false;
  // Seconds until the next bonus box.
  void SetNextItemBonusIn(float seconds) { timeShowItemBonus_ = seconds; }
  // The box `box` is gone: forget it if it is the current one.
  void ForgetItemBonus(const engine::GameObject* box) {
    if (itemBonusTf.get() == box) itemBonusTf.reset();
  }
  void SetHintWait(float seconds) { timeShowTut_ = seconds; }

  // ---- the tables (read-only) and what the match writes beside them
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

  // ---- the controller's own
  engine::Tween tween;
  // The update pass's place in listUpdate.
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
  void SetNullCurrSelect() { currentTileSelect_ = nullptr; }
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
  // What the read-only views above show; written here and through the operations.
  GameEnum::GameState gameState_ = GameEnum::GameState::Menu;
  GameEnum::GameMode gameMode_ = GameEnum::GameMode::Survivor;
  int currLevel_ = 1;
  bool isWorking_ = false;
  bool isHardBoss_ = false;
  int maxLevelBoss_ = 1;
  engine::Ref<Tile> currentTileSelect_;
  int trySkin_ = -1;
  int currSkin_ = 0;
  bool isShowPopup_ = false;
  int flagShowPromo_ = 0;
  bool isShowTryAfterShowSupport_ = false;
  float timeShowItemBonus_ = 20;
  float timeShowTut_ = 15;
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
