#include "sdk/config/RemoteConfigManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/prefs/player_prefs.h"
#include "sdk/analytics/TavrikLogger.h"
#include "sdk/config/Keys.h"
#include "sdk/config/MainThreadExecutor.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::optional<int64_t> ParseLong(const std::string& text) {
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseDouble(const std::string& text) {
  std::string t = Trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  double v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<bool> ParseBool(const std::string& text) {
  std::string t = Trim(text);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* s : {"1", "true", "t", "yes", "y", "on"})
    if (t == s) return true;
  for (const char* s : {"0", "false", "f", "no", "n", "off", ""})
    if (t == s) return false;
  return std::nullopt;
}

}  // namespace

void RemoteConfigManager::Awake() {
  MonoSingleton::Awake();
  if (!IsInstance()) return;
  isInitialized_.reset();
  onInitialized_.Clear();
  if (!defaultValues)
    defaultValues = std::make_shared<RemoteConfigDefaultSettings>(
        RemoteConfigDefaultSettings::Load("sdk/remote_config_defaults"));
  valDefaults.clear();
  for (const RemoteParam& row : defaultValues->remoteDefaults) {
    switch (row.type) {
      case RemoteParamType::String: valDefaults[row.key] = row.value; break;
      case RemoteParamType::Long:
        if (auto v = ParseLong(row.value)) valDefaults[row.key] = *v;
        break;
      case RemoteParamType::Double:
        if (auto v = ParseDouble(row.value)) valDefaults[row.key] = *v;
        break;
      case RemoteParamType::Boolean: {
        std::string t = Trim(row.value);
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (t == "true" || t == "false") valDefaults[row.key] = t == "true";
        break;
      }
    }
  }
}

void RemoteConfigManager::Initialize(std::function<void()> onInitialized) {
  TavrikLogger::Log("RemoteConfig: Initializing");
  if (onInitialized) initCallers_.push_back(onInitialized_.Connect(std::move(onInitialized)));
  MainThreadExecutor::Execute(*this, [] {
    isInitialized_ = true;
    onInitialized_.Raise();
  });
}

const RemoteConfigManager::Value* RemoteConfigManager::Declared(const std::string& key) {
  auto* self = Instance();
  if (!self) return nullptr;
  auto it = self->valDefaults.find(key);
  return it == self->valDefaults.end() ? nullptr : &it->second;
}

std::optional<std::string> RemoteConfigManager::Stored(const std::string& key) {
  std::string k = Keys::Prefs::ConvertKeyRemote(key);
  if (!engine::PlayerPrefs::HasKey(k)) return std::nullopt;
  return engine::PlayerPrefs::GetString(k);
}

int64_t RemoteConfigManager::GetLong(const std::string& key, std::optional<int64_t> defaultValue) {
  int64_t def = 0;
  if (defaultValue) def = *defaultValue;
  else if (auto* d = Declared(key); d && std::holds_alternative<int64_t>(*d)) def = std::get<int64_t>(*d);
  if (auto s = Stored(key)) return ParseLong(*s).value_or(def);
  return def;
}

double RemoteConfigManager::GetDouble(const std::string& key, std::optional<double> defaultValue) {
  double def = 0;
  if (defaultValue) def = *defaultValue;
  else if (auto* d = Declared(key); d && std::holds_alternative<double>(*d)) def = std::get<double>(*d);
  if (auto s = Stored(key)) return ParseDouble(*s).value_or(def);
  return def;
}

bool RemoteConfigManager::GetBoolean(const std::string& key, std::optional<bool> defaultValue) {
  bool def = false;
  if (defaultValue) def = *defaultValue;
  else if (auto* d = Declared(key); d && std::holds_alternative<bool>(*d)) def = std::get<bool>(*d);
  if (auto s = Stored(key)) return ParseBool(*s).value_or(def);
  return def;
}

std::string RemoteConfigManager::GetString(const std::string& key, const std::string& defaultValue) {
  std::string def = defaultValue;
  if (auto* d = Declared(key)) {
    if (auto* s = std::get_if<std::string>(d)) def = *s;
    else if (auto* l = std::get_if<int64_t>(d)) def = std::to_string(*l);
    else if (auto* b = std::get_if<bool>(d)) def = *b ? "True" : "False";
    else {
      char buf[64];
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(*d));
      def = ec == std::errc() ? std::string(buf, p) : std::string();
    }
  }
  if (auto s = Stored(key)) return *s;
  return def;
}
