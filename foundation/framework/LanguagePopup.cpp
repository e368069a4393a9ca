/*
 * Lets the player pick a language and applies it on confirmation. The popup starts from the saved
 * index, the dropdown's listener changes only the copy in indexLang, and confirming stores that
 * index and switches the language code before the texts are reloaded. Closing stores nothing.
 */
#include "foundation/framework/LanguagePopup.h"

#include "foundation/data/AudioManager.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/MyFramework.h"

const std::vector<std::string>& LanguagePopup::LanguageNames() {
  // The order must match the code table behind GetCountryCodeFromId, because only the index links
  // the two: index 4 is 日本語 here and "jp" there.
  static const std::vector<std::string> names = {
      "English", "Español", "Français", "Русский", "日本語", "한국어", "Português",
      "Türkçe",  "中文",    "ไทย",      "Bahasa Melayu", "Bahasa Indonesia", "Tiếng Việt"};
  return names;
}

void LanguagePopup::Awake() {
  BasePopup::Awake();
  indexLang = PlayerPrefsUtil::LanguageChosen();
  if (dropdown) dropdown->SetValueWithoutNotify(indexLang);
}

void LanguagePopup::OnEnable() {
  if (dropdown) links_ += dropdown->onValueChanged.AddListener([this](int v) { indexLang = v; });
  if (confirmBtn) links_ += confirmBtn->onClick.AddListener([this] { ConfirmLang(); });
  if (closeBtn) links_ += closeBtn->onClick.AddListener([this] { ClosePopup(); });
}

// Drops the links made in OnEnable, so enabling again does not stack up second listeners.
void LanguagePopup::OnDisable() { links_.Clear(); }

void LanguagePopup::ConfirmLang() {
  std::string code = MyFramework::GetCountryCodeFromId(indexLang);
  PlayerPrefsUtil::SetLanguageChosen(indexLang);
  MyFramework::SetLang(code);
  MutilLanguage::Instance()->initRes();
  MutilLanguage::Instance()->ChangeLang();
  Hide(nullptr, false);
}

void LanguagePopup::ClosePopup() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("ClickSound", 1);
  Hide(nullptr, false);
}
