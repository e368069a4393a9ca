// Every sprite name the shipped data uses, and every one a match draws, has a row in
// the picture table: nothing reaches the window as a named placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <SDL.h>

#include "app/boot.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/scene_producers.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/screen.h"
#include "engine/window/renderer.h"
#include "engine/window/window.h"
#include "engine/window/window_test_util.h"
#include "menu_road.h"
#include "foundation/data/GameData.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "screens/menu/PopupButtons.h"
#include "screens/menu/SkillTree.h"

using namespace engine;

namespace {

// Fields of the designer data that hold sprite names.
const std::set<std::string> kSpriteFields = {"icons", "_sprite", "sprite", "iconBooster", "ImageBoss"};

void Collect(const nlohmann::json& node, const std::string& key, std::set<std::string>& out) {
  if (node.is_object()) {
    for (auto& [k, v] : node.items()) Collect(v, k, out);
  } else if (node.is_array()) {
    for (const auto& v : node) Collect(v, key, out);
  } else if (node.is_string() && kSpriteFields.count(key) && !node.get<std::string>().empty()) {
    out.insert(node.get<std::string>());
  }
}

nlohmann::json Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

std::set<std::string> DataNames() {
  const std::filesystem::path root = GAME_SOURCE_ASSETS;
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.path().extension() != ".json") continue;
    const std::string rel = std::filesystem::relative(e.path(), root).string();
    if (rel.starts_with("Langs/") || rel.starts_with("maps/") || rel == "pictures.json") continue;
    Collect(Read(e.path()), "", names);
  }
  // Skeletons are drawn by their names; effects and skill objects by their templates'.
  for (const auto& e : std::filesystem::directory_iterator(root / "anim")) names.insert(Read(e.path())["name"]);
  const nlohmann::json pools = Read(root / "pools/pools.json"), skills = Read(root / "data/skills.json");
  for (const auto& fx : pools["FxPool"]) names.insert(fx["name"].get<std::string>());
  for (const auto& o : skills["objects"]) names.insert(o["name"].get<std::string>());
  return names;
}

// Rows come from several screens' changes: a name written twice would silently keep
// only its last row.
TEST(PictureNames, NoNameOfTheTableIsWrittenTwice) {
  std::ifstream in(std::string(GAME_SOURCE_ASSETS) + "/pictures.json");
  std::vector<std::set<std::string>> open;
  std::vector<std::string> twice;
  const nlohmann::json doc = nlohmann::json::parse(in, [&](int, nlohmann::json::parse_event_t e, nlohmann::json& v) {
    using E = nlohmann::json::parse_event_t;
    if (e == E::object_start) open.emplace_back();
    if (e == E::object_end) open.pop_back();
    if (e == E::key && !open.back().insert(v.get<std::string>()).second) twice.push_back(v.get<std::string>());
    return true;
  });
  EXPECT_TRUE(doc.contains("pictures"));
  EXPECT_TRUE(twice.empty()) << twice.front();
}

// Every row names a character the emoji font draws: a row it cannot draw shows as the
// named placeholder box ("cannot draw" in the window's log).
TEST(PictureNames, EveryRowsPictureIsOneTheEmojiFontDraws) {
  window_test::UseHeadlessDrivers();
  window::WindowOptions o;
  o.width = 64;
  o.height = 64;
  o.hidden = true;
  auto w = window::Window::Open(o);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->renderer().atlas().fontOpen()) << "the emoji font is installed (scripts/setup)";
  std::ifstream in(std::string(GAME_SOURCE_ASSETS) + "/pictures.json");
  const nlohmann::json doc = nlohmann::json::parse(in);
  int rows = 0;
  for (const auto& [name, row] : doc.at("pictures").items()) {
    const std::string emoji = row.value("emoji", "");
    if (emoji.empty()) continue;
    ++rows;
    SDL_Surface* pic = w->renderer().atlas().Rasterise(emoji);
    EXPECT_NE(pic, nullptr) << "the emoji font cannot draw the picture of " << name << " ('" << emoji << "')";
    if (pic) SDL_FreeSurface(pic);
  }
  EXPECT_GT(rows, 100);
  w.reset();
  Screen::ResetForTests();
}

TEST(PictureNames, EveryNameOfTheShippedDataHasAPicture) {
  const std::set<std::string> names = DataNames();
  ASSERT_GT(names.size(), 90u);  // the walk found the data
  for (const std::string& n : names) EXPECT_NE(gfx::Pictures().Find(n), nullptr) << "no picture for " << n;
}

// Every screen, popup and object the game can make, as its template builds it (asleep,
// so nothing runs): the sprites its pictures and renderers name.
TEST(PictureNames, EverySpriteOfEveryTemplateHasAPicture) {
  window_test::FreshWorld();
  Random::Seed(5);
  ASSERT_EQ(app::Boot(app::Options{}), 0);
  for (int frame = 0; frame < 20; ++frame) World::Get().StepFrame(0.05f);
  const std::vector<std::string> templates = Templates::Names();
  std::set<std::string> names;
  for (const std::string& t : templates) {
    GameObject* root = nullptr;
    {
      BuildScope scope;
      root = Templates::Instantiate(t);
    }
    if (!root) continue;
    for (ui::Image* img : root->GetComponentsInChildren<ui::Image>(true))
      if (!img->sprite().empty()) names.insert(img->sprite());
    for (SpriteRenderer* s : root->GetComponentsInChildren<SpriteRenderer>(true))
      if (!s->sprite.empty()) names.insert(s->sprite);
    DestroyImmediate(root);
  }
  EXPECT_GT(templates.size(), 20u);
  EXPECT_GT(names.size(), 40u);
  for (const std::string& n : names) EXPECT_NE(gfx::Pictures().Find(n), nullptr) << "no picture for " << n;
  World::Get().Reset();
  PlayerPrefs::DeleteAll();
}

// The menu as a player goes through it: every tab, the level book and every popup of
// the home page, with what they set as they open; the skill tree with its first node
// bought, and the preview of a bought node and of one still to buy.
TEST(PictureNames, EverySpriteTheMenuDrawsHasAPicture) {
  window_test::FreshWorld();
  Random::Seed(5);
  MainScreen* menu = menu_road::ToTheMenu();
  ASSERT_NE(menu, nullptr);
  GameData::SetUpgradeButtonState(1);
  PlayerPrefsUtil::SetCountSkillTree(1);
  const int ui = gfx::RegisterUiProducer();
  std::set<std::string> drawn;
  auto look = [&] {
    for (int frame = 0; frame < 20; ++frame) World::Get().StepFrame(0.05f);
    for (const gfx::DrawCmd& c : gfx::CollectFrame().commands())
      if (c.kind == gfx::Kind::Sprite) drawn.insert(std::string(gfx::SpriteName(c.sprite)));
  };
  look();
  for (int tab : {0, 1, 3, 4, 2}) {
    menu->onClickTab(tab);
    look();
    if (tab != 4) continue;
    auto* tree = menu->GetTabs(4)->GetComponent<UpgradePopup>();
    ASSERT_TRUE(tree && tree->listPreviewUpgradeBtn.size() > 1);
    for (PreviewUpgradeButton* node : {tree->listPreviewUpgradeBtn[0], tree->listPreviewUpgradeBtn[1]}) {
      node->OnClick();
      look();
    }
  }
  menu->OpenBook();
  look();
  for (ShowPopupBtn* b : menu->listShowPopupBtn) {
    PopupManager::Instance()->ForceHideAll();
    b->OnClick();
    look();
  }
  gfx::UnregisterProducer(ui);
  EXPECT_GT(drawn.size(), 30u);
  // Pictures only a player's progress shows.
  for (const char* n : {"node_bought", "node_on", "node_off"}) EXPECT_TRUE(drawn.count(n)) << n << " was not drawn";
  for (const std::string& n : drawn) EXPECT_NE(gfx::Pictures().Find(n), nullptr) << "no picture for " << n;
  World::Get().Reset();
  PlayerPrefs::DeleteAll();
}

class DrawnNames : public ::testing::TestWithParam<match_runner::MatchChoice> {
 protected:
  void SetUp() override {
    window_test::FreshWorld();
  }
  void TearDown() override {
    World::Get().Reset();
    PlayerPrefs::DeleteAll();
  }
};

TEST_P(DrawnNames, EverySpriteAMatchDrawsHasAPicture) {
  Random::Seed(5);
  app::Options opt;
  opt.match = GetParam();
  ASSERT_EQ(app::Boot(opt), 0);
  const int scene = gfx::RegisterSceneProducer(), ui = gfx::RegisterUiProducer();
  std::set<std::string> drawn;
  // Three minutes of the match: rooms built up, bosses out, doors hit.
  for (int frame = 0; frame < 3600; ++frame) {
    World::Get().StepFrame(0.05f);
    if (frame % 4) continue;
    for (const gfx::DrawCmd& c : gfx::CollectFrame().commands())
      if (c.kind == gfx::Kind::Sprite) drawn.insert(std::string(gfx::SpriteName(c.sprite)));
  }
  gfx::UnregisterProducer(scene);
  gfx::UnregisterProducer(ui);
  EXPECT_GT(drawn.size(), 12u);
  for (const std::string& n : drawn) EXPECT_NE(gfx::Pictures().Find(n), nullptr) << "no picture for " << n;
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawnNames,
                         ::testing::Values(match_runner::MatchChoice{GameEnum::GameMode::Survivor, 6},
                                           match_runner::MatchChoice{GameEnum::GameMode::PKMode, 3},
                                           match_runner::MatchChoice{GameEnum::GameMode::Challenge, 2}),
                         [](const auto& info) { return std::string(EnumName(info.param.mode)); });

}  // namespace
