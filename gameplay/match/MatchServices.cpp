/*
 * Links the match to ads and analytics. Interstitial requests are noted and passed on, and a
 * stateless tracking object asks the controller for the mode at each call, so its answers follow a
 * mode change at once.
 */
#include "gameplay/match/MatchServices.h"

#include "foundation/data/GameEnum.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"
#include "sdk/ads/AdsManager.h"

void MatchAds::ShowInterstitial(const std::string& placement, std::function<void()> callback) {
  requested.push_back(placement);
  // The wrapper drops the ad's status and accepts an empty callback.
  AdsManager::ShowInterstitial(placement, nullptr, 0, [callback = std::move(callback)](AdShowStatus) {
    if (callback) callback();
  });
}

namespace {
class MatchGame final : public TrackingData::Game {
 public:
  int CurrentTrackedLevel() const override {
    return records::GetLevel(TrackingData::GetLevelType<Level_type>(Mode()));
  }
  std::string CurrentModeName() const override { return EnumName(Mode()); }

 private:
  static GameEnum::GameMode Mode() {
    auto* gc = GameController::Instance();
    // Without a controller, events are reported as Survivor.
    return gc ? gc->gameMode : GameEnum::GameMode::Survivor;
  }
};
}  // namespace

std::shared_ptr<const TrackingData::Game> MatchTrackingGame() {
  static auto game = std::make_shared<const MatchGame>();
  return game;
}
