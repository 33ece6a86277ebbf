// The Recast pass: voxelise the gathered triangles, keep what an agent can stand on, make one Detour tile.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/log.h"
#include "engine/nav/nav_build_internal.h"

namespace pb::nav_detail {
namespace {

// Keeps Recast's error lines so a failed build can say what went wrong.
class BuildContext : public rcContext {
 public:
  // Passing true switches logging on in the base class; with it off, doLog would not be called and
  // last_error would stay empty.
  BuildContext() : rcContext(true) {}
  std::string last_error;

 protected:
  // Each error overwrites the one before, so fail() reports the latest. The text is taken by its
  // length, with a negative length treated as empty.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) last_error.assign(msg, static_cast<std::size_t>(std::max(0, len)));
  }
};

// These deleters pair each Recast or Detour allocation with its own free function, so every early
// return below releases what was built so far.
struct FreeHeightfield {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct FreeNavMesh {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};

// A default dtQueryFilter rejects a polygon that has no flag bits set, so walkable polygons need
// at least one.
constexpr unsigned short kWalkFlag = 1;
// Beyond this many cells a side the cell size grows: a few thousand squared is already tens of MB.
constexpr int kMaxGridSide = 2048;

// The step is a noun phrase that completes the sentence. The bracketed part is left out when
// Recast logged nothing, as when an allocation returned null.
std::string fail(BuildContext& ctx, const char* step) {
  std::string out = std::string("the navigation mesh build failed at ") + step;
  if (!ctx.last_error.empty()) out += " (" + ctx.last_error + ")";
  return out;
}

// The voxel grid over the geometry's bounds, in cells of the settings' size (grown for a vast
// level so the build stays small).
rcConfig grid_config(const BuildInput& input, const NavSettings& s) {
  const int nverts = static_cast<int>(input.vertices.size() / 3);
  rcConfig cfg{};
  // This needs at least one vertex, which build_mesh has checked. Vertices that no triangle uses
  // still widen the bounds.
  rcCalcBounds(input.vertices.data(), nverts, cfg.bmin, cfg.bmax);
  // A flat floor has zero height; Recast needs room above it for the agent.
  cfg.bmax[1] += s.agent_height + s.cell_height;
  cfg.bmin[1] -= s.cell_height;
  cfg.cs = s.cell_size;
  // Only the horizontal sides count towards the limit. With 0.3 cells, an extent of 1000 would
  // need about 3333 cells, so the cell size becomes 1000 / 2048, about 0.49.
  const float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
  if (extent / cfg.cs > kMaxGridSide) {
    cfg.cs = extent / kMaxGridSide;
    Log::warning(
        "Navigation: the walkable geometry spans {:.0f} units; cell size raised from {} to {} "
        "to keep the build small.",
        extent, s.cell_size, cfg.cs);
  }
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.agent_max_slope;
  // Height and radius round up and climb rounds down, so the voxel agent is never smaller or more
  // able than the real one. With 0.2 high cells, a height of 1.9 gives 10 cells and a climb of 0.5
  // gives 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  // From here the horizontal sizes divide by cfg.cs and not by the setting, because the cell size
  // may just have been raised.
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas in square units become cell counts: with 0.25 cells, an area of 2 is 2 / 0.0625 = 32
  // cells, and the merge limit of 20 is 320.
  cfg.minRegionArea = static_cast<int>(s.min_region_area / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
  // Detour accepts at most six vertices per polygon, so a larger value would make
  // dtCreateNavMeshData fail.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  // The grid size comes last because it depends on the padded bounds and the final cell size.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

// Per triangle: walkable where the surface allows it and the slope is gentle enough.
std::vector<unsigned char> walkable_areas(const BuildInput& input, const NavSettings& s) {
  const int ntris = static_cast<int>(input.triangles.size() / 3);
  // Everything starts as not walkable. Obstacle triangles keep that value but are still
  // rasterised, which is how they block the space they fill.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
  // The slope limit becomes the least upward part of a unit normal: 45 degrees gives about 0.707.
  // A limit below 90 degrees keeps this positive, so faces that point down fail too.
  const float min_up = std::cos(s.agent_max_slope * 3.14159265f / 180.0f);
  for (std::size_t t = 0; t < static_cast<std::size_t>(ntris); ++t) {
    if (!input.walkable[t]) continue;
    const float* a = &input.vertices[static_cast<std::size_t>(input.triangles[3 * t]) * 3];
    const float* b = &input.vertices[static_cast<std::size_t>(input.triangles[3 * t + 1]) * 3];
    const float* c = &input.vertices[static_cast<std::size_t>(input.triangles[3 * t + 2]) * 3];
    const float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // The cross product points up for a triangle wound counter-clockwise from above: (0,0,0),
    // (0,0,1), (1,0,0) gives n[1] = 1.
    const float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2], e0[0] * e1[1] - e0[1] * e1[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The length test comes first so that a triangle without area is left out and not divided by
    // zero.
    if (len > 0.0f && n[1] / len > min_up) areas[t] = RC_WALKABLE_AREA;
  }
  return areas;
}

// Recast from triangles to polygons with their detail; false with `error` set at the failing step.
bool build_polygons(const BuildInput& input, const rcConfig& cfg, std::vector<unsigned char>& areas,
                    std::unique_ptr<rcPolyMesh, FreePolyMesh>& pmesh,
                    std::unique_ptr<rcPolyMeshDetail, FreeDetail>& dmesh, std::string& error) {
  BuildContext ctx;
  const int nverts = static_cast<int>(input.vertices.size() / 3);
  const int ntris = static_cast<int>(input.triangles.size() / 3);
  std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = fail(ctx, "the heightfield");
    return false;
  }
  // The climb also serves as the merge threshold: where overlapping spans have tops within that
  // many cells, the merged span keeps a walkable mark.
  if (!rcRasterizeTriangles(&ctx, input.vertices.data(), nverts, input.triangles.data(), areas.data(), ntris, *solid,
                            cfg.walkableClimb)) {
    error = fail(ctx, "rasterising");
    return false;
  }
  // The order matters. The first filter makes low obstacles such as kerbs walkable again, so run
  // after the ledge filter it could undo that filter's work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    error = fail(ctx, "the compact heightfield");
    return false;
  }
  // Later steps read only the compact form, so the solid one is dropped here to lower peak memory.
  solid.reset();
  // Erosion must come first, so that regions keep the agent's radius away from walls and edges.
  // The regions are then grown from the distance field, which must exist by then.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = fail(ctx, "the regions");
    return false;
  }
  std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    error = fail(ctx, "the contours");
    return false;
  }
  pmesh.reset(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) {
    error = fail(ctx, "the polygons");
    return false;
  }
  dmesh.reset(rcAllocPolyMeshDetail());
  // The detail mesh samples its heights from the compact heightfield, which is why chf has to live
  // this long.
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = fail(ctx, "the detail mesh");
    return false;
  }
  // Recast does not count an empty result as an error. A walkable strip narrower than the agent,
  // for instance, erodes away completely.
  if (pmesh->npolys == 0) {
    error = "no walkable area is left once the agent's radius and height are taken into account";
    return false;
  }
  return true;
}

// One Detour tile of the polygons.
dtNavMesh* detour_mesh(const rcPolyMesh& pm, const rcPolyMeshDetail& dm, const rcConfig& cfg, const NavSettings& s,
                       std::string& error) {
  // Zeroing the parameters leaves out off-mesh links and puts the tile at grid position 0, 0.
  dtNavMeshCreateParams params{};
  params.verts = pm.verts;
  params.vertCount = pm.nverts;
  params.polys = pm.polys;
  params.polyAreas = pm.areas;
  params.polyFlags = pm.flags;
  params.polyCount = pm.npolys;
  params.nvp = pm.nvp;
  params.detailMeshes = dm.meshes;
  params.detailVerts = dm.verts;
  params.detailVertsCount = dm.nverts;
  params.detailTris = dm.tris;
  params.detailTriCount = dm.ntris;
  // Detour wants these three in world units, so they come from the settings and not from the cell
  // counts in cfg.
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.agent_max_climb;
  rcVcopy(params.bmin, pm.bmin);
  rcVcopy(params.bmax, pm.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  // On success the data block is a separate allocation owned by this function, so the caller may
  // free both Recast meshes afterwards.
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "the navigation mesh data could not be made (too many vertices for one tile?)";
    return nullptr;
  }
  std::unique_ptr<dtNavMesh, FreeNavMesh> mesh(dtAllocNavMesh());
  if (!mesh) {
    dtFree(data);
    error = "out of memory for the navigation mesh";
    return nullptr;
  }
  // With DT_TILE_FREE_DATA a successful init hands the data to the mesh, which frees it when
  // destroyed. Only the failure paths free it by hand.
  if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "the navigation mesh could not be initialised";
    return nullptr;
  }
  return mesh.release();
}

}  // namespace

dtNavMesh* build_mesh(const BuildInput& input, const NavSettings& s, std::string& error) {
  const int nverts = static_cast<int>(input.vertices.size() / 3);
  const int ntris = static_cast<int>(input.triangles.size() / 3);
  if (nverts < 3 || ntris < 1) {
    error = "there is no geometry to build a navigation mesh from";
    return nullptr;
  }
  const rcConfig cfg = grid_config(input, s);
  std::vector<unsigned char> areas = walkable_areas(input, s);
  // Checked before the costly voxel steps, and so that wrong winding gets its own message instead
  // of looking like an agent that is too large.
  if (std::none_of(areas.begin(), areas.end(), [](unsigned char a) { return a == RC_WALKABLE_AREA; })) {
    error =
        "no walkable triangle faces up (a floor winds counter-clockwise seen from above) within the "
        "agent's slope limit";
    return nullptr;
  }
  std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh;
  std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh;
  if (!build_polygons(input, cfg, areas, pmesh, dmesh, error)) return nullptr;
  if (pmesh->npolys == 0) {
    error = "no walkable area is left once the agent's radius and height are taken into account";
    return nullptr;
  }
  // The flags must be set before detour_mesh copies them into the tile; without them the queries
  // would find no polygon at all.
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }
  return detour_mesh(*pmesh, *dmesh, cfg, s, error);
}

}  // namespace pb::nav_detail
