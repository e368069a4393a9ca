#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

class HomeCtr;

// An axis-aligned rectangle of the map (walls, walkable floor).
struct MapRect {
  engine::Vec2 min, max;
  bool Contains(engine::Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The root of a map: its rooms, the bosses' spawn and heal points, and the shapes
// that navigation and physics will be built from.
class MapController : public engine::Component {
 public:
  engine::GameObject* tut = nullptr;
  std::vector<engine::Ref<HomeCtr>> listHome;
  std::vector<engine::Ref<engine::GameObject>> pointHealBoss;
  std::vector<engine::Ref<engine::GameObject>> pointSpawnBoss;
  engine::GameObject* startCircle = nullptr;
  std::vector<MapRect> walls;
  std::vector<MapRect> walkable;

  void OnEnable() override;
  void Initialize();
  void ShowTut(bool isShow);
  bool IsWalkable(engine::Vec2 p) const;
};
