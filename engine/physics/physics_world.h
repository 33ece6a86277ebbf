// PhysicsWorld: the engine system that steps the 3D world, reports contacts and answers queries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace pb {

namespace physics_detail {
struct WorldImpl;
}

// Whether a query meets trigger colliders; UseWorldDefault follows queries_hit_triggers().
enum class QueryTriggers { UseWorldDefault, Ignore, Collide };

struct RaycastHit {
  vec3 point{0.0f};
  vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;  // valid until the end of the frame
  Object* object = nullptr;      // the collider's object (a body's object for its colliders)
};

// One Bullet step of exactly the engine's fixed step per world_step. Within a step: bodies and
// colliders are brought to their objects' transforms (skipped when unchanged), the world steps,
// moving bodies write their poses back, then collision entries and trigger entries are delivered
// to every enabled behaviour of both objects, once when a pair starts touching (within about a
// centimetre; a pair that parts and meets again, or whose collider was disabled and enabled again,
// starts anew). Of the two objects, the one whose body or collider joined the world first hears
// first. A handler may destroy, deactivate or disable anything: later deliveries skip objects that
// are gone, inactive or waiting to be destroyed, and nothing more of a collider switched off (or
// whose object is) is delivered in that step, to either side of any of its pairs. Pairs are judged by what moves: solid
// colliders meet when one has a dynamic body; a trigger meets any solid collider unless neither side has ever moved (so
// a static trigger notices a static collider that code slides over it); triggers never meet triggers. Queries see every
// collider at its object's current transform.
class PhysicsWorld : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void world_step(float dt) override;

  [[nodiscard]] vec3 gravity() const;
  void set_gravity(const vec3& g);
  // What queries asked with UseWorldDefault do about triggers; they meet them unless told otherwise.
  [[nodiscard]] bool queries_hit_triggers() const { return queries_hit_triggers_; }
  void set_queries_hit_triggers(bool on) { queries_hit_triggers_ = on; }

  // The nearest collider along the ray within max_distance; `tag` (when not empty) keeps only
  // colliders whose object has that tag. A zero direction is a logged error and no hit.
  [[nodiscard]] std::optional<RaycastHit> raycast(const vec3& origin, const vec3& direction, float max_distance,
                                                  QueryTriggers triggers = QueryTriggers::UseWorldDefault,
                                                  std::string_view tag = {});
  // Every collider touching or inside the sphere, each once, into `out` (cleared first; keep the
  // vector between calls and the query allocates nothing). Returns out.size().
  std::size_t overlap_sphere(const vec3& centre, float radius, std::vector<Collider*>& out,
                             QueryTriggers triggers = QueryTriggers::UseWorldDefault, std::string_view tag = {});

  // Bodies and stand-alone colliders in the world (diagnostics and tests).
  [[nodiscard]] std::size_t body_count() const;
  // How often colliders were brought to their objects (syncs that found something changed), how
  // often a group followed its root or looked at its members, and how many members it looked at
  // (diagnostics, benchmarks and tests).
  struct SyncCounts {
    std::uint64_t syncs = 0;
    std::uint64_t group_syncs = 0;
    std::uint64_t members_seen = 0;
  };
  [[nodiscard]] SyncCounts sync_counts() const;
  // Heap allocations Bullet made through its allocator since start-up (all worlds).
  [[nodiscard]] static std::uint64_t bullet_allocations();

  [[nodiscard]] physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  [[nodiscard]] QueryTriggers resolve(QueryTriggers t) const {
    if (t != QueryTriggers::UseWorldDefault) return t;
    return queries_hit_triggers_ ? QueryTriggers::Collide : QueryTriggers::Ignore;
  }
  std::unique_ptr<physics_detail::WorldImpl> impl_;
  bool queries_hit_triggers_ = true;
};

}  // namespace pb
