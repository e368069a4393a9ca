#pragma once
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"

// The language picker: a list of the 13 languages in index order; confirming saves the
// choice, reloads the table and refills every label.
class LanguagePopup : public BasePopup {
 public:
  engine::ui::Dropdown* dropdown = nullptr;
  engine::ui::Button* confirmBtn = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  int indexLang = 0;

  // The languages as the list shows them, in index order.
  static const std::vector<std::string>& LanguageNames();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void ConfirmLang();
  void ClosePopup();

 private:
  engine::Connections links_;  // while enabled
};
