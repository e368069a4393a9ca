#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "meta/shop/ShopData.h"

// The offer packs the menu advertises one at a time: drops the taken ones and, after
// the first three login days, the starter pack; remembers the current one.
class ShowPopCtr : public engine::Component {
 public:
  static constexpr int timeShowPop = 60;  // minutes
  // Carries the new current pack, or null.
  static inline engine::Event<const PackPopup*> onChangeShowPopPack;

  std::vector<PackPopup> ListPackPopOrigin;
  std::vector<PackPopup> ListPackPopShow;
  int32_t idxShowPack = -1;
  int32_t loginDay = 0;
  std::string txtPackShow;

  // The one rotation of the run (the game controller holds it too).
  static ShowPopCtr* Current() { return current_.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void initListPopPack();
  const PackPopup* getCurrPopShow() const;
  bool buyPackCurr(const std::string& skuid);
  // A pack of the rotation was bought, wherever it was sold: the current one moves the
  // rotation on (buyPackCurr); another one is marked taken and leaves the list.
  void packTaken(const std::string& skuid);
  void nextPackShow();
  void checkShowPop() {}

 private:
  void SetIndex(int32_t index);
  static void StampTime();
  static inline engine::Ref<ShowPopCtr> current_;
};
