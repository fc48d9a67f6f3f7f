// Private to the navigation module: the Detour objects behind a NavMesh, which the crowd of
// NavSystem walks on. Nothing outside src/engine/nav includes this header.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "engine/nav/NavMesh.h"

namespace engine {

inline constexpr unsigned short kNavWalkFlag = 1;

struct NavMesh::Impl {
  struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };

  NavSettings settings;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  dtQueryFilter filter;
  int polygons = 0;

  Impl() {
    filter.setIncludeFlags(kNavWalkFlag);
    filter.setExcludeFlags(0);
  }

  // The polygon and point of the mesh nearest `p` within the box of `extents` around it.
  bool Nearest(const Vector3& p, const Vector3& extents, dtPolyRef& ref, Vector3& out) const;
  // Within an agent's reach of `p` (where an agent standing at `p` is).
  bool NearestReach(const Vector3& p, dtPolyRef& ref, Vector3& out) const;
  // In ever wider boxes: an agent's reach, a room, a level.
  bool NearestWide(const Vector3& p, dtPolyRef& ref, Vector3& out) const;
  bool Build(const std::vector<Vector3>& verts, const std::vector<int>& tris);
  void Reset();
};

}  // namespace engine
