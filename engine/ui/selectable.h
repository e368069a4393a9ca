#pragma once
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Graphic;
class Text;
class Image;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
};

enum class Transition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// A control the pointer can use: interactable or not (also through the canvas groups
// above it), with a colour tint of its target graphic for its state.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  // Interactable here and in every canvas group above.
  bool IsInteractable() const;

  Graphic* targetGraphic = nullptr;  // on this object or a child; set by its builder
  Transition transition = Transition::ColorTint;
  ColorBlock colors;

  SelectionState state() const;
  void RefreshTint();

  void OnEnable() override { RefreshTint(); }
  void OnDisable() override;
  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;

 private:
  bool interactable_ = true;
  bool hovered_ = false;
  bool pressed_ = false;
};

// A button: its click listeners run on a click while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
};

// A single-line text entry. The window types into the selected field; code and tests
// set the text directly.
class InputField : public Selectable, public IPointerClickHandler {
 public:
  Text* textComponent = nullptr;
  Graphic* placeholder = nullptr;
  int characterLimit = 0;  // 0: no limit

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  // Typed input: appended up to the limit.
  void AppendText(const std::string& typed);
  // Ends editing (enter, or focus lost): runs onEndEdit.
  void Submit();
  bool isFocused() const { return focused_; }

  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  void OnPointerClick(PointerEventData& e) override;

 private:
  void Show();
  std::string text_;
  bool focused_ = false;
};

// A choice among options; the chosen option's text shows in the caption.
class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::string image;
  };
  std::vector<OptionData> options;
  Text* captionText = nullptr;

  int value() const { return value_; }
  // Clamped to the options; runs onValueChanged when it changes.
  void setValue(int v);
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  void RefreshShownValue();

  UIEvent<int> onValueChanged;

  // A click opens the list of options ("Dropdown List", one button "Option{i}" a
  // row) over what follows it; a row's click picks it and closes the list, another
  // click on the dropdown closes it.
  void OnPointerClick(PointerEventData&) override;
  bool listShown() const;
  void Show();
  void Hide();

 private:
  int value_ = 0;
  Ref<GameObject> list_;  // a child: goes with the dropdown
  size_t rows_ = 0;
  Connections rowLinks_;
};

}  // namespace engine::ui
