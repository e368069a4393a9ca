// Placeholder until the localization module lands: the English table only.
#include "foundation/data/MutilLanguage.h"

#include "engine/resources/resources.h"

MutilLanguage* MutilLanguage::Instance() {
  static MutilLanguage* instance = new MutilLanguage();
  return instance;
}

void MutilLanguage::initRes() {
  dicStringCurr.clear();
  if (auto j = engine::Resources::LoadJson("Langs/us"); j && j->is_object())
    for (auto& [k, v] : j->items())
      if (v.is_string()) dicStringCurr[k] = v.get<std::string>();
}

void MutilLanguage::ChangeLang() {}

std::string MutilLanguage::getStringWithKey(const std::string& key, StateCapText, FormatText stateFormat,
                                            const std::vector<std::string>& obFormat,
                                            const std::string& defaulttxt) {
  auto* inst = Instance();
  auto it = inst->dicStringCurr.find(key);
  if (it == inst->dicStringCurr.end()) return defaulttxt;
  std::string text = it->second;
  if (stateFormat == FormatText::F_String || stateFormat == FormatText::F_Int || stateFormat == FormatText::F_Float) {
    for (size_t i = 0; i < obFormat.size(); ++i) {
      std::string tag = "{" + std::to_string(i) + "}";
      for (size_t p = text.find(tag); p != std::string::npos; p = text.find(tag, p + obFormat[i].size()))
        text.replace(p, tag.size(), obFormat[i]);
    }
  }
  return text;
}
