/*
 * Builds a walkable mesh from triangles with Recast and answers nearest-point and path questions
 * on it with Detour. A bake gathers colliders from the current world, or takes triangles as given,
 * and Impl::Build turns them into a single Detour tile and a query object. FindPath snaps both
 * ends to the mesh, searches for a chain of polygons, then draws the corners out of that chain.
 * Until a bake succeeds, and after Clear, there is no query and lookups fail.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Runtime.h"
#include "engine/nav/NavMeshInternal.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// Caps both the polygons and the corners of a route; a longer polygon chain is cut and comes back
// as Partial.
constexpr int kMaxPathPolygons = 512;

Vector3 FromArray(const float* p) {
  return {p[0], p[1], p[2]};
}

}  // namespace

// Corners (0,0,0), (3,0,4) and (3,0,10) give 5 + 6 = 11; fewer than two corners give 0.
float NavPath::Length() const {
  float total = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

// ---- Detour objects ---------------------------------------------------------------------------

bool NavMesh::Impl::Nearest(const Vector3& p, const Vector3& extents, dtPolyRef& ref, Vector3& out) const {
  if (!query) return false;
  float half[3] = {extents.x, extents.y, extents.z};
  float pt[3] = {p.x, p.y, p.z};
  float nearest[3];
  ref = 0;
  // A search that finds nothing in the box can still report success with ref left at 0, so both
  // are tested. out is written only on a hit.
  if (dtStatusFailed(query->findNearestPoly(pt, half, &filter, &ref, nearest)) || !ref) return false;
  out = FromArray(nearest);
  return true;
}

bool NavMesh::Impl::NearestReach(const Vector3& p, dtPolyRef& ref, Vector3& out) const {
  float r = settings.agentRadius, h = settings.agentHeight;
  return Nearest(p, {2 * r + 1, h, 2 * r + 1}, ref, out);
}

// Tries boxes of growing size and stops at the first hit, so the wide, slower searches run only
// when nothing is near.
bool NavMesh::Impl::NearestWide(const Vector3& p, dtPolyRef& ref, Vector3& out) const {
  return NearestReach(p, ref, out) || Nearest(p, {20, 10, 20}, ref, out) ||
         Nearest(p, {200, 50, 200}, ref, out);
}

void NavMesh::Impl::Reset() {
  query.reset();
  mesh.reset();
  polygons = 0;
}

// Drops the old mesh before anything can fail, so a false return leaves no mesh at all, not the
// previous one.
bool NavMesh::Impl::Build(const std::vector<Vector3>& verts, const std::vector<int>& tris) {
  Reset();
  if (verts.empty() || tris.size() < 3) return false;
  const NavSettings& s = settings;
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = std::max(0.02f, s.cellSize);
  cfg.ch = std::max(0.01f, s.cellHeight);
  cfg.walkableSlopeAngle = s.agentSlope;
  // Height and radius round up and climb rounds down, so the grid does not grant the agent more
  // room or step than it has. With ch 0.2, a climb of 0.5 becomes 2 cells (0.4); with cs 0.3, a
  // radius of 0.5 becomes 2 cells (0.6).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  // Recast reads the vertices as one run of floats, so Vector3 must be exactly three packed
  // floats.
  const float* v = &verts[0].x;
  int nv = static_cast<int>(verts.size());
  int nt = static_cast<int>(tris.size() / 3);
  rcCalcBounds(v, nv, cfg.bmin, cfg.bmax);
  cfg.bmin[1] -= 1;
  cfg.bmax[1] += s.agentHeight + 1;
  // The grid starts on a whole number of cells, so the cells (and the mesh) of one place come
  // out the same however far the level's other geometry reaches.
  cfg.bmin[0] = std::floor(cfg.bmin[0] / cfg.cs) * cfg.cs;
  cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch;
  cfg.bmin[2] = std::floor(cfg.bmin[2] / cfg.cs) * cfg.cs;
  // Has to follow the widening and snapping of the bounds, or the grid could stop short of the far
  // edge.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Frees the Recast stages on every return below; the free functions accept null for stages not
  // reached.
  struct Owned {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~Owned() {
      rcFreeHeightField(hf);
      rcFreeCompactHeightfield(chf);
      rcFreeContourSet(cset);
      rcFreePolyMesh(pmesh);
      rcFreePolyMeshDetail(dmesh);
    }
  } o;
  o.hf = rcAllocHeightfield();
  if (!o.hf || !rcCreateHeightfield(&ctx, *o.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return false;
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, v, nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, v, nv, tris.data(), areas.data(), nt, *o.hf, cfg.walkableClimb))
    return false;
  // The filters change which spans count as walkable, and the compact field keeps only walkable
  // ones, so they run before it. Low steps are made walkable, then spans beside drops and under
  // low ceilings are ruled out.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *o.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *o.hf);
  o.chf = rcAllocCompactHeightfield();
  if (!o.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *o.hf, *o.chf))
    return false;
  // Shrinks the walkable area by the agent's radius, so its centre can follow the mesh edge
  // without the body entering a wall.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *o.chf)) return false;
  if (!rcBuildDistanceField(&ctx, *o.chf)) return false;
  if (!rcBuildRegions(&ctx, *o.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
  o.cset = rcAllocContourSet();
  if (!o.cset || !rcBuildContours(&ctx, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset))
    return false;
  o.pmesh = rcAllocPolyMesh();
  if (!o.pmesh || !rcBuildPolyMesh(&ctx, *o.cset, cfg.maxVertsPerPoly, *o.pmesh)) return false;
  o.dmesh = rcAllocPolyMeshDetail();
  if (!o.dmesh || !rcBuildPolyMeshDetail(&ctx, *o.pmesh, *o.chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *o.dmesh))
    return false;
  if (o.pmesh->npolys == 0) return false;
  // A polygon with no flag bits never passes Detour's standard query filter, so walkable ones get
  // their flag here.
  for (int i = 0; i < o.pmesh->npolys; ++i)
    o.pmesh->flags[i] = o.pmesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = o.pmesh->verts;
  params.vertCount = o.pmesh->nverts;
  params.polys = o.pmesh->polys;
  params.polyAreas = o.pmesh->areas;
  params.polyFlags = o.pmesh->flags;
  params.polyCount = o.pmesh->npolys;
  params.nvp = o.pmesh->nvp;
  params.detailMeshes = o.dmesh->meshes;
  params.detailVerts = o.dmesh->verts;
  params.detailVertsCount = o.dmesh->nverts;
  params.detailTris = o.dmesh->tris;
  params.detailTriCount = o.dmesh->ntris;
  // World units here, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, o.pmesh->bmin);
  rcVcopy(params.bmax, o.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return false;
  mesh.reset(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    if (!mesh) dtFree(data);
    Reset();
    return false;
  }
  query.reset(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), 2048))) {
    Reset();
    return false;
  }
  polygons = o.pmesh->npolys;
  return true;
}

// ---- NavMesh ----------------------------------------------------------------------------------

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& indices) {
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return;
  for (Collider* c : rt->world.FindObjectsOfType<Collider>()) {
    // Triggers do not block, and character controllers and rigidbody colliders can move, so none
    // of them may shape a fixed mesh.
    if (c->isTrigger || dynamic_cast<CharacterController*>(c) || c->attachedRigidbody()) continue;
    c->AppendWorldTriangles(vertices, indices);
  }
}

bool NavMesh::Bake(const NavSettings& settings) {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  CollectStaticGeometry(vertices, indices);
  return BakeTriangles(vertices, indices, settings);
}

bool NavMesh::BakeTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                            const NavSettings& settings) {
  // Stored before Build, which reads them from the Impl; they stay even when the build fails.
  impl_->settings = settings;
  return impl_->Build(vertices, indices);
}

void NavMesh::Clear() {
  impl_->Reset();
}

bool NavMesh::HasMesh() const {
  return impl_->query != nullptr;
}

int NavMesh::PolygonCount() const {
  return impl_->polygons;
}

const NavSettings& NavMesh::Settings() const {
  return impl_->settings;
}

bool NavMesh::NearestPoint(const Vector3& point, const Vector3& halfExtents, Vector3& nearest) const {
  dtPolyRef ref;
  return impl_->Nearest(point, halfExtents, ref, nearest);
}

bool NavMesh::NearestPointWide(const Vector3& point, Vector3& nearest) const {
  dtPolyRef ref;
  return impl_->NearestWide(point, ref, nearest);
}

NavPath NavMesh::FindPath(const Vector3& from, const Vector3& to) const {
  NavPath path;
  const Impl& m = *impl_;
  dtPolyRef startRef, endRef;
  Vector3 start, end;
  // The start must lie within the agent's reach of the mesh, while the end may be up to 200 units
  // off along each horizontal axis. A goal inside a wall can thus still give a route.
  if (!m.NearestReach(from, startRef, start) || !m.NearestWide(to, endRef, end)) return path;
  dtPolyRef polys[kMaxPathPolygons];
  int count = 0;
  float s[3] = {start.x, start.y, start.z};
  float e[3] = {end.x, end.y, end.z};
  if (dtStatusFailed(m.query->findPath(startRef, endRef, s, e, &m.filter, polys, &count, kMaxPathPolygons)) ||
      count == 0)
    return path;
  path.status = NavPathStatus::Complete;
  if (polys[count - 1] != endRef) {
    // The nearest reachable point to the end is on the last polygon the search reached.
    path.status = NavPathStatus::Partial;
    float closest[3];
    if (dtStatusFailed(m.query->closestPointOnPoly(polys[count - 1], e, closest, nullptr))) return {};
    // Makes the corners end at the reachable point and not at the goal.
    std::copy(closest, closest + 3, e);
  }
  float corners[kMaxPathPolygons * 3];
  unsigned char flags[kMaxPathPolygons];
  dtPolyRef cornerPolys[kMaxPathPolygons];
  int cornerCount = 0;
  // A failure here returns a fresh path, because this one already carries a status but has no
  // corners.
  if (dtStatusFailed(m.query->findStraightPath(s, e, polys, count, corners, flags, cornerPolys, &cornerCount,
                                               kMaxPathPolygons)) ||
      cornerCount == 0)
    return {};
  path.corners.reserve(static_cast<std::size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) path.corners.push_back(FromArray(&corners[i * 3]));
  return path;
}

}  // namespace engine
