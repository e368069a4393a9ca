// Every sound the code or the shipped data plays has a clip in the clip table: a name
// without one plays nothing, silently.
// GCC 12 under the sanitizers warns falsely inside std::regex's own code, which this
// file instantiates.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> Clips() {
  const auto table = nlohmann::json::parse(ReadAll(fs::path(GAME_SOURCE_ASSETS) / "audio" / "clips.json"));
  std::set<std::string> names;
  for (const char* list : {"sounds", "musics"})
    for (const auto& row : table.at(list)) names.insert(row.at("name").get<std::string>());
  return names;
}

// The string literals inside `text`.
void Literals(const std::string& text, std::set<std::string>& out) {
  static const std::regex literal("\"([^\"\\\\]*)\"");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
    if (!(*it)[1].str().empty()) out.insert((*it)[1].str());
}

// What the code plays: the literals of every AudioManager::Play / PlayMusic call, of
// every projectile's start sound, and the defaults of the sound-name fields.
std::set<std::string> CodeNames() {
  static const std::regex call(R"((AudioManager::Play(?:Music)?|MyTween::Bullet(?:Move|Follow))\(([^;]*)\);)");
  static const std::regex field(R"(std::string\s+name(?:Audio|Sound)\w*\s*=\s*("[^"]*"))");
  const fs::path root = fs::path(GAME_SOURCE_ASSETS).parent_path();
  std::set<std::string> names;
  for (const char* dir : {"foundation", "meta", "gameplay", "screens", "app"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      const auto ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = ReadAll(e.path());
      for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        std::string args = (*it)[2].str();
        // A projectile's other arguments hold no strings but a lambda's may: keep the
        // part before its callback.
        if (auto cut = args.find('['); cut != std::string::npos) args.resize(cut);
        Literals(args, names);
      }
      for (auto it = std::sregex_iterator(text.begin(), text.end(), field); it != std::sregex_iterator(); ++it)
        Literals((*it)[1].str(), names);
    }
  }
  return names;
}

void DataNames(const nlohmann::json& node, const std::string& key, std::set<std::string>& out) {
  if (node.is_object()) {
    for (auto& [k, v] : node.items()) DataNames(v, k, out);
  } else if (node.is_array()) {
    for (const auto& v : node) DataNames(v, key, out);
  } else if (node.is_string() && (key.rfind("nameSound", 0) == 0 || key.rfind("nameAudio", 0) == 0)) {
    out.insert(node.get<std::string>());
  }
}

TEST(SoundNames, EveryNameTheCodePlaysHasAClip) {
  const std::set<std::string> clips = Clips();
  const std::set<std::string> played = CodeNames();
  EXPECT_GT(played.size(), 20u) << "the scan finds the game's calls";
  EXPECT_TRUE(played.count("enemy_attack")) << "the boss's hit";
  for (const std::string& name : played) EXPECT_TRUE(clips.count(name)) << "no clip for \"" << name << "\"";
}

TEST(SoundNames, EveryNameTheDataPlaysHasAClip) {
  const std::set<std::string> clips = Clips();
  std::set<std::string> played;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(GAME_SOURCE_ASSETS) / "data"))
    if (e.path().extension() == ".json") DataNames(nlohmann::json::parse(ReadAll(e.path())), "", played);
  EXPECT_FALSE(played.empty()) << "the skills name their attack sounds";
  for (const std::string& name : played) EXPECT_TRUE(clips.count(name)) << "no clip for \"" << name << "\"";
}

}  // namespace
