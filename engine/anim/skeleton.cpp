/*
 * Plays named clips on numbered tracks and raises events as their time passes. Clip data is read
 * from JSON, cached by resource name and shared; SkeletonInstance::Build makes an AnimationState
 * over it, and each LateUpdate drives Advance, Update, UpdateTrack and RaiseCrossed in turn. The
 * state owns its entries in owned_, while tracks, queue links and mixes hold plain pointers to
 * them. Handlers run in the middle of this work and may change the tracks, so links are altered
 * before an event is raised and the track is checked again after it.
 */
#include "engine/anim/skeleton.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

// Float frame deltas add up with rounding: a time that reaches a mark within this
// much counts as having reached it, and the next interval starts past it.
constexpr double kEps = 1e-6;
// A very long frame on a very short looping clip is cut here instead of spinning.
constexpr int kMaxCyclesPerUpdate = 1000;

// AnimationName returns a reference, so the name of a clipless entry needs a string that outlives
// the call.
const std::string kEmptyName = "<empty>";

std::unordered_map<std::string, std::shared_ptr<SkeletonData>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<SkeletonData>> c;
  return c;
}

}  // namespace

// ---------------------------------------------------------------- data

const Animation* SkeletonData::FindAnimation(const std::string& animationName) const {
  // The result points into the animations vector, so adding a clip later could leave it dangling.
  // Entries keep such pointers; the state's data_ keeps the vector alive for them.
  for (const auto& a : animations)
    if (a.name == animationName) return &a;
  return nullptr;
}

bool SkeletonData::HasSkin(const std::string& skin) const {
  return std::find(skins.begin(), skins.end(), skin) != skins.end();
}

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const nlohmann::json& doc, const std::string& file) {
  DataReader root(file, doc);
  auto data = std::make_shared<SkeletonData>();
  data->name = root.StringOr("name", file);
  if (root.Has("skins")) data->skins = root.StringArray("skins");
  // There is at least one skin after loading, which gives Build something to fall back on.
  if (data->skins.empty()) data->skins.push_back("default");
  for (const DataReader& a : root.Array("animations")) {
    Animation anim;
    anim.name = a.String("name");
    anim.duration = a.Float("duration", 0, 3600);
    // Checked before the clip is added, so it is compared with earlier clips only. FindAnimation
    // stops at the first match, so a second clip of the same name could not be reached.
    if (data->FindAnimation(anim.name)) a.Fail("name", "duplicate animation '" + anim.name + "'");
    if (a.Has("events")) {
      for (const DataReader& e : a.Array("events")) {
        EventData ev;
        ev.name = e.String("name");
        ev.time = e.Float("time");
        // Both ends are allowed: an event at exactly the duration is raised just before that
        // pass's Complete.
        if (ev.time < 0 || ev.time > anim.duration) e.Fail("time", "outside the clip");
        ev.intValue = e.IntOr("int", 0);
        ev.floatValue = e.FloatOr("float", 0);
        ev.stringValue = e.StringOr("string", "");
        anim.events.push_back(std::move(ev));
      }
    }
    // RaiseCrossed raises events in vector order, so they must be in time order; the stable sort
    // keeps file order for events at the same time.
    std::stable_sort(anim.events.begin(), anim.events.end(),
                     [](const EventData& x, const EventData& y) { return x.time < y.time; });
    data->animations.push_back(std::move(anim));
  }
  return data;
}

// Only a successful load is cached. A missing or malformed document gives null, and the next call
// tries again.
std::shared_ptr<SkeletonData> SkeletonData::Load(const std::string& resourceName) {
  auto it = Cache().find(resourceName);
  if (it != Cache().end()) return it->second;
  auto doc = Resources::LoadJson(resourceName);
  if (!doc) return nullptr;
  try {
    auto data = FromJson(*doc, resourceName);
    Cache()[resourceName] = data;
    return data;
  } catch (const DataError& e) {
    Log::Error("SkeletonData: {}", e.what());
    return nullptr;
  }
}

// Data still held by a skeleton lives on; a later Load of the same name makes a separate object.
void SkeletonData::ClearCache() { Cache().clear(); }

// ---------------------------------------------------------------- entries

const std::string& TrackEntry::AnimationName() const { return animation_ ? animation_->name : kEmptyName; }

// With an end of 2 and a track time of 5, a looping entry gives 1 and any other stays at 2. The
// early return for an empty length also avoids fmod by zero.
float TrackEntry::AnimationTime() const {
  float end = AnimationEnd();
  if (end <= 0) return 0;
  if (loop) return static_cast<float>(std::fmod(trackTime_, static_cast<double>(end)));
  return static_cast<float>(std::min(trackTime_, static_cast<double>(end)));
}

// A looping entry counts as complete from the end of its first pass, not just at the moment each
// pass ends.
bool TrackEntry::IsComplete() const { return trackTime_ + kEps >= AnimationEnd(); }

// ---------------------------------------------------------------- state

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}
// Entries are freed through owned_ without an End event.
AnimationState::~AnimationState() = default;

const Animation* AnimationState::Find(const std::string& name) const {
  return data_ ? data_->FindAnimation(name) : nullptr;
}

// The entry is not on a track yet. Its address stays the same when owned_ grows, and it copies
// defaultMix now, so later changes to that affect newer entries only.
TrackEntry* AnimationState::NewEntry(int track, const Animation* animation, bool loop) {
  auto e = std::make_unique<TrackEntry>();
  e->animation_ = animation;
  e->trackIndex_ = track;
  e->loop = loop;
  e->mixDuration = defaultMix;
  TrackEntry* raw = e.get();
  owned_.push_back(std::move(e));
  return raw;
}

void AnimationState::EndEntry(TrackEntry* entry) {
  if (!entry || entry->ended_) return;
  // Set before the handlers run, so one that leads back here cannot end the entry twice. The entry
  // is only listed for disposal, since callers up the stack may still use it.
  entry->ended_ = true;
  entry->End.Raise(entry);
  End.Raise(entry);
  disposed_.push_back(entry);
}

// Queued entries that never started get an End with no Start or Interrupt. Each link is read and
// cut before EndEntry, whose handlers may change the tracks.
void AnimationState::DisposeQueue(TrackEntry* first) {
  for (TrackEntry* e = first; e;) {
    TrackEntry* n = e->next_;
    e->next_ = nullptr;
    EndEntry(e);
    e = n;
  }
}

void AnimationState::Replace(int track, TrackEntry* entry, bool interrupt) {
  if (track < 0) return;
  if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1, nullptr);
  TrackEntry* old = tracks_[static_cast<size_t>(track)];
  // The slot changes before any event is raised, so handlers already see the new entry as current.
  tracks_[static_cast<size_t>(track)] = entry;
  if (old) {
    DisposeQueue(old->next_);
    old->next_ = nullptr;
    // Only one clip mixes out at a time: if A is fading under B when C arrives, A ends here and B
    // becomes the one fading.
    if (old->mixingFrom_) {
      EndEntry(old->mixingFrom_);
      old->mixingFrom_ = nullptr;
    }
    // False for a queued handover, where the old clip reached its planned switch and was not cut
    // short.
    if (interrupt) Interrupt.Raise(old);
    if (entry) {
      // Keeps running for the mix, silently; the mix is read at the next update, so
      // a caller may set it on the entry it was just given.
      entry->mixingFrom_ = old;
      entry->mixTime_ = 0;
    } else {
      EndEntry(old);
    }
  }
  if (entry) {
    entry->Start.Raise(entry);
    Start.Raise(entry);
  }
}

TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
  const Animation* a = Find(name);
  // An unknown name leaves the track playing as it was, and the caller gets null.
  if (!a) {
    Log::Warning("AnimationState: no animation '{}' in '{}'", name, data_ ? data_->name : std::string("(none)"));
    return nullptr;
  }
  return SetAnimation(track, a, loop);
}

TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
  if (track < 0) return nullptr;
  if (!animation) {
    SetEmptyAnimation(track, 0);
    return nullptr;
  }
  TrackEntry* e = NewEntry(track, animation, loop);
  Replace(track, e, true);
  return e;
}

TrackEntry* AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  const Animation* a = Find(name);
  if (!a) {
    Log::Warning("AnimationState: no animation '{}' in '{}'", name, data_ ? data_->name : std::string("(none)"));
    return nullptr;
  }
  return AddAnimation(track, a, loop, delay);
}

TrackEntry* AnimationState::AddAnimation(int track, const Animation* animation, bool loop, float delay) {
  if (track < 0) return nullptr;
  TrackEntry* last = GetCurrent(track);
  while (last && last->next_) last = last->next_;
  TrackEntry* e = NewEntry(track, animation, loop);
  // Nothing to wait for on an idle track: the delay is dropped and the entry starts now.
  if (!last) {
    e->delay = 0;
    Replace(track, e, true);
    return e;
  }
  // A delay above 0 is a time on the previous entry's clock. Otherwise it counts back from that
  // entry's end, less the mix: with an end of 2 and a mix of 0.2, a delay of 0 becomes 1.8 and
  // -0.5 becomes 1.3. For a looping entry this is the end of its first pass.
  if (delay <= 0) delay = std::max(0.0f, last->AnimationEnd() - e->mixDuration + delay);
  e->delay = delay;
  last->next_ = e;
  return e;
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float mixDuration) {
  if (track < 0) return nullptr;
  TrackEntry* cur = GetCurrent(track);
  if (mixDuration <= 0 || !cur) {
    ClearTrack(track);
    return nullptr;
  }
  // An entry with no clip, there for the old one to fade under; UpdateTrack clears the track when
  // the mix is over.
  TrackEntry* e = NewEntry(track, nullptr, false);
  e->mixDuration = mixDuration;
  Replace(track, e, true);
  return e;
}

TrackEntry* AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
  TrackEntry* e = AddAnimation(track, static_cast<const Animation*>(nullptr), false, delay);
  if (e) e->mixDuration = mixDuration;
  // The track was idle, so the entry started at once; with no mix to wait for, it is cleared here
  // instead of at the next update.
  if (e && GetCurrent(track) == e && mixDuration <= 0) {
    ClearTrack(track);
    return nullptr;
  }
  return e;
}

void AnimationState::SetEmptyAnimations(float mixDuration) {
  for (int i = 0; i < TrackCount(); ++i) SetEmptyAnimation(i, mixDuration);
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
  TrackEntry* cur = tracks_[static_cast<size_t>(track)];
  if (!cur) return;
  // Emptied first, so an animation that a handler sets on this track is not wiped out afterwards.
  tracks_[static_cast<size_t>(track)] = nullptr;
  DisposeQueue(cur->next_);
  cur->next_ = nullptr;
  if (cur->mixingFrom_) {
    EndEntry(cur->mixingFrom_);
    cur->mixingFrom_ = nullptr;
  }
  Interrupt.Raise(cur);
  EndEntry(cur);
}

void AnimationState::ClearTracks() {
  for (int i = 0; i < TrackCount(); ++i) ClearTrack(i);
  tracks_.clear();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(track)];
}

// Raises the marks between the last processed time and upTo. False means a handler took the entry
// off its track, and the caller must stop working on it.
bool AnimationState::RaiseCrossed(TrackEntry* entry, double upTo) {
  const size_t track = static_cast<size_t>(entry->trackIndex_);
  // The size is checked too because a handler may call ClearTracks, which empties the vector.
  auto stillCurrent = [&] { return track < tracks_.size() && tracks_[track] == entry && !entry->ended_; };
  // Marks in [lower, upper) count as crossed; the first update includes time 0.
  const double lower = entry->processed_ < 0 ? -1.0 : entry->processed_ + kEps;
  // Going from 1.0 to 1.5 covers 1.000001 up to 1.500001, so a mark at 1.5 is raised now, and the
  // next window starts just past it.
  const double upper = upTo + kEps;
  // Moved on before anything is raised, so a nested update does not raise the same marks again.
  // The max keeps it from going back if time runs backwards.
  entry->processed_ = std::max(entry->processed_, upTo);
  const Animation* a = entry->animation_;
  if (!a || upper <= lower) return stillCurrent();
  const double d = a->duration;
  auto raiseEvent = [&](const EventData& ev) {
    entry->Event.Raise(entry, ev);
    Event.Raise(entry, ev);
    return stillCurrent();
  };
  auto raiseComplete = [&] {
    entry->Complete.Raise(entry);
    Complete.Raise(entry);
    return stillCurrent();
  };
  // A looping clip of no length is handled here as well, since the cycle count below divides by
  // the duration.
  if (!entry->loop || d <= 0) {
    for (const EventData& ev : a->events)
      if (ev.time >= lower && ev.time < upper && !raiseEvent(ev)) return false;
    if (d >= lower && d < upper && !raiseComplete()) return false;
    return true;
  }
  // For a duration of 2, going from 1.5 to 4.5 visits cycles 0 to 2: Complete is raised at 2 and
  // 4, and cycle 2 adds only its events up to 4.5. The max stops the first update's lower bound of
  // -1 from giving cycle -1.
  long first = static_cast<long>(std::floor(std::max(lower, 0.0) / d));
  long last = static_cast<long>(std::floor(upper / d));
  // The oldest cycles are the ones dropped, and for good, as processed_ is already past them.
  if (last - first > kMaxCyclesPerUpdate) first = last - kMaxCyclesPerUpdate;
  for (long k = first; k <= last; ++k) {
    const double base = static_cast<double>(k) * d;
    for (const EventData& ev : a->events) {
      double t = base + ev.time;
      if (t >= lower && t < upper && !raiseEvent(ev)) return false;
    }
    double end = base + d;
    if (end >= lower && end < upper && !raiseComplete()) return false;
  }
  return true;
}

void AnimationState::UpdateTrack(int track, float delta) {
  const size_t ti = static_cast<size_t>(track);
  TrackEntry* cur = tracks_[ti];
  if (!cur) return;

  // The clip mixing out only counts its time.
  if (TrackEntry* from = cur->mixingFrom_) {
    from->trackTime_ += delta * from->timeScale;
    cur->mixTime_ += delta;
    // With a mix of 0 the old clip ends at the first update after the switch, not at the switch
    // itself.
    if (cur->mixTime_ + kEps >= cur->mixDuration) {
      cur->mixingFrom_ = nullptr;
      EndEntry(from);
      if (tracks_[ti] != cur) return;
    }
  }

  double remaining = delta;  // unscaled seconds still to play on this track this frame
  // One frame can pass through several short queued entries; the guard bounds that chain, and the
  // track check stops it when a handler has changed the track.
  for (int guard = 0; guard < 64 && cur && tracks_[ti] == cur; ++guard) {
    const double scale = cur->timeScale;
    const double target = cur->trackTime_ + remaining * scale;
    TrackEntry* next = cur->next_;
    // The delay is on the current entry's scaled clock. At 1.75 with scale 2, a delay of 1.8 and
    // 0.1 s to play, the target is 1.95: 0.025 s is used up to the switch and 0.075 s goes to the
    // next entry.
    if (next && target + kEps >= next->delay) {
      // The queued entry starts inside this frame: play up to its start, then switch.
      double used = scale > 0 ? std::max(0.0, (next->delay - cur->trackTime_) / scale) : remaining;
      cur->trackTime_ = std::max(cur->trackTime_, static_cast<double>(next->delay));
      if (!RaiseCrossed(cur, cur->trackTime_)) return;
      remaining = std::max(0.0, remaining - used);
      // Replace ends whatever is still queued behind the old entry, so the entry about to start
      // must be unlinked first.
      cur->next_ = nullptr;
      Replace(track, next, false);
      if (tracks_[ti] != next) return;
      cur = next;
      if (cur->IsEmptyAnimation() && cur->mixDuration <= 0) {
        ClearTrack(track);
        return;
      }
      continue;
    }
    cur->trackTime_ = target;
    if (!RaiseCrossed(cur, target)) return;
    break;
  }
  // An empty entry clears the track once its mix is over.
  if (cur && tracks_[ti] == cur && cur->IsEmptyAnimation() && !cur->next_ && !cur->mixingFrom_ &&
      cur->trackTime_ + kEps >= cur->mixDuration)
    ClearTrack(track);
}

void AnimationState::Update(float delta) {
  // A handler may call Update itself; updating_ is then above 0, and entries the outer call still
  // uses are not freed.
  if (updating_ == 0 && !disposed_.empty()) {
    // Entries that ended before this update are freed now, so pointers handed to
    // handlers stayed valid for the whole of the update that ended them.
    for (TrackEntry* d : disposed_) {
      for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->get() == d) {
          owned_.erase(it);
          break;
        }
      }
    }
    disposed_.clear();
  }
  if (delta < 0) delta = 0;
  ++updating_;
  // The scales multiply: a 0.1 s frame with 0.5 on the component, 2 on the state and 3 on the
  // entry moves its clip by 0.3 s.
  const float d = delta * timeScale;
  // The count is read again each time, since handlers may add or clear tracks during the loop.
  for (int i = 0; i < TrackCount(); ++i) UpdateTrack(i, d);
  --updating_;
}

// ---------------------------------------------------------------- component

void SkeletonInstance::Build(const std::string& animation, bool loop) {
  // Replaces any earlier state, so entry pointers and handlers from that one are gone. It is made
  // even without an asset; name lookups then find nothing.
  state_ = std::make_unique<engine::AnimationState>(skeletonDataAsset);
  skin_.clear();
  if (!skeletonDataAsset) return;
  // Falls back to the first skin when the initial one is unknown.
  if (!SetSkin(initialSkinName)) SetSkin(skeletonDataAsset->skins.empty() ? "" : skeletonDataAsset->skins[0]);
  if (!animation.empty()) state_->SetAnimation(0, animation, loop);
}

bool SkeletonInstance::SetSkin(const std::string& skin) {
  // An unknown skin leaves the current one in place.
  if (!skeletonDataAsset || !skeletonDataAsset->HasSkin(skin)) return false;
  skin_ = skin;
  return true;
}

void SkeletonInstance::Advance() {
  if (state_) state_->Update(Time::deltaTime() * timeScale);
}

void SkeletonAnimation::Awake() {
  // Keeps a state that Initialize built earlier, along with whatever was set on it.
  if (!state_) Initialize(false);
}

void SkeletonAnimation::Initialize(bool overwrite) {
  if (state_ && !overwrite) return;
  Build(animationName, loop);
}

// A clip set since the last call is moved on by the whole of this frame's delta.
void SkeletonAnimation::LateUpdate() { Advance(); }

}  // namespace engine
