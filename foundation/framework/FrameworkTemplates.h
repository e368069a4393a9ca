#pragma once

// Registers the code-built templates of the framework: "Prefabs/ScreenManager",
// "Popup/PopupManager" (canvas, root, shared backdrop) and the language picker
// "Popups/LanguagePopup". Safe to call again (after a reset of the registry too).
void RegisterFrameworkTemplates();

// Resource folders the managers look in for a type's template ("Screens/MainScreen").
inline constexpr const char* kScreenTemplateFolder = "Screens";
inline constexpr const char* kPopupTemplateFolder = "Popups";
