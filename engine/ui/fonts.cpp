/*
 * Maps a language code to an ordered list of font paths and picks the first that exists. A search
 * root, once set, applies to later lookups.
 */
#include "engine/ui/fonts.h"

#include <filesystem>

namespace engine::ui {

namespace {
std::string& Root() {
  static std::string root;
  return root;
}

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kNotoThai = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
const char* kTlwgThai = "/usr/share/fonts/truetype/tlwg/Loma.ttf";
}  // namespace

std::vector<std::string> Fonts::Candidates(const std::string& code) {
  std::vector<std::string> out;
  if (code == "cn" || code == "jp" || code == "kr") out.push_back(kNotoCjk);
  else if (code == "th") out.insert(out.end(), {kNotoThai, kTlwgThai});
  out.push_back(kDejaVu);
  // A root replaces the folder of each candidate and keeps its file name and rank, so the system
  // folders are not tried.
  if (!Root().empty())
    for (auto& p : out) p = Root() + "/" + std::filesystem::path(p).filename().string();
  return out;
}

std::string Fonts::PathFor(const std::string& code) {
  // With an error code a failing check does not throw; it counts as a missing file.
  std::error_code ec;
  for (const auto& p : Candidates(code))
    if (std::filesystem::exists(p, ec)) return p;
  return {};
}

void Fonts::SetSearchRoot(const std::string& folder) { Root() = folder; }

}  // namespace engine::ui
