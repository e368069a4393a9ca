#include "sdk/config/SdkSettings.h"

#include <nlohmann/json.hpp>
#include <algorithm>

#include "engine/resources/resources.h"
#include "sdk/analytics/TavrikLogger.h"

namespace {

using nlohmann::json;

// Reads one field into `out` when it is present and of the right kind.
class FieldReader {
 public:
  FieldReader(const json& j, std::string where) : j_(j), where_(std::move(where)) {}
  // Turns false at the first bad field and stays so; absent fields do not affect it.
  bool ok = true;

  void Bool(const char* f, bool& out) {
    // Both branches of the conditional need one type. Bad returns void, so the assignment is cast
    // to void as well.
    if (auto* v = Find(f)) v->is_boolean() ? void(out = v->get<bool>()) : Bad(f, "true or false");
  }
  void Int(const char* f, int& out) {
    // A number written with a decimal point, such as 3.0, is not an integer to the JSON library
    // and is refused here, while Float accepts both forms.
    if (auto* v = Find(f)) v->is_number_integer() ? void(out = v->get<int>()) : Bad(f, "a whole number");
  }
  void Float(const char* f, float& out) {
    if (auto* v = Find(f)) v->is_number() ? void(out = v->get<float>()) : Bad(f, "a number");
  }
  void Text(const char* f, std::string& out) {
    if (auto* v = Find(f)) v->is_string() ? void(out = v->get<std::string>()) : Bad(f, "a text");
  }
  void Texts(const char* f, std::vector<std::string>& out) {
    auto* v = Find(f);
    if (!v) return;
    if (!v->is_array()) return Bad(f, "a list of texts");
    // Collected apart and moved over at the end, so one wrong element leaves the default list
    // whole instead of half replaced. An empty array does replace it.
    std::vector<std::string> r;
    for (const auto& e : *v) {
      if (!e.is_string()) return Bad(f, "a list of texts");
      r.push_back(e.get<std::string>());
    }
    out = std::move(r);
  }
  // An enum as its value name or its number.
  template <typename E>
  void Enum(const char* f, E& out) {
    auto* v = Find(f);
    if (!v) return;
    // An unknown name and a number out of range both fall through to the shared error at the end.
    // The range is tested before the cast: with three values, 0 to 2 pass and 3 is refused.
    if (v->is_string()) {
      if (auto e = ParseEnum<E>(v->get<std::string>())) {
        out = *e;
        return;
      }
    } else if (v->is_number_integer()) {
      int i = v->get<int>();
      if (i >= 0 && i < EnumCount<E>()) {
        out = static_cast<E>(i);
        return;
      }
    }
    Bad(f, "one of the names of its enumeration");
  }

  // A field present with a JSON null is found, so it is reported as the wrong kind rather than
  // treated as absent. The pointer refers into the document and lives no longer than it.
  const json* Find(const char* f) const { return j_.contains(f) ? &j_.at(f) : nullptr; }
  void Bad(const char* f, const char* expected) {
    ok = false;
    TavrikLogger::LogError(where_ + ": field '" + f + "' should be " + expected + "; the default is kept");
  }

 private:
  // Held by reference, so the JSON object must outlive the reader.
  const json& j_;
  std::string where_;
};

}  // namespace

// The unit is returned in either case, and ok tells whether the row could be read without
// complaint. For a row that is not an object, the unit holds plain defaults.
AdUnitConfig AdUnitConfigFromJson(const json& j, const std::string& where, bool& ok) {
  AdUnitConfig c;
  if (!j.is_object()) {
    TavrikLogger::LogError(where + ": an ad unit should be an object; it is skipped");
    ok = false;
    return c;
  }
  FieldReader r(j, where);
  r.Text("Name", c.Name);
  r.Text("AdUnitIdAndroid", c.AdUnitIdAndroid);
  r.Text("AdUnitIdiOS", c.AdUnitIdiOS);
  r.Enum("Type", c.Type);
  r.Enum("Size", c.Size);
  r.Bool("IsPreload", c.IsPreload);
  r.Bool("IsReloadAfterShow", c.IsReloadAfterShow);
  r.Bool("IsReloadIfFail", c.IsReloadIfFail);
  // The reader fills an int, so the value passes through a local that starts from the member's
  // default. An absent or wrong field then puts that same default back.
  int maxRetry = c.MaxRetryAttempts;
  r.Int("MaxRetryAttempts", maxRetry);
  c.MaxRetryAttempts = maxRetry;
  r.Enum("Position", c.Position);
  r.Float("X", c.X);
  r.Float("Y", c.Y);
  r.Bool("IsCollapsible", c.IsCollapsible);
  int refresh = c.TimeRefresh;
  r.Int("TimeRefresh", refresh);
  c.TimeRefresh = refresh;
  r.Bool("IsSupportNotch", c.IsSupportNotch);
  ok = r.ok;
  return c;
}

SdkSettings SdkSettings::FromJson(const json& j, const std::string& file) {
  SdkSettings s;
  if (!j.is_object()) {
    TavrikLogger::LogError(file + ": the SDK settings should be an object; the defaults are used");
    return s;
  }
  FieldReader r(j, file);
  r.Bool("SDK_AUTO_INIT", s.SDK_AUTO_INIT);
  r.Bool("SDK_AUTO_ATT", s.SDK_AUTO_ATT);
  r.Bool("SDK_AUTO_UMP", s.SDK_AUTO_UMP);
  r.Bool("SDK_AUTO_NOTIFICATION", s.SDK_AUTO_NOTIFICATION);
  r.Int("SESSION_TIME_OUT", s.SESSION_TIME_OUT);
  r.Bool("ANALYTICS_LOW_MODE_ACTIVE", s.ANALYTICS_LOW_MODE_ACTIVE);
  r.Bool("ANALYTICS_DEBUG_LOG_ENABLE", s.ANALYTICS_DEBUG_LOG_ENABLE);
  r.Text("APPSFLYER_DEV_KEY", s.APPSFLYER_DEV_KEY);
  r.Text("APPSFLYER_APP_ID", s.APPSFLYER_APP_ID);
  r.Bool("APPSFLYER_GET_CONVERSATION_DATA", s.APPSFLYER_GET_CONVERSATION_DATA);
  r.Bool("APPSFLYER_DEBUG_LOG_ENABLE", s.APPSFLYER_DEBUG_LOG_ENABLE);
  r.Bool("UMP_DEBUG_GEO_ENABLE", s.UMP_DEBUG_GEO_ENABLE);
  r.Texts("UMP_TEST_DEVICES", s.UMP_TEST_DEVICES);
  r.Enum("BANNER_NETWORK", s.BANNER_NETWORK);
  r.Enum("INTERS_NETWORK", s.INTERS_NETWORK);
  r.Enum("REWARD_NETWORK", s.REWARD_NETWORK);
  r.Enum("OPENAD_NETWORK", s.OPENAD_NETWORK);
  r.Enum("NATIVE_NETWORK", s.NATIVE_NETWORK);
  r.Bool("AD_AUTO_PRELOAD_ENABLE", s.AD_AUTO_PRELOAD_ENABLE);
  r.Text("SPLASH_LOADING_LITE_PREFAB", s.SPLASH_LOADING_LITE_PREFAB);
  r.Text("SPLASH_INTERS_NAME", s.SPLASH_INTERS_NAME);
  r.Text("SPLASH_OPENAD_NAME", s.SPLASH_OPENAD_NAME);
  r.Text("SPLASH_MREC_NAME", s.SPLASH_MREC_NAME);
  r.Float("SPLASH_AD_LOAD_TIMEOUT", s.SPLASH_AD_LOAD_TIMEOUT);
  r.Bool("BANNER_COVER_ENABLE", s.BANNER_COVER_ENABLE);
  r.Int("BANNER_COVER_CANVAS_ORDER", s.BANNER_COVER_CANVAS_ORDER);
  if (auto* c = r.Find("BANNER_COVER_COLOR")) {
    // The size and the elements are tested before the reads below, because get<float>() throws on
    // a text, for example. Three numbers, or four with a text among them, keep the default colour.
    if (c->is_array() && c->size() == 4 && std::all_of(c->begin(), c->end(), [](const json& v) { return v.is_number(); })) {
      s.BANNER_COVER_COLOR = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(), (*c)[3].get<float>()};
    } else {
      r.Bad("BANNER_COVER_COLOR", "a list of four numbers (r, g, b, a)");
    }
  }
  r.Enum("INTERS_SHOW_EDITOR_STATUS", s.INTERS_SHOW_EDITOR_STATUS);
  r.Enum("REWARD_SHOW_EDITOR_STATUS", s.REWARD_SHOW_EDITOR_STATUS);
  r.Bool("AD_TRACKING_DEFAULT", s.AD_TRACKING_DEFAULT);
  r.Bool("AD_DEBUG_LOG_ENABLE", s.AD_DEBUG_LOG_ENABLE);
  // Pairing each field name with a pointer to its list lets both lists share one loop. The
  // pointers refer to the local settings, which are returned after it.
  for (auto [field, list] : {std::pair{"ADMOB_AD_UNIT", &s.ADMOB_AD_UNIT}, std::pair{"APPLOVIN_AD_UNIT", &s.APPLOVIN_AD_UNIT}}) {
    auto* v = r.Find(field);
    if (!v) continue;
    if (!v->is_array()) {
      r.Bad(field, "a list of ad units");
      continue;
    }
    for (size_t i = 0; i < v->size(); ++i) {
      bool ok = true;
      std::string where = file + ": " + field + "[" + std::to_string(i) + "]";
      AdUnitConfig unit = AdUnitConfigFromJson((*v)[i], where, ok);
      // A unit with wrong fields is still added, with defaults in their place; a row that is not
      // an object is left out. Three rows with a text at [1] give two units, so list positions may
      // differ from the indexes in the log.
      if ((*v)[i].is_object()) list->push_back(std::move(unit));
    }
  }
  r.Bool("IS_NOAD_REMOVE_OPENAD", s.IS_NOAD_REMOVE_OPENAD);
  r.Bool("IS_NOAD_REMOVE_BANNER", s.IS_NOAD_REMOVE_BANNER);
  r.Bool("IS_NOAD_REMOVE_INTERS", s.IS_NOAD_REMOVE_INTERS);
  r.Bool("IS_NOAD_REMOVE_NATIVE", s.IS_NOAD_REMOVE_NATIVE);
  r.Bool("IS_NOAD_REMOVE_REWARD", s.IS_NOAD_REMOVE_REWARD);
  r.Bool("FB_DEBUG_LOG_ENABLE", s.FB_DEBUG_LOG_ENABLE);
  return s;
}

SdkSettings SdkSettings::Load(const std::string& resourceName) {
  auto j = engine::Resources::LoadJson(resourceName);
  if (!j) {
    TavrikLogger::LogError("SdkSettings:Load: '" + resourceName + "' is missing or not valid JSON; the defaults are used");
    return {};
  }
  // The resource name is passed on as the label that heads the error messages of FromJson.
  return FromJson(*j, resourceName);
}
