#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "foundation/data/MutilLanguage.h"

namespace engine::ui {
class Text;
class RectTransform;
}  // namespace engine::ui

class TextMutil;

// Helpers on text labels. Each gives the label a TextMutil (kept from filling itself
// when it starts) and swallows every error. SetText remembers the key and its format,
// so a language change refills the label; SetValue writes a literal and forgets any key.
struct UIExtensions {
  static void SetText(engine::ui::Text* label, const std::string& key, StateCapText cap = StateCapText::None,
                      FormatText fmt = FormatText::None, const std::vector<std::string>& formatObject = {});
  static void SetText(engine::ui::Text* label, const std::string& key, float sizeRate,
                      StateCapText cap = StateCapText::None, FormatText fmt = FormatText::None,
                      const std::vector<std::string>& formatObject = {});

  // A string value: 90 % of the remembered font size, then the text.
  static void SetValue(engine::ui::Text* label, const std::string& value);
  static void SetValue(engine::ui::Text* label, const char* value) { SetValue(label, std::string(value)); }
  // Any other value: its text form, at the size the label has.
  template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T>>>
  static void SetValue(engine::ui::Text* label, T value) {
    WriteValue(label, ValueText(value), false, 1);
  }
  static void SetValue(engine::ui::Text* label, const std::string& value, float sizeRate);
  template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T>>>
  static void SetValue(engine::ui::Text* label, T value, float sizeRate) {
    WriteValue(label, ValueText(value), true, sizeRate);
  }
  static void SetSize(engine::ui::Text* label, float sizeRate);

  static engine::ui::RectTransform* RectTransform(const engine::Component* component);
  static engine::ui::RectTransform* RectTransform(const engine::GameObject* go);
  [[nodiscard]] static engine::Connection AddEventTriggerListener(engine::ui::EventTrigger* trigger, engine::ui::EventTriggerType type,
                                      std::function<void(engine::ui::PointerEventData&)> callback);

  // The text form of a value (integers in decimal, floats in their shortest form).
  template <typename T>
  static std::string ValueText(T value) {
    if constexpr (std::is_same_v<T, bool>) return value ? "True" : "False";
    else return fmt::format("{}", value);
  }

 private:
  static TextMutil* Ensure(engine::ui::Text* label);
  static void WriteValue(engine::ui::Text* label, const std::string& value, bool resize, float rate);
};
