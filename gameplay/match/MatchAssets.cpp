/*
 * Turns the match's data files into templates, named builders that dress an empty object as an
 * item, a map, an effect or a boss, and registers the main scene that uses them. RegisterTemplates
 * runs the item, map, clip and pool steps in turn; the checks throw DataError, which each step
 * logs and turns into its result. EnsureTemplates skips that work while the last good registration
 * still stands. The list of map addresses is shared state: the map step fills it, and the scene's
 * builder copies it into the GameController, so templates have to come before the scene's objects.
 */
#include "gameplay/match/MatchAssets.h"

#include <nlohmann/json.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/anim/skeleton.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/input/joystick.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/resources/resources.h"
#include "engine/tween/tween.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/DataManager.h"
#include "foundation/framework/MyFramework.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "foundation/framework/effects/VisualEffects.h"
#include "foundation/framework/pool/PoolManager.h"
#include "meta/shop/ShowPopCtr.h"
#include "gameplay/actors/BaseSkill.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/BotAI.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/actors/Contact2D.h"
#include "gameplay/actors/ItemBonus.h"
#include "gameplay/actors/Helicopter.h"
#include "gameplay/building/MatchMarkers.h"
#include "gameplay/actors/MyTween.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Items.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MapController.h"
#include "gameplay/match/TileCtr.h"
#include "gameplay/match/TimeCtr.h"
#include "gameplay/match/MatchHud.h"
#include "meta/missions/MissionController.h"
#include "meta/quests/QuestManager.h"

using engine::DataReader;
using engine::GameObject;
using engine::Vec3;

namespace match_assets {
namespace {

// Template addresses by map id, so entry 4 is "Map_04". RegisterMaps refills the list, and
// EnsureTemplates takes an empty one as a sign that nothing is registered.
std::vector<std::string> gMaps;
// Survivor plays maps 3-5, PK 0-2 and 8-10, Challenge 6-7.
constexpr int kMapsNeeded = DataManager::kMapCount;

// Everything of a map lies within the camera's pan bounds plus the smallest view's
// half-height: finite, and far from what the physics and the navigation can take.
constexpr float kMapMinX = CameraController::kMinX - CameraController::kMinSize;
constexpr float kMapMaxX = CameraController::kMaxX + CameraController::kMinSize;
constexpr float kMapMinY = CameraController::kMinY - CameraController::kMinSize;
constexpr float kMapMaxY = CameraController::kMaxY + CameraController::kMinSize;

// Reads one number of a map file and holds it to the bounds of its axis, both ends included. Fail
// throws, so a value that gets past a check has met it.
float Coordinate(const DataReader& r, const nlohmann::json& v, const std::string& field, bool isX) {
  const float lo = isX ? kMapMinX : kMapMinY, hi = isX ? kMapMaxX : kMapMaxY;
  if (!v.is_number()) r.Fail(field, "must be a number");
  double d = v.get<double>();
  // The test is made on the double, before narrowing, so a number too large for a float never
  // reaches the cast. NaN would pass both comparisons, hence the separate finite test.
  if (!std::isfinite(d) || d < lo || d > hi)
    r.Fail(field, fmt::format("is {}: a map's {} lies from {} to {}", v.dump(), isX ? "x" : "y", lo, hi));
  return static_cast<float>(d);
}

// [x, y] (a third number, z, is allowed and ignored).
Vec3 PointOf(const DataReader& r, const nlohmann::json& n, const std::string& field) {
  // The third entry is not looked at: [3, 4, 9] gives (3, 4, 0). The index is added to the field's
  // name, so an error points at "tut[1]" and not just at "tut".
  if (!n.is_array() || n.size() < 2 || n.size() > 3) r.Fail(field, "a point is [x, y]");
  return {Coordinate(r, n[0], field + "[0]", true), Coordinate(r, n[1], field + "[1]", false), 0};
}

// For a point the caller requires: an absent field is reported as missing, not as a malformed
// point. Optional points are asked for with Has first.
Vec3 Point(const DataReader& r, const std::string& field) {
  if (!r.Has(field)) r.Fail(field, "is missing");
  return PointOf(r, r.Node()[field], field);
}

// The position is relative to the parent; without one the child sits on the parent's origin.
GameObject* Child(GameObject& parent, const std::string& name, Vec3 local = {}) {
  GameObject* go = GameObject::Create(name, &parent);
  go->transform().setLocalPosition(local);
  return go;
}

using ItemAdder = BaseItem* (*)(GameObject&);
// Gives every item class the same signature, so that the table below can hold them as plain
// function pointers.
template <typename T>
BaseItem* AddItem(GameObject& go) {
  return go.AddComponent<T>();
}

// Item classes by the name the item table gives them.
ItemAdder FindItemClass(const std::string& cls) {
  // Bed and Door are listed although BuildItem adds them itself: RegisterItems checks the class
  // names against this table and would refuse them otherwise.
  static const std::pair<const char*, ItemAdder> kClasses[] = {
      {"Bed", AddItem<Bed>},
      {"Door", AddItem<Door>},
      {"Cannon", AddItem<Cannon>},
      {"SolarPower", AddItem<SolarPower>},
      {"GoldMine", AddItem<GoldMine>},
      {"CopperMine", AddItem<CopperMine>},
      {"SilverMine", AddItem<SilverMine>},
      {"DiamondMine", AddItem<DiamondMine>},
      {"RepairStation", AddItem<RepairStation>},
      {"ArmyBase", AddItem<ArmyBase>},
      {"Atm", AddItem<Atm>},
      {"Trap", AddItem<Trap>},
      {"Cross", AddItem<Cross>},
      {"Siren", AddItem<Siren>},
      {"ReduceSpeed", AddItem<ReduceSpeed>},
      {"Compass", AddItem<Compass>},
      {"HolyWater", AddItem<HolyWater>},
      {"TaoistMirror", AddItem<TaoistMirror>},
      {"SealingPot", AddItem<SealingPot>},
      {"ElectromagneticBooster", AddItem<ElectromagneticBooster>},
  };
  for (const auto& [name, add] : kClasses)
    if (cls == name) return add;
  // Null is how RegisterItems recognises a class name that no code stands behind.
  return nullptr;
}

// Adds nothing and returns null for an unknown name; BuildItem then finds no item on the root and
// stops early.
BaseItem* AddItemClass(GameObject& root, const std::string& cls) {
  ItemAdder add = FindItemClass(cls);
  return add ? add(root) : nullptr;
}

// One checked row of the item table. It is copied into the registered builder, so it outlives the
// file it was read from.
struct ItemTemplate {
  std::string cls, description;
  bool isDefault = false;
  int value = 0, price = 0, energy = 0;
  GameEnum::TileState kind = GameEnum::TileState::Gun;
};

// Dresses a root in three steps: the picture, the parts its class needs, then the fields and the
// level badge that all items share. The last step finds the item through its base class, so it
// serves each branch alike.
void BuildItem(GameObject& root, const ItemTemplate& t) {
  // Children before the item, so that its wake finds them.
  auto* sprite = root.AddComponent<engine::SpriteRenderer>();
  sprite->sprite = EnumName(t.kind);
  // The bottom of the item's own stack: pictures over it draw at 6, a door's cracks at 7 and the
  // level badge at 8.
  sprite->sortingOrder = 5;
  // The "+{0}" income label over an item.
  auto makeLabel = [&root] {
    GameObject* label = Child(root, "Label", {0, 0.8f, 0});
    auto* gold = label->AddComponent<AnimUpGold>();
    gold->text = label->AddComponent<engine::TextMesh>();
    return gold;
  };
  // A picture over the item, on its own child.
  auto makePicture = [&root](const char* name, const char* picture, Vec3 at) {
    GameObject* go = Child(root, name, at);
    auto* s = go->AddComponent<engine::SpriteRenderer>();
    s->sprite = picture;
    s->sortingOrder = 6;
    go->transform().setLocalScale({0.5f, 0.5f, 1});
    return go;
  };
  if (t.cls == "Bed") {
    AnimUpGold* gold = makeLabel();
    auto* trigger = root.AddComponent<engine::BoxCollider2D>();
    // A trigger notices a character who steps onto the bed; a solid box would stop the player's
    // body at its edge.
    trigger->setIsTrigger(true);
    trigger->setSize({1.2f, 1.2f});
    auto* bed = root.AddComponent<Bed>();
    bed->spriteRenderer = sprite;
    bed->anim = gold;
    bed->boxCollider = trigger;
  } else if (t.cls == "Door") {
    GameObject* bar = Child(root, "HealthBar", {0, 0.6f, 0});
    GameObject* fill = Child(*bar, "Fill");
    DressHealthBar(*bar, *fill);
    Child(root, "Anchor", {0, -1.5f, 0});
    GameObject* posts = Child(root, "Posts", {0, -1.0f, 0});
    // Puts the posts at x = -1, 0 and 1, measured from their parent, which itself stands one unit
    // below the door's centre.
    for (int i = 0; i < 3; ++i) Child(*posts, fmt::format("Post{}", i), {-1.0f + i * 1.0f, 0, 0});
    GameObject* left = Child(root, "LeftDoor", {-1.5f, 0, 0});
    GameObject* right = Child(root, "RightDoor", {1.5f, 0, 0});
    auto* door = root.AddComponent<Door>();
    door->fillHealth = &fill->transform();
    door->leftDoor = left->AddComponent<engine::SpriteRenderer>();
    door->rightDoor = right->AddComponent<engine::SpriteRenderer>();
    GameObject* cracks = Child(root, "Cracks");
    // Three units wide, the distance between the centres of the two leaves at -1.5 and 1.5.
    cracks->transform().setLocalScale({3, 1, 1});
    door->cracks = cracks->AddComponent<engine::SpriteRenderer>();
    door->cracks->sortingOrder = 7;
    // The renderer exists from the start but draws nothing until it is enabled.
    door->cracks->setEnabled(false);
    // The leaves block the bosses' paths while the door is on; wide enough with the
    // agents' radius to close the 2-unit gap when shut.
    for (GameObject* leaf : {left, right}) leaf->AddComponent<engine::NavMeshObstacle>()->setSize({1.4f, 0.6f});
  } else {
    // The component goes on first because the parts are chosen by asking the root what it now
    // carries. A class derived from one of those below therefore gets its base's parts, and the
    // first match in the chain wins.
    AddItemClass(root, t.cls);
    if (auto* solar = root.GetComponent<SolarPower>()) {
      solar->anim = makeLabel();
    } else if (auto* mine = root.GetComponent<GoldMine>()) {
      mine->anim = makeLabel();
    } else if (auto* station = root.GetComponent<RepairStation>()) {
      station->anim = makePicture("Working", "repair_working", {0, 0.6f, 0});
    } else if (auto* atm = root.GetComponent<Atm>()) {
      atm->fx = makePicture("Coins", "coin_machine_fx", {0, 0.6f, 0});
    } else if (auto* trap = root.GetComponent<Trap>()) {
      trap->handOn = &makePicture("Armed", "trap_armed", {0, 0.3f, 0})->transform();
      // Both trap pictures are made here and the trap holds the transforms of both. The sprung one
      // starts inactive, so a new trap shows as armed.
      GameObject* sprung = makePicture("Sprung", "trap_sprung", {});
      sprung->SetActive(false);
      trap->handOut = &sprung->transform();
    }
  }
  BaseItem* item = root.GetComponent<BaseItem>();
  // A root without an item keeps its picture and gets no badge or values.
  if (!item) return;
  GameObject* badge = Child(root, "Level", {0.42f, -0.4f, 0});
  badge->transform().setLocalScale({0.8f, 0.8f, 1});
  item->levelBadge = badge->AddComponent<engine::TextMesh>();
  item->levelBadge->color = {1, 0.85f, 0.25f, 1};
  item->levelBadge->sortingOrder = 8;
  item->typeItem = t.kind;
  item->isDefaultItem = t.isDefault;
  item->description = t.description;
  item->value = t.value;
  item->price = t.price;
  item->energy = t.energy;
}

// Reads and checks the whole item table, then overwrites the mines' rates, and registers last. An
// error in either file therefore registers no item from this call, rather than some of them.
bool RegisterItems() {
  try {
    const char* file = "items/items";
    auto doc = engine::LoadDataAsset(file);
    DataReader root(file, doc);
    std::vector<ItemTemplate> templates;
    // One flag per item kind, indexed by the enum's value. It catches a repeated row at once and,
    // after the loop, shows which kinds had no row.
    std::vector<bool> seen(static_cast<size_t>(EnumCount<GameEnum::TileState>()), false);
    for (const DataReader& r : root.Array("items")) {
      ItemTemplate t;
      std::string name = r.String("name");
      auto kind = ParseEnum<GameEnum::TileState>(name);
      if (!kind) r.Fail("name", fmt::format("is '{}': not an item kind", name));
      // Has to be tested before the flag is set on the next line, or each row would count as its
      // own duplicate.
      if (seen[static_cast<size_t>(*kind)]) r.Fail("name", fmt::format("'{}' is listed twice", name));
      seen[static_cast<size_t>(*kind)] = true;
      t.kind = *kind;
      t.cls = r.String("class");
      // An unknown class would make an item nobody can build or use.
      if (!FindItemClass(t.cls)) r.Fail("class", fmt::format("is '{}': no item behaves that way", t.cls));
      t.description = r.StringOr("description", "");
      // A row without the field counts as false.
      t.isDefault = r.Has("isDefaultItem") && r.Bool("isDefaultItem");
      // These three numbers may be left out and are then 0. For a mine, the value read here is
      // replaced further down.
      t.value = r.IntOr("value", 0, 0, 1000000);
      t.price = r.IntOr("price", 0, 0, 1000000);
      t.energy = r.IntOr("energy", 0, 0, 1000000);
      templates.push_back(std::move(t));
    }
    // Every kind is spawned by its name: a missing one (the room's Computer and Door
    // above all) would load a match without it.
    for (size_t k = 0; k < seen.size(); ++k)
      if (!seen[k]) root.Fail("items", fmt::format("has no template for '{}'", EnumName(static_cast<GameEnum::TileState>(k))));
    // A mine pays what the build menu says it pays: its rate is the item data's.
    auto statDoc = engine::LoadDataAsset("data/items");
    DataReader stats("data/items", statDoc);
    // A matching row overwrites the value the item file gave; a mine with no row here keeps it,
    // and if a kind has two rows the later one wins. This must happen before the registration
    // below, which copies the templates.
    for (const DataReader& row : stats.Array("itemsStat")) {
      auto kind = ParseEnum<GameEnum::TileState>(row.String("tileState"));
      // A row for a kind the enum does not know is passed over here, while the same thing in the
      // item file is an error.
      if (!kind) continue;
      for (ItemTemplate& t : templates) {
        using TS = GameEnum::TileState;
        // Only these four kinds take their value from the item data; other kinds keep the one from
        // the item file.
        const bool mine = t.kind == TS::ATM_I || t.kind == TS::ATM_II || t.kind == TS::ATM_III || t.kind == TS::ATM_IV;
        if (t.kind != *kind || !mine) continue;
        const std::vector<int> values = row.IntArray("value");
        if (values.empty()) row.Fail("value", "is empty: a mine needs its rate");
        // The first number of the list is the rate a new mine starts with: [4, 8, 16] gives 4.
        t.value = values.front();
      }
    }
    for (const ItemTemplate& t : templates)
      engine::Templates::Register(EnumName(t.kind), [t](GameObject& go) { BuildItem(go, t); });
    return true;
  } catch (const engine::DataError& e) {
    engine::Log::Error("match assets: {}", e.what());
    return false;
  }
}

// Floors, walls and build slots drawn behind everything, so the rooms read on screen.
// Visual children only: no rule looks at them.
void AddMapVisuals(GameObject& root, const MapController& map) {
  using engine::Color;
  using engine::Vec2;
  // The corners may come in any order, so they are sorted first; an unsorted pair would give a
  // negative scale. Corners (4, 3) and (1, 7) become (1, 3) and (4, 7): centre (2.5, 5), scale 3
  // by 4.
  auto rect = [](GameObject& parent, const char* name, const MapRect& r, const char* sprite, Color c, int order) {
    Vec2 lo{std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y)};
    Vec2 hi{std::max(r.min.x, r.max.x), std::max(r.min.y, r.max.y)};
    GameObject* go = Child(parent, name, {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0});
    go->transform().setLocalScale({hi.x - lo.x, hi.y - lo.y, 1});
    auto* s = go->AddComponent<engine::SpriteRenderer>();
    s->sprite = sprite;
    s->color = c;
    s->sortingOrder = order;
  };
  GameObject* art = Child(root, "Art");
  // Their colours are the picture table's. The floors share one material, which lights
  // up around the player (its position fed in after every frame).
  for (const MapRect& r : map.walkable) rect(*art, "Floor", r, "Floor", {1, 1, 1, 1}, -30);
  auto floorMaterial = std::make_shared<engine::Material>("floor");
  std::vector<engine::SpriteRenderer*> floors;
  // Collected while Art holds nothing but floors. If the walls were added before this line, they
  // would be given the floor's material too.
  art->GetComponentsInChildren<engine::SpriteRenderer>(floors, true);
  for (engine::SpriteRenderer* f : floors) f->sharedMaterial = floorMaterial;
  // One renderer stands for all floors, since they share the material. A map without floors gets
  // no controller, as there would be no renderer to hand it.
  if (!floors.empty()) art->AddComponent<ShaderMultiPointsController>()->objRenderer = floors.front();
  for (const MapRect& r : map.walls) rect(*art, "Wall", r, "Wall", {1, 1, 1, 1}, -20);
  for (const engine::Ref<HomeCtr>& home : map.listHome) {
    for (Tile* tile : home->listTile) {
      // The slot is a child of its tile and so takes on the tile's place and rotation.
      GameObject* slot = Child(*tile->gameObject(), "Slot");
      slot->transform().setLocalScale({0.9f, 0.9f, 1});
      auto* s = slot->AddComponent<engine::SpriteRenderer>();
      s->sprite = tile->isBed ? "BedSlot" : (tile->isDoor ? "DoorSlot" : "TileSlot");
      // Above the floors at -30 and the walls at -20, below the items at 5, so a built item covers
      // its slot.
      s->sortingOrder = -10;
    }
  }
}

// A map file read and checked, before any object is made of it.
struct TileData {
  Vec3 at;
  float rot = 0;
  bool isBed = false, isDoor = false;
};
// A room as ReadMap leaves it has exactly one bed and one door. homeBorder is the index of another
// room in the same map, or -1 for none.
struct RoomData {
  std::vector<TileData> tiles;
  std::optional<Vec3> tileOut;
  int homeBorder = -1;
};
// Once ReadMap returns it, rooms, spawn, heal and walkable each hold at least one entry, and
// BuildMap relies on that without checking again. Rectangles keep their corners in the file's
// order, so their users sort them where it matters.
struct MapData {
  std::vector<RoomData> rooms;
  std::vector<Vec3> spawn, heal;
  std::optional<Vec3> tut, startCircle;
  std::vector<MapRect> walls, walkable;
  // Its navigation mesh baked beside it (tests/gameplay/nav_bake_test.cpp keeps it current).
  std::string bakedNav;
};

// Throws DataError naming the file and the field.
MapData ReadMap(const std::string& file, const std::string& id) {
  auto doc = engine::LoadDataAsset(file);
  DataReader r(file, doc);
  // The list is indexed by id: a file must be the map its name says.
  if (r.String("name") != id) r.Fail("name", fmt::format("is '{}': this file is map '{}'", r.String("name"), id));
  MapData m;
  for (const DataReader& rr : r.Array("rooms")) {
    RoomData room;
    bool hasBed = false, hasDoor = false;
    for (const DataReader& tr : rr.Array("tiles")) {
      std::string kind = tr.String("kind");
      if (kind != "bed" && kind != "door" && kind != "build") tr.Fail("kind", fmt::format("is '{}': bed, door or build", kind));
      // Names the first coordinate that is absent: a tile with neither is reported for x.
      if (!tr.Has("x") || !tr.Has("y")) tr.Fail(tr.Has("x") ? "y" : "x", "is missing");
      TileData t;
      t.at = {Coordinate(tr, tr.Node()["x"], "x", true), Coordinate(tr, tr.Node()["y"], "y", false), 0};
      t.rot = tr.FloatOr("rot", 0, -360, 360);
      t.isBed = kind == "bed";
      t.isDoor = kind == "door";
      // Tested before the flags take in this tile, so the second bed of a room fails and the first
      // does not.
      if (t.isBed && hasBed) tr.Fail("kind", "a room has one bed");
      if (t.isDoor && hasDoor) tr.Fail("kind", "a room has one door");
      hasBed |= t.isBed;
      hasDoor |= t.isDoor;
      room.tiles.push_back(t);
    }
    // Together with the two checks above, this makes it exactly one bed and one door for a room.
    if (!hasBed || !hasDoor) rr.Fail("tiles", "a room needs its bed and its door");
    if (rr.Has("tileOut")) room.tileOut = Point(rr, "tileOut");
    // Just a coarse range for now: how many rooms the map has is known once all of them are read,
    // so the real limit is tested further down.
    room.homeBorder = rr.IntOr("homeBorder", -1, -1, 1000);
    m.rooms.push_back(std::move(room));
  }
  if (m.rooms.empty()) r.Fail("rooms", "a map needs rooms");
  // Two tiles on one place (a room given twice, say) would stack two beds or doors.
  for (size_t a = 0; a < m.rooms.size(); ++a)
    for (size_t ta = 0; ta < m.rooms[a].tiles.size(); ++ta)
      for (size_t b = 0; b <= a; ++b)
        for (size_t tb = 0; tb < (b == a ? ta : m.rooms[b].tiles.size()); ++tb) {
          // Each pair of tiles is compared once: a tile meets those of the earlier rooms and, in
          // its own room, those before it. With rooms of 3 and 2 tiles, the last tile meets 3 + 1
          // = 4 others. Two tiles clash when both coordinates differ by less than 0.01, so tiles
          // that share just a row or a column are fine.
          const Vec3 p = m.rooms[a].tiles[ta].at, q = m.rooms[b].tiles[tb].at;
          if (std::abs(p.x - q.x) < 0.01f && std::abs(p.y - q.y) < 0.01f)
            r.Fail(fmt::format("rooms[{}].tiles[{}]", a, ta),
                   fmt::format("is on the place of rooms[{}].tiles[{}]: every tile has its own place", b, tb));
        }
  // In a map of 4 rooms the indices 0 to 3 pass and 4 fails; -1 passes as "no border". A room that
  // names itself passes as well, and BuildMap then leaves it without a border.
  for (size_t i = 0; i < m.rooms.size(); ++i)
    if (m.rooms[i].homeBorder >= static_cast<int>(m.rooms.size()))
      r.Fail(fmt::format("rooms[{}].homeBorder", i),
             fmt::format("is {}: the map has {} rooms", m.rooms[i].homeBorder, m.rooms.size()));
  for (const DataReader& p : r.Array("pointSpawnBoss")) m.spawn.push_back(PointOf(r, p.Node(), p.PathName()));
  for (const DataReader& p : r.Array("pointHealBoss")) m.heal.push_back(PointOf(r, p.Node(), p.PathName()));
  if (m.spawn.empty()) r.Fail("pointSpawnBoss", "a map needs a boss spawn point");
  if (m.heal.empty()) r.Fail("pointHealBoss", "a map needs a boss heal point");
  // These two points are optional: when one is absent, BuildMap does not make its object.
  if (r.Has("tut")) m.tut = Point(r, "tut");
  if (r.Has("startCircle")) m.startCircle = Point(r, "startCircle");
  // An absent field leaves the list empty. That is allowed for walls, while an empty walkable list
  // is refused below.
  auto rects = [&](const std::string& field, std::vector<MapRect>& out) {
    if (!r.Has(field)) return;
    for (const DataReader& q : r.Array(field)) {
      const auto& n = q.Node();
      const std::string& at = q.PathName();
      if (!n.is_array() || n.size() != 4) r.Fail(at, "a rectangle is [x0, y0, x1, y1]");
      out.push_back({{Coordinate(r, n[0], at + "[0]", true), Coordinate(r, n[1], at + "[1]", false)},
                     {Coordinate(r, n[2], at + "[2]", true), Coordinate(r, n[3], at + "[3]", false)}});
    }
  };
  rects("walls", m.walls);
  rects("walkable", m.walkable);
  // Without ground there is no navigation mesh: the bosses would stand still.
  if (m.walkable.empty()) r.Fail("walkable", "a map needs walkable ground (its navigation mesh)");
  // Only the name is put together here, "maps/map_03" giving "maps/map_03.navmesh"; the file
  // itself is not opened by this check.
  m.bakedNav = file + ".navmesh";
  return m;
}

// The ring where the player starts: shown for 3 s when the match starts, fading in and
// out along its material's alpha.
GameObject* BuildStartCircle(GameObject& root, Vec3 at) {
  // Draws the ring as a closed line of 32 points and hangs the fade on its material. The object is
  // returned switched off.
  GameObject* go = Child(root, "CircleStart", at);
  go->AddComponent<CircleStart>();
  auto* line = go->AddComponent<engine::LineRenderer>();
  // The points are relative to the ring's own object, which is what places the circle at the start
  // point.
  line->useWorldSpace = false;
  // Joins the last point to the first, so the loop below need not repeat point 0.
  line->loop = true;
  line->width = 0.12f;
  line->color = {0.45f, 0.95f, 0.55f, 1};
  line->sortingOrder = -5;
  constexpr int kSegments = 32;
  constexpr float kRadius = 1.3f;
  for (int k = 0; k < kSegments; ++k) {
    // The points are spread evenly over the full turn: k = 8 is a quarter of it, which puts the
    // point at about (0, 1.3).
    const float a = 2 * 3.14159265f * static_cast<float>(k) / kSegments;
    line->positions.push_back({kRadius * std::cos(a), kRadius * std::sin(a), 0});
  }
  // A new material for this ring alone, so fading its alpha changes nothing else on the map.
  line->sharedMaterial = std::make_shared<engine::Material>("fx_circle_start");
  line->sharedMaterial->SetColor("_Color", {1, 1, 1, 1});
  auto* smoother = go->AddComponent<LineRendererSmoother>();
  smoother->Line = line;
  smoother->InitialState = {line->positions.front()};
  auto fade = std::make_shared<AnimationModule>();
  // Alpha rises from 0 to 1 in the first 0.4 s, holds until 2.6 s and is back at 0 at 3 s.
  fade->AnimationCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.4f, 1, 0, 0}, {2.6f, 1, 0, 0}, {3, 0, 0, 0}});
  go->AddComponent<ShaderAnimator>()->DynamicShaderParameters.push_back({fade, "_Color", ParameterType::ColorAlpha});
  // Switched off, so the ring is not seen until something activates it.
  go->SetActive(false);
  return go;
}

// Makes the objects of a map that ReadMap has already checked, which is why the indices and lists
// are used here without tests. MapController goes on first and is filled as the parts are made.
void BuildMap(GameObject& root, const MapData& m) {
  auto* map = root.AddComponent<MapController>();
  GameObject* rooms = Child(root, "Rooms");
  for (size_t index = 0; index < m.rooms.size(); ++index) {
    const RoomData& room = m.rooms[index];
    // Rooms and each room are left at the root's origin, so a tile's local position is the same as
    // its coordinate in the map file.
    GameObject* roomGo = Child(*rooms, fmt::format("Room{}", index));
    std::vector<Tile*> tiles;
    for (size_t t = 0; t < room.tiles.size(); ++t) {
      const TileData& td = room.tiles[t];
      GameObject* tileGo = Child(*roomGo, fmt::format("Tile{}", t), td.at);
      tileGo->transform().setRotation(td.rot);
      auto* tile = tileGo->AddComponent<Tile>();
      // What a tap's ray finds; a trigger, so that nobody bumps into it.
      tileGo->setLayer(tile_taps::TileLayer());
      auto* tileBox = tileGo->AddComponent<engine::BoxCollider2D>();
      tileBox->setIsTrigger(true);
      // Wider than the 0.9 of the drawn slot, so a tap a little beside the picture still finds the
      // tile.
      tileBox->setSize({1.5f, 1.5f});
      tile->isBed = td.isBed;
      tile->isDoor = td.isDoor;
      tiles.push_back(tile);
    }
    auto* home = roomGo->AddComponent<HomeCtr>();
    home->listTile = tiles;
    if (room.tileOut) home->tileOut = &Child(*roomGo, "TileOut", *room.tileOut)->transform();
    map->listHome.push_back(home);
  }
  // A second pass, because a room may border one that comes after it: with homeBorder 2 on room 0,
  // room 2 does not exist yet while room 0 is being made.
  for (size_t i = 0; i < m.rooms.size(); ++i) {
    const int border = m.rooms[i].homeBorder;
    if (border >= 0 && border != static_cast<int>(i)) map->listHome[i]->homeBorder = map->listHome[static_cast<size_t>(border)].get();
  }
  for (size_t k = 0; k < m.spawn.size(); ++k)
    map->pointSpawnBoss.emplace_back(Child(root, fmt::format("Spawn{}", k), m.spawn[k]));
  for (size_t k = 0; k < m.heal.size(); ++k)
    map->pointHealBoss.emplace_back(Child(root, fmt::format("Heal{}", k), m.heal[k]));
  if (m.tut) {
    map->tut = Child(root, "Tut", *m.tut);
    map->tut->AddComponent<TutArrow>();
    GameObject* arrow = Child(*map->tut, "Arrow");
    auto* sprite = arrow->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "tut_arrow";
    sprite->sortingOrder = 4;
    auto* box = arrow->AddComponent<engine::BoxCollider2D>();
    box->setIsTrigger(true);
    box->setSize({1.5f, 1.5f});
    arrow->AddComponent<TutArrowCollider>();
  }
  if (m.startCircle) map->startCircle = BuildStartCircle(root, *m.startCircle);
  map->walls = m.walls;
  // The walls stop the player's body.
  for (const MapRect& w : map->walls) {
    // Sorted for the same reason as in AddMapVisuals: the file may give the corners either way
    // round, and the collider's size must not be negative.
    engine::Vec2 lo{std::min(w.min.x, w.max.x), std::min(w.min.y, w.max.y)};
    engine::Vec2 hi{std::max(w.min.x, w.max.x), std::max(w.min.y, w.max.y)};
    GameObject* wall = Child(root, "WallCollider", {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0});
    wall->AddComponent<engine::BoxCollider2D>()->setSize({hi.x - lo.x, hi.y - lo.y});
  }
  map->walkable = m.walkable;
  // The navigation gets the same rectangles that the art and the wall colliders are made from. A
  // change to one of these uses has to keep the others in step, or characters would be blocked
  // where no wall is seen.
  auto* surface = root.AddComponent<engine::NavMeshSurface>();
  surface->bakedAsset = m.bakedNav;
  for (const MapRect& w : map->walkable) surface->source.AddWalkableRect(w.min, w.max);
  for (const MapRect& w : map->walls) surface->source.AddWallRect(w.min, w.max);
  // Comes last because it reads the rooms and rectangles back from the component, which has to be
  // filled by then.
  AddMapVisuals(root, *map);
}

// A missing or broken map makes the result false but does not end the loop, so one start reports
// all the broken maps. Beyond the needed ones, the first number without a file ends the search,
// and a file after that gap is not read.
bool RegisterMaps() {
  gMaps.clear();
  bool ok = true;
  // Every map the modes use must be there; further files are taken as they come.
  for (int i = 0; i < kMapsNeeded || engine::Resources::LoadText(fmt::format("maps/map_{:02d}", i)); ++i) {
    // Map 3 gives the file "maps/map_03" and the address "Map_03"; ReadMap insists that the file's
    // own name equals the address.
    std::string file = fmt::format("maps/map_{:02d}", i);
    std::string address = fmt::format("Map_{:02d}", i);
    // The index stays the map's id even when a map is broken, so no level moves to
    // another map; the broken one stops the start.
    gMaps.push_back(address);
    // Read and checked once now, so a broken map is reported at start and never half-built.
    try {
      // The checked data is shared and constant: the builder keeps it alive, and each map built
      // from it reads the same copy without opening the file again.
      auto data = std::make_shared<const MapData>(ReadMap(file, address));
      engine::Templates::Register(address, [data](GameObject& go) { BuildMap(go, *data); });
    } catch (const engine::DataError& e) {
      engine::Log::Error("match assets: {} (the modes need maps 0 to {})", e.what(), kMapsNeeded - 1);
      ok = false;
    }
  }
  return ok;
}

// A clip the match plays, and the event on it that its code acts on (if any).
struct ClipNeed {
  // A null event means that the clip just has to exist.
  const char* clip;
  const char* event = nullptr;
};

// Throws DataError when the skeleton file is missing or broken, or lacks a clip or an
// event the match relies on (an attack without its hit event would never hurt).
void CheckSkeleton(const std::string& file, std::initializer_list<ClipNeed> needs) {
  // The skeleton is parsed for the check alone and dropped at the end; the builders load theirs by
  // name.
  auto data = engine::SkeletonData::FromJson(engine::LoadDataAsset(file), file);
  for (const ClipNeed& n : needs) {
    const engine::Animation* a = data->FindAnimation(n.clip);
    if (!a) throw engine::DataError(fmt::format("{}: field 'animations' has no clip '{}'", file, n.clip));
    // The event's name must match exactly, capitals included. Needs without an event skip this
    // test.
    if (n.event && std::none_of(a->events.begin(), a->events.end(), [&](const engine::EventData& e) { return e.name == n.event; }))
      throw engine::DataError(
          fmt::format("{}: field 'animations' clip '{}' has no '{}' event: its blow would never land", file, n.clip, n.event));
  }
}

// Stops at the first skeleton that fails, so one run reports one problem even if several files
// have some.
bool CheckClips() {
  try {
    // A bare boss, made just to read its clip and event names, so that the check asks for the same
    // strings as the boss code has in its fields.
    const BossBase names;
    for (int id = 1; id <= DataManager::kBossKinds; ++id)
      CheckSkeleton(fmt::format("anim/boss_{}", id),
                    {{names.idle.c_str()}, {names.run.c_str()}, {names.attack.c_str(), names.eventHit.c_str()},
                     {names.die.c_str()}, {names.runForHeal.c_str()}, {names.stunned.c_str()}});
    // Skins count from 0 while the bosses above count from 1. For a skin both the attack and the
    // skill need their event, not just the clip.
    for (int skin = 0; skin < EnumCount<ESkinType>(); ++skin)
      CheckSkeleton(fmt::format("anim/skin_{}", skin), {{"idle"}, {"run"}, {"attack", "hit"}, {"skill", "skill"}});
    CheckSkeleton("anim/ally", {{"attack", "hit"}});
    // The soldier's names are capitalised, unlike the ally's, and have to stay so to match its
    // file.
    CheckSkeleton("anim/soldier", {{"Attack", "Hit"}});
    return true;
  } catch (const engine::DataError& e) {
    engine::Log::Error("match assets: {}", e.what());
    return false;
  }
}

// The skeleton sits on a child and the handle on the root, the same layout MakeCharacter gives the
// player and the bots.
void AddSkeleton(GameObject& root, const std::string& data) {
  GameObject* body = Child(root, "Skeleton");
  auto* sk = body->AddComponent<engine::SkeletonAnimation>();
  sk->skeletonDataAsset = engine::SkeletonData::Load(data);
  root.AddComponent<AnimationHandle>();
}

// The two files read here count differently: a broken pool list makes the step fail, while broken
// boss skills are logged and the bosses are registered without any. Effects are registered row by
// row, so those before a bad row stay registered.
bool RegisterPoolTemplates() {
  try {
    auto doc = engine::LoadDataAsset("pools/pools");
    DataReader root("pools/pools", doc);
    for (const DataReader& e : root.Array("FxPool")) {
      std::string name = e.String("name");
      // 0, also used when the field is left out, means the effect does not despawn by itself.
      float after = e.FloatOr("despawnAfter", 0, 0, 3600);
      // Name and time are captured by value, because the builder runs long after this row is gone.
      engine::Templates::Register(name, [name, after](GameObject& go) {
        auto* s = go.AddComponent<engine::SpriteRenderer>();
        // The pool entry's name is at once the template's address, the sprite's name and the key
        // for the extra behaviour below.
        s->sprite = name;
        s->sortingOrder = 20;
        if (after > 0) go.AddComponent<DespawnObj>()->m_TimeDisable = after;
        if (name == "BuildEnable") go.AddComponent<BuildEnable>()->image = s;
        if (name == "fx_Flame") go.AddComponent<FxFlame>();
        if (name.starts_with("B_lv")) {  // gun bullets streak; the trail is cleared on each reuse
          // One below the bullet's own 20, so the streak is drawn behind it.
          go.AddComponent<engine::TrailRenderer>()->sortingOrder = 19;
          go.AddComponent<TrailCtrl>();
        }
        if (name.starts_with("Upgrade_")) {
          // The arrow bobs on a child so the marker itself stays on its item.
          GameObject* arrow = Child(go, "Arrow");
          auto* a = arrow->AddComponent<engine::SpriteRenderer>();
          a->sprite = name;
          a->sortingOrder = 20;
          s->setEnabled(false);  // the arrow is the picture; the marker itself draws nothing
          go.AddComponent<UpgradeEnable>()->arrow = &arrow->transform();
        }
      });
    }
  } catch (const engine::DataError& e) {
    engine::Log::Error("match assets: {}", e.what());
    return false;
  }
  engine::Templates::Register("BoxReward", [](GameObject& go) {
    go.AddComponent<engine::SpriteRenderer>()->sprite = "BoxReward";
    go.setLayer(tile_taps::BonusLayer());
    go.AddComponent<engine::BoxCollider2D>()->setSize({1.5f, 1.5f});
    GameObject* hand = Child(go, "HandTut", {0.4f, -0.4f, 0});
    hand->AddComponent<engine::SpriteRenderer>()->sprite = "hand_tut";
    go.AddComponent<ItemBonus>()->handTut = hand;
  });
  engine::Templates::Register("Helicopter", [](GameObject& go) {
    auto* s = go.AddComponent<engine::SpriteRenderer>();
    s->sprite = "Helicopter";
    // Over the effects at 20 and the health bars, whose fill is at 21.
    s->sortingOrder = 22;
    go.transform().setLocalScale({3, 3, 1});
    go.AddComponent<Helicopter>();
  });
  // What each boss kind casts, and how often: designer data.
  struct BossCasts {
    // The defaults are what a boss without a row in the file ends up with: an interval of 10 and
    // no skills.
    int castSkillTime = 10;
    std::vector<EBossSkill> skills;
  };
  // Seven entries so that the ids 1 to 6 index the list directly; entry 0 stays unused.
  std::vector<BossCasts> casts(7);
  try {
    auto doc = engine::LoadDataAsset("data/boss_skills");
    DataReader root("data/boss_skills", doc);
    for (const DataReader& e : root.Array("bosses")) {
      const int id = e.Int("id", 1, 6);
      // If an id is listed twice, the later row's time replaces the earlier one, while the skills
      // of both rows add up.
      casts[static_cast<size_t>(id)].castSkillTime = e.IntOr("castSkillTime", 10, 1, 600);
      for (const std::string& name : e.StringArray("bossSkills")) {
        auto skill = ParseEnum<EBossSkill>(name);
        // Thrown to the handler below, so one unknown name drops the skills of all bosses, not
        // just of this row.
        if (!skill) throw engine::DataError("data/boss_skills: unknown boss skill '" + name + "'");
        casts[static_cast<size_t>(id)].skills.push_back(*skill);
      }
    }
  } catch (const engine::DataError& e) {
    engine::Log::Error("match assets: {}; the bosses cast nothing", e.what());
    // Also wipes the rows read before the error, so the bosses never run on half a file.
    casts.assign(7, {});
  }
  for (int id = 1; id <= 6; ++id) {
    // A copy for the builder to keep, since the list itself ends with this function.
    const BossCasts c = casts[static_cast<size_t>(id)];
    engine::Templates::Register(fmt::format("Zombie_{}", id), [id, c](GameObject& go) {
      AddSkeleton(go, fmt::format("anim/boss_{}", id));
      auto* boss = go.AddComponent<BossBase>();
      boss->SetKind(id, c.castSkillTime, c.skills);
    });
  }
  // The skins' skills, their objects, the ally and the soldier "Soldier_1".
  skill_assets::Register();
  return true;
}

// The names listed for one pool. After an error it returns the names read up to that point, which
// may be none, and the caller sees the problem in the log alone.
std::vector<std::string> PoolEntries(const std::string& pool) {
  std::vector<std::string> out;
  try {
    auto doc = engine::LoadDataAsset("pools/pools");
    DataReader root("pools/pools", doc);
    for (const DataReader& e : root.Array(pool)) out.push_back(e.String("name"));
  } catch (const engine::DataError& e) {
    engine::Log::Error("match assets: {}", e.what());
  }
  return out;
}

// Builds the player or a bot from the same parts; they differ in the collider, the physics body
// and the controlling component. The skeleton, the handle and the collider are made first, and the
// component is then given pointers to the last two.
GameObject* MakeCharacter(const std::string& name, bool player, int id, Vec3 at) {
  GameObject* go = GameObject::Create(name);
  go->transform().setPosition(at);
  go->setTag(player ? "Player" : "Bot");
  GameObject* shadow = Child(*go, "Shadow");
  Child(*go, "Indicator");
  GameObject* body = Child(*go, "Skeleton");
  auto* sk = body->AddComponent<engine::SkeletonAnimation>();
  sk->skeletonDataAsset = engine::SkeletonData::Load("anim/skin_0");
  auto* anim = go->AddComponent<AnimationHandle>();
  // The player is a body that walls stop; a bot is moved by its walk and only needs
  // to be noticed by the beds' triggers.
  engine::Collider2D* col = nullptr;
  if (player) {
    go->AddComponent<engine::Rigidbody2D>();
    auto* capsule = go->AddComponent<engine::CapsuleCollider2D>();
    capsule->setSize({0.6f, 0.9f});
    col = capsule;
  } else {
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->setIsTrigger(true);
    box->setSize({0.6f, 0.6f});
    col = box;
  }
  // The casts give both branches one type; pointers to two different derived classes would not
  // combine in the conditional.
  BaseCharacter* c = player ? static_cast<BaseCharacter*>(go->AddComponent<PlayerMovement>())
                            : static_cast<BaseCharacter*>(go->AddComponent<BotAI>());
  c->id = id;
  c->anim = anim;
  // Held through the collider's base type, as the player has a capsule and a bot a box.
  c->body = col;
  c->shadow = shadow;
  return go;
}

}  // namespace

namespace {
// The asset folder whose templates are all registered, empty after a failed registration.
std::string gRegisteredFrom;
}  // namespace

bool RegisterTemplates() {
  // Cleared before any work, so that a run that fails partway is not taken for a finished one by
  // EnsureTemplates.
  gRegisteredFrom.clear();
  bool ok = RegisterItems();
  // The call stands to the left of && on purpose: written as "ok && RegisterMaps()", a failed item
  // table would skip the maps, and their errors would surface only at the next start.
  ok = RegisterMaps() && ok;
  ok = CheckClips() && ok;
  ok = RegisterPoolTemplates() && ok;
  if (ok) gRegisteredFrom = engine::Resources::Root();
  return ok;
}

// Cheap when nothing has changed: it compares the asset folder and looks up the first map's
// template, which stands for the whole set. False means that some table failed, with the reason in
// the log.
bool EnsureTemplates() {
  // Each match's scene asks; the tables are read again only when something else may
  // have replaced them (another asset folder, a failed or cleared registration).
  if (!gRegisteredFrom.empty() && gRegisteredFrom == engine::Resources::Root() && !gMaps.empty() &&
      engine::Templates::Exists(gMaps.front()))
    return true;
  return RegisterTemplates();
}

// Refers to the live list, which is empty before the first registration and refilled by the next
// one. A caller that needs it for longer should copy it, as SetMapAssets does by taking its
// argument by value.
const std::vector<std::string>& MapAddresses() { return gMaps; }

// Just stores the builder; the objects are made when the scene is loaded, and again on each later
// load.
void RegisterMainScene() {
  engine::SceneManager::Register(kMainScene, [](engine::Scene&) {
    // First, because it fills the map addresses that are copied into the controller further down
    // and registers the templates the pools refer to by name.
    EnsureTemplates();
    engine::Tweens::Install();

    GameObject* poolsGo = GameObject::Create("PoolManager");
    auto* pm = poolsGo->AddComponent<PoolManager>();
    for (const char* name : {"ItemsPool", "EnemiesPool", "FxPool"}) {
      auto* sp = GameObject::Create(name, poolsGo)->AddComponent<SpawnPool>();
      // A pool's object name is also the name of its list in the pool file, so renaming one
      // without the other would break the link.
      sp->_perPrefabPoolOptions = PoolEntries(name);
      pm->ListPool.push_back(sp);
    }
    // The pool manager must wake before the pools' users: it is the first root.
    GameObject::Create("MyTween")->AddComponent<MyTween>();
    auto* audio = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    audio->LoadClips("audio/clips");

    GameObject* rig = GameObject::Create("CameraRig");
    auto* camCtr = rig->AddComponent<CameraController>();
    GameObject* camGo = Child(*rig, "Main Camera", {0, 0, -72.84f});
    camGo->setTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 9;
    camCtr->mainCam = cam;

    GameObject* ui = GameObject::Create("UIInGame");
    ui->AddComponent<TimeCtr>();
    MatchHud::Get().AddInGameParts(*ui);
    GameObject::Create("MissionController")->AddComponent<MissionController>();
    GameObject::Create("QuestManager")->AddComponent<QuestManager>();

    GameObject* hand = GameObject::Create("HandTut");
    Child(*hand, "Hand");
    Child(*hand, "Tap");

    std::vector<BaseCharacter*> chars;
    // The bots get the ids 0 to 3 and stand 1.2 apart at x = -29, -27.8, -26.6 and -25.4, with the
    // player next in the row at -24.
    for (int i = 0; i < 4; ++i)
      chars.push_back(MakeCharacter(fmt::format("Bot{}", i), false, i, {-29.0f + 1.2f * i, 50.0f, 0})
                          ->GetComponent<BaseCharacter>());
    auto* player = MakeCharacter("Player", true, 5, {-24.0f, 50.0f, 0})->GetComponent<PlayerMovement>();
    // Added after the bots because the controller's character list keeps the player last.
    chars.push_back(player);
    player->joystick = GameObject::Create("Joystick")->AddComponent<engine::Joystick>();
    player->joystick->Hide();
    camCtr->m_Target = &player->transform();

    // The floors' shader reads where the match's player stands.
    ShaderMultiPointsController::SetPlayer(player->gameObject());
    // The language and the new-day test of this start, which the offer rotation counts
    // login days by; made with the main scene, on the date the player is at by then.
    if (!engine::FindObjectOfType<MyFramework>(true)) GameObject::Create("MyFramework")->AddComponent<MyFramework>();
    auto* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    // Hands over a copy of the addresses, so a later registration does not change the list of a
    // controller already made.
    gc->SetMapAssets(MapAddresses());
    GameObject* click = GameObject::Create("ClickFx");
    auto* clickSprite = click->AddComponent<engine::SpriteRenderer>();
    clickSprite->sprite = "click_fx";
    clickSprite->sortingOrder = 30;
    // Hidden until a tap is released; the controller gets the object through AttachScene.
    click->SetActive(false);
    // The offer rotation, reached through the controller.
    gc->AttachScene({.camera = camCtr,
                     .player = player,
                     .characters = {chars.begin(), chars.end()},
                     .hand = hand,
                     .clickFx = click,
                     .offers = gc->gameObject()->AddComponent<ShowPopCtr>()});
    SkinTables& skins = SkinTables::Get();
    // Emptied first, because the tables outlive the scene: without this, loading it a second time
    // would leave 12 skins instead of 6.
    skins = {};
    // The three lists grow together, so one skin index fits all of them.
    for (int s = 0; s < 6; ++s) {
      skins.listSkin.listSkin.push_back(fmt::format("anim/skin_{}", s));
      skins.listSkin.listScale.push_back(1.0f);
      skins.listSkin.listOffset.push_back({0, 0});
    }
    // A whole copy, so it has to follow the loop; made earlier, the shop's list would be empty.
    skins.listSkinShop = skins.listSkin;
  });
}

// Adds a dark back one unit wide and turns the given object into the red fill over it. The bar and
// the fill are the caller's, as is the place where they stand.
void DressHealthBar(GameObject& bar, GameObject& fill) {
  constexpr float kHeight = 0.15f;
  GameObject* back = Child(bar, "Back");
  back->transform().setLocalScale({1, kHeight, 1});
  auto* b = back->AddComponent<engine::SpriteRenderer>();
  b->sprite = "health_back";
  b->color = {0.1f, 0.1f, 0.1f, 1};
  b->sortingOrder = 20;
  // Sets the height and keeps the width the caller gave, so a bar that is already partly filled
  // stays that way.
  fill.transform().setLocalScale({fill.transform().localScale().x, kHeight, 1});
  auto* f = fill.GetComponent<engine::SpriteRenderer>();
  // A fill that already has a renderer is restyled rather than given a second one.
  if (!f) f = fill.AddComponent<engine::SpriteRenderer>();
  f->sprite = "health_fill";
  f->color = {0.9f, 0.15f, 0.15f, 1};
  f->sortingOrder = 21;
}

}  // namespace match_assets
