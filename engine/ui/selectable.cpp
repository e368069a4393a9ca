/*
 * Keeps the state of the interactive controls and passes it on to what they show. Pointer events
 * and changes of interactability set flags, and each then recomputes the tint of the target
 * graphic from those flags. The input field and the dropdown follow one order for a change: limit
 * or clamp the value, store it, refresh the shown text, then notify if it really changed; their
 * silent setters stop before the last step. The dropdown's list is created when it is first opened
 * and hidden, not destroyed, on closing.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/utf8.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

namespace engine::ui {

namespace {
// Each channel, alpha included, is capped at 1: a multiplier of 2 takes 0.3 to 0.6 and 0.6 to 1.
Color Scale(Color c, float m) { return {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m),
                                         std::min(1.0f, c.a * m)}; }

// Cut to at most `limit` code points.
std::string Limit(const std::string& s, int limit) {
  // Zero or less means no limit. The cut is made at a code point's byte offset, so a multi-byte
  // character is not split.
  if (limit <= 0) return s;
  return s.substr(0, utf8::OffsetOf(s, limit));
}
}  // namespace

void Selectable::setInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  // Otherwise a control switched off while held would look pressed when switched on again.
  if (!on) pressed_ = false;
  RefreshTint();
}

bool Selectable::IsInteractable() const { return interactable_ && GroupsInteractable(gameObject()); }

SelectionState Selectable::state() const {
  // The order of the tests is the priority. A held control stays Pressed after the pointer leaves
  // it, since leaving clears only the hover.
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
  // Sets the tint and leaves the graphic's own colour alone; the two are multiplied when drawn.
  targetGraphic->setTint(Scale(*c, colors.colorMultiplier));
}

void Selectable::OnDisable() {
  // A control hidden under the pointer must not come back highlighted or pressed.
  hovered_ = pressed_ = false;
  RefreshTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  // Recorded even while not interactable, so a control enabled under the pointer is highlighted at
  // once.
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
  // Compared after the cut: with a limit of 5, typing "x" after "hello" gives "hello" again and no
  // event.
  if (next == text_) return;
  // Stored and shown before the event, so listeners that read the field see the new text.
  text_ = std::move(next);
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
  if (!IsInteractable()) return;
  setText(text_ + typed);
}

void InputField::Submit() {
  // Focus and selection are released before the listeners run. The selection is cleared only if
  // this field holds it, so another object's is left alone.
  focused_ = false;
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
  // std::clamp needs its low bound not above its high one, so an empty list, where n - 1 is -1, is
  // handled apart.
  value_ = n == 0 ? 0 : std::clamp(v, 0, n - 1);
  RefreshShownValue();
}

void Dropdown::setValue(int v) {
  int before = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping: with three options and value 2, setting 9 gives 2 again and no event.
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

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!interactable()) return;
  if (listShown()) Hide();
  else Show();
}

bool Dropdown::listShown() const { return list_ && list_->activeSelf(); }

void Dropdown::Show() {
  constexpr float kRow = 64;
  auto* own = GetComponent<RectTransform>();
  const float width = own ? own->sizeDelta().x : 600;
  const float height = kRow * static_cast<float>(options.size());
  // The rows are reused between openings while the number of options stays the same. On a rebuild
  // the old click links are cleared before the old list is destroyed.
  if (!list_ || rows_ != options.size()) {
    rowLinks_.Clear();
    if (list_) Destroy(list_.get());
    Image* back = CreateImage("Dropdown List", gameObject(), {width, height}, "dropdown_bg");
    list_ = back->gameObject();
    rows_ = options.size();
    for (size_t i = 0; i < options.size(); ++i) {
      Button* row = CreateButton("Option" + std::to_string(i), back->gameObject(), {width - 20, kRow - 6}, options[i].text);
      // Rows run downwards from the top, measured from the list's centre: three options make a
      // height of 192 and put the rows at 64, 0 and -64.
      row->GetComponent<RectTransform>()->setAnchoredPosition({0, height / 2 - kRow * (static_cast<float>(i) + 0.5f)});
      // A copy made in each pass, captured by value, so every row keeps its own index.
      const int index = static_cast<int>(i);
      rowLinks_ += row->onClick.AddListener([this, index] {
        setValue(index);
        Hide();
      });
    }
  }
  // Over the popup's other controls while open: the dropdown draws and takes taps last.
  transform().SetAsLastSibling();
  Transform& rows = list_->transform();
  // A row's place among the children is taken as its option index. Colours are set on each
  // opening, because the value may have changed since the last one.
  for (int i = 0; i < rows.childCount(); ++i)
    if (auto* label = rows.GetChild(i)->gameObject()->GetComponentInChildren<Text>())
      label->setColor(i == value_ ? Color{1, 0.85f, 0.3f, 1} : Color{1, 1, 1, 1});
  list_->SetActive(true);
}

void Dropdown::Hide() {
  if (list_) list_->SetActive(false);
}

void Dropdown::RefreshShownValue() {
  if (!captionText) return;
  // With no options the value is 0 but matches nothing, so the caption is emptied.
  captionText->setText(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_].text : "");
}

}  // namespace engine::ui
