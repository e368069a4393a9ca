/*
 * Keeps a text label filled from the language table. The label registers with MutilLanguage on
 * waking and again on start, and unregisters when destroyed; setText does the lookup, and Resize
 * works from the size that GetFontSize remembered.
 */
#include "foundation/framework/TextMutil.h"

#include <exception>

#include "engine/ui/graphic.h"

engine::ui::Text* TextMutil::label() const { return GetComponent<engine::ui::Text>(); }

void TextMutil::Awake() {
  if (setOnAwake) setText();
  // Known from the start: a label made and shown in one go may hear of a language
  // change before its first frame.
  MutilLanguage::Instance()->Register(this);
}

void TextMutil::Start() {
  GetFontSize();
  if (setOnStart) setText();
  MutilLanguage::Instance()->Register(this);
}

void TextMutil::OnDestroy() {
  if (MutilLanguage::Exists()) MutilLanguage::Instance()->Unregister(this);
}

bool TextMutil::setText() {
  if (key.empty()) return false;
  if (typeText != TypeText::Text_UI) return true;
  try {
    engine::ui::Text* t = label();
    if (!t) return false;
    std::vector<std::string> args = formatArgs;
    // Without code-set arguments the format still gets one, objectFormat, even when that is empty.
    if (args.empty()) args.push_back(objectFormat);
    t->setText(MutilLanguage::getStringWithKey(key, stateCap, stateFormat, args, ""));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TextMutil::GetFontSize() {
  // Zero means not read yet. Reading the size once keeps repeated Resize calls from compounding.
  if (fontSize != 0) return;
  if (engine::ui::Text* t = label()) fontSize = static_cast<float>(t->fontSize());
}

void TextMutil::Initialized(bool isSetStart, bool isSetAwake) {
  setOnStart = isSetStart;
  setOnAwake = isSetAwake;
  GetFontSize();
}

void TextMutil::Resize(float rate) {
  // A remembered 33 at rate 0.9 gives 29.
  if (engine::ui::Text* t = label()) t->setFontSize(static_cast<int>(fontSize * rate));
  fixedSize = true;
}
