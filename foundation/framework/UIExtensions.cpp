/*
 * Writes localized texts, literal values and font sizes into labels and keeps the TextMutil on
 * each label in step with what was written. The writers go through Ensure, which finds or adds
 * that component, and run inside Swallow, which gives errors to an empty handler. Whether the
 * stored key is filled or empty decides if a later language change rewrites the label.
 */
#include "foundation/framework/UIExtensions.h"

#include <exception>

#include "engine/ui/graphic.h"
#include "engine/core/guarded.h"
#include "engine/ui/rect_transform.h"
#include "foundation/framework/TextMutil.h"

namespace {
// A label that cannot be written is left as it is, quietly, as the text helpers promise.
template <typename F>
void Swallow(F&& f) {
  engine::Guarded("UIExtensions", std::forward<F>(f), [](const std::string&) {});
}
}  // namespace

// The label must not be null; the callers check that. Initialized turns off both automatic fills,
// so a component added here does not overwrite the text at its Start, and it remembers the font
// size that Resize multiplies.
TextMutil* UIExtensions::Ensure(engine::ui::Text* label) {
  auto* m = label->GetComponent<TextMutil>();
  if (!m) m = label->gameObject()->AddComponent<TextMutil>();
  m->Initialized(false, false);
  return m;
}

void UIExtensions::SetText(engine::ui::Text* label, const std::string& key, StateCapText cap, FormatText fmt,
                           const std::vector<std::string>& formatObject) {
  if (!label || key.empty()) return;
  Swallow([&] {
    TextMutil* m = Ensure(label);
    // The key and format are stored as well as used, so a later setText on the component builds
    // the same text in the new language.
    m->key = key;
    m->stateCap = cap;
    m->stateFormat = fmt;
    m->formatArgs = formatObject;
    m->objectFormat = formatObject.empty() ? "" : formatObject.front();
    label->setText(MutilLanguage::getStringWithKey(key, cap, fmt, formatObject, ""));
  });
}

void UIExtensions::SetText(engine::ui::Text* label, const std::string& key, float sizeRate, StateCapText cap,
                           FormatText fmt, const std::vector<std::string>& formatObject) {
  if (!label || key.empty()) return;
  Swallow([&] {
    // Resizing comes first and works from the remembered size, so repeated calls do not add up: 40
    // at rate 0.5 is 20 each time. The inner SetText has its own guard, so the new size stays even
    // if writing the text fails.
    Ensure(label)->Resize(sizeRate);
    SetText(label, key, cap, fmt, formatObject);
  });
}

void UIExtensions::WriteValue(engine::ui::Text* label, const std::string& value, bool resize, float rate) {
  if (!label) return;
  Swallow([&] {
    TextMutil* m = Ensure(label);
    // Without resize the rate is ignored and the label keeps its present size.
    if (resize) m->Resize(rate);
    m->key.clear();  // a literal: a language change must not overwrite it
    label->setText(value);
  });
}

void UIExtensions::SetValue(engine::ui::Text* label, const std::string& value) { WriteValue(label, value, true, 0.9f); }

void UIExtensions::SetValue(engine::ui::Text* label, const std::string& value, float sizeRate) {
  WriteValue(label, value, true, sizeRate);
}

void UIExtensions::SetSize(engine::ui::Text* label, float sizeRate) {
  if (!label) return;
  Swallow([&] { Ensure(label)->Resize(sizeRate); });
}

engine::ui::RectTransform* UIExtensions::RectTransform(const engine::Component* component) {
  return component ? component->GetComponent<engine::ui::RectTransform>() : nullptr;
}

engine::ui::RectTransform* UIExtensions::RectTransform(const engine::GameObject* go) {
  return go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
}

engine::Connection UIExtensions::AddEventTriggerListener(engine::ui::EventTrigger* trigger,
                                                         engine::ui::EventTriggerType type,
                                                         std::function<void(engine::ui::PointerEventData&)> callback) {
  // A missing trigger or an empty callback gives an empty connection, and nothing is added to the
  // trigger.
  if (!trigger || !callback) return {};
  return trigger->EntryFor(type).callback.AddListener(std::move(callback));
}
