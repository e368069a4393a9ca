#include "gameplay/match/MatchAssets.h"

#include <fmt/format.h>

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
#include "engine/resources/resources.h"
#include "engine/tween/tween.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "foundation/framework/pool/PoolManager.h"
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

using engine::DataReader;
using engine::GameObject;
using engine::Vec3;

namespace match_assets {
namespace {

std::vector<std::string> gMaps;

Vec3 Point(const DataReader& r, const std::string& field) {
  auto v = r.FloatArray(field);
  if (v.size() < 2) r.Fail(field, "needs x and y");
  return {v[0], v[1], 0};
}

GameObject* Child(GameObject& parent, const std::string& name, Vec3 local = {}) {
  GameObject* go = GameObject::Create(name, &parent);
  go->transform().setLocalPosition(local);
  return go;
}

BaseItem* AddItemClass(GameObject& root, const std::string& cls) {
  if (cls == "Bed") return root.AddComponent<Bed>();
  if (cls == "Door") return root.AddComponent<Door>();
  if (cls == "Cannon") return root.AddComponent<Cannon>();
  if (cls == "SolarPower") return root.AddComponent<SolarPower>();
  if (cls == "GoldMine") return root.AddComponent<GoldMine>();
  if (cls == "CopperMine") return root.AddComponent<CopperMine>();
  if (cls == "SilverMine") return root.AddComponent<SilverMine>();
  if (cls == "DiamondMine") return root.AddComponent<DiamondMine>();
  if (cls == "RepairStation") return root.AddComponent<RepairStation>();
  if (cls == "ArmyBase") return root.AddComponent<ArmyBase>();
  if (cls == "Atm") return root.AddComponent<Atm>();
  if (cls == "Trap") return root.AddComponent<Trap>();
  if (cls == "Cross") return root.AddComponent<Cross>();
  if (cls == "Siren") return root.AddComponent<Siren>();
  if (cls == "ReduceSpeed") return root.AddComponent<ReduceSpeed>();
  if (cls == "Compass") return root.AddComponent<Compass>();
  if (cls == "HolyWater") return root.AddComponent<HolyWater>();
  if (cls == "TaoistMirror") return root.AddComponent<TaoistMirror>();
  if (cls == "SealingPot") return root.AddComponent<SealingPot>();
  if (cls == "ElectromagneticBooster") return root.AddComponent<ElectromagneticBooster>();
  return nullptr;
}

struct ItemTemplate {
  std::string cls, description;
  bool isDefault = false;
  int value = 0, price = 0, energy = 0;
  GameEnum::TileState kind = GameEnum::TileState::Gun;
};

void BuildItem(GameObject& root, const ItemTemplate& t) {
  // Children before the item, so that its wake finds them.
  auto* sprite = root.AddComponent<engine::SpriteRenderer>();
  sprite->sprite = EnumName(t.kind);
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
    for (int i = 0; i < 3; ++i) Child(*posts, fmt::format("Post{}", i), {-1.0f + i * 1.0f, 0, 0});
    GameObject* left = Child(root, "LeftDoor", {-1.5f, 0, 0});
    GameObject* right = Child(root, "RightDoor", {1.5f, 0, 0});
    auto* door = root.AddComponent<Door>();
    door->fillHealth = &fill->transform();
    door->leftDoor = left->AddComponent<engine::SpriteRenderer>();
    door->rightDoor = right->AddComponent<engine::SpriteRenderer>();
    // The leaves block the bosses' paths while the door is on; wide enough with the
    // agents' radius to close the 2-unit gap when shut.
    for (GameObject* leaf : {left, right}) leaf->AddComponent<engine::NavMeshObstacle>()->setSize({1.4f, 0.6f});
  } else {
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
      GameObject* sprung = makePicture("Sprung", "trap_sprung", {});
      sprung->SetActive(false);
      trap->handOut = &sprung->transform();
    }
  }
  BaseItem* item = root.GetComponent<BaseItem>();
  if (!item) return;
  item->typeItem = t.kind;
  item->isDefaultItem = t.isDefault;
  item->description = t.description;
  item->value = t.value;
  item->price = t.price;
  item->energy = t.energy;
}

bool RegisterItems() {
  try {
    auto doc = engine::LoadDataAsset("items/items");
    DataReader root("items/items", doc);
    for (const DataReader& r : root.Array("items")) {
      ItemTemplate t;
      std::string name = r.String("name");
      auto kind = ParseEnum<GameEnum::TileState>(name);
      if (!kind) r.Fail("name", "not an item kind");
      t.kind = *kind;
      t.cls = r.String("class");
      t.description = r.StringOr("description", "");
      t.isDefault = r.Has("isDefaultItem") && r.Bool("isDefaultItem");
      t.value = r.IntOr("value", 0);
      t.price = r.IntOr("price", 0);
      t.energy = r.IntOr("energy", 0);
      engine::Templates::Register(name, [t](GameObject& go) { BuildItem(go, t); });
    }
    return true;
  } catch (const engine::DataError& e) {
    engine::Log::Error("match assets: {}", e.what());
    return false;
  }
}

// Placeholder art: floors, walls and build slots drawn as shapes behind everything, so
// the rooms read on screen. Visual children only: no rule looks at them.
void AddMapVisuals(GameObject& root, const MapController& map) {
  using engine::Color;
  using engine::Vec2;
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
  for (const MapRect& r : map.walkable) rect(*art, "Floor", r, "Floor", {0.22f, 0.24f, 0.28f, 1}, -30);
  for (const MapRect& r : map.walls) rect(*art, "Wall", r, "Wall", {0.55f, 0.5f, 0.45f, 1}, -20);
  for (HomeCtr* home : map.listHome) {
    for (Tile* tile : home->listTile) {
      GameObject* slot = Child(*tile->gameObject(), "Slot");
      slot->transform().setLocalScale({0.9f, 0.9f, 1});
      auto* s = slot->AddComponent<engine::SpriteRenderer>();
      s->sprite = tile->isBed ? "BedSlot" : (tile->isDoor ? "DoorSlot" : "TileSlot");
      s->color = tile->isBed ? Color{0.35f, 0.45f, 0.75f, 1} : Color{0.3f, 0.33f, 0.38f, 1};
      s->sortingOrder = -10;
    }
  }
}

void BuildMap(GameObject& root, const std::string& file) {
  auto doc = engine::LoadDataAsset(file);
  DataReader r(file, doc);
  auto* map = root.AddComponent<MapController>();
  GameObject* rooms = Child(root, "Rooms");
  std::vector<int> borders;
  int index = 0;
  for (const DataReader& rr : r.Array("rooms")) {
    GameObject* roomGo = Child(*rooms, fmt::format("Room{}", index));
    int t = 0;
    std::vector<Tile*> tiles;
    bool hasBed = false, hasDoor = false;
    for (const DataReader& tr : rr.Array("tiles")) {
      std::string kind = tr.String("kind");
      GameObject* tileGo = Child(*roomGo, fmt::format("Tile{}", t++), {tr.Float("x"), tr.Float("y"), 0});
      tileGo->transform().setRotation(tr.FloatOr("rot", 0));
      auto* tile = tileGo->AddComponent<Tile>();
      // What a tap's ray finds; a trigger, so that nobody bumps into it.
      tileGo->setLayer(tile_taps::TileLayer());
      auto* tileBox = tileGo->AddComponent<engine::BoxCollider2D>();
      tileBox->setIsTrigger(true);
      tileBox->setSize({1.5f, 1.5f});
      tile->isBed = kind == "bed";
      tile->isDoor = kind == "door";
      if (tile->isBed && hasBed) tr.Fail("kind", "a room has one bed");
      if (tile->isDoor && hasDoor) tr.Fail("kind", "a room has one door");
      hasBed |= tile->isBed;
      hasDoor |= tile->isDoor;
      tiles.push_back(tile);
    }
    if (!hasBed || !hasDoor) rr.Fail("tiles", "a room needs its bed and its door");
    auto* home = roomGo->AddComponent<HomeCtr>();
    home->listTile = tiles;
    if (rr.Has("tileOut")) home->tileOut = &Child(*roomGo, "TileOut", Point(rr, "tileOut"))->transform();
    borders.push_back(rr.IntOr("homeBorder", -1));
    map->listHome.push_back(home);
    ++index;
  }
  if (map->listHome.empty()) r.Fail("rooms", "a map needs rooms");
  for (size_t i = 0; i < borders.size(); ++i)
    if (borders[i] >= 0 && borders[i] < static_cast<int>(map->listHome.size()) && borders[i] != static_cast<int>(i))
      map->listHome[i]->homeBorder = map->listHome[static_cast<size_t>(borders[i])];
  int k = 0;
  for (const DataReader& p : r.Array("pointSpawnBoss"))
    map->pointSpawnBoss.push_back(&Child(root, fmt::format("Spawn{}", k++), {p.Node().at(0).get<float>(), p.Node().at(1).get<float>(), 0})->transform());
  k = 0;
  for (const DataReader& p : r.Array("pointHealBoss"))
    map->pointHealBoss.push_back(&Child(root, fmt::format("Heal{}", k++), {p.Node().at(0).get<float>(), p.Node().at(1).get<float>(), 0})->transform());
  if (map->pointSpawnBoss.empty()) r.Fail("pointSpawnBoss", "a map needs a boss spawn point");
  if (map->pointHealBoss.empty()) r.Fail("pointHealBoss", "a map needs a boss heal point");
  if (r.Has("tut")) {
    map->tut = Child(root, "Tut", Point(r, "tut"));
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
  auto rects = [&](const std::string& field, std::vector<MapRect>& out) {
    if (!r.Has(field)) return;
    for (const DataReader& q : r.Array(field)) {
      const auto& n = q.Node();
      if (!n.is_array() || n.size() != 4) q.Fail(field, "a rectangle is [x0, y0, x1, y1]");
      out.push_back({{n[0].get<float>(), n[1].get<float>()}, {n[2].get<float>(), n[3].get<float>()}});
    }
  };
  rects("walls", map->walls);
  // The walls stop the player's body.
  for (const MapRect& w : map->walls) {
    engine::Vec2 lo{std::min(w.min.x, w.max.x), std::min(w.min.y, w.max.y)};
    engine::Vec2 hi{std::max(w.min.x, w.max.x), std::max(w.min.y, w.max.y)};
    GameObject* wall = Child(root, "WallCollider", {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0});
    wall->AddComponent<engine::BoxCollider2D>()->setSize({hi.x - lo.x, hi.y - lo.y});
  }
  rects("walkable", map->walkable);
  if (!map->walkable.empty()) {
    auto* surface = root.AddComponent<engine::NavMeshSurface>();
    for (const MapRect& w : map->walkable) surface->source.AddWalkableRect(w.min, w.max);
    for (const MapRect& w : map->walls) surface->source.AddWallRect(w.min, w.max);
  }
  AddMapVisuals(root, *map);
}

bool RegisterMaps() {
  gMaps.clear();
  bool ok = true;
  for (int i = 0;; ++i) {
    std::string file = fmt::format("maps/map_{:02d}", i);
    if (!engine::Resources::LoadText(file)) break;
    std::string address = fmt::format("Map_{:02d}", i);
    // Checked once now, so a broken map is reported at start and never half-built.
    try {
      auto doc = engine::LoadDataAsset(file);
      (void)doc;
    } catch (const engine::DataError& e) {
      engine::Log::Error("match assets: {}", e.what());
      ok = false;
      continue;
    }
    engine::Templates::Register(address, [file](GameObject& go) {
      try {
        BuildMap(go, file);
      } catch (const engine::DataError& e) {
        engine::Log::Error("match assets: {}", e.what());
        if (auto* m = go.GetComponent<MapController>()) engine::Destroy(m);
      }
    });
    gMaps.push_back(address);
  }
  if (gMaps.size() < 11) {
    engine::Log::Error("match assets: {} maps found, the modes need 11", gMaps.size());
    ok = false;
  }
  return ok;
}

void AddSkeleton(GameObject& root, const std::string& data) {
  GameObject* body = Child(root, "Skeleton");
  auto* sk = body->AddComponent<engine::SkeletonAnimation>();
  sk->skeletonDataAsset = engine::SkeletonData::Load(data);
  root.AddComponent<AnimationHandle>();
}

bool RegisterPoolTemplates() {
  try {
    auto doc = engine::LoadDataAsset("pools/pools");
    DataReader root("pools/pools", doc);
    for (const DataReader& e : root.Array("FxPool")) {
      std::string name = e.String("name");
      float after = e.FloatOr("despawnAfter", 0);
      engine::Templates::Register(name, [name, after](GameObject& go) {
        auto* s = go.AddComponent<engine::SpriteRenderer>();
        s->sprite = name;
        s->sortingOrder = 20;
        if (after > 0) go.AddComponent<DespawnObj>()->m_TimeDisable = after;
        if (name == "BuildEnable") go.AddComponent<BuildEnable>()->image = s;
        if (name.starts_with("Upgrade_")) {
          // The arrow bobs on a child so the marker itself stays on its item.
          GameObject* arrow = Child(go, "Arrow");
          auto* a = arrow->AddComponent<engine::SpriteRenderer>();
          a->sprite = name;
          a->sortingOrder = 20;
          s->sprite.clear();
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
  engine::Templates::Register("Helicopter", [](GameObject& go) { go.AddComponent<Helicopter>(); });
  for (int id = 1; id <= 6; ++id) {
    engine::Templates::Register(fmt::format("Zombie_{}", id), [id](GameObject& go) {
      AddSkeleton(go, fmt::format("anim/boss_{}", id));
      go.AddComponent<BossBase>()->id = id;
    });
  }
  // The skins' skills, their objects, the ally and the soldier "Soldier_1".
  skill_assets::Register();
  return true;
}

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
  BaseCharacter* c = player ? static_cast<BaseCharacter*>(go->AddComponent<PlayerMovement>())
                            : static_cast<BaseCharacter*>(go->AddComponent<BotAI>());
  c->id = id;
  c->anim = anim;
  c->body = col;
  c->shadow = shadow;
  return go;
}

}  // namespace

bool RegisterTemplates() {
  bool ok = RegisterItems();
  ok = RegisterMaps() && ok;
  ok = RegisterPoolTemplates() && ok;
  return ok;
}

const std::vector<std::string>& MapAddresses() { return gMaps; }

void RegisterMainScene() {
  engine::SceneManager::Register(kMainScene, [](engine::Scene&) {
    RegisterTemplates();
    engine::Tweens::Install();

    GameObject* poolsGo = GameObject::Create("PoolManager");
    auto* pm = poolsGo->AddComponent<PoolManager>();
    for (const char* name : {"ItemsPool", "EnemiesPool", "FxPool"}) {
      auto* sp = GameObject::Create(name, poolsGo)->AddComponent<SpawnPool>();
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

    GameObject* hand = GameObject::Create("HandTut");
    Child(*hand, "Hand");
    Child(*hand, "Tap");

    std::vector<BaseCharacter*> chars;
    for (int i = 0; i < 4; ++i)
      chars.push_back(MakeCharacter(fmt::format("Bot{}", i), false, i, {-29.0f + 1.2f * i, 50.0f, 0})
                          ->GetComponent<BaseCharacter>());
    auto* player = MakeCharacter("Player", true, 5, {-24.0f, 50.0f, 0})->GetComponent<PlayerMovement>();
    chars.push_back(player);
    player->joystick = GameObject::Create("Joystick")->AddComponent<engine::Joystick>();
    player->joystick->Hide();
    camCtr->m_Target = &player->transform();

    auto* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    gc->cameraCtr = camCtr;
    gc->playerMovement = player;
    gc->listCharacter = chars;
    gc->listMapAsset = MapAddresses();
    gc->handTut = hand;
    for (int s = 0; s < 6; ++s) {
      gc->listSkin.listSkin.push_back(fmt::format("anim/skin_{}", s));
      gc->listSkin.listScale.push_back(1.0f);
      gc->listSkin.listOffset.push_back({0, 0});
    }
    gc->listSkinShop = gc->listSkin;
  });
}

void DressHealthBar(GameObject& bar, GameObject& fill) {
  constexpr float kHeight = 0.15f;
  GameObject* back = Child(bar, "Back");
  back->transform().setLocalScale({1, kHeight, 1});
  auto* b = back->AddComponent<engine::SpriteRenderer>();
  b->sprite = "health_back";
  b->color = {0.1f, 0.1f, 0.1f, 1};
  b->sortingOrder = 20;
  fill.transform().setLocalScale({fill.transform().localScale().x, kHeight, 1});
  auto* f = fill.GetComponent<engine::SpriteRenderer>();
  if (!f) f = fill.AddComponent<engine::SpriteRenderer>();
  f->sprite = "health_fill";
  f->color = {0.9f, 0.15f, 0.15f, 1};
  f->sortingOrder = 21;
}

}  // namespace match_assets
