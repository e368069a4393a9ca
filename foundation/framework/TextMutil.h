#pragma once
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "foundation/data/MutilLanguage.h"

namespace engine::ui {
class Text;
}

// Marks a text label as localized: it fills itself from the language table by its key
// and is refilled when the player picks another language.
class TextMutil : public engine::Component {
 public:
  std::string key;
  TypeText typeText = TypeText::Text_UI;
  StateCapText stateCap = StateCapText::None;
  bool isView = false;
  bool setOnStart = true;
  bool setOnAwake = false;
  FormatText stateFormat = FormatText::None;
  std::string objectFormat;
  // Several format arguments ("{0}", "{1}"...) set by code; objectFormat when empty.
  std::vector<std::string> formatArgs;
  float sizeRate = 1;
  float fontSize = 0;
  bool fixedSize = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override { isView = true; }
  void OnDisable() override { isView = false; }
  void OnDestroy() override;

  // Fills the label from its key: false for an empty key (nothing changes) or an error.
  bool setText();
  void GetFontSize();
  void Initialized(bool isSetStart, bool isSetAwake);
  // Font size = the remembered size x rate, truncated.
  void Resize(float rate);

  engine::ui::Text* label() const;
};
