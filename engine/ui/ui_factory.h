#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {

class Button;
class Canvas;
class Image;
class Text;

// Builders for code-made templates. Each makes a child object with a UI rectangle of
// the given size, centred on its parent.
GameObject* CreateRect(const std::string& name, GameObject* parent, Vec2 size = {100, 100});
// A root canvas with a scaler (1080 x 1920, matching width) and a raycaster.
Canvas* CreateCanvas(const std::string& name, GameObject* parent = nullptr, int sortingOrder = 0);
Image* CreateImage(const std::string& name, GameObject* parent, Vec2 size, const std::string& sprite = "",
                   Color color = {1, 1, 1, 1});
Text* CreateText(const std::string& name, GameObject* parent, const std::string& text, int fontSize = 36,
                 Vec2 size = {400, 60});
// An image with a button whose tint goes to the image, and a label child "Text".
Button* CreateButton(const std::string& name, GameObject* parent, Vec2 size, const std::string& label = "",
                     const std::string& sprite = "");
// A full-screen child that fills its parent.
GameObject* CreateFullRect(const std::string& name, GameObject* parent);

}  // namespace engine::ui
