#pragma once
#include <string>

#include "engine/core/object.h"

namespace engine::ui {

// Headless access to the UI by path, for tests and scripts: find an element, read what
// it shows and click it through the pointer (so whatever lies on top gets the click).
// A path starts with a root object's name (which may itself hold "/", as the managers'
// "[Popup/PopupManager]" does) and goes on with child names joined by "/".
class UiQuery {
 public:
  static GameObject* Find(const std::string& path);
  static bool Exists(const std::string& path) { return Find(path) != nullptr; }
  // Active in the hierarchy.
  static bool IsActive(const std::string& path);
  // The label's text (tags removed): of the object's Text, else of the first active one below.
  static std::string TextOf(const std::string& path);
  static std::string SpriteOf(const std::string& path);
  static float FillOf(const std::string& path);
  // Its control (on it or its nearest parent) is interactable, canvas groups included.
  static bool IsInteractable(const std::string& path);
  // Clicks the element's centre. True when its click handler (on it or above it) ran.
  static bool Click(const std::string& path);
  // The full path of an object, in the form Find reads.
  static std::string PathOf(const GameObject* go);
};

}  // namespace engine::ui
