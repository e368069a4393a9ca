/*
 * Checks that the map, item, effect and enemy templates hold what the match code relies on. Two
 * tests make objects straight from the templates, map by map and kind by kind; the other two load
 * a real match and look at its start ring, floor, doors and tiles. The order of tiles matters
 * throughout: a room's bed is at index 0 and its door at index 1. Positions are in world units,
 * with the corridor at about y = 50.
 */
#include <set>

#include "engine/core/templates.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "foundation/framework/effects/VisualEffects.h"
#include "gameplay/match/MapController.h"

#include "match_fixture.h"

namespace {

using TileState = GameEnum::TileState;

TEST_F(MatchTest, EveryMapHasWhatTheModesAndTheRoomsNeed) {
  const auto& maps = match_assets::MapAddresses();
  ASSERT_GE(maps.size(), 11u);
  for (size_t m = 0; m < maps.size(); ++m) {
    engine::GameObject* go = engine::Templates::Instantiate(maps[m]);
    ASSERT_NE(go, nullptr) << maps[m];
    auto* map = go->GetComponent<MapController>();
    ASSERT_NE(map, nullptr) << maps[m];
    // PK maps hold the player and one rival; the others four rivals, with a room to spare.
    const bool pkOnly = m >= 8;
    // Six rooms are one for the player, four for rivals and one spare; three in a PK map are the
    // player's, the rival's and a spare.
    EXPECT_GE(map->listHome.size(), pkOnly ? 3u : 6u) << maps[m];
    EXPECT_FALSE(map->pointSpawnBoss.empty()) << maps[m];
    EXPECT_FALSE(map->pointHealBoss.empty()) << maps[m];
    EXPECT_NE(map->tut, nullptr);
    ASSERT_NE(map->startCircle, nullptr) << maps[m];
    EXPECT_FALSE(map->startCircle->activeSelf()) << "hidden until the match starts";
    EXPECT_NE(map->startCircle->GetComponent<CircleStart>(), nullptr);
    EXPECT_TRUE(map->IsWalkable({-27, 50})) << "the characters' start in the corridor";
    for (const engine::Ref<HomeCtr>& h : map->listHome) {
      // Fails before the two lines below index into a list that is too short.
      ASSERT_GE(h->listTile.size(), 8u);
      EXPECT_TRUE(h->listTile[0]->isBed) << "the bed first";
      EXPECT_TRUE(h->listTile[1]->isDoor) << "the door second";
      // The first two tiles are already known to be the bed and the door; counting over the whole
      // list shows that no other tile claims either role.
      int beds = 0, doors = 0;
      for (Tile* t : h->listTile) {
        beds += t->isBed;
        doors += t->isDoor;
        engine::Vec3 p = t->transform().position();
        // Inside the camera's pan bounds plus half a view.
        EXPECT_TRUE(p.x >= -60 && p.x <= 5 && p.y >= 15 && p.y <= 87) << maps[m];
        // Tests the tile's own position, so a tile drawn outside the walkable areas fails with its
        // map and name.
        EXPECT_TRUE(map->IsWalkable(p.xy())) << maps[m] << " " << t->name();
      }
      EXPECT_EQ(beds, 1);
      EXPECT_EQ(doors, 1);
      EXPECT_NE(h->tileOut, nullptr);
    }
    // Takes the map away at once, so the next one is made without this one beside it.
    engine::DestroyImmediate(go);
  }
}

// The start ring shows under the player as the match starts, fades in along its
// material's alpha and is gone 3 s later; the floors' material follows the player.
TEST_F(MatchTest, TheStartRingShowsUnderThePlayerThenGoesAndTheFloorFollowsThePlayer) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  engine::GameObject* ring = gc->mapCtr->startCircle;
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->activeInHierarchy());
  EXPECT_EQ(ring->transform().position().xy(), Player()->transform().position().xy());
  auto* line = ring->GetComponent<engine::LineRenderer>();
  ASSERT_NE(line, nullptr);
  // A fade written to the shared material would change whatever else uses it, hence the check that
  // the two differ.
  ASSERT_NE(line->drawnMaterial(), line->sharedMaterial.get()) << "the animator drives its own copy";
  EXPECT_LT(line->drawnMaterial()->GetColor("_Color").a, 1) << "fading in";
  StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(line->drawnMaterial()->GetColor("_Color").a, 1);
  EXPECT_TRUE(ring->activeSelf());
  // 0.5 + 2.7 = 3.2 s after the start, just past the ring's three seconds.
  StepSeconds(2.7f);
  EXPECT_FALSE(ring->activeSelf());

  Player()->transform().setPosition({-20, 50, 0});
  // The floor's material is brought up to date while the match steps, not by the move itself, so
  // one frame has to pass.
  Step();
  std::vector<engine::SpriteRenderer*> sprites;
  gc->currMap->GetComponentsInChildren<engine::SpriteRenderer>(sprites);
  const engine::Material* floor = nullptr;
  for (auto* s : sprites)
    if (s->sprite == "Floor") floor = s->drawnMaterial();
  ASSERT_NE(floor, nullptr);
  // The vector holds the player's position in x, y and z, with 1 as its fourth part.
  EXPECT_EQ(floor->GetVector("_Char0"), (engine::Vec4{-20, 50, 0, 1}));
}

TEST_F(MatchTest, DoorsFaceTheCorridorAndTilesKeepApart) {
  ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
  // Tiles are compared within one room only, each pair once because j starts after i: eight tiles
  // make 28 pairs.
  for (const engine::Ref<HomeCtr>& h : gc->listHome) {
    engine::Vec3 post = h->GetDoorPos()->position();
    EXPECT_NEAR(post.y, 50, 1.2f) << "the door post stands in the corridor";
    for (size_t i = 0; i < h->listTile.size(); ++i)
      for (size_t j = i + 1; j < h->listTile.size(); ++j)
        EXPECT_GE(engine::Vec3::Distance(h->listTile[i]->transform().position(), h->listTile[j]->transform().position()),
                  1.2f)
            << "tiles closer than a boss's reach would be taken for each other";
  }
}

TEST_F(MatchTest, EveryItemKindHasATemplateOfItsKind) {
  auto* items = PoolManager::Instance()->pool(PoolName::ItemsPool);
  // Runs over the whole enum, so a kind added later without a template of the same name fails
  // here.
  for (int k = 0; k < EnumCount<TileState>(); ++k) {
    auto kind = static_cast<TileState>(k);
    engine::Transform* t = items->Spawn(EnumName(kind), {1, 1, 0}, 0);
    ASSERT_NE(t, nullptr) << EnumName(kind);
    auto* item = t->gameObject()->GetComponent<BaseItem>();
    ASSERT_NE(item, nullptr) << EnumName(kind);
    EXPECT_EQ(item->typeItem, kind);
    // Compares two truth values, so a kind other than Computer or Door fails if it is marked as a
    // default item.
    EXPECT_EQ(item->isDefaultItem, kind == TileState::Computer || kind == TileState::Door);
    // Goes back to the pool before the next kind is spawned, so the items don't pile up on the
    // same spot.
    items->Despawn(t);
  }
  // The kind field alone would also match an item of the wrong class; the cast checks the class
  // itself.
  EXPECT_NE(dynamic_cast<Cannon*>(items->Spawn("Gun")->gameObject()->GetComponent<BaseItem>()), nullptr);
  auto* fx = PoolManager::Instance()->pool(PoolName::FxPool);
  for (const char* name : {"BuildEnable", "Upgrade_bed", "Upgrade_door", "Upgrade_item", "FX_upgradee", "lost_fx",
                           "RepairDoor", "ShieldDoor", "FX_hitDoor1", "FX_hitDoor3", "slash_door"}) {
    engine::Transform* t = fx->Spawn(name, {1, 1, 0}, 0);
    ASSERT_NE(t, nullptr) << name;
    // A renderer without a sprite would draw the clone's numbered name ("Upgrade_bed001").
    for (auto* r : t->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
      // A disabled renderer draws nothing, so an empty sprite on it does no harm.
      if (!r->enabled()) continue;
      EXPECT_FALSE(r->sprite.empty()) << name << "/" << r->gameObject()->name();
    }
  }
  for (int id = 1; id <= 6; ++id)
    EXPECT_NE(PoolManager::Instance()->pool(PoolName::EnemiesPool)->Spawn("Zombie_" + std::to_string(id)), nullptr);
  // Catches trouble that was logged while spawning although the spawn still returned an object.
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
