#pragma once
// Small builders shared by the meta game's popup templates.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"

namespace popup_kit {

// Registers a popup template under the popups' folder.
void Register(const std::string& name, std::function<void(engine::GameObject&)> build);
// The stretched root with its popup component, and a titled panel on it.
engine::GameObject* Panel(engine::GameObject& root, const std::string& title, engine::Vec2 size);
engine::ui::Button* Button(engine::GameObject* parent, const std::string& name, const std::string& label,
                           engine::Vec2 at, engine::Vec2 size = {300, 110}, const std::string& sprite = "btn_green");
engine::ui::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vec2 at,
                        int fontSize = 40, engine::Vec2 size = {600, 60});
engine::GameObject* Box(engine::GameObject* parent, const std::string& name, engine::Vec2 at, engine::Vec2 size,
                        engine::Color color = {0.1f, 0.1f, 0.16f, 0.95f});
void Place(engine::GameObject* go, engine::Vec2 at);
// A bar that fills from the left by its fill amount (0 at first), taking no taps.
engine::ui::Image* Bar(engine::GameObject* parent, const std::string& name, engine::Vec2 at, engine::Vec2 size,
                       engine::Color color = {0.3f, 0.8f, 0.3f, 1});
// Shows or hides the object (of the component); nothing when null.
void SetShown(engine::GameObject* go, bool on);
void SetShown(engine::Component* c, bool on);
// The picture of a kind of resource.
std::string IconOf(RES_type type);
// The text of `key` in the player's language (the table is loaded on first use), with
// "{0}".. filled from `args`.
std::string Localized(const std::string& key, const std::vector<std::string>& args = {});

}  // namespace popup_kit
