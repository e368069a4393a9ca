// Building the navigation mesh: the map's floor and walls are voxelised tile by tile
// into a tile cache, so that box obstacles can later rebuild just the tiles they touch.
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_system.h"

namespace engine {

namespace {

constexpr float kCellHeight = 0.2f;
constexpr float kAgentHeight = 2.0f;
constexpr float kAgentClimb = 0.4f;
constexpr float kMaxSimplificationError = 1.3f;
// Sizes the cache and mesh, caps the layers VoxeliseTile keeps and is the most ReadTiles accepts,
// so a bake holding more layers per tile is refused.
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
  // Sums twice the signed area while counting the turns at each corner. The square (0,0), (1,0),
  // (1,1), (0,1) gives area 2 and four positive turns; listed backwards it gives -2 and four
  // negative ones.
  float area = 0;
  int positive = 0, negative = 0;
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % n], c = poly[(i + 2) % n];
    area += a.x * b.y - b.x * a.y;
    float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (cross > 1e-6f) ++positive;
    if (cross < -1e-6f) ++negative;
  }
  if (std::fabs(area) < 1e-6f) {
    Log::Warning("NavMesh: {} polygon {} has no area and is skipped", what, index);
    return false;
  }
  // Left and right turns together mean a dent. The triangle fan in PrepareInput would then cover
  // ground outside the outline.
  if (positive > 0 && negative > 0) {
    Log::Warning("NavMesh: {} polygon {} is not convex and is skipped", what, index);
    return false;
  }
  if (area < 0) std::reverse(poly.begin(), poly.end());
  return true;
}

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

// Returns a corrected copy. The order matters: the tile limit is worked out from the cell size and
// radius, so those two are put in range before the division.
NavMeshBuildSettings Checked(NavMeshBuildSettings s) {
  NavMeshBuildSettings d;
  // Written as a negated range so that NaN, for which both comparisons are false, is replaced too.
  if (!(s.cellSize >= 0.01f && s.cellSize <= 2.0f)) {
    Log::Warning("NavMesh: cell size {} is out of [0.01, 2]; {} is used", s.cellSize, d.cellSize);
    s.cellSize = d.cellSize;
  }
  if (!(s.agentRadius >= 0 && s.agentRadius <= 5.0f)) {
    Log::Warning("NavMesh: agent radius {} is out of [0, 5]; {} is used", s.agentRadius, d.agentRadius);
    s.agentRadius = d.agentRadius;
  }
  // With radius 0.3 and cell size 0.1 the border is 3 + 3 = 6 cells, which leaves 250 - 12 = 238
  // as the largest tile.
  const int border = static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
  const int maxTile = 250 - 2 * border;  // a layer side must fit in a byte
  if (s.tileSize < 8 || s.tileSize > maxTile) {
    // A large radius with tiny cells can push maxTile below 8, even below zero; the inner max
    // keeps clamp's bounds in order and the tile becomes 8.
    int t = std::clamp(s.tileSize, 8, std::max(8, maxTile));
    Log::Warning("NavMesh: tile size {} is out of [8, {}]; {} is used", s.tileSize, maxTile, t);
    s.tileSize = t;
  }
  if (s.maxObstacles < 1) s.maxObstacles = d.maxObstacles;
  if (s.maxAgents < 1) s.maxAgents = d.maxAgents;
  return s;
}

std::vector<std::vector<Vec2>> Usable(const std::vector<std::vector<Vec2>>& in, const char* what) {
  std::vector<std::vector<Vec2>> out;
  for (size_t i = 0; i < in.size(); ++i) {
    auto poly = in[i];
    if (PreparePolygon(poly, what, i)) out.push_back(std::move(poly));
  }
  return out;
}

// False (logged) when nothing walkable is left.
bool PrepareInput(const NavMeshSource& src, const NavMeshBuildSettings& s, NavBakeInput& in) {
  const auto walkable = Usable(src.walkable, "walkable");
  const auto walls = Usable(src.walls, "wall");
  if (walkable.empty()) {
    Log::Error("NavMesh: nothing walkable to build from; there is no navigation mesh");
    return false;
  }
  // Floor triangles in Recast's space (x, up, z) = (x, 0, y).
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const auto& poly : walkable) {
    const int base = static_cast<int>(in.verts.size() / 3);
    for (const Vec2& p : poly) {
      in.verts.insert(in.verts.end(), {p.x, 0.0f, p.y});
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // A fan from the first point turns n points into n - 2 triangles: a quad whose base is 4 gives
    // (4,5,6) and (4,6,7).
    for (size_t i = 1; i + 1 < poly.size(); ++i)
      in.tris.insert(in.tris.end(), {base, base + static_cast<int>(i), base + static_cast<int>(i) + 1});
  }
  for (const auto& poly : walls) {
    auto& w = in.walls.emplace_back();
    for (const Vec2& p : poly) w.insert(w.end(), {p.x, 0.0f, p.y});
  }
  // Fields not set here keep the zeros of cfg{}, which matters because NavBakeInput's operator==
  // compares the config byte by byte.
  rcConfig& cfg = in.cfg;
  cfg.cs = s.cellSize;
  cfg.ch = kCellHeight;
  cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(kAgentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  const float bmin[3] = {lo.x - cfg.cs, -1.0f, lo.y - cfg.cs};
  const float bmax[3] = {hi.x + cfg.cs, 1.0f, hi.y + cfg.cs};
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  // Rounds up to whole tiles. A 20-unit floor at cell size 0.1 is 202 cells with the margins, and
  // (202 + 63) / 64 gives 4 tiles.
  in.tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
  in.th = (gh + cfg.tileSize - 1) / cfg.tileSize;
  return true;
}

// Recast's layer fields are narrowed to the header's bytes, which works for the sides because
// Checked limits the tile size. BuildMeshTiles later uses tlayer to find the mesh tile made from
// this layer.
dtTileCacheLayerHeader LayerHeader(const rcHeightfieldLayer& layer, int tx, int ty, int i) {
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
  return header;
}

// Recast's part for one tile: its walkable layers as the tile cache stores them.
bool VoxeliseTile(const NavBakeInput& in, int tx, int ty, rcContext& ctx,
                  std::vector<std::vector<unsigned char>>& out) {
  const rcConfig& cfg = in.cfg;
  rcConfig tc = cfg;
  // The grid starts one border before the tile and ends one border past it, so erosion at the
  // tile's edge sees the floor and walls next door. With 64-cell tiles and a border of 6, tile 1
  // covers cells 58 to 134 and its layers keep 64 to 128.
  tc.bmin[0] = cfg.bmin[0] + (static_cast<float>(tx * cfg.tileSize) - static_cast<float>(cfg.borderSize)) * cfg.cs;
  tc.bmin[2] = cfg.bmin[2] + (static_cast<float>(ty * cfg.tileSize) - static_cast<float>(cfg.borderSize)) * cfg.cs;
  tc.bmax[0] = tc.bmin[0] + static_cast<float>(tc.width) * cfg.cs;
  tc.bmax[2] = tc.bmin[2] + static_cast<float>(tc.height) * cfg.cs;

  std::vector<unsigned char> areas(in.tris.size() / 3, RC_WALKABLE_AREA);
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
  bool ok = solid && chf && lset &&
            rcCreateHeightfield(&ctx, *solid, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch) &&
            rcRasterizeTriangles(&ctx, in.verts.data(), static_cast<int>(in.verts.size() / 3), in.tris.data(),
                                 areas.data(), static_cast<int>(areas.size()), *solid, tc.walkableClimb) &&
            rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *solid, *chf);
  if (ok) {
    // Walls are cut before the erosion, which then widens them by the agent's radius along with
    // the floor's edge. Cut afterwards, they would keep only their bare outline.
    for (const auto& w : in.walls)
      rcMarkConvexPolyArea(&ctx, w.data(), static_cast<int>(w.size() / 3), -1.0f, 1.0f, RC_NULL_AREA, *chf);
    ok = rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf) &&
         rcBuildHeightfieldLayers(&ctx, *chf, tc.borderSize, tc.walkableHeight, *lset);
  }
  PlainCompressor compressor;
  // ok is tested first, since lset may be null when it is false. Layers past kLayersPerTile are
  // dropped.
  for (int i = 0; ok && i < std::min(lset->nlayers, kLayersPerTile); ++i) {
    const rcHeightfieldLayer& layer = lset->layers[i];
    dtTileCacheLayerHeader header = LayerHeader(layer, tx, ty, i);
    unsigned char* data = nullptr;
    int size = 0;
    ok = dtStatusSucceed(
        dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &data, &size));
    if (ok) out.emplace_back(data, data + size);
    dtFree(data);
  }
  rcFreeHeightfieldLayerSet(lset);
  rcFreeCompactHeightfield(chf);
  rcFreeHeightField(solid);
  if (!ok) Log::Error("NavMesh: tile ({}, {}) could not be built", tx, ty);
  return ok;
}

// Tiles go row by row at ty * tw + tx, the order FillMesh and the baked form rely on. The first
// tile that fails ends the run and leaves the rest empty.
bool Voxelise(const NavBakeInput& in, NavTileLayers& tiles) {
  tiles.assign(static_cast<size_t>(in.tw * in.th), {});
  rcContext ctx(false);
  for (int ty = 0; ty < in.th; ++ty)
    for (int tx = 0; tx < in.tw; ++tx)
      if (!VoxeliseTile(in, tx, ty, ctx, tiles[static_cast<size_t>(ty * in.tw + tx)])) return false;
  return true;
}

// ---- the baked form: what a mesh was voxelised from, then its layers (native byte order)

constexpr char kBakeMagic[8] = {'n', 'a', 'v', 'b', 'a', 'k', 'e', '1'};
constexpr size_t kBakeVersions = DT_TILECACHE_VERSION * 1000 + DT_NAVMESH_VERSION;

// Appends raw bytes. A vector becomes a 32-bit count and then its elements' memory, so two floats
// take 4 + 8 = 12 bytes; elements must be plain data and counts must fit 32 bits.
struct Writer {
  std::string out;
  void Raw(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
  void Count(size_t n) {
    const auto v = static_cast<uint32_t>(n);
    Raw(&v, sizeof(v));
  }
  template <class T>
  void Array(const std::vector<T>& v) {
    Count(v.size());
    Raw(v.data(), v.size() * sizeof(T));
  }
};

// Consumes the view from the front. The first short read clears ok for good and later reads give
// nothing or 0, so callers can make several reads and test once.
struct Reader {
  std::string_view in;
  bool ok = true;
  bool Raw(void* p, size_t n) {
    ok = ok && in.size() >= n;
    if (!ok) return false;
    std::memcpy(p, in.data(), n);
    in.remove_prefix(n);
    return true;
  }
  size_t Count() {
    uint32_t v = 0;
    return Raw(&v, sizeof(v)) ? v : 0;
  }
  template <class T>
  void Array(std::vector<T>& v) {
    const size_t n = Count();
    // Checked before the resize, so a corrupt count cannot ask for more elements than the bytes
    // left could hold. Dividing avoids the overflow that n * sizeof(T) could have.
    ok = ok && n <= in.size() / sizeof(T);
    if (!ok) return;
    v.resize(n);
    Raw(v.data(), n * sizeof(T));
  }
};

// A map's tiles as the tile cache keeps them and, once built, Detour's tiles made from
// them (per tile, in the order they were added; `meshes` empty until then).
struct NavBaked {
  NavTileLayers layers;
  NavTileLayers meshes;
};

// The number of tiles is not written; the reader takes it from tw * th. Both lists must therefore
// have one entry per tile, even an empty one.
void WriteTiles(Writer& w, const NavTileLayers& tiles) {
  for (const auto& tile : tiles) {
    w.Count(tile.size());
    for (const auto& layer : tile) w.Array(layer);
  }
}

bool ReadTiles(Reader& r, size_t cells, NavTileLayers& tiles) {
  // Every tile takes at least the 4 bytes of its count, so more tiles than bytes left means a
  // broken bake, caught before memory is taken.
  if (!r.ok || cells > r.in.size()) return false;
  tiles.assign(cells, {});
  for (auto& tile : tiles) {
    const size_t layers = r.Count();
    if (!r.ok || layers > static_cast<size_t>(kLayersPerTile)) return false;
    tile.resize(layers);
    for (auto& layer : tile) r.Array(layer);
  }
  return r.ok;
}

std::string Serialize(const NavBakeInput& in, const NavBaked& baked) {
  Writer w;
  w.Raw(kBakeMagic, sizeof(kBakeMagic));
  w.Count(kBakeVersions);
  w.Count(sizeof(rcConfig));
  w.Raw(&in.cfg, sizeof(rcConfig));
  w.Count(static_cast<size_t>(in.tw));
  w.Count(static_cast<size_t>(in.th));
  w.Array(in.verts);
  w.Array(in.tris);
  w.Count(in.walls.size());
  for (const auto& wall : in.walls) w.Array(wall);
  WriteTiles(w, baked.layers);
  WriteTiles(w, baked.meshes);
  return std::move(w.out);
}

// False can leave `in` and `baked` partly filled, so the caller must discard them.
bool Deserialize(std::string_view bytes, NavBakeInput& in, NavBaked& baked) {
  Reader r{bytes};
  char magic[sizeof(kBakeMagic)] = {};
  r.Raw(magic, sizeof(magic));
  if (!r.ok || std::memcmp(magic, kBakeMagic, sizeof(magic)) != 0) return false;
  // Tiles of another Detour version would be refused when added: such a bake is stale.
  if (r.Count() != kBakeVersions || r.Count() != sizeof(rcConfig)) return false;
  r.Raw(&in.cfg, sizeof(rcConfig));
  in.tw = static_cast<int>(r.Count());
  in.th = static_cast<int>(r.Count());
  r.Array(in.verts);
  r.Array(in.tris);
  const size_t walls = r.Count();
  if (!r.ok || walls > r.in.size()) return false;
  in.walls.resize(walls);
  for (auto& wall : in.walls) r.Array(wall);
  const size_t cells = static_cast<size_t>(in.tw) * static_cast<size_t>(in.th);
  return ReadTiles(r, cells, baked.layers) && ReadTiles(r, cells, baked.meshes) && r.in.empty();
}

// The tiles of the last mesh built, by what they were built from: the same map loaded
// again (the next match on it) skips Recast and Detour's tile building.
struct BuiltLayers {
  NavBakeInput in;
  NavBaked baked;
  bool valid = false;
};

BuiltLayers& LastBuilt() {
  static BuiltLayers built;
  return built;
}

NavMeshOrigin gLastOrigin = NavMeshOrigin::Voxelised;

// The tiles for `in`: kept from the last build, read from the baked asset when it was
// baked from the same input, or voxelised now.
bool LayersFor(const NavBakeInput& in, const std::string& bakedAsset, NavBaked& baked) {
  BuiltLayers& last = LastBuilt();
  if (last.valid && last.in == in) {
    baked = last.baked;
    gLastOrigin = NavMeshOrigin::Kept;
    return true;
  }
  // The old entry is given up here; only Remember, after a successful fill, makes it valid again.
  last.valid = false;
  if (!bakedAsset.empty()) {
    NavBakeInput bakedIn;
    if (auto bytes = Resources::LoadText(bakedAsset); !bytes) {
      Log::Info("NavMesh: no baked mesh '{}'; it is built", bakedAsset);
    } else if (!Deserialize(*bytes, bakedIn, baked)) {
      Log::Warning("NavMesh: the baked mesh '{}' is unreadable; it is built", bakedAsset);
    } else if (!(bakedIn == in)) {
      Log::Warning("NavMesh: the baked mesh '{}' was baked from another map; it is built", bakedAsset);
    } else {
      gLastOrigin = NavMeshOrigin::Baked;
      return true;
    }
  }
  // Deserialize may have left mesh tiles behind from a refused bake. FillMesh would take them as
  // ready made and add them beside the new layers.
  baked = {};
  gLastOrigin = NavMeshOrigin::Voxelised;
  return Voxelise(in, baked.layers);
}

void Remember(const NavBakeInput& in, const NavBaked& baked) {
  BuiltLayers& last = LastBuilt();
  last.in = in;
  last.baked = baked;
  last.valid = true;
}

// The cache keeps pointers to the members of parts, so parts must outlive it. On failure cache may
// be non-null, and the caller frees it.
bool MakeCache(const NavBakeInput& in, const NavMeshBuildSettings& s, TileCacheParts& parts, dtTileCache*& cache) {
  dtTileCacheParams tcp{};
  rcVcopy(tcp.orig, in.cfg.bmin);
  tcp.cs = in.cfg.cs;
  tcp.ch = in.cfg.ch;
  tcp.width = in.cfg.tileSize;
  tcp.height = in.cfg.tileSize;
  tcp.walkableHeight = kAgentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = kAgentClimb;
  tcp.maxSimplificationError = kMaxSimplificationError;
  tcp.maxTiles = in.tw * in.th * kLayersPerTile;
  tcp.maxObstacles = s.maxObstacles;
  cache = dtAllocTileCache();
  if (!cache || dtStatusFailed(cache->init(&tcp, &parts.alloc, &parts.compressor, &parts.process))) {
    Log::Error("NavMesh: the tile cache could not be set up ({} x {} tiles)", in.tw, in.th);
    return false;
  }
  return true;
}

// Origin and tile size must equal those given to the cache, or tile (tx, ty) would name a
// different place in each.
bool MakeMesh(const NavBakeInput& in, dtNavMesh*& mesh) {
  dtNavMeshParams mp{};
  rcVcopy(mp.orig, in.cfg.bmin);
  mp.tileWidth = static_cast<float>(in.cfg.tileSize) * in.cfg.cs;
  mp.tileHeight = static_cast<float>(in.cfg.tileSize) * in.cfg.cs;
  // Tile and polygon numbers share 22 bits. A grid of 4 x 5 tiles asks for 80 slots, rounded up to
  // 128 or 7 bits, which leaves 15 bits or 32768 polygons per tile; the cap of 14 keeps at least 8
  // bits for polygons.
  const int tileBits = std::min(Log2(NextPow2(in.tw * in.th * kLayersPerTile)), 14);
  mp.maxTiles = 1 << tileBits;
  mp.maxPolys = 1 << (22 - tileBits);
  mesh = dtAllocNavMesh();
  return mesh && dtStatusSucceed(mesh->init(&mp));
}

// Adds to the cache if one is given, else to the mesh. Detour takes over the buffer and frees it
// itself, hence dtAlloc and a copy: the vector is still needed by Remember or Serialize.
bool AddCopy(const std::vector<unsigned char>& bytes, dtTileCache* cache, dtNavMesh* mesh) {
  auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
  if (!data) return false;
  std::memcpy(data, bytes.data(), bytes.size());
  const int size = static_cast<int>(bytes.size());
  const dtStatus status = cache ? cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)
                                : mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr);
  if (dtStatusFailed(status)) dtFree(data);
  return dtStatusSucceed(status);
}

// Detour's tiles at (tx, ty), built from the cache's layers, in the order they went in.
bool BuildMeshTiles(int tx, int ty, dtTileCache* cache, dtNavMesh* mesh, std::vector<std::vector<unsigned char>>& out) {
  if (dtStatusFailed(cache->buildNavMeshTilesAt(tx, ty, mesh))) return false;
  dtCompressedTileRef refs[kLayersPerTile];
  const int n = cache->getTilesAt(tx, ty, refs, kLayersPerTile);
  for (int i = 0; i < n; ++i) {
    const dtCompressedTile* layer = cache->getTileByRef(refs[i]);
    const dtMeshTile* built = layer ? mesh->getTileAt(tx, ty, layer->header->tlayer) : nullptr;
    // A layer that yields no polygons has no mesh tile, so fewer tiles than layers can come out.
    if (built && built->data) out.emplace_back(built->data, built->data + built->dataSize);
  }
  return true;
}

// Puts the layers in the cache and Detour's tiles in the mesh: copies of the baked ones
// when known, else built now and noted in `baked`.
bool FillMesh(const NavBakeInput& in, NavBaked& baked, dtTileCache* cache, dtNavMesh* mesh) {
  const bool meshed = !baked.meshes.empty();
  if (!meshed) baked.meshes.assign(baked.layers.size(), {});
  int layers = 0;
  for (int ty = 0; ty < in.th; ++ty) {
    for (int tx = 0; tx < in.tw; ++tx) {
      const size_t at = static_cast<size_t>(ty * in.tw + tx);
      // Layers are added even when the mesh tiles are known, because obstacles rebuild from them,
      // and before BuildMeshTiles, which reads them from the cache.
      for (const auto& bytes : baked.layers[at]) {
        if (!AddCopy(bytes, cache, nullptr)) {
          Log::Error("NavMesh: tile ({}, {}) could not be built", tx, ty);
          return false;
        }
        ++layers;
      }
      bool ok = true;
      if (meshed) {
        for (const auto& bytes : baked.meshes[at]) ok = ok && AddCopy(bytes, nullptr, mesh);
      } else {
        ok = BuildMeshTiles(tx, ty, cache, mesh, baked.meshes[at]);
      }
      if (!ok) {
        Log::Error("NavMesh: the mesh of tile ({}, {}) could not be built", tx, ty);
        return false;
      }
    }
  }
  // Erosion can remove the whole floor without any step failing, so an empty result is caught by
  // the count.
  if (layers == 0) Log::Error("NavMesh: the walkable area is smaller than an agent; there is no navigation mesh");
  return layers > 0;
}

}  // namespace

// Builds in a local cache and mesh only to collect their tiles, leaving the running navigation
// alone. Settings pass through Checked as in Build, or the stored config might not match at load
// time.
std::string NavMesh::Bake(const NavMeshSource& source, const NavMeshBuildSettings& settings) {
  const NavMeshBuildSettings s = Checked(settings);
  NavBakeInput in;
  NavBaked baked;
  if (!PrepareInput(source, s, in) || !Voxelise(in, baked.layers)) return {};
  TileCacheParts parts;
  dtTileCache* cache = nullptr;
  dtNavMesh* mesh = nullptr;
  // Serialize needs the mesh tiles that FillMesh notes in baked. Both frees below accept the null
  // left by an earlier failure.
  const bool ok = MakeCache(in, s, parts, cache) && MakeMesh(in, mesh) && FillMesh(in, baked, cache, mesh);
  dtFreeTileCache(cache);
  dtFreeNavMesh(mesh);
  return ok ? Serialize(in, baked) : std::string();
}

NavMeshOrigin NavMesh::LastBuildOrigin() { return gLastOrigin; }

bool NavSystem::SetUpMesh(const NavBakeInput& in, const NavMeshBuildSettings& s) {
  parts_ = std::make_unique<TileCacheParts>();
  if (!MakeCache(in, s, *parts_, cache_)) return false;
  query_ = dtAllocNavMeshQuery();
  if (!MakeMesh(in, mesh_) || !query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
    Log::Error("NavMesh: the navigation mesh could not be set up");
    return false;
  }
  return true;
}

bool NavSystem::SetUpCrowd(const NavMeshBuildSettings& s) {
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(s.maxAgents, std::max(1.0f, s.agentRadius), mesh_)) {
    Log::Error("NavMesh: the agents' crowd could not be set up");
    return false;
  }
  dtObstacleAvoidanceParams avoid;
  // Starting from the crowd's own profile 0 keeps its other values; just the four fields below
  // change.
  std::memcpy(&avoid, crowd_->getObstacleAvoidanceParams(0), sizeof(avoid));
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 7;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 3;
  crowd_->setObstacleAvoidanceParams(0, &avoid);
  return true;
}

bool NavSystem::Build(const NavMeshSource& src, const NavMeshBuildSettings& requested, const void* owner,
                      const std::string& bakedAsset) {
  Install();
  DestroyMesh();
  const NavMeshBuildSettings s = Checked(requested);
  NavBakeInput in;
  if (!PrepareInput(src, s, in)) return false;
  NavBaked baked;
  // FillMesh comes last because it needs both the cache and mesh made by SetUpMesh and the tiles
  // found by LayersFor.
  if (!SetUpMesh(in, s) || !LayersFor(in, bakedAsset, baked) || !FillMesh(in, baked, cache_, mesh_)) {
    DestroyMesh();
    return false;
  }
  Remember(in, baked);
  if (!SetUpCrowd(s)) {
    DestroyMesh();
    return false;
  }
  settings_ = s;
  owner_ = owner;
  // A ref_ from the previous cache means nothing in this one, so it is zeroed before the obstacles
  // are synced.
  for (auto* o : obstacles_) o->ref_ = 0;
  SyncObstacles();
  for (auto* a : agents_) Place(a);
  return true;
}

}  // namespace engine
