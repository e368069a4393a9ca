// Building the navigation mesh: the map's floor and walls are voxelised tile by tile
// into a tile cache, so that box obstacles can later rebuild just the tiles they touch.
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_system.h"

namespace engine {

namespace {

constexpr float kCellHeight = 0.2f;
constexpr float kAgentHeight = 2.0f;
constexpr float kAgentClimb = 0.4f;
constexpr float kMaxSimplificationError = 1.3f;
// Sizes the tile cache and the mesh, and also caps the layers taken from a tile: any beyond the
// fourth are dropped in Build.
constexpr int kLayersPerTile = 4;

// Checks a polygon and puts it counter-clockwise; false (logged) when unusable.
bool PreparePolygon(std::vector<Vec2>& poly, const char* what, size_t index) {
  if (poly.size() < 3) {
    Log::Warning("NavMesh: {} polygon {} has {} points and is skipped", what, index, poly.size());
    return false;
  }
  for (const Vec2& p : poly) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      Log::Warning("NavMesh: {} polygon {} has a point that is not a number and is skipped", what, index);
      return false;
    }
  }
  // The sum is twice the signed area, positive for counter-clockwise order: the unit square (0,0),
  // (1,0), (1,1), (0,1) gives 2. The cross product at each corner tells which way the outline
  // turns there.
  float area = 0;
  int positive = 0, negative = 0;
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % n], c = poly[(i + 2) % n];
    area += a.x * b.y - b.x * a.y;
    float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    // The small threshold lets points along a straight edge count as neither turn, so they do not
    // make a polygon look concave.
    if (cross > 1e-6f) ++positive;
    if (cross < -1e-6f) ++negative;
  }
  if (std::fabs(area) < 1e-6f) {
    Log::Warning("NavMesh: {} polygon {} has no area and is skipped", what, index);
    return false;
  }
  if (positive > 0 && negative > 0) {
    Log::Warning("NavMesh: {} polygon {} is not convex and is skipped", what, index);
    return false;
  }
  if (area < 0) std::reverse(poly.begin(), poly.end());
  return true;
}

// Smallest power of two not below v, and 1 for v of 1 or less: 80 gives 128.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Rounds down and gives 0 for v below 2. Applied to NextPow2's result it is exact: 128 gives 7.
int Log2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

// The voxelised layers of the last mesh built, by what they were built from: the same
// map loaded again (the next match on it) skips Recast and rebuilds only Detour's tiles
// from the same bytes.
struct BuiltLayers {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<std::vector<float>> walls;
  // Compared byte for byte with the new build's configuration, so each field of it has to match
  // for the layers to be reused.
  rcConfig cfg{};
  std::vector<std::vector<std::vector<unsigned char>>> tiles;  // per tile, per layer
  // Dropped when a build from other input starts and set again only once that build has all its
  // tiles, so a failed build leaves nothing to reuse.
  bool valid = false;
};

BuiltLayers& LastBuilt() {
  static BuiltLayers built;
  return built;
}

// Works on a copy and returns it with unusable values replaced. The range tests are written as
// negations so that a value that is not a number also fails them and gets the default.
NavMeshBuildSettings Checked(NavMeshBuildSettings s) {
  NavMeshBuildSettings d;
  if (!(s.cellSize >= 0.01f && s.cellSize <= 2.0f)) {
    Log::Warning("NavMesh: cell size {} is out of [0.01, 2]; {} is used", s.cellSize, d.cellSize);
    s.cellSize = d.cellSize;
  }
  if (!(s.agentRadius >= 0 && s.agentRadius <= 5.0f)) {
    Log::Warning("NavMesh: agent radius {} is out of [0, 5]; {} is used", s.agentRadius, d.agentRadius);
    s.agentRadius = d.agentRadius;
  }
  // The border is the agent's radius in cells plus 3, as in Build. A radius of 0.5 with cells of
  // 0.25 gives 2 + 3 = 5, and so a largest tile side of 240.
  const int border = static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
  const int maxTile = 250 - 2 * border;  // a layer side must fit in a byte
  if (s.tileSize < 8 || s.tileSize > maxTile) {
    // A wide radius on tiny cells can push maxTile below 8, even below zero; the inner max keeps
    // the lower bound of std::clamp from exceeding its upper one.
    int t = std::clamp(s.tileSize, 8, std::max(8, maxTile));
    Log::Warning("NavMesh: tile size {} is out of [8, {}]; {} is used", s.tileSize, maxTile, t);
    s.tileSize = t;
  }
  if (s.maxObstacles < 1) s.maxObstacles = d.maxObstacles;
  if (s.maxAgents < 1) s.maxAgents = d.maxAgents;
  return s;
}

}  // namespace

// The old mesh goes first, so a build that fails leaves none. The owner is recorded only on
// success; Clear compares it later to decide whether a surface may remove the mesh.
bool NavSystem::Build(const NavMeshSource& src, const NavMeshBuildSettings& requested, const void* owner) {
  Install();
  DestroyMesh();
  const NavMeshBuildSettings s = Checked(requested);

  // Each polygon is copied because PreparePolygon may reverse it, and the caller's source must
  // stay as it was.
  auto usable = [](const std::vector<std::vector<Vec2>>& in, const char* what) {
    std::vector<std::vector<Vec2>> out;
    for (size_t i = 0; i < in.size(); ++i) {
      auto poly = in[i];
      if (PreparePolygon(poly, what, i)) out.push_back(std::move(poly));
    }
    return out;
  };
  const auto walkable = usable(src.walkable, "walkable");
  const auto walls = usable(src.walls, "wall");
  if (walkable.empty()) {
    Log::Error("NavMesh: nothing walkable to build from; there is no navigation mesh");
    return false;
  }

  // Floor triangles in Recast's space (x, up, z) = (x, 0, y).
  std::vector<float> verts;
  std::vector<int> tris;
  // The bounds start inside out, so the first point sets both corners.
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const auto& poly : walkable) {
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vec2& p : poly) {
      verts.insert(verts.end(), {p.x, 0.0f, p.y});
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // A fan around the polygon's first point, which is correct only because the polygon is convex.
    // Four points with base 4 give the triangles (4, 5, 6) and (4, 6, 7).
    for (size_t i = 1; i + 1 < poly.size(); ++i)
      tris.insert(tris.end(), {base, base + static_cast<int>(i), base + static_cast<int>(i) + 1});
  }
  std::vector<unsigned char> areas(tris.size() / 3, RC_WALKABLE_AREA);
  std::vector<std::vector<float>> wallVerts;
  for (const auto& poly : walls) {
    auto& w = wallVerts.emplace_back();
    for (const Vec2& p : poly) w.insert(w.end(), {p.x, 0.0f, p.y});
  }

  // Zeroed in full, since the fields not set below also take part in the byte comparison with the
  // last build.
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = kCellHeight;
  // Height and radius round up and climb rounds down, so the limits in cells are not looser than
  // those in units.
  cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(kAgentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.tileSize = s.tileSize;
  // Neighbouring tiles overlap by this border, so erosion near a tile's edge sees the same floor
  // and walls as the tile next to it.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // One spare cell surrounds the floor, and the flat floor at height 0 lies in the middle of the
  // vertical range.
  const float bmin[3] = {lo.x - cfg.cs, -1.0f, lo.y - cfg.cs};
  const float bmax[3] = {hi.x + cfg.cs, 1.0f, hi.y + cfg.cs};
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  // Rounded up so that a partly filled tile still counts: a 20 x 30 floor with cells of 0.1 is 202
  // x 302 cells with its margin, hence 4 x 5 tiles of 64.
  const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
  const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;

  // The cache keeps pointers to these parts, so they must exist before init and outlive the cache;
  // DestroyMesh frees them last.
  parts_ = std::make_unique<TileCacheParts>();
  dtTileCacheParams tcp{};
  rcVcopy(tcp.orig, bmin);
  tcp.cs = cfg.cs;
  tcp.ch = cfg.ch;
  tcp.width = cfg.tileSize;
  tcp.height = cfg.tileSize;
  tcp.walkableHeight = kAgentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = kAgentClimb;
  tcp.maxSimplificationError = kMaxSimplificationError;
  tcp.maxTiles = tw * th * kLayersPerTile;
  tcp.maxObstacles = s.maxObstacles;
  cache_ = dtAllocTileCache();
  if (!cache_ || dtStatusFailed(cache_->init(&tcp, &parts_->alloc, &parts_->compressor, &parts_->process))) {
    Log::Error("NavMesh: the tile cache could not be set up ({} x {} tiles)", tw, th);
    DestroyMesh();
    return false;
  }

  dtNavMeshParams mp{};
  rcVcopy(mp.orig, bmin);
  mp.tileWidth = cfg.tileSize * cfg.cs;
  mp.tileHeight = cfg.tileSize * cfg.cs;
  // Tile and polygon indices share 22 bits of a 32-bit reference, and the rest tells old
  // references from new. With 4 x 5 tiles of 4 layers, 80 rounds up to 128: 7 tile bits, leaving
  // 15 for 32768 polygons per tile.
  const int tileBits = std::min(Log2(NextPow2(tw * th * kLayersPerTile)), 14);
  mp.maxTiles = 1 << tileBits;
  mp.maxPolys = 1 << (22 - tileBits);
  mesh_ = dtAllocNavMesh();
  query_ = dtAllocNavMeshQuery();
  if (!mesh_ || dtStatusFailed(mesh_->init(&mp)) || !query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
    Log::Error("NavMesh: the navigation mesh could not be set up");
    DestroyMesh();
    return false;
  }

  BuiltLayers& last = LastBuilt();
  // The radius counts here only in whole cells: 0.4 and 0.5 are both 2 cells of 0.25 and share the
  // same layers. Limits on obstacles and agents play no part.
  const bool reuse = last.valid && last.verts == verts && last.tris == tris && last.walls == wallVerts &&
                     std::memcmp(&last.cfg, &cfg, sizeof(cfg)) == 0 &&
                     last.tiles.size() == static_cast<size_t>(tw * th);
  std::vector<std::vector<std::vector<unsigned char>>> tiles;
  if (!reuse) {
    last.valid = false;
    tiles.resize(static_cast<size_t>(tw * th));
  }
  rcContext ctx(false);
  int layers = 0;
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      if (reuse) {
        for (const auto& bytes : last.tiles[static_cast<size_t>(ty * tw + tx)]) {
          const int size = static_cast<int>(bytes.size());
          // The cache frees its tile data with dtFree, so it gets its own dtAlloc copy and the
          // stored bytes stay for the next build.
          auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
          if (!data) {
            DestroyMesh();
            return false;
          }
          std::memcpy(data, bytes.data(), bytes.size());
          if (dtStatusFailed(cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            // The cache takes ownership only when addTile succeeds; after a failure the block is
            // still ours to free.
            dtFree(data);
            Log::Error("NavMesh: tile ({}, {}) could not be built", tx, ty);
            DestroyMesh();
            return false;
          }
          ++layers;
        }
        if (dtStatusFailed(cache_->buildNavMeshTilesAt(tx, ty, mesh_))) {
          Log::Error("NavMesh: the mesh of tile ({}, {}) could not be built", tx, ty);
          DestroyMesh();
          return false;
        }
        continue;
      }
      rcConfig tc = cfg;
      // The tile's box starts a border before its own cells. With 64-cell tiles and a border of 6,
      // tile 1 covers cells 58 to 134, which is 76 wide.
      tc.bmin[0] = cfg.bmin[0] + (static_cast<float>(tx * cfg.tileSize) - static_cast<float>(cfg.borderSize)) * cfg.cs;
      tc.bmin[2] = cfg.bmin[2] + (static_cast<float>(ty * cfg.tileSize) - static_cast<float>(cfg.borderSize)) * cfg.cs;
      tc.bmax[0] = tc.bmin[0] + static_cast<float>(tc.width) * cfg.cs;
      tc.bmax[2] = tc.bmin[2] + static_cast<float>(tc.height) * cfg.cs;

      rcHeightfield* solid = rcAllocHeightfield();
      rcCompactHeightfield* chf = rcAllocCompactHeightfield();
      rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
      // The chain stops at the first failure; whatever was allocated by then is freed after the
      // layer loop.
      bool ok = solid && chf && lset &&
                rcCreateHeightfield(&ctx, *solid, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch) &&
                rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                                     areas.data(), static_cast<int>(areas.size()), *solid, tc.walkableClimb) &&
                rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *solid, *chf);
      if (ok) {
        // Walls are cut out before the erosion, so that the agent's radius is kept from them as
        // well as from the floor's edge.
        for (const auto& w : wallVerts)
          rcMarkConvexPolyArea(&ctx, w.data(), static_cast<int>(w.size() / 3), -1.0f, 1.0f, RC_NULL_AREA, *chf);
        ok = rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf) &&
             rcBuildHeightfieldLayers(&ctx, *chf, tc.borderSize, tc.walkableHeight, *lset);
      }
      // Testing ok first keeps a layer set that failed to allocate from being read.
      for (int i = 0; ok && i < std::min(lset->nlayers, kLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&parts_->compressor, &header, layer.heights, layer.areas,
                                                 layer.cons, &data, &size))) {
          ok = false;
          break;
        }
        // Copied before addTile, because afterwards the block belongs to the cache, which may free
        // it.
        tiles[static_cast<size_t>(ty * tw + tx)].emplace_back(data, data + size);
        if (dtStatusFailed(cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
          dtFree(data);
          ok = false;
          break;
        }
        ++layers;
      }
      // Freed before ok is looked at, so that the error return does not leak them.
      rcFreeHeightfieldLayerSet(lset);
      rcFreeCompactHeightfield(chf);
      rcFreeHeightField(solid);
      if (!ok) {
        Log::Error("NavMesh: tile ({}, {}) could not be built", tx, ty);
        DestroyMesh();
        return false;
      }
      if (dtStatusFailed(cache_->buildNavMeshTilesAt(tx, ty, mesh_))) {
        Log::Error("NavMesh: the mesh of tile ({}, {}) could not be built", tx, ty);
        DestroyMesh();
        return false;
      }
    }
  }
  if (layers == 0) {
    Log::Error("NavMesh: the walkable area is smaller than an agent; there is no navigation mesh");
    DestroyMesh();
    return false;
  }
  // The inputs can be moved only now, as each tile's rasterising read them.
  if (!reuse) {
    last.verts = std::move(verts);
    last.tris = std::move(tris);
    last.walls = std::move(wallVerts);
    last.cfg = cfg;
    last.tiles = std::move(tiles);
    last.valid = true;
  }

  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(s.maxAgents, std::max(1.0f, s.agentRadius), mesh_)) {
    Log::Error("NavMesh: the agents' crowd could not be set up");
    DestroyMesh();
    return false;
  }
  // Starts from the crowd's own values for set 0, the set ParamsOf gives the agents, and changes
  // just four of them.
  dtObstacleAvoidanceParams avoid;
  std::memcpy(&avoid, crowd_->getObstacleAvoidanceParams(0), sizeof(avoid));
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 7;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 3;
  crowd_->setObstacleAvoidanceParams(0, &avoid);

  // SyncObstacles widens boxes by the radius in settings_, so these must be stored first.
  // Obstacles are carved before agents are placed, so that no agent is put where a box is about to
  // be cut.
  settings_ = s;
  owner_ = owner;
  for (auto* o : obstacles_) o->ref_ = 0;
  SyncObstacles();
  for (auto* a : agents_) Place(a);
  return true;
}

}  // namespace engine
