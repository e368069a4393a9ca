/*
 * Keeps the state and values of pointer-driven controls. Pointer handlers and setters change the
 * hovered, pressed and interactable flags and then call RefreshTint, which works out the state
 * afresh and colours the target graphic. The text field and the dropdown bring a new value into
 * range before storing it, update what is displayed and only then raise the change event, so
 * listeners see a finished control.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/utf8.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {
// Channels are capped at 1 after scaling, alpha included: 0.78 with a multiplier of 2 gives 1, not
// 1.56.
Color Scale(Color c, float m) { return {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m),
                                         std::min(1.0f, c.a * m)}; }

// Cut to at most `limit` code points.
std::string Limit(const std::string& s, int limit) {
  if (limit <= 0) return s;
  // The limit counts code points while substr takes bytes, so it is turned into a byte offset
  // first; cutting at the raw number could split a multi-byte character.
  return s.substr(0, utf8::OffsetOf(s, limit));
}
}  // namespace

void Selectable::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  // Drops a press in progress, so turning the control on again does not bring it back as Pressed.
  if (!on) pressed_ = false;
  RefreshTint();
}

bool Selectable::IsInteractable() const { return interactable_ && GroupsInteractable(gameObject()); }

// The order of the tests is the precedence: a disabled control reports Disabled even while
// hovered, and a press hides the hover.
SelectionState Selectable::state() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::RefreshTint() {
  if (transition != Transition::ColorTint || !targetGraphic) return;
  const Color* c = &colors.normalColor;
  switch (state()) {
    case SelectionState::Normal: c = &colors.normalColor; break;
    case SelectionState::Highlighted: c = &colors.highlightedColor; break;
    case SelectionState::Pressed: c = &colors.pressedColor; break;
    case SelectionState::Disabled: c = &colors.disabledColor; break;
  }
  targetGraphic->setTint(Scale(*c, colors.colorMultiplier));
}

void Selectable::OnDisable() {
  // Cleared because the matching exit or release may not arrive while disabled; OnEnable then
  // tints from a clean start.
  hovered_ = pressed_ = false;
  RefreshTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  RefreshTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  RefreshTint();
}
void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
  RefreshTint();
}
void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  RefreshTint();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---------------------------------------------------------------- InputField

void InputField::Show() {
  if (textComponent) textComponent->setText(text_);
  if (placeholder) placeholder->setEnabled(text_.empty());
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = Limit(t, characterLimit);
  Show();
}

void InputField::setText(const std::string& t) {
  std::string next = Limit(t, characterLimit);
  // Compared after the cut: with a limit of 3, typing "d" after "abc" gives "abc" again, so no
  // event is raised.
  if (next == text_) return;
  text_ = std::move(next);
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
  if (!IsInteractable()) return;
  setText(text_ + typed);
}

void InputField::Submit() {
  focused_ = false;
  // Clears the selection only if this field holds it, so ending the edit does not deselect another
  // object. Listeners run last and already see the field unfocused.
  if (EventSystem::currentSelectedGameObject() == gameObject()) EventSystem::SetSelectedGameObject(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  focused_ = true;
  EventSystem::SetSelectedGameObject(gameObject());
}

// ---------------------------------------------------------------- Dropdown

void Dropdown::SetValueWithoutNotify(int v) {
  int n = static_cast<int>(options.size());
  // With 3 options, 7 becomes 2 and -1 becomes 0. The empty list is handled apart, since
  // std::clamp needs its upper bound not below the lower.
  value_ = n == 0 ? 0 : std::clamp(v, 0, n - 1);
  RefreshShownValue();
}

void Dropdown::setValue(int v) {
  int before = value_;
  SetValueWithoutNotify(v);
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, ""});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  // The options are public and can shrink without value_ following, so the index is checked here
  // and a stale one shows an empty caption.
  captionText->setText(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_].text : "");
}

}  // namespace engine::ui
