// Bullet-side state behind the physics components and world; included by physics sources only.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace pb::physics_detail {

// An object's world pose as the physics sees it; scale is the lossy product down the hierarchy.
struct Pose {
  vec3 p{0.0f};
  quat r{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 s{1.0f};
  bool operator==(const Pose& o) const { return p == o.p && r == o.r && s == o.s; }
};
[[nodiscard]] inline Pose world_pose(const Object& object) {
  return {object.position(), object.rotation(), object.world_scale()};
}
// The newest transform version down `object`'s ancestor chain (itself included): unchanged means
// no local transform or parent on the way has been set since, so neither has its world pose.
[[nodiscard]] inline std::uint64_t chain_version(const Object& object) {
  std::uint64_t v = 0;
  for (const Object* at = &object; at != nullptr; at = at->parent()) v = std::max(v, at->transform_version());
  return v;
}

inline btVector3 to_bt(const vec3& v) { return {v.x, v.y, v.z}; }
inline vec3 to_pb(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const quat& q) { return {q.x, q.y, q.z, q.w}; }
inline quat to_pb(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Dynamic and Kinematic belong to rigid bodies; Static colliders have not moved since they joined
// the world, Moved ones have (or follow a body) and are simulated as kinematic objects.
enum class Motion : std::uint8_t { Dynamic, Kinematic, Static, Moved };

struct Group;

// One Bullet collision object: a rigid body, a collider standing on its own, or a group.
struct Body {
  WorldImpl* world = nullptr;  // set while in the Bullet world
  std::uint32_t id = 0;        // new on every entry into the world; pairs are keyed by it
  int slot = -1;               // index in WorldImpl::bodies
  int rigid_slot = -1;         // index in WorldImpl::rigid, for rigid bodies
  Motion motion = Motion::Static;
  bool trigger = false;
  bool ignores_static = false;  // pairs only with bodies (see Collider::set_ignores_static)
  Object* object = nullptr;
  Object* body_root = nullptr;  // object of the nearest rigid body at or above `object`
  Rigidbody* rigidbody = nullptr;
  Collider* collider = nullptr;
  Group* group = nullptr;                          // set on a group's own body
  int crowd = 0;                                   // the rigid body's crowd: equal nonzero crowds never meet
  std::unique_ptr<btCollisionObject> co;           // a btRigidBody for rigid bodies
  Pose last;                                       // the object's pose when last synchronised
  btTransform shown = btTransform::getIdentity();  // a rigid body's transform that its object shows
  // The rotation a rigid body's world inertia was last worked out for (the solver and teleports
  // turn bodies without working it out again).
  btMatrix3x3 inertia_basis = btMatrix3x3::getIdentity();
  bool follows = false;       // a collider following a body, counted in WorldImpl::followers
  std::uint64_t version = 0;  // chain_version of the object when `last` was taken
  btVector3 pre_velocity{0, 0, 0};
};

struct ColliderState {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<int> mesh_indices;
  vec3 applied_scale{1.0f};
  WorldImpl* world = nullptr;  // set while part of a world (as member or on its own)
  Rigidbody* owner = nullptr;  // the body it is part of
  Body standalone;             // keeps its id while the collider is in a group: pairs with it are keyed by it
  Group* group = nullptr;
  int child = -1;           // index in the group's compound
  std::uint64_t chain = 0;  // newest transform version below the group's root when last placed
};

// Solid static colliders without a body that have moved, gathered under their hierarchy's root:
// one compound object follows the root, so turning a root moves one Bullet object, and a child is
// placed again only when something between it and the root changes.
struct Group {
  Body body;
  Object* root = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> members;     // compound children in this order
  std::uint64_t below_root_seen = 0;  // the root's descendants_version when members were last looked at
};

struct BodyState {
  Body body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> members;  // compound children in this order when the compound is used
  bool uses_compound = true;
  bool dirty = false;
  vec3 pending_angular_acceleration{0.0f};
  // Velocity written (or impulses given) while the body is out of the world, applied as it joins.
  vec3 waiting_velocity{0.0f};
  vec3 waiting_angular_velocity{0.0f};
  [[nodiscard]] btRigidBody* rb() const { return static_cast<btRigidBody*>(body.co.get()); }
};

// Decides which broadphase pairs are worth a narrowphase: solid pairs need a dynamic body, a
// trigger pair needs something that moves, triggers ignore triggers, nothing meets its own body, a
// collider that ignores static geometry meets no collider without a body, and bodies of one crowd
// pass through each other.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's world with its continuous collision kept to the bodies that need it. Bullet predicts
// every dynamic body's motion three times a step and sweeps every body's bounds when continuous
// collision is on; here a step predicts ahead and sweeps only for bodies moving close to their
// threshold (half their radius a step), and a step with none of them runs discrete.
// The solve takes every awake island in one go: Bullet sorts all manifolds by island each step to
// hand the solver one island at a time, though islands share no moving body, so solving them
// together gives each the same answer.
class SweptWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  // How many bodies the last step swept (tests).
  [[nodiscard]] int swept_bodies() const { return fast_.size(); }

 protected:
  void predictUnconstraintMotion(btScalar dt) override;
  void createPredictiveContacts(btScalar dt) override;
  void solveConstraints(btContactSolverInfo& info) override;
  // As Bullet's, except that a body whose turn is unchanged keeps its world inertia, which would be
  // worked out again from the same rotation (most of a resting body's move).
  void integrateTransforms(btScalar dt) override;

 private:
  void gather_awake_islands();

  btAlignedObjectArray<btRigidBody*> fast_;
  // Scratch of the solve, kept between steps: the bodies of islands with someone awake, the
  // manifolds with points between them, and which islands (by id) are awake.
  btAlignedObjectArray<btCollisionObject*> awake_bodies_;
  btAlignedObjectArray<btPersistentManifold*> awake_manifolds_;
  btAlignedObjectArray<char> island_awake_;
  // The awake manifolds by the ids of their bodies, then their children; the dispatcher's index
  // settles only what those leave equal.
  struct SolveOrder {
    std::uint64_t pair = 0;
    std::uint64_t children = 0;
    int at = 0;
    btPersistentManifold* manifold = nullptr;
    bool operator<(const SolveOrder& o) const {
      return pair != o.pair ? pair < o.pair : children != o.children ? children < o.children : at < o.at;
    }
  };
  std::vector<SolveOrder> solve_order_;
};

// The pairs of one step by key: open addressing over a power-of-two table whose slots carry the
// step they were written in, so a new step clears nothing and looks each pair up in a few loads.
class PairTable {
 public:
  struct Entry {
    std::uint64_t key = 0;
    std::uint32_t stamp = 0;
    int best = -1;      // index of the pair's closest touch this step
    bool kept = false;  // touching after this step
  };
  // Forgets the last step's pairs; room for `pairs` of them at most half full.
  void start(std::size_t pairs);
  // The entry of `key` this step, made (best -1) when it is new.
  Entry& find_or_add(std::uint64_t key);
  // Whether `key` was kept this step.
  [[nodiscard]] bool kept(std::uint64_t key) const;

 private:
  [[nodiscard]] std::size_t slot_of(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::vector<Entry> entries_;
  std::uint32_t stamp_ = 0;
  int shift_ = 64;
};

struct PendingEvent {
  Ref<Object> object[2];
  Ref<Collider> collider[2];
  bool trigger = false;
  std::array<ContactPoint, Contact::kMaxPoints> points{};  // as side 0 sees them
  int point_count = 0;
  vec3 relative_velocity{0.0f};  // side 0 minus side 1
};

struct WorldImpl {
  WorldImpl();
  ~WorldImpl();

  // lifecycle, from the components
  void collider_enabled(Collider& c);
  void collider_disabled(Collider& c);
  void rigidbody_enabled(Rigidbody& r);
  void rigidbody_disabled(Rigidbody& r);
  void mark_dirty(BodyState& s);
  void rebuild(BodyState& s);
  void update_mass(BodyState& s);
  void set_motion(BodyState& s, Motion motion);
  void apply_gravity(Rigidbody& r);

  // the step
  void sync();
  void step(float dt);
  void write_back();
  void collect_contacts();
  struct Side;
  struct Touch;
  [[nodiscard]] Side side_of(const Body& b, int child) const;
  void add_event(const Touch& t);
  void deliver();

  void join_group(Collider& c);
  void leave_group(Collider& c);
  void sync_group(Group& g);

  void add_body(Body& b, bool fresh_id);
  void remove_body(Body& b);
  void reinsert(Body& b);
  static void apply_flags(Body& b, bool sleeping_allowed);
  static btTransform transform_of(const Pose& pose, const vec3& centre);
  [[nodiscard]] Collider* collider_of(const Body& b, int child) const;
  // The compound child a hit on a group names. Bullet reports a child's index (part -1), except
  // inside a triangle mesh child, where the index is the triangle's (part >= 0): the member is then
  // the mesh whose triangle of that index passes through the point.
  [[nodiscard]] int group_child(const Body& group, int part, int index, const btVector3& point) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> sphere_box;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> box_sphere;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<SweptWorld> world;
  PairFilter filter;
  vec3 gravity{0.0f, -9.81f, 0.0f};

  std::vector<Body*> bodies;
  std::vector<Body*> rigid;  // the rigid bodies among them (dynamic and kinematic)
  int followers = 0;         // colliders in the world that follow a body (placed again whenever it moves)
  std::vector<BodyState*> dirty;
  std::vector<std::unique_ptr<Group>> groups;  // empty ones wait, out of the world, for reuse
  std::vector<Collider*> regroup;              // scratch: group members that left their root
  std::uint32_t next_id = 1;
  // Object::newest_transform_version() when the last sync ended: while it holds and nothing waits
  // for a rebuild, no pose has changed and a sync has nothing to do.
  std::uint64_t synced_version = 0;
  std::uint64_t syncs = 0;         // syncs that had work (diagnostics and tests)
  std::uint64_t group_syncs = 0;   // groups brought to their root's pose or their members'
  std::uint64_t members_seen = 0;  // group members looked at by those

  struct Touch {
    std::uint64_t key;
    btPersistentManifold* manifold;
    float min_distance;
    int child;       // with a group on one side, the member this touch is about
    int group_side;  // which manifold body is the group, -1 for none
  };
  std::vector<Touch> touches;
  PairTable touching;         // pairs touching after the last step
  PairTable next_touching;    // scratch
  std::vector<int> starting;  // touches whose pair starts touching this step
  std::vector<PendingEvent> events;
  bool delivering = false;

  // queries
  std::unique_ptr<btSphereShape> query_sphere;
  std::unique_ptr<btCollisionObject> query_object;
  btNodeStack query_stack;
  std::vector<btCollisionObject*> candidates;
  std::vector<int> query_children;  // members of one compound near the query
};

// Builds (or rebuilds) a collider's Bullet shape; false when the collider has no usable shape.
bool build_shape(Collider& c, ColliderState& st);
// Sets a shape's local scaling for an object scale; true when it changed.
bool apply_scale(Collider& c, ColliderState& st, const vec3& scale);

}  // namespace pb::physics_detail
