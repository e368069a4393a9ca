#pragma once
#include <string>

namespace engine::ui {
class Button;
class Image;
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

}  // namespace button_look
