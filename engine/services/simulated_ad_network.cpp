/*
 * Plays an ad network from a script, with a timeline on the frame side and a worker thread for the
 * notifications. Calls such as Load, Show and CreateView change state and schedule events; Tick
 * takes the due ones, Apply updates the state or drops the event, and the rest pass through the
 * inbox to WorkerLoop, which calls the handlers. App pause and resume stay in Tick instead. One
 * mutex guards the shared state and is released around handlers and pause notifications, so these
 * can call back into the network. Time is the now_ of the last Tick.
 */
#include "engine/services/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/services/device.h"

namespace engine {

// ---------------------------------------------------------------- client

namespace {
// Splits the formats in two: Load and Show ignore views, CreateView ignores the full-screen
// formats.
bool IsView(AdFormat f) { return f == AdFormat::Banner || f == AdFormat::MRec; }
// Rounds to the nearest millisecond: 1.2346 s gives 1235.
int64_t Millis(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1000.0)); }
}  // namespace

// A notification the script sends on its own: its step, and the failure text it carries.
void SimulatedAdNetwork::SetStrayStep(Event& e, SimulatedNotification kind, const char* failure) {
  // Only the two failure kinds take the text. There is no default case, so a new kind needs its
  // own line or the event keeps the step it came with.
  switch (kind) {
    case SimulatedNotification::Loaded: e.step = Step::Loaded; break;
    case SimulatedNotification::LoadFailed: e.step = Step::LoadFailed; e.message = failure; break;
    case SimulatedNotification::Displayed: e.step = Step::Displayed; break;
    case SimulatedNotification::DisplayFailed: e.step = Step::DisplayFailed; e.message = failure; break;
    case SimulatedNotification::Clicked: e.step = Step::Clicked; break;
    case SimulatedNotification::Hidden: e.step = Step::Hidden; break;
    case SimulatedNotification::RevenuePaid: e.step = Step::RevenuePaid; break;
    case SimulatedNotification::RewardReceived: e.step = Step::RewardReceived; break;
    case SimulatedNotification::Expanded: e.step = Step::Expanded; break;
    case SimulatedNotification::Collapsed: e.step = Step::Collapsed; break;
  }
}

SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdNetworkScript script)
    : script_(std::move(script)), rng_(script_.seed) {
  // Set before the strays are scheduled, since their times are offsets from it.
  now_ = Time::realtimeSinceStartup();
  for (const auto& s : script_.strays) {
    Event e;
    e.due = now_ + s.at;
    e.format = s.format;
    e.id = s.adUnitId;
    e.stray = true;
    SetStrayStep(e, s.kind, "Stray failure");
    Schedule(std::move(e));
  }
  worker_ = std::thread([this] { WorkerLoop(); });
  // Handed over after the frame's updates and tasks, delivered while the rest of the
  // frame runs, and all in by the frame's end: what a notification posts to the main
  // thread runs in the next frame, every run alike.
  hook_ = World::Get().ConnectPhaseHook(FramePhase::Animation, [this] { Tick(Time::realtimeSinceStartup()); });
  flushHook_ = World::Get().ConnectPhaseHook(FramePhase::EndOfFrame, [this] { WaitDelivered(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  life_.reset();  // subscriptions that outlive the network end quietly
  // The hooks go first, so that no frame phase enters Tick or WaitDelivered during the teardown.
  hook_.Disconnect();
  flushHook_.Disconnect();
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex: otherwise the worker could test its condition, miss the notification
    // and sleep on. Events still in the inbox are not delivered, as the loop leaves once it sees
    // the flag.
    stop_ = true;
  }
  workerCv_.notify_all();
  doneCv_.notify_all();
  if (worker_.joinable()) {
    if (worker_.get_id() == std::this_thread::get_id()) {
      worker_.detach();  // dropped from inside one of its own notifications
    } else {
      worker_.join();
    }
  }
}

// Rewarded is 2, so its unit "home" has the key "2:home". An id used with two formats keeps a
// separate state for each.
std::string SimulatedAdNetwork::Key(AdFormat format, const std::string& id) {
  return std::to_string(static_cast<int>(format)) + ":" + id;
}

// Callers hold the mutex, except the constructor. seq keeps the order of scheduling, which due
// alone cannot give for events of the same moment, such as Displayed and RevenuePaid of one show.
void SimulatedAdNetwork::Schedule(Event e) {
  e.seq = nextSeq_++;
  timeline_.push(std::move(e));
}

// ---- subscriptions

AdMediationClient::Subscription SimulatedAdNetwork::SubscribeInitialized(
    std::function<void(const AdSdkConfiguration&)> handler) {
  std::lock_guard lock(mutex_);
  Subscriber s;
  s.id = nextSubscription_++;
  // Marks a subscriber for the start notification alone; Deliver skips it for the ad steps. One
  // that subscribes after that notification went out gets no replay.
  s.initialized = true;
  s.onInit = std::make_shared<const std::function<void(const AdSdkConfiguration&)>>(std::move(handler));
  subscribers_.push_back(std::move(s));
  return Connected(subscribers_.back().id);
}

AdMediationClient::Subscription SimulatedAdNetwork::Subscribe(AdFormat format, FullscreenAdListener listener) {
  std::lock_guard lock(mutex_);
  Subscriber s;
  s.id = nextSubscription_++;
  s.format = format;
  // Held by shared pointer, so the copy of the list that the worker takes for each event copies
  // pointers and not the handlers, and a handler outlives its removal while it runs.
  s.fullscreen = std::make_shared<const FullscreenAdListener>(std::move(listener));
  subscribers_.push_back(std::move(s));
  return Connected(subscribers_.back().id);
}

AdMediationClient::Subscription SimulatedAdNetwork::Subscribe(AdFormat format, AdViewListener listener) {
  std::lock_guard lock(mutex_);
  Subscriber s;
  s.id = nextSubscription_++;
  s.format = format;
  s.view = std::make_shared<const AdViewListener>(std::move(listener));
  subscribers_.push_back(std::move(s));
  return Connected(subscribers_.back().id);
}

AdMediationClient::Subscription SimulatedAdNetwork::Connected(int id) {
  // Runs with the mutex held and only builds the connection; Unsubscribe takes the mutex itself
  // when the connection ends. Resetting life_ is what cuts the link to a destroyed network.
  return Connection(life_, [this, id] { Unsubscribe(id); });
}

void SimulatedAdNetwork::Unsubscribe(int id) {
  std::unique_lock lock(mutex_);
  std::erase_if(subscribers_, [&](const Subscriber& s) { return s.id == id; });
  // The worker may hold a copy of the handler while it delivers: wait for it to finish.
  if (std::this_thread::get_id() != worker_.get_id()) doneCv_.wait(lock, [&] { return !delivering_; });
}

// ---- start and information

void SimulatedAdNetwork::Initialize() {
  std::lock_guard lock(mutex_);
  ++initializeCalls_;
  // The call is counted even when the script never answers.
  if (script_.initNever) return;
  Event e;
  e.step = Step::Initialized;
  // A repeated call after the start notifies again at the next Tick, without the delay.
  e.due = now_ + (initialized_ ? 0.0 : script_.initDelay);
  Schedule(std::move(e));
}

bool SimulatedAdNetwork::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void SimulatedAdNetwork::ShowMediationDebugger() {
  std::lock_guard lock(mutex_);
  ++debuggerOpened_;
  Log::Info("SimulatedAdNetwork: mediation debugger opened");
}

std::string SimulatedAdNetwork::CountryCode() const {
  std::lock_guard lock(mutex_);
  return script_.countryCode;
}

float SimulatedAdNetwork::ScreenDensity() const {
  std::lock_guard lock(mutex_);
  // A positive density in the script wins; otherwise 320 dpi gives 2.
  if (script_.screenDensity > 0) return script_.screenDensity;
  return Device::dpi() / 160.0f;
}

float SimulatedAdNetwork::AdaptiveBannerHeight(float widthDp) const {
  // Written as a negation so that NaN also gets the minimum height.
  if (!(widthDp > 0)) return 50.0f;
  // Scales from 50 dp at a width of 320: 480 gives 75, and 800 would give 125 but is held at 90.
  return std::clamp(widthDp * 50.0f / 320.0f, 50.0f, 90.0f);
}

// ---- loads

bool SimulatedAdNetwork::DecideFill(const SimulatedAdUnitScript& s, size_t& resultIndex) {
  // Scripted results are used up first, in order and without drawing a random number. After them
  // chance decides, and a fillRate of 0 never fills.
  if (resultIndex < s.loadResults.size()) return s.loadResults[resultIndex++];
  std::uniform_real_distribution<double> d(0.0, 1.0);
  return d(rng_) < s.fillRate;
}

std::string SimulatedAdNetwork::NextFailure(const SimulatedAdUnitScript& s, size_t& failureIndex) {
  if (s.loadFailureMessages.empty()) return "No fill";
  // The messages repeat in a circle: with two of them the third failure has the first text again.
  return s.loadFailureMessages[failureIndex++ % s.loadFailureMessages.size()];
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
  if (IsView(format)) return;
  std::lock_guard lock(mutex_);
  FullscreenState& st = fullscreen_[Key(format, adUnitId)];
  // Counted before the early returns, so calls that start no load count as well.
  ++st.loadCalls;
  if (st.loading) return;  // one load at a time per unit
  const SimulatedAdUnitScript& s = script_.ForUnit(adUnitId);
  Event e;
  e.format = format;
  e.id = adUnitId;
  if (st.ready) {  // already holds an ad: says so again
    e.step = Step::Loaded;
    e.due = now_;
    Schedule(std::move(e));
    return;
  }
  // loading stays false here, so a later call asks the script again and can succeed once the
  // script has changed.
  if (s.loadNeverAnswers) return;
  st.loading = true;
  // The outcome is fixed at the call, not when it falls due; changing the script meanwhile does
  // not alter a load under way.
  bool fill = DecideFill(s, st.resultIndex);
  e.step = fill ? Step::Loaded : Step::LoadFailed;
  if (!fill) e.message = NextFailure(s, st.failureIndex);
  e.due = now_ + s.loadLatency;
  e.latencyMillis = Millis(s.loadLatency);
  Schedule(std::move(e));
}

bool SimulatedAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  auto it = fullscreen_.find(Key(format, adUnitId));
  return it != fullscreen_.end() && it->second.ready;
}

// ---- shows

void SimulatedAdNetwork::Show(AdFormat format, const std::string& adUnitId, const std::string&, const std::string&) {
  if (IsView(format)) return;
  std::lock_guard lock(mutex_);
  FullscreenState& st = fullscreen_[Key(format, adUnitId)];
  const SimulatedAdUnitScript& s = script_.ForUnit(adUnitId);
  int64_t serial = ++st.showSerial;
  SimulatedShowRecord rec;
  rec.format = format;
  rec.adUnitId = adUnitId;
  rec.wasReady = st.ready;
  // Must come before the push into shows_, whose size is still the index of the new record. Apply
  // finds the show with serial n at position n - 1 of this list, so each Show adds exactly one
  // entry.
  showIndex_[Key(format, adUnitId)].push_back(shows_.size());
  shows_.push_back(rec);

  auto at = [&](Step step, double due, std::string message = {}) {
    Event e;
    e.step = step;
    e.format = format;
    e.id = adUnitId;
    e.showSerial = serial;
    e.due = due;
    e.message = std::move(message);
    Schedule(std::move(e));
  };
  const double t = now_ + s.displayDelay;
  // A show without an ad is still recorded and fails after the display delay, but the app is not
  // paused for it.
  if (!st.ready) {
    at(Step::DisplayFailed, t, "Ad not ready");
    return;
  }
  // The ad is used up whatever follows, even a silent or failed show; the unit needs a new Load.
  st.ready = false;
  if (s.showSilent) return;
  at(Step::AppPause, now_);
  if (s.displayFails) {
    at(Step::DisplayFailed, t, s.displayFailureMessage);
    // Each path that schedules AppPause also schedules AppResume, or pauseDepth_ would never
    // return to zero.
    at(Step::AppResume, t);
    return;
  }
  at(Step::Displayed, t);
  if (s.reportsRevenue) at(Step::RevenuePaid, t);
  // A negative clickAfter means no click, zero a click at the moment of display.
  if (s.clickAfter >= 0) at(Step::Clicked, t + s.clickAfter);
  const double close = t + s.closeAfter;
  // rewardAfterClose may be negative: with closeAfter 5 and -1 the reward comes at t + 4, before
  // Hidden at t + 5, and -10 is held at t. A rewardRepeats of 2 sends three rewards, 0.1 s apart.
  if (format == AdFormat::Rewarded && s.rewardAfterClose)
    for (int i = 0; i <= std::max(0, s.rewardRepeats); ++i)
      at(Step::RewardReceived, std::max(t, close + *s.rewardAfterClose) + 0.1 * i);
  if (s.reportsHidden) at(Step::Hidden, close);
  at(Step::AppResume, close);
}

// ---- views

void SimulatedAdNetwork::StartViewLoad(AdFormat format, const std::string& id, ViewEntry& v, double delay) {
  const SimulatedAdUnitScript& s = script_.ForUnit(id);
  // Set even when no answer will come, so a view waiting for a silent unit starts no refresh load.
  v.loading = true;
  if (s.loadNeverAnswers) return;
  Event e;
  e.format = format;
  e.id = id;
  // Ties the answer to this creation of the view; Apply drops it once the generation has moved on.
  e.viewGeneration = v.generation;
  bool fill = DecideFill(s, v.resultIndex);
  e.step = fill ? Step::Loaded : Step::LoadFailed;
  if (!fill) e.message = NextFailure(s, v.failureIndex);
  e.due = now_ + delay;
  e.latencyMillis = Millis(s.loadLatency);
  Schedule(std::move(e));
}

void SimulatedAdNetwork::CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
  if (!IsView(format)) return;
  std::lock_guard lock(mutex_);
  ViewEntry& v = views_[Key(format, adUnitId)];
  v.format = format;
  // Creating a unit's view again reuses the entry; the new generation cuts off events of the
  // previous view. createCount and loadedCount run on across creations, and the view stays hidden
  // until ShowView.
  ++v.generation;
  v.state.exists = true;
  v.state.visible = false;
  v.state.customPosition = false;
  v.state.position = position;
  v.state.xDp = v.state.yDp = 0;
  v.state.extraParameters.clear();
  v.state.autoRefresh = true;
  ++v.state.createCount;
  StartViewLoad(format, adUnitId, v, script_.ForUnit(adUnitId).loadLatency);
}

void SimulatedAdNetwork::CreateView(AdFormat format, const std::string& adUnitId, float xDp, float yDp) {
  if (!IsView(format)) return;
  std::lock_guard lock(mutex_);
  ViewEntry& v = views_[Key(format, adUnitId)];
  v.format = format;
  ++v.generation;
  v.state.exists = true;
  v.state.visible = false;
  // Makes xDp and yDp count; position keeps its former value and is not used for drawing while
  // this is set.
  v.state.customPosition = true;
  v.state.xDp = xDp;
  v.state.yDp = yDp;
  v.state.extraParameters.clear();
  v.state.autoRefresh = true;
  ++v.state.createCount;
  StartViewLoad(format, adUnitId, v, script_.ForUnit(adUnitId).loadLatency);
}

void SimulatedAdNetwork::SetViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                               const std::string& value) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(Key(format, adUnitId));
  // Ignored unless the view exists. CreateView clears the parameters, so they have to be set after
  // it.
  if (it != views_.end() && it->second.state.exists) it->second.state.extraParameters[key] = value;
}

void SimulatedAdNetwork::ShowView(AdFormat format, const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(Key(format, adUnitId));
  // Visibility does not wait for a fill: a view can be visible while its first load is still
  // running.
  if (it != views_.end() && it->second.state.exists) it->second.state.visible = true;
}

void SimulatedAdNetwork::HideView(AdFormat format, const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(Key(format, adUnitId));
  if (it != views_.end()) it->second.state.visible = false;
}

void SimulatedAdNetwork::DestroyView(AdFormat format, const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(Key(format, adUnitId));
  if (it == views_.end()) return;
  ++it->second.generation;  // what is still on its way for the old view is dropped
  // The entry itself is kept, so View still reports the counters and the generation goes on
  // counting for the next creation.
  it->second.state.exists = false;
  it->second.state.visible = false;
  it->second.loading = false;
}

void SimulatedAdNetwork::StartViewAutoRefresh(AdFormat format, const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(Key(format, adUnitId));
  // Returns when refresh is already on, so repeated calls do not add further refresh events.
  if (it == views_.end() || !it->second.state.exists || it->second.state.autoRefresh) return;
  it->second.state.autoRefresh = true;
  double interval = script_.ForUnit(adUnitId).refreshInterval;
  // While a load is running nothing is scheduled here, because its answer schedules the next
  // refresh.
  if (interval > 0 && !it->second.loading) {
    Event e;
    e.step = Step::ViewLoad;
    e.format = format;
    e.id = adUnitId;
    e.viewGeneration = it->second.generation;
    e.due = now_ + interval;
    Schedule(std::move(e));
  }
}

void SimulatedAdNetwork::StopViewAutoRefresh(AdFormat format, const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  auto it = views_.find(Key(format, adUnitId));
  // Only the flag changes. A refresh already on the timeline is ignored when it falls due, and a
  // load under way still reports its result.
  if (it != views_.end()) it->second.state.autoRefresh = false;
}

// ---- scripting and records

void SimulatedAdNetwork::SetUnitScript(const std::string& adUnitId, SimulatedAdUnitScript script) {
  std::lock_guard lock(mutex_);
  // Events already scheduled keep their step and time, but InfoFor reads the script at delivery,
  // so network name and revenue follow the new one.
  script_.units[adUnitId] = std::move(script);
}

void SimulatedAdNetwork::SetDefaultScript(SimulatedAdUnitScript script) {
  std::lock_guard lock(mutex_);
  script_.defaults = std::move(script);
}

void SimulatedAdNetwork::Inject(AdFormat format, const std::string& adUnitId, SimulatedNotification kind,
                                double delay) {
  std::lock_guard lock(mutex_);
  Event e;
  e.format = format;
  e.id = adUnitId;
  // Apply passes a stray on without touching state: an injected Loaded calls the handlers but does
  // not make IsReady true.
  e.stray = true;
  e.due = now_ + std::max(0.0, delay);
  SetStrayStep(e, kind, "Injected failure");
  Schedule(std::move(e));
}

void SimulatedAdNetwork::SendReward(const std::string& adUnitId, int64_t show, double delay) {
  std::lock_guard lock(mutex_);
  const FullscreenState& st = fullscreen_[Key(AdFormat::Rewarded, adUnitId)];
  Event e;
  e.step = Step::RewardReceived;
  e.format = AdFormat::Rewarded;
  e.id = adUnitId;
  // Zero or less picks the unit's latest show. The event is no stray, so Apply marks the reward in
  // that show's record.
  e.showSerial = show > 0 ? show : st.showSerial;
  e.due = now_ + std::max(0.0, delay);
  Schedule(std::move(e));
}

void SimulatedAdNetwork::WaitDelivered() {
  std::unique_lock lock(mutex_);
  // The worker would be waiting for its own delivery to end.
  if (std::this_thread::get_id() == worker_.get_id()) return;
  // Waits for what Tick has handed over, not for events on the timeline that are not yet due.
  doneCv_.wait(lock, [&] { return stop_ || (inbox_.empty() && !delivering_); });
}

size_t SimulatedAdNetwork::Undelivered() const {
  std::lock_guard lock(mutex_);
  // The event being delivered has left the inbox already and is added separately.
  return inbox_.size() + (delivering_ ? 1 : 0);
}

std::vector<SimulatedShowRecord> SimulatedAdNetwork::Shows() const {
  std::lock_guard lock(mutex_);
  return shows_;
}

std::optional<SimulatedViewState> SimulatedAdNetwork::View(AdFormat format, const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  auto it = views_.find(Key(format, adUnitId));
  // None means the view was never created; a destroyed one is returned with exists false.
  if (it == views_.end()) return std::nullopt;
  return it->second.state;
}

int SimulatedAdNetwork::LoadCalls(const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  // Sums over the formats that share the id. Cutting at the first colon leaves an id that contains
  // colons whole. Loads of views are not included.
  for (const auto& [key, st] : fullscreen_)
    if (key.substr(key.find(':') + 1) == adUnitId) n += st.loadCalls;
  return n;
}

int SimulatedAdNetwork::InitializeCalls() const {
  std::lock_guard lock(mutex_);
  return initializeCalls_;
}

int SimulatedAdNetwork::DebuggerOpened() const {
  std::lock_guard lock(mutex_);
  return debuggerOpened_;
}

int64_t SimulatedAdNetwork::Delivered() const {
  std::lock_guard lock(mutex_);
  // Counts events, not handler calls; an event without a subscriber counts too.
  return delivered_;
}

// ---- the frame side and the worker

bool SimulatedAdNetwork::Apply(Event& e) {
  // The result says whether Tick passes the event on; false drops it. Runs with the mutex held.
  if (e.step == Step::Initialized) {
    initialized_ = true;
    return true;
  }
  // Overlapping shows nest: with two open, the depth goes 1, 2, 1, 0 and only the first pause and
  // the last resume get through. This is settled before the check for replaced shows, so the
  // resume of a replaced show still counts.
  if (e.step == Step::AppPause) return pauseDepth_++ == 0;
  if (e.step == Step::AppResume) return pauseDepth_ > 0 && --pauseDepth_ == 0;
  if (e.stray) return true;
  if (IsView(e.format)) {
    auto it = views_.find(Key(e.format, e.id));
    if (it == views_.end()) return false;
    ViewEntry& v = it->second;
    if (e.viewGeneration != v.generation || !v.state.exists) return false;
    const SimulatedAdUnitScript& s = script_.ForUnit(e.id);
    auto refreshLater = [&] {
      if (s.refreshInterval > 0 && v.state.autoRefresh) {
        Event next;
        next.step = Step::ViewLoad;
        next.format = e.format;
        next.id = e.id;
        next.viewGeneration = v.generation;
        // Measured from the due time and not from the frame: a load due at 10.0 with an interval
        // of 30 refreshes at 40.0 even if Tick ran at 10.02.
        next.due = e.due + s.refreshInterval;
        Schedule(std::move(next));
      }
    };
    switch (e.step) {
      case Step::ViewLoad:
        if (v.state.autoRefresh && !v.loading) StartViewLoad(e.format, e.id, v, s.loadLatency);
        // ViewLoad only triggers the load and has no handler, so it never reaches the inbox.
        return false;
      case Step::Loaded:
        v.loading = false;
        ++v.state.loadedCount;
        if (s.reportsRevenue) {
          Event paid;
          paid.step = Step::RevenuePaid;
          paid.format = e.format;
          paid.id = e.id;
          paid.viewGeneration = v.generation;
          // Due at the same moment as the load, so the running Tick picks it up after Loaded has
          // entered the inbox.
          paid.due = e.due;
          Schedule(std::move(paid));
        }
        refreshLater();
        return true;
      case Step::LoadFailed:
        v.loading = false;
        refreshLater();
        return true;
      default: return true;
    }
  }
  FullscreenState& st = fullscreen_[Key(e.format, e.id)];
  if (e.step == Step::Loaded && e.showSerial < 0) {
    st.loading = false;
    st.ready = true;
    return true;
  }
  if (e.step == Step::LoadFailed) {
    st.loading = false;
    st.ready = false;
    return true;
  }
  // Reports of a show that a later show of the unit replaced never come: the network
  // let go of that ad. Its reward may still come, late, as a real network's may.
  if (e.showSerial >= 0 && e.showSerial != st.showSerial && e.step != Step::RewardReceived) return false;
  auto& idx = showIndex_[Key(e.format, e.id)];
  // With show 2 current, a late reward for show 1 gets here and marks the record of show 1. The
  // bounds also keep out events without a show serial.
  if (e.showSerial >= 1 && static_cast<size_t>(e.showSerial) <= idx.size()) {
    SimulatedShowRecord& rec = shows_[idx[static_cast<size_t>(e.showSerial - 1)]];
    switch (e.step) {
      case Step::Displayed: rec.displayed = true; break;
      case Step::DisplayFailed: rec.displayFailed = true; break;
      case Step::RewardReceived: rec.rewardSent = true; break;
      case Step::Hidden: rec.hidden = true; break;
      default: break;
    }
  }
  return true;
}

void SimulatedAdNetwork::RunOnMain(const Event& e) {
  // A full-screen ad covers the app: the platform pauses it and resumes it afterwards.
  Application::NotifyPause(e.step == Step::AppPause);
}

AdInfo SimulatedAdNetwork::InfoFor(const Event& e) const {
  const SimulatedAdUnitScript& s = script_.ForUnit(e.id);
  AdInfo info;
  info.adUnitId = e.id;
  info.networkName = s.networkName;
  info.revenue = s.revenue;
  info.revenuePrecision = s.revenuePrecision;
  info.latencyMillis = e.latencyMillis;
  // The third show of "home" gets "home#3" in each of its notifications; loads and views leave it
  // empty.
  if (e.showSerial >= 1) info.impressionId = e.id + "#" + std::to_string(e.showSerial);
  return info;
}

void SimulatedAdNetwork::Tick(double now) {
  std::unique_lock lock(mutex_);
  now_ = now;
  // The engine's time is a float: a due time within a hair of now counts as reached.
  const double reached = now + 1e-4;
  // The top is read anew each time round, because Apply and the pause handlers can schedule events
  // that are due at once.
  while (!stop_ && !timeline_.empty() && timeline_.top().due <= reached) {
    Event e = timeline_.top();
    timeline_.pop();
    if (!Apply(e)) continue;
    if (e.step == Step::AppPause || e.step == Step::AppResume) {
      // Pause handlers run on this thread and may call the network, which would block on a mutex
      // still held here.
      lock.unlock();
      RunOnMain(e);
      lock.lock();
      continue;
    }
    inbox_.push_back(std::move(e));
    workerCv_.notify_one();
  }
}

void SimulatedAdNetwork::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workerCv_.wait(lock, [&] { return stop_ || !inbox_.empty(); });
    // Checked before the inbox, so stopping wins over events still waiting.
    if (stop_) return;
    if (!inbox_.empty()) {
      Event e = std::move(inbox_.front());
      inbox_.pop_front();
      // Set under the same lock as the removal from the inbox, so WaitDelivered cannot find an
      // empty inbox while this event is still to be handed over.
      delivering_ = true;
      std::vector<Subscriber> subscribers = subscribers_;
      // Built before the lock is released, as it reads the script, which the main thread may
      // replace during the delivery.
      AdInfo info = InfoFor(e);
      AdSdkConfiguration config{script_.countryCode};
      lock.unlock();
      Deliver(e, subscribers, info, config);
      lock.lock();
      delivering_ = false;
      ++delivered_;
      // Wakes WaitDelivered as well as any Unsubscribe waiting for this delivery to end.
      doneCv_.notify_all();
      continue;
    }
    if (stop_) return;
  }
}

void SimulatedAdNetwork::Deliver(const Event& e, const std::vector<Subscriber>& subscribers, const AdInfo& info,
                                 const AdSdkConfiguration& config) {
  AdErrorInfo err{e.message, e.latencyMillis};
  auto label = [&e] { return fmt::format("SimulatedAdNetwork: a {} handler failed", AdFormatName(e.format)); };
  // Walks the copy taken before the delivery: a handler that ends another subscription does not
  // stop that one from getting this event.
  for (const Subscriber& s : subscribers) {
    Guarded(label, [&] {
      if (e.step == Step::Initialized) {
        if (s.initialized && s.onInit && *s.onInit) (*s.onInit)(config);
        return;
      }
      // An ad event reaches only subscribers of its exact format. A step the listener type has no
      // handler for, such as Expanded on a full-screen listener, is ignored.
      if (s.initialized || s.format != e.format) return;
      if (s.fullscreen) {
        const FullscreenAdListener& l = *s.fullscreen;
        switch (e.step) {
          case Step::Loaded: if (l.onLoaded) l.onLoaded(e.id, info); break;
          case Step::LoadFailed: if (l.onLoadFailed) l.onLoadFailed(e.id, err); break;
          case Step::Displayed: if (l.onDisplayed) l.onDisplayed(e.id, info); break;
          case Step::DisplayFailed: if (l.onDisplayFailed) l.onDisplayFailed(e.id, err, info); break;
          case Step::Clicked: if (l.onClicked) l.onClicked(e.id, info); break;
          case Step::Hidden: if (l.onHidden) l.onHidden(e.id, info); break;
          case Step::RevenuePaid: if (l.onRevenuePaid) l.onRevenuePaid(e.id, info); break;
          case Step::RewardReceived: if (l.onRewardReceived) l.onRewardReceived(e.id, AdReward{"reward", 1}, info); break;
          default: break;
        }
      } else if (s.view) {
        const AdViewListener& l = *s.view;
        switch (e.step) {
          case Step::Loaded: if (l.onLoaded) l.onLoaded(e.id, info); break;
          case Step::LoadFailed: if (l.onLoadFailed) l.onLoadFailed(e.id, err); break;
          case Step::Clicked: if (l.onClicked) l.onClicked(e.id, info); break;
          case Step::RevenuePaid: if (l.onRevenuePaid) l.onRevenuePaid(e.id, info); break;
          case Step::Expanded: if (l.onExpanded) l.onExpanded(e.id, info); break;
          case Step::Collapsed: if (l.onCollapsed) l.onCollapsed(e.id, info); break;
          default: break;
        }
      }
    });
  }
}

}  // namespace engine
