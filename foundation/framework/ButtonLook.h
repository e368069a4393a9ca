#pragma once
#include <string>

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// The one look of a button with an icon: its rounded panel (the button's own picture),
// the icon's picture on it and its label kept as text. The layout follows the button's
// shape, so every screen gets the same proportions.
namespace button_look {

// Buttons lower than this (canvas units) and not wide show the icon alone on the panel
// and their label just under it.
inline constexpr float kSmallButton = 130;

// Puts the picture `icon` on `button` as its child "Icon" (a second call changes the
// picture): left of the label on a wide button, above it on a taller one, alone in the
// middle when there is no label. The label stays the button's first text.
engine::ui::Image* SetIcon(engine::ui::Button* button, const std::string& icon);
// The button's icon, or null.
engine::ui::Image* IconOf(engine::ui::Button* button);

// Puts the picture `icon` (a currency beside a price) as the child "Icon" of the text
// `label`, at the left of the label's box, and keeps the text in the rest of the box; a
// second call changes the picture.
engine::ui::Image* LabelIcon(engine::ui::Text* label, const std::string& icon);

// The icon a plain action's label stands for ("Close" a cross, "Claim" a gift...), or
// an empty string.
std::string ActionIcon(const std::string& label);
// Dresses the buttons under `root` once, when a screen or popup is made: a round close
// button shows its panel's cross and no "X" over it, a plain action without an icon gets
// the one its label (or label key) stands for.
// Then `Localize`s the made tree.
void Dress(engine::GameObject* root);
// Every label under `root` built with an English text that the language table holds is
// looked up by that text's key from now on (TextMutil): shown in the player's language
// and refilled when it changes.
void Localize(engine::GameObject* root);

}  // namespace button_look
