// The simulated ad network's script: how each ad unit answers, read from JSON.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/simulated_ad_network.h"

namespace engine {

namespace {

using nlohmann::json;

// A missing field gives the fallback; a present one of the wrong type, null included, throws. JSON
// has no literal for NaN, so the text "NaN" stands for it, and a caller that uses the result
// unchecked must be ready for one.
double Number(const json& j, const char* field, double fallback) {
  if (!j.contains(field)) return fallback;
  const json& v = j.at(field);
  if (v.is_number()) return v.get<double>();
  if (v.is_string() && v.get<std::string>() == "NaN") return std::numeric_limits<double>::quiet_NaN();
  throw std::runtime_error(std::string(field) + ": expected a number");
}

double NonNegative(const json& j, const char* field, double fallback) {
  double v = Number(j, field, fallback);
  // The test is negated because comparisons with NaN are false: v < 0 would let a NaN through,
  // while !(v >= 0) rejects it together with -1. The fallback passes the same test.
  if (!(v >= 0)) throw std::runtime_error(std::string(field) + ": expected a number of 0 or more");
  return v;
}

bool Flag(const json& j, const char* field, bool fallback) {
  if (!j.contains(field)) return fallback;
  // Strict on type: 0, 1 and the text "true" throw instead of counting as a flag.
  if (!j.at(field).is_boolean()) throw std::runtime_error(std::string(field) + ": expected true or false");
  return j.at(field).get<bool>();
}

std::string Text(const json& j, const char* field, const std::string& fallback) {
  if (!j.contains(field)) return fallback;
  if (!j.at(field).is_string()) throw std::runtime_error(std::string(field) + ": expected a text");
  return j.at(field).get<std::string>();
}

// Names match exactly, so "Banner" throws. The format used when a stray names none is chosen by
// the caller, not here.
AdFormat ParseFormat(const std::string& s) {
  if (s == "app_open") return AdFormat::AppOpen;
  if (s == "interstitial") return AdFormat::Interstitial;
  if (s == "rewarded") return AdFormat::Rewarded;
  if (s == "banner") return AdFormat::Banner;
  if (s == "mrec") return AdFormat::MRec;
  throw std::runtime_error("format: unknown format '" + s + "'");
}

// Looks the name up row by row in a table built once. A new notification kind needs a row here
// before a script can name it.
SimulatedNotification ParseNotification(const std::string& s) {
  static const std::pair<const char*, SimulatedNotification> kNames[] = {
      {"loaded", SimulatedNotification::Loaded},          {"load_failed", SimulatedNotification::LoadFailed},
      {"displayed", SimulatedNotification::Displayed},    {"display_failed", SimulatedNotification::DisplayFailed},
      {"clicked", SimulatedNotification::Clicked},        {"hidden", SimulatedNotification::Hidden},
      {"revenue_paid", SimulatedNotification::RevenuePaid}, {"reward_received", SimulatedNotification::RewardReceived},
      {"expanded", SimulatedNotification::Expanded},      {"collapsed", SimulatedNotification::Collapsed}};
  for (const auto& [name, kind] : kNames)
    if (s == name) return kind;
  throw std::runtime_error("event: unknown event '" + s + "'");
}

// The parameter u arrives holding the fallbacks; each field present in j overwrites its own and
// the merged copy is returned, so the caller's defaults stay unchanged. If the defaults set
// display_delay to 2 and a unit sets only close_after, that unit keeps 2. Errors thrown for a
// field begin with its name, so FromJson can put the path in front.
SimulatedAdUnitScript ParseUnit(const json& j, SimulatedAdUnitScript u) {
  if (!j.is_object()) throw std::runtime_error("expected an object");
  // An out-of-range rate is pulled in, not rejected: 1.5 becomes 1 and -0.2 becomes 0.
  u.fillRate = std::clamp(Number(j, "fill_rate", u.fillRate), 0.0, 1.0);
  u.loadLatency = NonNegative(j, "load_latency", u.loadLatency);
  if (j.contains("load_results")) {
    if (!j["load_results"].is_array()) throw std::runtime_error("load_results: expected a list of true or false");
    // A list given here replaces the inherited one whole. Without the clear, defaults of [true]
    // and a unit's [false] would add up to [true, false]. An empty list drops the inherited
    // results.
    u.loadResults.clear();
    for (const auto& v : j["load_results"]) {
      if (!v.is_boolean()) throw std::runtime_error("load_results: expected a list of true or false");
      u.loadResults.push_back(v.get<bool>());
    }
  }
  u.loadNeverAnswers = Flag(j, "load_never_answers", u.loadNeverAnswers);
  if (j.contains("load_failure_messages")) {
    if (!j["load_failure_messages"].is_array()) throw std::runtime_error("load_failure_messages: expected texts");
    u.loadFailureMessages.clear();
    for (const auto& v : j["load_failure_messages"]) {
      if (!v.is_string()) throw std::runtime_error("load_failure_messages: expected texts");
      u.loadFailureMessages.push_back(v.get<std::string>());
    }
  }
  u.networkName = Text(j, "network_name", u.networkName);
  u.displayDelay = NonNegative(j, "display_delay", u.displayDelay);
  u.displayFails = Flag(j, "display_fails", u.displayFails);
  u.displayFailureMessage = Text(j, "display_failure_message", u.displayFailureMessage);
  u.showSilent = Flag(j, "show_silent", u.showSilent);
  u.closeAfter = NonNegative(j, "close_after", u.closeAfter);
  u.reportsHidden = Flag(j, "reports_hidden", u.reportsHidden);
  if (j.contains("reward_after_close")) {
    // Null and a missing field differ: null removes an inherited reward_after_close, while a
    // missing field keeps it.
    if (j["reward_after_close"].is_null()) u.rewardAfterClose.reset();
    else u.rewardAfterClose = Number(j, "reward_after_close", 0);
  }
  // The cast drops the fraction, so 2.9 gives 2.
  if (j.contains("reward_repeats")) u.rewardRepeats = static_cast<int>(NonNegative(j, "reward_repeats", 0));
  // Read with Number, so a negative or NaN value is accepted here, unlike for the delays above.
  u.clickAfter = Number(j, "click_after", u.clickAfter);
  u.reportsRevenue = Flag(j, "reports_revenue", u.reportsRevenue);
  u.revenue = Number(j, "revenue", u.revenue);
  u.revenuePrecision = Text(j, "revenue_precision", u.revenuePrecision);
  u.refreshInterval = NonNegative(j, "refresh_interval", u.refreshInterval);
  return u;
}

}  // namespace

// The reference points into this script and must not outlive it. A listed unit already holds its
// merged defaults, so nothing is combined at lookup.
const SimulatedAdUnitScript& SimulatedAdNetworkScript::ForUnit(const std::string& adUnitId) const {
  auto it = units.find(adUnitId);
  return it == units.end() ? defaults : it->second;
}

// Starts from a default-constructed script, so missing fields keep their defaults; unknown fields
// are ignored. The first bad field throws, and no half-read script gets out.
SimulatedAdNetworkScript SimulatedAdNetworkScript::FromJson(const json& j) {
  if (!j.is_object()) throw std::runtime_error("the script must be a JSON object");
  SimulatedAdNetworkScript s;
  s.initDelay = NonNegative(j, "init_delay", s.initDelay);
  s.initNever = Flag(j, "init_never", s.initNever);
  s.countryCode = Text(j, "country_code", s.countryCode);
  s.screenDensity = static_cast<float>(Number(j, "screen_density", s.screenDensity));
  // The seed passes through a double, which holds whole numbers exactly up to 2^53; a fraction is
  // dropped.
  s.seed = static_cast<uint64_t>(NonNegative(j, "seed", static_cast<double>(s.seed)));
  // The defaults must be read before the units, because each unit starts as a copy of s.defaults.
  // Their order in the JSON text makes no difference.
  if (j.contains("defaults")) {
    try {
      s.defaults = ParseUnit(j["defaults"], s.defaults);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("defaults.") + e.what());
    }
  }
  if (j.contains("units")) {
    if (!j["units"].is_object()) throw std::runtime_error("units: expected an object keyed by unit id");
    for (const auto& [id, unit] : j["units"].items()) {
      try {
        s.units[id] = ParseUnit(unit, s.defaults);
      } catch (const std::exception& e) {
        // The path goes in front of the inner message: a bad fill_rate in unit "a" reads
        // "units.a.fill_rate: expected a number".
        throw std::runtime_error("units." + id + "." + e.what());
      }
    }
  }
  if (j.contains("strays")) {
    if (!j["strays"].is_array()) throw std::runtime_error("strays: expected a list");
    for (const auto& e : j["strays"]) {
      if (!e.is_object()) throw std::runtime_error("strays: expected objects");
      SimulatedStray st;
      // Each field of a stray is optional: an empty object gives a loaded notification for an
      // interstitial at time 0.
      st.format = ParseFormat(Text(e, "format", "interstitial"));
      st.adUnitId = Text(e, "id", "");
      st.kind = ParseNotification(Text(e, "event", "loaded"));
      st.at = NonNegative(e, "at", 0);
      s.strays.push_back(std::move(st));
    }
  }
  return s;
}

// An unreadable file, broken JSON or a bad field is logged and gives the whole default script;
// fields read before the bad one are not kept.
SimulatedAdNetworkScript SimulatedAdNetworkScript::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("SimulatedAdNetwork: script file '{}' cannot be read; using the default script", path);
    return {};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches.
  auto j = json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) {
    Log::Error("SimulatedAdNetwork: script file '{}' is not valid JSON; using the default script", path);
    return {};
  }
  try {
    return FromJson(j);
  } catch (const std::exception& e) {
    Log::Error("SimulatedAdNetwork: script file '{}': {}; using the default script", path, e.what());
    return {};
  }
}

}  // namespace engine
