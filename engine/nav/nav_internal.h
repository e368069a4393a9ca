#pragma once
// Shared pieces of the navigation code; engine-internal.
#include <DetourNavMeshBuilder.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <cstring>
#include <vector>

#include "engine/core/math.h"

namespace engine {

constexpr unsigned char kAreaWalk = 0;
constexpr unsigned short kFlagWalk = 1;

// Recast works in (x, up, z); the game's plane is XY, so world (x, y) is Recast (x, 0, y).
inline void ToRecast(Vec2 p, float* out) {
  out[0] = p.x;
  out[1] = 0.0f;
  out[2] = p.y;
}
inline Vec2 FromRecast(const float* p) { return {p[0], p[2]}; }

// Tiles are kept as they are: the maps are small and compression buys nothing.
struct PlainCompressor : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

struct WalkableFlags : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = kAreaWalk;
      polyFlags[i] = kFlagWalk;
    }
  }
};

// What a mesh is voxelised from, in Recast's space; equal inputs give equal layers.
struct NavBakeInput {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<std::vector<float>> walls;
  rcConfig cfg{};
  int tw = 0, th = 0;

  bool operator==(const NavBakeInput& o) const {
    return verts == o.verts && tris == o.tris && walls == o.walls && tw == o.tw && th == o.th &&
           std::memcmp(&cfg, &o.cfg, sizeof(cfg)) == 0;
  }
};

// Per tile, per layer: the tile cache's bytes of that layer.
using NavTileLayers = std::vector<std::vector<std::vector<unsigned char>>>;

struct TileCacheParts {
  dtTileCacheAlloc alloc;
  PlainCompressor compressor;
  WalkableFlags process;
};

}  // namespace engine
