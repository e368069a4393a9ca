/*
 * Turns a typed code into rewards and blocks the receive button for a while after repeated wrong
 * attempts. ReceiveReward normalises the text, looks it up in a freshly read table, pays through
 * AddGift and then records the code in the player prefs so that it is not paid again. The wrong
 * count and the lock-out time are stored there too, so a lock-out survives closing the popup;
 * timeDown and isEnableReceive are its live side, set up by onShowPopup and run down by Update. A
 * code's six amounts are, in order, gems, tickets, boosters, energy, skin id and a remove-ads
 * flag.
 */
#include "meta/shop/GiftCodePopup.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/calendar.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/PopupKit.h"
#include "meta/shop/ReceivePanel.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/RemoteConfigManager.h"
#include "meta/shop/ShopHooks.h"

using engine::Log;
using engine::PlayerPrefs;
using nlohmann::json;

namespace {

constexpr const char* kReceived = "gift_code_received";
constexpr const char* kWrong = "count_giftcode_wrong";
constexpr const char* kTimeWrong = "time_wrong_giftcode";
// Used until a first lock-out is saved. Being long past, it makes onShowPopup clear the count
// instead of starting a wait.
constexpr const char* kTimeDefault = "20230523000000";

// Writing and reading share this format. Stamps already saved in another form would fail to parse,
// which onShowPopup treats as a lock-out starting now if the count is 3 or more.
constexpr const char* kStampFormat = "%Y%m%d%H%M%S";

std::string LocalStamp(std::time_t t) { return engine::calendar::Format(engine::calendar::Local(t), kStampFormat); }

// "yyyyMMddHHmmss" read as a local date-time; none unless it is exactly that.
std::optional<std::time_t> ParseStamp(const std::string& s) {
  const auto at = engine::calendar::Parse(s, kStampFormat, engine::calendar::Digits::Exact);
  if (!at) return std::nullopt;
  const auto t = engine::calendar::FromLocal(*at);
  if (!t) return std::nullopt;
  return static_cast<std::time_t>(*t);
}

std::time_t Now() { return static_cast<std::time_t>(engine::Time::UnixSeconds()); }

// A code table: an object of code -> six whole amounts. A row that is not that is
// left out; a code whose amounts are out of range (negative, past 32 bits, an unknown
// skin) is refused: it never pays and typing it is no wrong attempt.
void ReadCodes(const json& j, std::map<std::string, GiftCodePopup::Amounts>& out, std::set<std::string>& refused) {
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Keys get the same treatment as typed text, so the key "abc" is matched by " ABC ". Keys that
    // normalise alike share one entry, and the one read later wins.
    auto code = GiftCodePopup::Normalize(it.key());
    const json& v = it.value();
    if (!code || !v.is_array() || v.size() != 6 ||
        !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number_integer(); })) {
      Log::Warning("gift code: the entry '{}' is not a code with six whole amounts; left out", it.key().substr(0, 40));
      continue;
    }
    GiftCodePopup::Amounts a{};
    bool inRange = true;
    for (size_t i = 0; i < 6; ++i) {
      // Unsigned and signed forms alike: anything past int32 or below 0 is refused.
      const bool fits = v[i].is_number_unsigned() ? v[i].get<uint64_t>() <= INT32_MAX
                                                  : v[i].get<int64_t>() >= 0 && v[i].get<int64_t>() <= INT32_MAX;
      inRange = inRange && fits;
      // The 0 only lets the loop finish: a row of 5, -1, 0, 0, 0, 0 ends with inRange false and is
      // refused whole, not paid with the -1 read as 0.
      a[i] = fits ? static_cast<int>(v[i].get<int64_t>()) : 0;
    }
    inRange = inRange && a[4] <= static_cast<int>(ESkinType::ExtraGold);
    if (!inRange) {
      refused.insert(*code);
      continue;
    }
    out[*code] = a;
  }
}

// The table in force: the remote one when it is a JSON object, else the shipped file.
void LoadCodes(std::map<std::string, GiftCodePopup::Amounts>& codes, std::set<std::string>& refused) {
  const std::string remote = RemoteConfigManager::GetString(GiftCodePopup::kRemoteKey, "");
  if (!remote.empty()) {
    // With exceptions off, broken text gives a discarded value that fails is_object, so it falls
    // through to the shipped file.
    json j = json::parse(remote, nullptr, false);
    if (j.is_object()) {
      // The remote table replaces the shipped one and is not merged with it. Even an empty object
      // counts as the table in force, leaving no valid codes.
      ReadCodes(j, codes, refused);
      return;
    }
    Log::Warning("gift code: the remote '{}' is not a JSON object; the shipped codes are used",
                 GiftCodePopup::kRemoteKey);
  }
  if (auto j = engine::Resources::LoadJson(GiftCodePopup::kCodesFile)) ReadCodes(*j, codes, refused);
}

}  // namespace

// ---------------------------------------------------------------- stored keys

std::vector<std::string> GiftCodePopup::GiftCodeReceived() {
  const std::string text = PlayerPrefs::GetString(kReceived, "");
  std::vector<std::string> list;
  if (text.empty()) return list;
  json j = json::parse(text, nullptr, false);
  if (j.is_array()) {
    for (const json& e : j)
      if (e.is_string()) list.push_back(e.get<std::string>());
  } else {
    list.push_back(text);  // not a list: one entry, whole
  }
  return list;
}

void GiftCodePopup::AddGiftCodeReceived(const std::string& code) {
  // Reading through GiftCodeReceived first means a stored plain string becomes the first entry of
  // a proper JSON list on the next save.
  std::vector<std::string> list = GiftCodeReceived();
  list.push_back(code);
  PlayerPrefs::SetString(kReceived, json(list).dump());
}

int GiftCodePopup::CountGiftCodeWrong() { return PlayerPrefs::GetInt(kWrong, 0); }
void GiftCodePopup::SetCountGiftCodeWrong(int n) { PlayerPrefs::SetInt(kWrong, n); }
std::string GiftCodePopup::TimeWrongGiftCode() { return PlayerPrefs::GetString(kTimeWrong, kTimeDefault); }
void GiftCodePopup::SaveTime() { PlayerPrefs::SetString(kTimeWrong, LocalStamp(Now())); }

// None when the stored stamp cannot be read; negative when the clock now stands before it. Callers
// must handle both.
std::optional<int64_t> GiftCodePopup::SecondsSinceLock() {
  auto at = ParseStamp(TimeWrongGiftCode());
  if (!at) return std::nullopt;
  return static_cast<int64_t>(Now() - *at);
}

// None for blank text and for text over kMaxCodeLength, measured in bytes after trimming. For
// example, " abc12 " becomes "ABC12".
std::optional<std::string> GiftCodePopup::Normalize(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t\r\n");
  std::string code = text.substr(first, last - first + 1);
  if (code.size() > kMaxCodeLength) return std::nullopt;
  // The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
  // 127 can be where char is signed.
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code;
}

// Reads the table again on each call, so a lookup uses what the config holds at that moment.
std::map<std::string, GiftCodePopup::Amounts> GiftCodePopup::ValidCodes() {
  std::map<std::string, Amounts> codes;
  std::set<std::string> refused;
  LoadCodes(codes, refused);
  return codes;
}

std::set<std::string> GiftCodePopup::RefusedCodes() {
  std::map<std::string, Amounts> codes;
  std::set<std::string> refused;
  LoadCodes(codes, refused);
  return refused;
}

// ---------------------------------------------------------------- popup

void GiftCodePopup::Awake() {
  // The popup's own wiring only (not the base wake step).
  engine::Ref<GiftCodePopup> self(this);
  if (receiveBtn) links_ += receiveBtn->onClick.AddListener([self] { if (self) self->ReceiveReward(); });
  if (closeBtn)
    links_ += closeBtn->onClick.AddListener([self] {
      AudioManager::Play("ClickSound");
      if (self) self->OnCloseClick();
    });
}

void GiftCodePopup::onShowPopup() {
  const std::optional<int64_t> since = SecondsSinceLock();
  if (!since) {
    // An unreadable lock-out time: a lock-out in force starts again now.
    if (CountGiftCodeWrong() >= 3) SaveTime();
  } else if (*since > 24 * 3600) {
    // The count is forgiven only here, when the popup opens more than a day after the last
    // lock-out. Neither a finished wait nor a correct code lowers it.
    SetCountGiftCodeWrong(0);
  }
  // A clock set back counts as no time passed.
  const int64_t elapsed = since ? std::max<int64_t>(*since, 0) : 0;
  // A lock-out begun this very second (or a clock set back) is still a lock-out.
  timeDown = elapsed >= static_cast<int64_t>(kLockSeconds)
                 ? kLockSeconds
                 : std::min(kLockSeconds - static_cast<float>(elapsed), kLockSeconds - 0.001f);
  if (inputField) inputField->SetTextWithoutNotify("");
  Say(nullptr);
  CheckEnable();
}

void GiftCodePopup::Say(const char* key) {
  if (!messageTxt) return;
  messageTxt->gameObject()->SetActive(key != nullptr);
  if (key) messageTxt->setText(popup_kit::Localized(key));
}

void GiftCodePopup::CheckEnable() {
  // timeDown equal to kLockSeconds means that no wait is running; any smaller value is the time
  // left. This is why onShowPopup caps a fresh lock-out just below the full value.
  const bool locked = CountGiftCodeWrong() >= 3 && timeDown < kLockSeconds;
  if (receiveBtn) receiveBtn->setInteractable(!locked);
  if (timeDownTxt) timeDownTxt->gameObject()->SetActive(locked);
  isEnableReceive = !locked;
}

// Leaves timeDown alone: the countdown runs from the value already there, which is the full
// kLockSeconds after an open that found no recent lock-out, or after Update ended one.
void GiftCodePopup::Lock() {
  if (receiveBtn) receiveBtn->setInteractable(false);
  if (timeDownTxt) timeDownTxt->gameObject()->SetActive(true);
  isEnableReceive = false;
}

void GiftCodePopup::ReceiveReward() {
  Log::Info("aaaa, ReceiveReward");
  AudioManager::Play("ClickSound");
  if (!isEnableReceive) return;
  const std::string typed = inputField ? inputField->text() : "";
  const std::optional<std::string> code = Normalize(typed);
  // What the player is told when the code gives nothing.
  const char* why = code || typed.find_first_not_of(" \t\r\n") != std::string::npos ? kSayWrong : kSayEmpty;
  if (code) {
    const auto codes = ValidCodes();
    const auto found = codes.find(*code);
    const auto redeemed = GiftCodeReceived();
    const bool used = std::find(redeemed.begin(), redeemed.end(), *code) != redeemed.end();
    if (found != codes.end() && used) why = kSayUsed;
    if (found != codes.end() && !used) {
      Log::Info("aaaa, ReceiveReward call");
      const Amounts& a = found->second;
      // The code is recorded only once AddGift has paid, so a refused grant does not use it up.
      if (AddGift(std::vector<int>(a.begin(), a.end()))) {
        AddGiftCodeReceived(*code);
        if (inputField) inputField->SetTextWithoutNotify("");
        Say(nullptr);
        // Counts the kinds given, not the amounts: 100 gems and 8 boosters make 2. Skin and ad
        // removal are passed to GetTypePanel separately.
        const int count = (a[0] > 0) + (a[1] > 0) + (a[2] > 0) + (a[3] > 0);
        if (receivePanel)
          receivePanel->ShowGiftCode(a[0], a[1], a[2], a[3], a[4], a[5] > 0, GetTypePanel(count, a[4], a[5] > 0));
        return;
      }
    }
  }
  // The player typed it right: the table is at fault, not them.
  if (code && RefusedCodes().count(*code)) {
    // Returns before the wrong count is raised, and leaves the message as it was.
    Log::Warning("gift code: the code '{}' has an amount out of range (0 to {}) or an unknown skin; refused",
                 *code, INT32_MAX);
    return;
  }
  Log::Info("aaaa, ReceiveReward not call");
  Say(why);
  // Blank, overlong, unknown and already used codes all count as attempts. Since the count stays
  // at 3 or more after a wait, the next failure locks again at once.
  SetCountGiftCodeWrong(CountGiftCodeWrong() + 1);
  if (CountGiftCodeWrong() >= 3) {
    SaveTime();
    Lock();
  }
}

void GiftCodePopup::Update() {
  if (isEnableReceive) return;
  timeDown -= engine::Time::deltaTime();
  // The label changes once a second; it is written only then.
  const int shown = static_cast<int>(std::lround(std::max(timeDown, 0.0f)));
  // Comparing with the last number written avoids rebuilding the text each frame: 12.4 and 11.6
  // both round to "00:12".
  if (timeDownTxt && shown != shownSeconds_) {
    shownSeconds_ = shown;
    timeDownTxt->setText(fmt::format("00:{:02d}", shown));
  }
  if (timeDown < 0) {
    if (receiveBtn) receiveBtn->setInteractable(true);
    if (timeDownTxt) timeDownTxt->gameObject()->SetActive(false);
    isEnableReceive = true;
    // Back to the full value, which marks no wait running and gives the next Lock its starting
    // time.
    timeDown = kLockSeconds;
  }
}

// The whole list is checked before the first grant, so a bad one never pays in part. The size
// check comes first because the others index into the list.
bool GiftCodePopup::AddGift(const std::vector<int>& rws) {
  if (rws.size() != 6 || std::any_of(rws.begin(), rws.end(), [](int n) { return n < 0; }) ||
      rws[4] > static_cast<int>(ESkinType::ExtraGold)) {
    Log::Error("gift code: the rewards are not six amounts of 0 or more with a known skin; nothing granted");
    return false;
  }
  GameRes::AddRes(RES_type::GEM, rws[0], "gem_giftcode");
  GameRes::AddRes(RES_type::TICKET, rws[1], "ticket_giftcode");
  GameRes::AddRes(RES_type::ENERGY, rws[3], "energy_giftcode");
  // Boosters are split over four kinds, with the remainder going to DoorShield so that the total
  // is exact: 10 gives 2, 2, 2 and 4, while 3 gives 0, 0, 0 and 3.
  const int n = rws[2], a = n / 4;
  GameData::AddBoostItemNumber(EBoostItem::BurnBosses, a);
  GameData::AddBoostItemNumber(EBoostItem::X2WeaponsSpeed, a);
  GameData::AddBoostItemNumber(EBoostItem::StunBosses, a);
  GameData::AddBoostItemNumber(EBoostItem::DoorShield, n - 3 * a);
  // Skin id 0 means the code carries no skin.
  if (rws[4] > 0) GameData::SetCurrentSkinUnlockState(static_cast<ESkinType>(rws[4]), true);
  if (rws[5] > 0) {
    DataSdkManager::SetRemoveAd(true);
    AdsManager::UpdateAdRemoveStatus();
    ShopHooks::Get().HideRemoveAdsBtn();
  }
  MenuHooks::Get().UpdateTopUI();
  return true;
}

GameEnum::TypePanel GiftCodePopup::GetTypePanel(int countReward, int skinId, bool isRemoveAds) {
  using T = GameEnum::TypePanel;
  // A skin or ad removal decides the panel whatever else is given, so this test must precede the
  // counts. A code with all amounts at zero ends at NONE.
  if (skinId > 0 || isRemoveAds) return T::SKIN;
  if (countReward == 1) return T::ONEGIFT;
  if (countReward == 2 || countReward == 3) return T::STARTER;
  if (countReward >= 4) return T::MANYGIFT;
  return T::NONE;
}
