#pragma once
#include <string>

#include "engine/core/task.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "screens/startup/PopupAgeConsent.h"
#include "sdk/ads/AbstractNetworkManager.h"

// The first scene's one component: a progress bar while the SDK starts, the splash
// MREC, the main scene loaded behind it, a splash ad, the age gate on a first launch,
// then the main menu.
class SplashManager : public engine::Component {
 public:
  static constexpr const char* kScene = "Splash";
  static constexpr const char* kAgeGateTemplate = "Startup/PopupAgeConsent";
  static constexpr int kSplashFrameRate = 30;

  engine::ui::CanvasScaler* _canvasScaler = nullptr;
  engine::ui::Image* _loadingBar = nullptr;
  engine::ui::Text* _loadingText = nullptr;
  std::string _popupAgeConsentPath = kAgeGateTemplate;
  float _timeUpdateLoadingText = 0.5f;
  float _timeUpdating = 0;
  int _curNumDots = 0;

  // The sequence's shares and budgets.
  float maxPercentLoadSDK = 0.30f, maxTimeLoadSDK = 15;
  float maxPercentLoadMRec = 0.05f, maxTimeLoadMRec = 3;
  float maxPercentLoadScene = 0.50f;
  float maxPercentShowScene = 0.10f, maxTimeShowScene = 3;
  float maxPercentLoadSplashAd = 0.05f, maxTimeLoadSplashAd = 5;
  float showTimeOut = 5;
  float timeStartLoading = 0;
  float curPercent = 0;
  float timeStepLoading = 0;
  std::string splashMRecAdName;
  bool isShowSplashAd = false;
  std::string adSplashName;
  AbstractNetworkManager::OpenAdPtr splashOpenAd;
  AbstractNetworkManager::InterPtr splashInterAd;
  bool isLoadingMrec = false;
  // One flag per wait: the age gate's and the splash ad's.
  bool isAgeGateDone = false;
  bool isSplashAdDone = false;
  engine::Ref<engine::GameObject> popupAgeConsent;

  // The scene index 1 of the game: loaded in step 4.
  static inline std::string mainScene;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Registers the first scene and the age gate's template.
  static void RegisterScene();

 private:
  engine::Task StartLoading();
  engine::Task TimedStep(float share, float budget, std::function<bool()> done);
  void SetFill(float fill);
};
