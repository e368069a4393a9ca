#pragma once
#include <string>
#include <vector>

namespace engine::ui {

// Which font file draws which language: DejaVu Sans (Debian's fonts-dejavu-core) for
// the Latin, Cyrillic and Vietnamese texts, Noto for the scripts DejaVu lacks (Thai
// from fonts-noto-core, Chinese, Japanese and Korean from fonts-noto-cjk), with
// Debian's TLWG Thai fonts as a second choice. Language codes are the game's.
class Fonts {
 public:
  // Font files to try for a language, best first.
  static std::vector<std::string> Candidates(const std::string& languageCode);
  // The first candidate that exists on this machine, or "" (the window then logs it).
  static std::string PathFor(const std::string& languageCode);
  // Looks in this folder before the system's fonts (tests, a bundled copy).
  static void SetSearchRoot(const std::string& folder);
};

}  // namespace engine::ui
