#pragma once
#include "engine/core/object.h"
#include <string>

#include "engine/nav/nav_mesh.h"

namespace engine {

// The navigation mesh of a map: `source` is in the local space of the object (its
// position, rotation and scale apply). Enabling builds it; disabling removes it, unless
// another surface has built a mesh since.
class NavMeshSurface : public Component {
 public:
  NavMeshSource source;
  NavMeshBuildSettings settings;
  // An asset holding NavMesh::Bake of this surface's world-space source, if any.
  std::string bakedAsset;

  // `source` placed by this object's transform, as the mesh is built from it.
  NavMeshSource WorldSource() const;
  bool BuildNavMesh();
  void RemoveData();

  void OnEnable() override { BuildNavMesh(); }
  void OnDisable() override { RemoveData(); }
};

}  // namespace engine
