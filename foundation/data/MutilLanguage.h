#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

enum class StateCapText { None = 0, FirstCap = 1, FirstCapOnly = 2, AllCap = 3, AllLow = 4 };
enum class FormatText { None = 0, F_String = 1, F_Int = 2, F_Float = 3, F_Array = 4 };
enum class TypeText { Text_UI = 0, Text_Mesh_pro_ui = 1, Text_Mesh_pro = 2, Text_UI_Label = 3 };

class TextMutil;

// The localized text table of the current language ("Langs/" + code, a JSON object
// from key to text). A key the table lacks gives the caller's default and is logged
// once.
class MutilLanguage {
 public:
  static constexpr const char* kFallbackFile = "Langs/us";

  static MutilLanguage* Instance();
  static bool Exists();
  // Loads the table of MyFramework::languageCode.
  void initRes();
  // Refills every registered label, in registration order.
  void ChangeLang();

  // The text of `key` (`defaulttxt` when the table lacks it), filled
  // with the format arguments ("{0}", "{1}"...) for F_String, F_Int and F_Float, then
  // put in the letter case asked for.
  static std::string getStringWithKey(const std::string& key, StateCapText stateCap = StateCapText::None,
                                      FormatText stateFormat = FormatText::None,
                                      const std::vector<std::string>& obFormat = {},
                                      const std::string& defaulttxt = "");
  static void setTextWithoutTextMulti(engine::ui::Text* label, const std::string& va);

  // "{n}" (with an optional ",width" or ":format" part) becomes argument n; "{{" and
  // "}}" are braces. A placeholder without its argument, or a stray brace, stays as
  // written.
  static std::string Format(const std::string& text, const std::vector<std::string>& args);
  // Letter case on Unicode text (Latin, Vietnamese, Turkish, Cyrillic, Greek); scripts
  // without case are left alone.
  static std::string ChangeCase(const std::string& text, StateCapText cap);

  // The key whose text in the English table is `text` (the smallest such key), else
  // `text` itself when it is a key, else null: how a label built with its English text
  // (or its key) finds the key it is looked up by.
  const std::string* KeyOfEnglishText(const std::string& text);

  void Register(TextMutil* label);
  void Unregister(TextMutil* label);

  std::unordered_map<std::string, std::string> dicStringCurr;
  std::string languageCode4mutil;
  std::vector<engine::Ref<TextMutil>> listTxt;

 private:
  bool LoadTable(const std::string& file, std::unordered_map<std::string, std::string>& into);
  void LogMissing(const std::string& key);

  std::unordered_set<std::string> missingLogged_;
  // English text -> key, read from the fallback table on first use.
  std::unordered_map<std::string, std::string> english_, keyOfEnglish_;
  bool englishRead_ = false;
  std::string loggedLanguage_;
};
