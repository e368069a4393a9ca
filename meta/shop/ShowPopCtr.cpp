/*
 * Keeps the list of shop packs to advertise and the position of the current one, which is saved
 * between runs. Awake filters the rotation into ListPackPopShow and reads the saved index; Start
 * works on that list, counts login days and may retire the starter pack. Afterwards getCurrPopShow
 * answers from list and index together, so a change to one must keep the other in step. Purchases
 * shrink the list and announce the new current pack through onChangeShowPopPack.
 */
#include "meta/shop/ShowPopCtr.h"


#include <fmt/format.h>

#include "engine/core/calendar.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/framework/MyFramework.h"

using engine::PlayerPrefs;

void ShowPopCtr::Awake() {
  current_ = this;
  if (ListPackPopOrigin.empty()) ListPackPopOrigin = ShopData::Get().rotation;
  initListPopPack();
}

void ShowPopCtr::OnDestroy() {
  // Another instance may have replaced this one in its own Awake, so the shared reference is
  // cleared only while it still points here.
  if (current_.get() == this) current_.reset();
}

void ShowPopCtr::initListPopPack() {
  ListPackPopShow.clear();
  for (const PackPopup& p : ListPackPopOrigin)
    if (p.getStatusShow() != 1) ListPackPopShow.push_back(p);
  idxShowPack = PlayerPrefs::GetInt("mem_idx_showpack", 0);
}

void ShowPopCtr::Start() {
  loginDay = PlayerPrefs::GetInt("meme_login_day", 0);
  if (MyFramework::isNewDay) {
    ++loginDay;
    PlayerPrefs::SetInt("meme_login_day", loginDay);
  }
  // The starter pack goes only when it stands first in the shown list: at loginDay 3 it stays, at
  // 4 it is removed. ListPackPopOrigin keeps its entry.
  if (PlayerPrefs::GetInt("cf_show_pack", 0) == 0 && !ListPackPopShow.empty() && ListPackPopShow.front().isStarter &&
      loginDay > 3) {
    ListPackPopShow.erase(ListPackPopShow.begin());
    if (ListPackPopShow.empty()) SetIndex(-1);
    // The menu may already show its entry.
    if (onChangeShowPopPack.HasSubscribers()) onChangeShowPopPack.Raise(getCurrPopShow());
  }
  if (PlayerPrefs::GetString("time_starter_pack", "").size() <= 1) StampTime();
}

const PackPopup* ShowPopCtr::getCurrPopShow() const {
  // The index can be -1 or lie past the end of a shortened list; both give null. The returned
  // pointer refers into the vector, so it must not be kept across a change of the list.
  if (idxShowPack >= 0 && idxShowPack < static_cast<int32_t>(ListPackPopShow.size()))
    return &ListPackPopShow[static_cast<size_t>(idxShowPack)];
  return nullptr;
}

bool ShowPopCtr::buyPackCurr(const std::string& skuid) {
  if (idxShowPack < 0) return false;
  if (idxShowPack >= static_cast<int32_t>(ListPackPopShow.size()) ||
      ListPackPopShow[static_cast<size_t>(idxShowPack)].skuid != skuid)
    return false;
  // setBuy has to run before the erase destroys the element. After the erase the same index names
  // the following pack, or wraps to 0 if the last one was taken. The result is false on a mismatch
  // and also when no pack is left to show.
  ListPackPopShow[static_cast<size_t>(idxShowPack)].setBuy();
  ListPackPopShow.erase(ListPackPopShow.begin() + idxShowPack);
  bool result = true;
  if (idxShowPack < static_cast<int32_t>(ListPackPopShow.size())) {
    StampTime();
  } else if (!ListPackPopShow.empty()) {
    SetIndex(0);
    StampTime();
  } else {
    SetIndex(-1);
    result = false;
  }
  if (onChangeShowPopPack.HasSubscribers()) onChangeShowPopPack.Raise(getCurrPopShow());
  return result;
}

void ShowPopCtr::packTaken(const std::string& skuid) {
  if (const PackPopup* cur = getCurrPopShow(); cur && cur->skuid == skuid) {
    buyPackCurr(skuid);
    return;
  }
  bool inRotation = false;
  for (const PackPopup& p : ListPackPopOrigin)
    if (p.skuid == skuid) {
      p.setBuy();
      inRotation = true;
    }
  if (!inRotation) return;
  for (size_t i = 0; i < ListPackPopShow.size(); ++i) {
    if (ListPackPopShow[i].skuid != skuid) continue;
    // Packs behind the erased one move down a place: with index 2 and pack 0 removed, the index
    // becomes 1 and still names the same pack.
    ListPackPopShow.erase(ListPackPopShow.begin() + static_cast<std::ptrdiff_t>(i));
    // The current pack keeps its place in the shorter list.
    if (static_cast<int32_t>(i) < idxShowPack) SetIndex(idxShowPack - 1);
    if (ListPackPopShow.empty()) SetIndex(-1);
    if (onChangeShowPopPack.HasSubscribers()) onChangeShowPopPack.Raise(getCurrPopShow());
    return;
  }
}

void ShowPopCtr::nextPackShow() {
  if (ListPackPopShow.empty()) {
    SetIndex(-1);
    return;
  }
  // Wraps at the end, so of three packs index 2 leads to 0; from -1 it starts at 0.
  SetIndex(idxShowPack + 1 >= static_cast<int32_t>(ListPackPopShow.size()) ? 0 : idxShowPack + 1);
  StampTime();
}

void ShowPopCtr::SetIndex(int32_t index) {
  idxShowPack = index;
  PlayerPrefs::SetInt("mem_idx_showpack", index);
}

void ShowPopCtr::StampTime() {
  // Only the length is ever read; the local time in one fixed form.
  const auto t = static_cast<int64_t>(engine::Time::UnixSeconds()) + timeShowPop * 60;
  PlayerPrefs::SetString("time_starter_pack", engine::calendar::Format(engine::calendar::Local(t), "%Y-%m-%d %H:%M:%S"));
}
