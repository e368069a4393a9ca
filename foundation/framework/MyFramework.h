#pragma once
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

// Start-up of the localization: picks the language (the device region on the very
// first start, the saved choice afterwards), loads its table, and notes whether this
// start is the first of a new calendar day.
class MyFramework : public engine::Component {
 public:
  static inline bool isNewDay = false;
  static inline std::string languageCode = "us";

  void Awake() override;

  static std::string GetCountryCodeFromId(int id);
  static int GetIdFromCountryCode(const std::string& code);
  // The device region as two lower-case letters; "us" when it is unknown or not two
  // ASCII letters (it becomes part of a resource path).
  static std::string GetCountryCode();
  static void SetLang(const std::string& code);
  static engine::Color HexToColor(const std::string& hex);

  // The platform's region (for example "VN"), empty when unknown. Desktop: from the
  // locale environment. Tests and the device layer replace it.
  static inline std::function<std::string()> regionSource;
  // Whether this is the app's first open (the SDK's first-open flag).
  static bool IsAppFirstOpen();
};
