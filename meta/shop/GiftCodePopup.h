#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/BasePopup.h"

class ReceivePanel;

// The gift-code entry of the settings: a valid code not yet redeemed pays its rewards;
// three wrong attempts lock the receive button for up to 59 seconds.
class GiftCodePopup : public BasePopup {
 public:
  static constexpr float kLockSeconds = 59;
  static constexpr size_t kMaxCodeLength = 32;
  // The remote key holding the codes (a JSON object: code -> six amounts), and the
  // shipped fall-back file.
  static constexpr const char* kRemoteKey = "gift_codes";
  static constexpr const char* kCodesFile = "data/gift_codes";
  // {gems, tickets, boosters, energy, skin, remove ads}.
  using Amounts = std::array<int, 6>;

  ReceivePanel* receivePanel = nullptr;
  engine::ui::Button* receiveBtn = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::InputField* inputField = nullptr;
  engine::ui::Text* timeDownTxt = nullptr;
  // Why the last code gave nothing, in the picked language; hidden otherwise.
  engine::ui::Text* messageTxt = nullptr;
  // The keys of those messages: no code typed, a code that is not one, one already redeemed.
  static constexpr const char* kSayEmpty = "GiftCodeEmpty";
  static constexpr const char* kSayWrong = "GiftCodeWrong";
  static constexpr const char* kSayUsed = "GiftCodeUsed";
  float timeDown = kLockSeconds;
  bool isEnableReceive = true;

  // The stored keys.
  static std::vector<std::string> GiftCodeReceived();
  static void AddGiftCodeReceived(const std::string& code);
  static int CountGiftCodeWrong();
  static void SetCountGiftCodeWrong(int n);
  static std::string TimeWrongGiftCode();

  void Awake() override;
  void onShowPopup() override;
  void Update() override;

  void ReceiveReward();
  void CheckEnable();
  // Stores now as the start of the lock-out.
  static void SaveTime();
  // Grants a code's rewards; false (nothing granted) when the amounts are not valid.
  virtual bool AddGift(const std::vector<int>& rws);
  static GameEnum::TypePanel GetTypePanel(int countReward, int skinId, bool isRemoveAds);

  // The code as it is compared and stored (trimmed, upper case); none when it is empty
  // or too long.
  static std::optional<std::string> Normalize(const std::string& text);
  // The valid codes, by their normalized form (remote first, else the shipped file).
  static std::map<std::string, Amounts> ValidCodes();
  // Codes of the table in force whose amounts are out of range: they never pay, and
  // typing one is not a wrong attempt.
  static std::set<std::string> RefusedCodes();
  // Seconds since the stored lock-out began, by local date-times; none when the
  // stored time cannot be read.
  static std::optional<int64_t> SecondsSinceLock();

 private:
  void Lock();
  // Shows the message of that key; null hides it.
  void Say(const char* key);
  int shownSeconds_ = -1;
  engine::Connections links_;
};
