#pragma once
#include <string>
#include <unordered_map>
#include <vector>

enum class StateCapText { None = 0, FirstCap = 1, FirstCapOnly = 2, AllCap = 3, AllLow = 4 };
enum class FormatText { None = 0, F_String = 1, F_Int = 2, F_Float = 3, F_Array = 4 };
enum class TypeText { Text_UI = 0, Text_Mesh_pro_ui = 1, Text_Mesh_pro = 2, Text_UI_Label = 3 };

class TextMutil;

// The localized text table of the current language.
class MutilLanguage {
 public:
  static MutilLanguage* Instance();
  // Loads the table of MyFramework::languageCode.
  void initRes();
  void ChangeLang();

  // The format argument: one value ("{0}") or several ("{0}", "{1}", ...).
  static std::string getStringWithKey(const std::string& key, StateCapText stateCap = StateCapText::None,
                                      FormatText stateFormat = FormatText::None,
                                      const std::vector<std::string>& obFormat = {},
                                      const std::string& defaulttxt = "");

  std::unordered_map<std::string, std::string> dicStringCurr;
  std::string languageCode4mutil;
  std::vector<TextMutil*> listTxt;
};
