// The navigation system, NavSurface and NavAgent on top of Detour and DetourCrowd.
#include "engine/nav/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_build_internal.h"

namespace pb {
namespace {

// An agent this close to the end of its path has arrived even with a stopping distance of 0: the
// crowd slows down near the goal and would otherwise creep towards it for a long time.
constexpr float kArriveDistance = 0.05f;
// Moves of the object by code or physics smaller than this are the agent's own write-back rounding.
constexpr float kMovedEpsilon = 1e-3f;
// Near its goal, an agent whose remaining path has not shrunk by kProgress for kStallTime has arrived.
constexpr float kProgress = 0.01f;
// Measured in simulated seconds, because check_arrival adds the length of each crowd step.
constexpr float kStallTime = 0.25f;
// A move of the object farther than this (horizontally) re-places the agent instead of dragging it.
constexpr float kTeleportDistance = 1.0f;
// A destination moved less than this keeps the path and only moves its end.
constexpr float kSlideTargetDistance = 1.0f;
// The crowd integrates explicitly; a long frame is cut into steps no longer than this.
constexpr float kMaxCrowdStep = 0.05f;
// This bounds the cost of a slow frame. A frame of 0.12 becomes three steps of 0.04, but one of
// 0.4 is still cut into four, each 0.1 long.
constexpr int kMaxCrowdSubsteps = 4;
// The size of the query's search pool. A search that runs out of nodes ends with a partial route,
// which reachable() counts as a no.
constexpr int kQueryNodes = 2048;
// A route through more polygons than this does not fit the buffer, so reachable() does not find
// the goal polygon at its end and answers false.
constexpr int kReachPathMax = 512;

vec3 to_vec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

// ------------------------------------------------------------------------------------------ impl

struct Navigation::Impl {
  // Impl owns these three. They are null while there is no mesh, and a null crowd is what place()
  // and frame_pass() test for that.
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  // Left at its defaults, the filter accepts any polygon with a flag bit, which build_mesh gives
  // to the walkable ones.
  dtQueryFilter filter;
  int polygons = 0;
  // Counts the agents that are in the crowd now. It has to change together with slots, since
  // frame_pass skips all its work at zero.
  int placed = 0;
  // Enabled agents, placed or not; the crowd index of a placed one is its slot.
  std::vector<NavAgent*> agents;
  // Crowd index -> agent. A Ref so an agent that vanished without its hooks is noticed, not touched.
  std::vector<Ref<NavAgent>> slots;
  // Scratch space that reachable() overwrites although it is const, so two calls must not run at
  // the same time.
  std::array<dtPolyRef, kReachPathMax> reach_path{};

  ~Impl() { clear(); }

  // Agents stay listed and keep their destination, which lets the next rebuild place them again
  // and resume their walk. The crowd and the query point into the mesh, so the mesh is freed last.
  // Calling this on an empty Impl is harmless, as the Detour free functions accept null.
  void clear() {
    for (NavAgent* a : agents) a->slot_ = -1;
    for (auto& s : slots) s.reset();
    placed = 0;
    dtFreeCrowd(crowd);
    crowd = nullptr;
    dtFreeNavMeshQuery(query);
    query = nullptr;
    dtFreeNavMesh(mesh);
    mesh = nullptr;
    polygons = 0;
  }

  // The search box reaches `half` to each side of p. Detour reports success even when the box
  // holds no polygon, so the reference is tested as well. The contents of `out` count only when
  // this returns true.
  bool nearest(const vec3& p, const vec3& half, dtPolyRef& ref, float out[3]) const {
    ref = 0;
    if (query == nullptr) return false;
    const float c[3] = {p.x, p.y, p.z};
    const float h[3] = {half.x, half.y, half.z};
    return dtStatusSucceed(query->findNearestPoly(c, h, &filter, &ref, out)) && ref != 0;
  }

  dtCrowdAgentParams params_of(const NavAgent& a, const NavSettings& s) const {
    dtCrowdAgentParams p{};
    // A radius or height of 0 on the agent means that the value from the settings applies.
    p.radius = a.radius_ > 0.0f ? a.radius_ : s.agent_radius;
    p.height = a.height_ > 0.0f ? a.height_ : s.agent_height;
    p.maxAcceleration = a.acceleration_;
    p.maxSpeed = a.speed_;
    // Both ranges grow with the agent: a radius of 0.5 looks 4 units around for neighbours and
    // walls and 15 units ahead for path shortcuts.
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Selects the avoidance parameters that rebuild() tunes at index 0.
    p.obstacleAvoidanceType = 0;
    // Index 0 is the crowd's own default filter, a different object from Impl::filter.
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
  }

  void write_object(NavAgent& a, const float* npos) {
    const vec3 p = to_vec(npos) + vec3(0.0f, a.height_offset_, 0.0f);
    a.object().set_position(p);
    // The position is read back from the object, not copied from p, so that frame_pass compares
    // like with like even if storing it rounds the value.
    a.written_position_ = a.object().position();
  }

  // Puts an enabled agent into the crowd at the mesh point nearest `where`; logs why when it cannot.
  bool place(NavAgent& a, const vec3& where, const NavSettings& s) {
    if (crowd == nullptr) {
      Log::error(
          "NavAgent on '{}': the scene has no navigation mesh (give the walkable geometry a "
          "NavSurface); the agent stays where it is.",
          a.object().name());
      return false;
    }
    dtPolyRef ref = 0;
    float at[3];
    const float r = s.placement_search;
    // The box reaches twice as far up and down as sideways: with a search of 2, it goes 2 units
    // out and 4 units in height. The finite test runs first to keep bad numbers out of Detour.
    if (!finite(where) || !nearest(where, vec3(r, 2.0f * r, r), ref, at)) {
      Log::error(
          "NavAgent on '{}': no navigation mesh within {} of ({}, {}, {}); the agent stays off the "
          "mesh until it is enabled again.",
          a.object().name(), r, where.x, where.y, where.z);
      return false;
    }
    const dtCrowdAgentParams params = params_of(a, s);
    // The crowd returns a negative index when all its agents are in use. Otherwise the index stays
    // the agent's own until it is removed.
    const int idx = crowd->addAgent(at, &params);
    if (idx < 0) {
      Log::error("NavAgent on '{}': the crowd is full ({} agents; raise NavSettings::max_agents).", a.object().name(),
                 s.max_agents);
      return false;
    }
    // slot_, slots and placed must change together; unplace() and its callers undo the same three.
    a.slot_ = idx;
    slots[static_cast<std::size_t>(idx)] = Ref<NavAgent>(a);
    ++placed;
    a.reported_off_mesh_ = false;
    // The object snaps to the mesh at once, and the recorded position keeps the next frame from
    // taking this for an outside move.
    write_object(a, crowd->getAgent(idx)->npos);
    return true;
  }

  // Callers copy the index and set the agent's slot_ to -1 themselves. The count drops
  // unconditionally, so call this only for an agent that was placed.
  void unplace(int idx) {
    if (crowd != nullptr && idx >= 0) crowd->removeAgent(idx);
    if (idx >= 0 && static_cast<std::size_t>(idx) < slots.size()) slots[static_cast<std::size_t>(idx)].reset();
    --placed;
  }

  // The object was moved by someone else: follow it along the surface, or re-place on a long jump.
  void follow_object(NavAgent& a, dtCrowdAgent& ag, const vec3& target, const NavSettings& s) {
    const float dx = target.x - ag.npos[0];
    const float dz = target.z - ag.npos[2];
    // Only horizontal distance decides, so a purely vertical move takes this branch however large
    // it is.
    if (dx * dx + dz * dz <= kTeleportDistance * kTeleportDistance) {
      const float p[3] = {target.x, target.y, target.z};
      // The corridor slides along the surface and stops at its borders, so the result may differ
      // from the target. Copying it back keeps the crowd's position and the corridor in agreement.
      ag.corridor.movePosition(p, query, &filter);
      dtVcopy(ag.npos, ag.corridor.getPos());
      return;
    }
    dtPolyRef ref = 0;
    float at[3];
    const float r = s.placement_search;
    if (!nearest(target, vec3(r, 2.0f * r, r), ref, at)) {
      Log::error(
          "NavAgent on '{}' was moved off the navigation mesh; it stops steering until it is "
          "enabled again.",
          a.object().name());
      const int idx = a.slot_;
      a.slot_ = -1;
      unplace(idx);
      return;
    }
    // The agent keeps its slot, so everything that belongs to the old place is reset by hand:
    // corridor, nearby walls, velocities, neighbours and corners. Anything left over would steer
    // it by surroundings it is no longer in.
    ag.corridor.reset(ref, at);
    ag.boundary.reset();
    ag.partial = false;
    dtVcopy(ag.npos, at);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    if (a.has_destination_) {
      dtPolyRef dref = 0;
      float dpos[3];
      // destination_ is already a point on the mesh, so a tiny box is enough to find its polygon
      // again.
      if (nearest(a.destination_, vec3(0.1f, 0.1f, 0.1f), dref, dpos)) {
        crowd->requestMoveTarget(a.slot_, dref, dpos);
        // The route from the new place can be longer than the old best, which would otherwise look
        // like a stall.
        a.best_left_ = std::numeric_limits<float>::max();
        a.stall_ = 0.0f;
      }
    } else {
      crowd->resetMoveTarget(a.slot_);
    }
  }

  // Length along the crowd's look-ahead corners, then straight on to the end of the corridor.
  static float path_left(const dtCrowdAgent& ag) {
    float len = 0.0f;
    const float* from = ag.npos;
    for (std::size_t i = 0; i < static_cast<std::size_t>(ag.ncorners); ++i) {
      len += dtVdist(from, &ag.cornerVerts[i * 3]);
      from = &ag.cornerVerts[i * 3];
    }
    // Once the last corner is itself the end of the path, adding the stretch to the target would
    // count it twice.
    const bool end_seen = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    if (!end_seen) len += dtVdist(from, ag.corridor.getTarget());
    return len;
  }

  // Runs after each crowd step and ends a walk in one of three ways: no path, arrived, or stopped
  // at the end of a partial path. Only arrival sets reached_.
  void check_arrival(NavAgent& a, float dt) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.slot_);
    if (!a.has_destination_ || ag == nullptr) return;
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      Log::warning("NavAgent on '{}': no path to ({}, {}, {}); the agent stops.", a.object().name(), a.destination_.x,
                   a.destination_.y, a.destination_.z);
      stop(a, *ag);
      a.reached_ = false;
      return;
    }
    // While a path is still being searched, the corners say nothing about the goal, so the
    // decision waits.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    const bool end_seen = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    // Until the end is in view, path_left is partly a straight line and may be too short to judge
    // arrival by.
    if (!end_seen) return;
    const float left = path_left(*ag);
    // With a best of 0.50, a remaining 0.495 is no progress and the stall time grows, while 0.48
    // becomes the new best and restarts it.
    if (left < a.best_left_ - kProgress) {
      a.best_left_ = left;
      a.stall_ = 0.0f;
    } else {
      a.stall_ += dt;
    }
    // Steering keeps an agent off the mesh's border, so a goal on the border is only ever nearly met.
    const bool stuck_close = a.stall_ > kStallTime && left <= a.arrive_distance_ + ag->params.radius;
    if (left <= std::max(a.arrive_distance_, kArriveDistance) || stuck_close) {
      // The end of a partial path is as near as the agent gets; it stops there, short of the goal.
      const bool short_of_goal = ag->partial;
      stop(a, *ag);
      a.reached_ = !short_of_goal;
    }
  }

  // Dropping the target alone would let the agent coast while the crowd slows it down; zero
  // velocities halt it at once. The caller decides reached_ afterwards.
  void stop(NavAgent& a, dtCrowdAgent& ag) {
    crowd->resetMoveTarget(a.slot_);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    a.has_destination_ = false;
  }

  static void turn(NavAgent& a, const float* vel, float dt) {
    const float vx = vel[0];
    const float vz = vel[2];
    // Below a speed of 0.1 (0.01 squared) the direction is mostly noise, so the object keeps its
    // facing.
    if (vx * vx + vz * vz < 0.01f || dt <= 0.0f) return;
    Object& o = a.object();
    // Zero yaw faces +z: a velocity along +x gives atan2(1, 0), a quarter turn. The wanted
    // rotation is pure yaw, so any tilt of the object is turned away over time.
    const quat want = glm::angleAxis(std::atan2(vx, vz), vec3_up);
    const quat have = o.rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // stops rounding from making acos return NaN.
    const float cos_half = std::min(1.0f, std::abs(glm::dot(have, want)));
    const float angle = 2.0f * std::acos(cos_half);
    const float step = glm::radians(a.angular_speed_) * dt;
    // Turns by at most one step. With 90 degrees to go and 18 allowed in this frame, slerp covers
    // a fifth of the way.
    o.set_rotation(angle <= step || angle <= 1e-5f ? want : glm::slerp(have, want, step / angle));
  }
};

// --------------------------------------------------------------------------------------- NavSurface

NavSurface::NavSurface(const vec3& centre, const vec3& size, bool walkable) : walkable_(walkable) {
  set_box(centre, size);
}

NavSurface::NavSurface(std::vector<vec3> vertices, std::vector<int> indices, bool walkable) : walkable_(walkable) {
  set_mesh(std::move(vertices), std::move(indices));
}

// Setting a shape only stores it; the mesh changes at the next Navigation::rebuild(). Taking the
// absolute size keeps a negative side from turning the box inside out.
void NavSurface::set_box(const vec3& centre, const vec3& size) {
  box_ = true;
  centre_ = centre;
  size_ = glm::abs(size);
  vertices_.clear();
  indices_.clear();
}

// Nothing is checked here. gather() tests the indices and vertices when the mesh is built.
void NavSurface::set_mesh(std::vector<vec3> vertices, std::vector<int> indices) {
  box_ = false;
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
}

void NavSurface::describe(DumpFields& out) const {
  out.add("nav_surface", box_ ? (walkable_ ? "box" : "box obstacle") : (walkable_ ? "mesh" : "mesh obstacle"));
}

namespace {

// Appends a surface's triangles in world space; false (logged) for a malformed mesh.
bool gather(const NavSurface& s, nav_detail::BuildInput& in) {
  const mat4 m = s.object().world_matrix();
  // A mirroring transform, such as a scale of -1 on one axis, reverses the winding, and floors
  // would then seem to face down. add_tri swaps two corners to undo that.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
  // Must be read before any vertex is added: it shifts this surface's own indices past those
  // already gathered, so a second box starts at vertex 8.
  const int base = static_cast<int>(in.vertices.size() / 3);
  auto add_vertex = [&](const vec3& local) {
    const vec3 w = vec3(m * vec4(local, 1.0f));
    in.vertices.insert(in.vertices.end(), {w.x, w.y, w.z});
  };
  auto add_tri = [&](int a, int b, int c) {
    if (mirrored) std::swap(b, c);
    in.triangles.insert(in.triangles.end(), {base + a, base + b, base + c});
    // One entry per triangle, in the same order, because walkable_areas looks it up by triangle
    // number.
    in.walkable.push_back(s.walkable() ? 1 : 0);
  };
  if (s.is_box()) {
    const vec3 h = s.box_size() * 0.5f;
    // The bits of i choose the signs: corner 6 is binary 110, so it lies at -x, +y, +z.
    for (int i = 0; i < 8; ++i) {
      add_vertex(s.box_centre() + vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    }
    // Corner i has +x at bit 0, +y at bit 1, +z at bit 2; each face counter-clockwise from outside.
    static constexpr int kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5},
                                         {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    // Each face is split along the diagonal from its first to its third corner, giving twelve
    // triangles per box. On an upright box only the top passes the slope test.
    for (const auto& f : kFaces) {
      add_tri(f[0], f[1], f[2]);
      add_tri(f[0], f[2], f[3]);
    }
    return true;
  }
  const auto& v = s.vertices();
  const auto& idx = s.indices();
  // All the checks run before anything is appended, so a rejected surface leaves the shared input
  // untouched. Zero indices pass the remainder test and need their own.
  if (idx.size() % 3 != 0 || idx.empty()) {
    Log::error("NavSurface on '{}': {} indices is not a whole number of triangles; the surface is skipped.",
               s.object().name(), idx.size());
    return false;
  }
  for (int i : idx) {
    if (i < 0 || static_cast<std::size_t>(i) >= v.size()) {
      Log::error("NavSurface on '{}': index {} is outside its {} vertices; the surface is skipped.", s.object().name(),
                 i, v.size());
      return false;
    }
  }
  // A single infinite or NaN coordinate would spoil the bounds of the whole level, not only this
  // surface.
  for (const vec3& p : v) {
    if (!finite(p)) {
      Log::error("NavSurface on '{}' has a vertex that is not a finite number; the surface is skipped.",
                 s.object().name());
      return false;
    }
  }
  for (const vec3& p : v) add_vertex(p);
  for (std::size_t t = 0; t < idx.size(); t += 3) add_tri(idx[t], idx[t + 1], idx[t + 2]);
  return true;
}

}  // namespace

// --------------------------------------------------------------------------------------- Navigation

Navigation::Navigation() : impl_(std::make_unique<Impl>()) {}

// Clearing nav_ stops an agent's own destructor from calling into a system that is gone. The
// agents must still be alive here.
Navigation::~Navigation() {
  // Agents outlive no engine, but a system may be dropped first in a test: forget them cleanly.
  for (NavAgent* a : impl_->agents) {
    a->slot_ = -1;
    a->nav_ = nullptr;
  }
}

// Checks a copy and then stores it. The search distances apply from the next call, but the mesh
// and the crowd keep their old sizes until rebuild().
void Navigation::set_settings(const NavSettings& settings) {
  NavSettings s = settings;
  auto positive = [](float& v, float fallback, const char* name) {
    // Written as a negation so that NaN, which fails every comparison, is caught along with zero
    // and negative values.
    if (!(v > 0.0f) || !std::isfinite(v)) {
      Log::error("NavSettings: {} must be a positive number, not {}; using {}.", name, v, fallback);
      v = fallback;
    }
  };
  const NavSettings d;
  positive(s.agent_radius, d.agent_radius, "agent_radius");
  positive(s.agent_height, d.agent_height, "agent_height");
  positive(s.cell_size, d.cell_size, "cell_size");
  positive(s.cell_height, d.cell_height, "cell_height");
  positive(s.destination_search, d.destination_search, "destination_search");
  positive(s.placement_search, d.placement_search, "placement_search");
  if (!(s.agent_max_climb >= 0.0f)) s.agent_max_climb = 0.0f;
  // Stopping at 89 degrees keeps the cosine in walkable_areas above zero, so walls and ceilings
  // cannot count as floor.
  s.agent_max_slope = std::clamp(s.agent_max_slope, 0.0f, 89.0f);
  if (!(s.min_region_area >= 0.0f)) s.min_region_area = 0.0f;
  if (s.max_agents < 1) {
    Log::error("NavSettings: max_agents must be at least 1, not {}; using {}.", s.max_agents, d.max_agents);
    s.max_agents = d.max_agents;
  }
  settings_ = s;
}

// The old mesh goes first, so a false result means there is no mesh and no agent is placed. On
// success, every listed agent is placed again and sent on to its former destination where the new
// mesh allows it.
bool Navigation::rebuild() {
  Impl& im = *impl_;
  im.clear();
  Engine* eng = &engine();
  nav_detail::BuildInput input;
  int surfaces = 0;
  int walkable = 0;
  for (NavSurface* s : eng->find_all<NavSurface>()) {
    if (!s->enabled() || s->object().destroy_pending()) continue;
    // Skipped surfaces do not count, so a level whose only floor is malformed is treated as having
    // none.
    if (gather(*s, input)) {
      ++surfaces;
      if (s->walkable()) ++walkable;
    }
  }
  if (surfaces == 0) return false;  // a scene without walkable geometry is no error
  if (walkable == 0) {
    Log::error("Navigation: the scene's NavSurfaces are all obstacles; there is nothing to walk on.");
    return false;
  }
  std::string error;
  im.mesh = nav_detail::build_mesh(input, settings_, error);
  if (im.mesh == nullptr) {
    Log::error("Navigation: {}; agents stay where they are.", error);
    return false;
  }
  im.polygons = 0;
  const dtNavMesh& cm = *im.mesh;
  for (int t = 0; t < cm.getMaxTiles(); ++t) {
    const dtMeshTile* tile = cm.getTile(t);
    // Tile slots without a header are unused and hold no polygons.
    if (tile != nullptr && tile->header != nullptr) im.polygons += tile->header->polyCount;
  }
  im.query = dtAllocNavMeshQuery();
  im.crowd = dtAllocCrowd();
  // The tests run left to right, so both pointers are known to be good before init uses them.
  // Whichever one fails, clear() releases all three objects.
  if (im.query == nullptr || im.crowd == nullptr || dtStatusFailed(im.query->init(im.mesh, kQueryNodes)) ||
      !im.crowd->init(settings_.max_agents, std::max(settings_.agent_radius, 0.1f) * 2.0f, im.mesh)) {
    Log::error("Navigation: out of memory setting up the crowd of {} agents.", settings_.max_agents);
    im.clear();
    return false;
  }
  // Copying the present parameters first keeps the values that are not set below.
  dtObstacleAvoidanceParams avoid = *im.crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  im.crowd->setObstacleAvoidanceParams(0, &avoid);
  // Sized to the crowd's capacity before any agent is placed, because place() writes to the slot
  // at the index the crowd returns.
  im.slots.assign(static_cast<std::size_t>(settings_.max_agents), Ref<NavAgent>());
  im.agents.reserve(static_cast<std::size_t>(settings_.max_agents));
  for (NavAgent* a : im.agents) {
    const bool had = a->has_destination_;
    const vec3 dest = a->destination_;
    // If this stayed true, set_destination would see an unchanged goal, return early and never
    // request a path on the new mesh.
    a->has_destination_ = false;
    if (im.place(*a, a->object().position() - vec3(0.0f, a->height_offset_, 0.0f), settings_) && had) {
      resume_walk(*a, dest);
    }
  }
  return true;
}

void Navigation::resume_walk(NavAgent& agent, const vec3& destination) {
  // A destination of the mesh before (an agent kept alive into the next scene) may lie off this
  // one. The game did not ask again, so it is no error of the game's, and it must not use up the
  // one report a later off-mesh destination of its own would get.
  const float d = settings_.destination_search;
  dtPolyRef ref = 0;
  float at[3];
  // Uses the same box as set_destination, so a point that passes here is found there as well.
  if (impl_->nearest(destination, vec3(d, 2.0f * d, d), ref, at)) {
    agent.set_destination(destination);
    return;
  }
  Log::warning("NavAgent on '{}': its destination ({}, {}, {}) is off the rebuilt navigation mesh; the agent stops.",
               agent.object().name(), destination.x, destination.y, destination.z);
}

bool Navigation::has_mesh() const { return impl_->mesh != nullptr; }
int Navigation::polygon_count() const { return impl_->polygons; }
int Navigation::crowd_size() const { return impl_->placed; }

std::optional<vec3> Navigation::nearest_point(const vec3& position, float max_distance) const {
  // The negated comparison also rejects a NaN distance.
  if (!finite(position) || !(max_distance >= 0.0f) || !std::isfinite(max_distance)) {
    Log::error(
        "Navigation::nearest_point: position ({}, {}, {}) or distance {} is not a finite, "
        "non-negative number; no point.",
        position.x, position.y, position.z, max_distance);
    return std::nullopt;
  }
  dtPolyRef ref = 0;
  float at[3];
  if (!impl_->nearest(position, vec3(max_distance), ref, at)) return std::nullopt;
  const vec3 p = to_vec(at);
  // The search covers a cube, whose corners lie beyond the distance: with a limit of 1, a point
  // 0.9 away on two axes is 1.27 away and is refused. The small margin allows for rounding.
  if (glm::distance(p, position) > max_distance + 1e-4f) return std::nullopt;
  return p;
}

bool Navigation::is_on_mesh(const vec3& position, float tolerance) const {
  return nearest_point(position, tolerance).has_value();
}

bool Navigation::reachable(const vec3& from, const vec3& to, float snap) const {
  Impl& im = *impl_;
  dtPolyRef a = 0;
  dtPolyRef b = 0;
  float pa[3];
  float pb[3];
  if (!finite(from) || !finite(to) || !im.nearest(from, vec3(snap), a, pa) || !im.nearest(to, vec3(snap), b, pb)) {
    return false;
  }
  int n = 0;
  // Without a full route, Detour still succeeds and returns the way to the nearest polygon it
  // reached. That is why the partial flag and the last polygon are both tested below.
  const dtStatus st = im.query->findPath(a, b, pa, pb, &im.filter, im.reach_path.data(), &n, kReachPathMax);
  return dtStatusSucceed(st) && !dtStatusDetail(st, DT_PARTIAL_RESULT) && n > 0 &&
         im.reach_path[static_cast<std::size_t>(n - 1)] == b;
}

// The order is fixed: take over moves made to the objects, step the crowd, then write the results
// back. Writing first would erase the outside moves. A time step of zero or NaN does nothing.
void Navigation::frame_pass(float scaled_dt, float /*unscaled_dt*/) {
  Impl& im = *impl_;
  if (im.crowd == nullptr || im.placed == 0 || !(scaled_dt > 0.0f)) return;
  const int n = std::min(kMaxCrowdSubsteps, static_cast<int>(std::ceil(scaled_dt / kMaxCrowdStep)));
  const float dt = scaled_dt / static_cast<float>(std::max(1, n));

  for (std::size_t i = 0; i < im.slots.size(); ++i) {
    if (!im.slots[i].get()) {
      dtCrowdAgent* ag = im.crowd->getEditableAgent(static_cast<int>(i));
      // An empty Ref is normal for an unused slot; only an agent still active in the crowd shows
      // that its owner vanished.
      if (ag != nullptr && ag->active) {
        // Its owner vanished without on_disable; never touch what it pointed at.
        im.crowd->removeAgent(static_cast<int>(i));
        --im.placed;
      }
      continue;
    }
    NavAgent& a = *im.slots[i].get();
    const vec3 now = a.object().position();
    // written_position_ is what the last write-back left, so a difference means that something
    // else moved the object.
    if (glm::distance(now, a.written_position_) > kMovedEpsilon) {
      // Subtracting the offset turns the object's position back into a point on the mesh, the
      // reverse of write_object. This call may remove the agent, and the loops below then skip its
      // emptied slot.
      im.follow_object(a, *im.crowd->getEditableAgent(a.slot_), now - vec3(0.0f, a.height_offset_, 0.0f), settings_);
    }
  }

  for (int s = 0; s < n; ++s) {
    im.crowd->update(dt, nullptr);
    for (auto& slot : im.slots) {
      // Checked after every step and not once per frame, so an agent halts in the step in which it
      // arrives.
      if (NavAgent* a = slot.get()) im.check_arrival(*a, dt);
    }
  }

  for (auto& slot : im.slots) {
    NavAgent* a = slot.get();
    if (a == nullptr) continue;
    const dtCrowdAgent* ag = im.crowd->getAgent(a->slot_);
    im.write_object(*a, ag->npos);
    // Turning happens once per frame, hence the whole frame time. An agent that has just stopped
    // has zero velocity and keeps its facing.
    if (a->update_rotation_) Impl::turn(*a, ag->vel, scaled_dt);
  }
}

void Navigation::on_scene_built() { rebuild(); }

// The agents stay listed, so one that outlives the scene is placed again when the next mesh is
// built.
void Navigation::on_scene_unloaded() { impl_->clear(); }

// The agent is listed even if placing it fails, which gives it another try at the next rebuild. A
// repeated call neither lists nor places it twice.
void Navigation::attach(NavAgent& agent) {
  Impl& im = *impl_;
  if (std::find(im.agents.begin(), im.agents.end(), &agent) == im.agents.end()) im.agents.push_back(&agent);
  if (agent.slot_ < 0) im.place(agent, agent.object().position() - vec3(0.0f, agent.height_offset_, 0.0f), settings_);
}

// May be called repeatedly, as happens when disabling, destroying and the destructor follow each
// other: the erase finds nothing and slot_ is already -1.
void Navigation::detach(NavAgent& agent) {
  Impl& im = *impl_;
  std::erase(im.agents, &agent);
  if (agent.slot_ >= 0) {
    const int idx = agent.slot_;
    agent.slot_ = -1;
    im.unplace(idx);
  }
}

// ------------------------------------------------------------------------------------------ NavAgent

// The navigation system's internals as NavAgent needs them, without naming Detour in its header.
struct NavigationImplAccess {
  static Navigation::Impl* impl(const NavAgent& a) { return a.nav_ != nullptr ? a.nav_->impl_.get() : nullptr; }
  // Returns null for an agent without a system, a crowd or a slot, so callers need only one test.
  static const dtCrowdAgent* agent(const NavAgent& a) {
    Navigation::Impl* im = impl(a);
    return im != nullptr && im->crowd != nullptr && a.slot_ >= 0 ? im->crowd->getAgent(a.slot_) : nullptr;
  }
};

NavAgent::~NavAgent() {
  if (nav_ != nullptr) nav_->detach(*this);
}

void NavAgent::on_enable() {
  Engine* eng = object().engine();
  nav_ = eng != nullptr ? eng->system<Navigation>() : nullptr;
  if (nav_ == nullptr) {
    Log::error("NavAgent on '{}': the engine has no Navigation system; the agent does nothing.", object().name());
    return;
  }
  // Cleared before attaching, so enabling always starts with the agent standing still.
  has_destination_ = false;
  reached_ = false;
  nav_->attach(*this);
}

void NavAgent::on_disable() {
  if (nav_ != nullptr) nav_->detach(*this);
  // Unlike a rebuild, disabling forgets the destination; the agent does not walk on when it is
  // enabled again.
  has_destination_ = false;
}

void NavAgent::on_destroy() {
  if (nav_ != nullptr) nav_->detach(*this);
  // With nav_ cleared, the destructor does not detach a second time.
  nav_ = nullptr;
}

// Snaps the target to the mesh, then takes the cheapest way that works: keep the present path,
// report arrival, slide the path's end, or request a new path. True means the goal was accepted,
// not that a full path exists.
bool NavAgent::set_destination(const vec3& target) {
  Navigation::Impl* im = NavigationImplAccess::impl(*this);
  if (im == nullptr || slot_ < 0) {
    // One flag covers both off-mesh errors, so a game that asks every frame logs only once. An
    // accepted target or a new placement clears it.
    if (!reported_off_mesh_) {
      Log::error("NavAgent on '{}': set_destination needs an enabled agent placed on a navigation mesh.",
                 object().name());
      reported_off_mesh_ = true;
    }
    return false;
  }
  if (!finite(target)) {
    Log::error("NavAgent on '{}': destination ({}, {}, {}) is not a finite point.", object().name(), target.x, target.y,
               target.z);
    return false;
  }
  const float d = nav_->settings().destination_search;
  dtPolyRef ref = 0;
  float at[3];
  if (!im->nearest(target, vec3(d, 2.0f * d, d), ref, at)) {
    if (!reported_off_mesh_) {
      Log::error("NavAgent on '{}': no navigation mesh within {} of destination ({}, {}, {}).", object().name(), d,
                 target.x, target.y, target.z);
      reported_off_mesh_ = true;
    }
    return false;
  }
  reported_off_mesh_ = false;
  const vec3 snapped = to_vec(at);
  // A repeated request for the same goal keeps the path and the stall timer; restarting them every
  // frame would stop stuck_close from ever becoming true.
  if (has_destination_ && glm::distance(snapped, destination_) < 1e-3f) return true;
  destination_ = snapped;
  const dtCrowdAgent* ag = im->crowd->getAgent(slot_);
  // Uses the same limit as check_arrival, here in a straight line. Any earlier walk ends and no
  // path is requested.
  if (dtVdist(ag->npos, at) <= std::max(arrive_distance_, kArriveDistance)) {
    im->crowd->resetMoveTarget(slot_);
    has_destination_ = false;
    reached_ = true;
    return true;
  }
  // A target that moved a little (a chased character) slides the end of the current corridor along
  // the surface instead of searching a new path every frame.
  dtCrowdAgent* edit = im->crowd->getEditableAgent(slot_);
  // The order matters because moveTargetPosition changes the corridor, so the checks that change
  // nothing come first. The last test wants the end within 0.01 of the goal horizontally; if a
  // wall stopped the slide short, a full search follows.
  if (has_destination_ && edit->targetState == DT_CROWDAGENT_TARGET_VALID && !edit->partial &&
      dtVdist(edit->targetPos, at) < kSlideTargetDistance &&
      edit->corridor.moveTargetPosition(at, im->query, &im->filter) &&
      dtVdist2DSqr(edit->corridor.getTarget(), at) < 1e-4f) {
    // The crowd's own target has to match the moved end, or it would still hold the old goal when
    // it next checks or replans the path.
    edit->targetRef = edit->corridor.getLastPoly();
    dtVcopy(edit->targetPos, edit->corridor.getTarget());
    best_left_ = std::numeric_limits<float>::max();
    stall_ = 0.0f;
    reached_ = false;
    return true;
  }
  // The search is spread over later crowd updates, so the target only becomes valid after a while,
  // and check_arrival waits for that.
  if (!im->crowd->requestMoveTarget(slot_, ref, at)) return false;
  best_left_ = std::numeric_limits<float>::max();
  stall_ = 0.0f;
  has_destination_ = true;
  reached_ = false;
  return true;
}

// Unlike Impl::stop, this leaves the current velocity alone, so the agent slows down at its own
// acceleration.
void NavAgent::reset_path() {
  has_destination_ = false;
  reached_ = false;
  Navigation::Impl* im = NavigationImplAccess::impl(*this);
  if (im != nullptr && im->crowd != nullptr && slot_ >= 0) im->crowd->resetMoveTarget(slot_);
}

bool NavAgent::path_partial() const {
  const dtCrowdAgent* ag = NavigationImplAccess::agent(*this);
  return ag != nullptr && has_destination_ && ag->partial;
}

float NavAgent::remaining_distance() const {
  const dtCrowdAgent* ag = NavigationImplAccess::agent(*this);
  if (ag == nullptr || !has_destination_) return 0.0f;
  // Until a path is found this is the straight-line distance, so the value can rise once the real
  // route is known.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return dtVdist(ag->npos, &destination_.x);
  return Navigation::Impl::path_left(*ag);
}

vec3 NavAgent::velocity() const {
  const dtCrowdAgent* ag = NavigationImplAccess::agent(*this);
  return ag != nullptr ? to_vec(ag->vel) : vec3(0.0f);
}

// Removing and adding the agent again gives it a fresh crowd state, and the destination is
// dropped, unlike with a jump handled by follow_object. An enabled agent that is off the mesh can
// return this way; if placing fails, it ends up off the mesh.
bool NavAgent::warp(const vec3& position) {
  if (nav_ == nullptr || !active_and_enabled()) {
    Log::error("NavAgent on '{}': warp needs an enabled agent.", object().name());
    return false;
  }
  Navigation::Impl& im = *nav_->impl_;
  if (slot_ >= 0) {
    const int idx = slot_;
    slot_ = -1;
    im.unplace(idx);
  }
  has_destination_ = false;
  reached_ = false;
  return im.place(*this, position, nav_->settings());
}

void NavAgent::push_parameters() {
  Navigation::Impl* im = NavigationImplAccess::impl(*this);
  // An agent that is not placed needs no update, because place() reads the same fields through
  // params_of.
  if (im == nullptr || im->crowd == nullptr || slot_ < 0) return;
  const dtCrowdAgentParams p = im->params_of(*this, nav_->settings());
  im->crowd->updateAgentParameters(slot_, &p);
}

void NavAgent::set_speed(float units_per_second) {
  // Negative and non-finite speeds become 0, so the crowd never receives them.
  const float v = std::isfinite(units_per_second) ? std::max(0.0f, units_per_second) : 0.0f;
  if (v == speed_) return;
  speed_ = v;
  push_parameters();
}

void NavAgent::set_acceleration(float units_per_second2) {
  const float v = std::isfinite(units_per_second2) ? std::max(0.0f, units_per_second2) : 0.0f;
  if (v == acceleration_) return;
  acceleration_ = v;
  push_parameters();
}

// Nothing is pushed to the crowd, since check_arrival reads this field directly in each step.
void NavAgent::set_arrive_distance(float distance) {
  arrive_distance_ = std::isfinite(distance) ? std::max(0.0f, distance) : 0.0f;
}

void NavAgent::set_radius(float radius) {
  // 0 is a meaningful value here: params_of then uses the radius from the settings, so bad input
  // falls back to that default.
  radius_ = std::isfinite(radius) ? std::max(0.0f, radius) : 0.0f;
  push_parameters();
}

void NavAgent::set_height(float height) {
  height_ = std::isfinite(height) ? std::max(0.0f, height) : 0.0f;
  push_parameters();
}

void NavAgent::describe(DumpFields& out) const {
  out.add("nav_agent", on_mesh() ? (has_destination_ ? "walking" : "standing") : "off mesh");
}

}  // namespace pb
