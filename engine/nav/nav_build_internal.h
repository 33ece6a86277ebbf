// Inside the nav module only: the Recast pass that turns gathered triangles into a Detour mesh.
#pragma once

#include <string>
#include <vector>

#include "engine/nav/navigation.h"

class dtNavMesh;

namespace pb::nav_detail {

// World-space triangles; `walkable[t]` false marks triangle t as an obstacle.
struct BuildInput {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three indices per triangle
  std::vector<unsigned char> walkable;
};

// The mesh (free with dtFreeNavMesh), or nullptr with `error` saying why.
dtNavMesh* build_mesh(const BuildInput& input, const NavSettings& settings, std::string& error);

}  // namespace pb::nav_detail
