// PhysicsWorld: Bullet world ownership, per-step synchronisation, contact tracking and queries.
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <LinearMath/btQuickprof.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace pb {

namespace physics_detail {

namespace {

std::atomic<std::uint64_t> g_bullet_allocations{0};

// Bullet's broadphase frees and allocates a tree node whenever a proxy moves between its fixed and
// moving sets, a few times a second in a busy scene. Small blocks freed by Bullet are kept on free
// lists by size and handed out again, so a running world never goes back to the heap for them.
// The block's class comes from malloc_usable_size, so blocks allocated before this allocator was
// installed are filed correctly too. Bullet runs on the main thread only.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 64;  // blocks up to 1 KiB are recycled
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* g_free_lists[kClasses + 1] = {};

void* counting_alloc(std::size_t size) {
  const std::size_t cls = (std::max<std::size_t>(size, sizeof(FreeBlock)) + kGranule - 1) / kGranule;
  if (cls <= kClasses) {
    if (FreeBlock* b = g_free_lists[cls]) {
      g_free_lists[cls] = b->next;
      return b;
    }
    g_bullet_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(cls * kGranule);
  }
  g_bullet_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}

void counting_free(void* p) {
  if (p == nullptr) return;
  const std::size_t cls = malloc_usable_size(p) / kGranule;  // every request of this class fits
  if (cls >= 1 && cls <= kClasses) {
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_free_lists[cls];
    g_free_lists[cls] = b;
    return;
  }
  std::free(p);
}

void install_counting_allocator() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(counting_alloc, counting_free);
    return true;
  }();
  (void)installed;
}

constexpr float kFriction = 0.6f;
// A pair starts touching once its shapes come this close (Bullet keeps contact points from about a
// centimetre apart, and stops a falling body there, so its speed is still the speed it came in
// with); it stays touching while Bullet keeps any contact point for it, so resting contacts do not
// flicker.
constexpr float kTouchDistance = 0.02f;

std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

Body* body_of(const btCollisionObject* co) { return co ? static_cast<Body*>(co->getUserPointer()) : nullptr; }

// Which children of two compounds a manifold is about (one pair has a manifold per pair of
// children touching), from its first point: the points of one manifold share their children.
std::uint64_t child_pair_of(const btPersistentManifold& m) {
  const btManifoldPoint& p = m.getContactPoint(0);
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.m_index0)) << 32) |
         static_cast<std::uint32_t>(p.m_index1);
}

Object* nearest_body_root(Object& o) {
  for (Object* at = &o; at != nullptr; at = at->parent()) {
    if (auto* rb = at->get_component<Rigidbody>(); rb != nullptr && rb->active_and_enabled()) return at;
  }
  return nullptr;
}

// The newest transform version from `o` up to its root, the root left out; `top` gets the root.
std::uint64_t chain_below_root(const Object& o, const Object*& top) {
  std::uint64_t v = 0;
  const Object* at = &o;
  for (; at->parent() != nullptr; at = at->parent()) v = std::max(v, at->transform_version());
  top = at;
  return v;
}

// A member's place in its group's compound: its shape's centre and rotation in the root's frame.
btTransform child_transform(const Object& root, const Collider& c) {
  const quat inv = glm::inverse(root.rotation());
  const Pose p = world_pose(c.object());
  const vec3 centre = p.p + p.r * (p.s * c.center());
  return btTransform(to_bt(glm::normalize(inv * p.r)), to_bt(inv * (centre - root.position())));
}

bool behaviour_can_hear(const Object* self) {
  return self != nullptr && self->effective_active() && !self->destroy_pending();
}

// A collider a handler switched off (disabled, deactivated, destroyed or waiting to be) takes part
// in nothing more of the step.
bool collider_live(const Ref<Collider>& c) {
  const Collider* p = c.get();
  return p != nullptr && p->active_and_enabled() && !p->destroy_pending();
}

bool event_live(const PendingEvent& e) { return collider_live(e.collider[0]) && collider_live(e.collider[1]); }

// Calls `fn` on every enabled behaviour of `self`, re-checking the object and the pair before each
// call: a handler may add components (the list grows, so it is indexed afresh), end the object or
// switch off either collider.
template <class Fn>
void for_each_behaviour(const Ref<Object>& self, const PendingEvent& e, Fn&& fn) {
  for (std::size_t i = 0;; ++i) {
    Object* o = self.get();
    if (!behaviour_can_hear(o) || !event_live(e) || i >= o->components().size()) return;
    Component* c = o->components()[i].get();
    if (c->is_behaviour() && c->active_and_enabled()) fn(static_cast<Behaviour&>(*c));
  }
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Body* a = body_of(static_cast<btCollisionObject*>(p0->m_clientObject));
  const Body* b = body_of(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (a == nullptr || b == nullptr) return true;
  if (a->trigger && b->trigger) return false;
  const auto geometry = [](const Body* x) { return x->rigidbody == nullptr && x->body_root == nullptr; };
  if ((a->ignores_static && geometry(b)) || (b->ignores_static && geometry(a))) return false;
  if (a->crowd != 0 && a->crowd == b->crowd) return false;
  if (a->group == nullptr && b->group == nullptr && a->object == b->object) return false;
  if (a->body_root != nullptr && a->body_root == b->body_root) return false;
  if (!a->trigger && !b->trigger) return a->motion == Motion::Dynamic || b->motion == Motion::Dynamic;
  return !(a->motion == Motion::Static && b->motion == Motion::Static);
}

constexpr int kSolverIterations = 6;

void SweptWorld::predictUnconstraintMotion(btScalar dt) {
  fast_.resize(0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    // Damping is the engine's own (drag); Bullet's factor is 1 and its pow() a waste.
    if (body->getLinearDamping() > 0.0f || body->getAngularDamping() > 0.0f) body->applyDamping(dt);
    const btScalar threshold = body->getCcdSquareMotionThreshold();
    // The velocity this step will end with before contacts: today's plus what forces and gravity
    // add. A body within half its threshold's distance of it is swept, so one that the solver
    // speeds up a little this step still is.
    const btVector3 v = body->getLinearVelocity() + body->getTotalForce() * body->getInvMass() * dt;
    if (threshold > 0.0f && body->isActive() && (v * dt).length2() * 4.0f > threshold) {
      fast_.push_back(body);
      body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    } else {
      body->setInterpolationWorldTransform(body->getWorldTransform());
    }
  }
  getDispatchInfo().m_useContinuous = fast_.size() > 0;
}

void SweptWorld::createPredictiveContacts(btScalar dt) {
  releasePredictiveContacts();
  if (fast_.size() > 0) createPredictiveContactsInternal(&fast_[0], fast_.size(), dt);
}

void SweptWorld::integrateTransforms(btScalar dt) {
  if (m_applySpeculativeContactRestitution) {
    btDiscreteDynamicsWorld::integrateTransforms(dt);
    return;
  }
  btTransform predicted;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    body->setHitFraction(1.0f);
    if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
    body->predictIntegratedTransform(dt, predicted);
    const btScalar motion = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
    const btScalar threshold = body->getCcdSquareMotionThreshold();
    Body* owner = body_of(body);
    if (getDispatchInfo().m_useContinuous && threshold != 0.0f && threshold < motion) {
      integrateTransformsInternal(&body, 1, dt);  // Bullet's sweep, for this body alone
      if (owner != nullptr) owner->inertia_basis = body->getWorldTransform().getBasis();
      continue;
    }
    if (owner == nullptr || !(predicted.getBasis() == owner->inertia_basis)) {
      body->proceedToTransform(predicted);
      if (owner != nullptr) owner->inertia_basis = predicted.getBasis();
      continue;
    }
    body->setInterpolationWorldTransform(predicted);
    body->setInterpolationLinearVelocity(body->getLinearVelocity());
    body->setInterpolationAngularVelocity(body->getAngularVelocity());
    body->setWorldTransform(predicted);
  }
}

void SweptWorld::solveConstraints(btContactSolverInfo& info) {
  // The engine makes no joints; a world with some takes Bullet's own way, which orders them by island.
  if (getNumConstraints() > 0) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    return;
  }
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  // Unsplit, building the islands still puts resting ones to sleep and wakes touched ones, and
  // gathers no manifolds to sort.
  islands.setSplitIslands(false);
  islands.buildIslands(getDispatcher(), this);
  gather_awake_islands();
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
  // A body with no contact goes through the solver too: that is where forces become velocity.
  if (awake_bodies_.size() > 0 || awake_manifolds_.size() > 0) {
    m_constraintSolver->solveGroup(awake_bodies_.size() > 0 ? &awake_bodies_[0] : nullptr, awake_bodies_.size(),
                                   awake_manifolds_.size() > 0 ? &awake_manifolds_[0] : nullptr,
                                   awake_manifolds_.size(), nullptr, 0, info, m_debugDrawer, getDispatcher());
  }
  m_constraintSolver->allSolved(info, m_debugDrawer);
}

// What Bullet would solve island by island: every object of an island with an awake member, and
// the manifolds there that take a response; manifolds without points add nothing and are left out.
void SweptWorld::gather_awake_islands() {
  // Only dynamic bodies join islands (static and kinematic objects stand alone, and the solver
  // treats any but a kinematic body as fixed ground), so their islands are all there is to look at.
  const int count = getNumCollisionObjects();
  island_awake_.resize(count);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    const int island = m_nonStaticRigidBodies[i]->getIslandTag();
    if (island >= 0 && island < count) island_awake_[island] = 0;
  }
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    const btRigidBody* body = m_nonStaticRigidBodies[i];
    const int island = body->getIslandTag();
    if (island >= 0 && island < count && body->isActive()) island_awake_[island] = 1;
  }
  awake_bodies_.resize(0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    const int island = body->getIslandTag();
    const bool awake = island >= 0 && island < count ? island_awake_[island] != 0 : body->isActive();
    if (awake) awake_bodies_.push_back(body);
  }
  solve_order_.clear();
  btDispatcher& dispatcher = *getDispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
    // As the dispatcher's needsResponse: both respond to contacts, and not both stand still.
    if (!a->hasContactResponse() || !b->hasContactResponse()) continue;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) continue;
    const int island = a->getIslandTag() >= 0 ? a->getIslandTag() : b->getIslandTag();
    if (island >= 0 && island < count && island_awake_[island] != 0) {
      solve_order_.push_back({pair_key(body_of(a)->id, body_of(b)->id), child_pair_of(*m), i, m});
    }
  }
  // The solver meets contacts in the order it is given them, and that changes the last bits of
  // every stack. The dispatcher keeps manifolds in the order their pairs turned up, which follows
  // the broadphase tree, whose shape Bullet settles by comparing node addresses, and which a
  // departing pair reshuffles. The order of the bodies' ids is the world's own.
  std::sort(solve_order_.begin(), solve_order_.end());
  awake_manifolds_.resize(0);
  for (const SolveOrder& o : solve_order_) awake_manifolds_.push_back(o.manifold);
}

namespace {
void no_zone_enter(const char* /*name*/) {}
void no_zone_leave() {}

// The broadphase keeps a pair while the two bounds, padded so that resting bodies need no tree
// updates, overlap: a ball resting on a tile pairs with its neighbours too, and each such pair
// would be tested every step for contacts it cannot have. A pair of two convex shapes whose
// manifold holds no point and whose bounds are further apart than the manifold keeps points at
// cannot gain one this step, so the test is skipped; everything else goes the usual way.
btManifoldArray g_pair_manifolds;

bool apart_beyond(const btBroadphaseProxy& a, const btBroadphaseProxy& b, btScalar gap) {
  for (int axis = 0; axis < 3; ++axis) {
    if (a.m_aabbMin[axis] - b.m_aabbMax[axis] > gap || b.m_aabbMin[axis] - a.m_aabbMax[axis] > gap) return true;
  }
  return false;
}

bool nothing_to_find(const btBroadphasePair& pair) {
  if (!apart_beyond(*pair.m_pProxy0, *pair.m_pProxy1, 0.0f)) return false;
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!a->getCollisionShape()->isConvex() || !b->getCollisionShape()->isConvex()) return false;
  g_pair_manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(g_pair_manifolds);
  if (g_pair_manifolds.size() != 1) return false;  // not made yet: it is made on the first test
  const btPersistentManifold& m = *g_pair_manifolds[0];
  return m.getNumContacts() == 0 && apart_beyond(*pair.m_pProxy0, *pair.m_pProxy1, m.getContactBreakingThreshold());
}

// Bullet's own near test, with the skip above in front.
void near_pairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const bool discrete = info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE;
  if (pair.m_algorithm != nullptr && discrete && nothing_to_find(pair)) return;
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!dispatcher.needsCollision(a, b)) return;
  const btCollisionObjectWrapper wrap_a(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper wrap_b(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
  if (pair.m_algorithm == nullptr) {
    pair.m_algorithm = dispatcher.findAlgorithm(&wrap_a, &wrap_b, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  }
  if (pair.m_algorithm == nullptr) return;
  btManifoldResult result(&wrap_a, &wrap_b);
  if (discrete) {
    pair.m_algorithm->processCollision(&wrap_a, &wrap_b, info, &result);
    return;
  }
  const btScalar toi = pair.m_algorithm->calculateTimeOfImpact(a, b, info, &result);
  info.m_timeOfImpact = std::min(info.m_timeOfImpact, toi);
}
}  // namespace

WorldImpl::WorldImpl() {
  install_counting_allocator();
  // The library is built with its profiler on: every step would time dozens of named zones that
  // nothing reads.
  btSetCustomEnterProfileZoneFunc(&no_zone_enter);
  btSetCustomLeaveProfileZoneFunc(&no_zone_leave);
  btDefaultCollisionConstructionInfo pools;
  // Every pair and manifold comes from these pools; a crowded scene that outgrows them would fall
  // back to the heap each step.
  pools.m_defaultMaxPersistentManifoldPoolSize = 4096;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  dispatcher->setNearCallback(&near_pairs);
  // Spheres against boxes in closed form: the general convex algorithm iterates to the same answer
  // at several times the cost, and balls on box floors are the common case.
  sphere_box = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  box_sphere = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  box_sphere->m_swapped = true;
  dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, sphere_box.get());
  dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, box_sphere.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  broadphase->m_deferedcollide = false;
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<SweptWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(to_bt(gravity));
  world->getPairCache()->setOverlapFilterCallback(&filter);
  // Only active objects get their bounds refreshed by the step; moved static ones are refreshed here.
  world->setForceUpdateAllAabbs(false);
  // Six solver passes, as mobile game physics commonly runs: stacks of a few bodies stay put and a
  // step of hundreds of contacts costs two thirds of Bullet's default ten.
  world->getSolverInfo().m_numIterations = kSolverIterations;
  query_sphere = std::make_unique<btSphereShape>(1.0f);
  query_object = std::make_unique<btCollisionObject>();
  query_object->setCollisionShape(query_sphere.get());
  bodies.reserve(256);
  rigid.reserve(256);
  touches.reserve(1024);
  touching.start(1024);
  next_touching.start(1024);
  starting.reserve(256);
  events.reserve(256);
  candidates.reserve(64);
  query_children.reserve(256);
  groups.reserve(16);
}

WorldImpl::~WorldImpl() {
  // Components that outlive the world (an engine torn down in an unusual order) must not reach back.
  for (Body* b : std::vector<Body*>(bodies)) {
    if (b->group != nullptr) {
      for (Collider* c : b->group->members) {
        c->state_->world = nullptr;
        c->state_->group = nullptr;
      }
      b->group->members.clear();
    } else if (b->rigidbody != nullptr) {
      for (Collider* c : b->rigidbody->state_->members) {
        c->state_->world = nullptr;
        c->state_->owner = nullptr;
      }
      b->rigidbody->state_->members.clear();
      b->rigidbody->state_->dirty = false;
    } else if (b->collider != nullptr) {
      b->collider->state_->world = nullptr;
    }
    remove_body(*b);
  }
  world.reset();
}

btTransform WorldImpl::transform_of(const Pose& pose, const vec3& centre) {
  const vec3 origin = pose.p + pose.r * (pose.s * centre);
  return btTransform(to_bt(pose.r), to_bt(origin));
}

void WorldImpl::apply_flags(Body& b, bool sleeping_allowed) {
  btCollisionObject& co = *b.co;
  int flags = co.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.motion == Motion::Kinematic || b.motion == Motion::Moved) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.motion == Motion::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  co.setCollisionFlags(flags);
  switch (b.motion) {
    case Motion::Dynamic:
      co.forceActivationState(sleeping_allowed ? ACTIVE_TAG : DISABLE_DEACTIVATION);
      co.activate(true);
      break;
    case Motion::Kinematic:
    case Motion::Moved:
      co.forceActivationState(DISABLE_DEACTIVATION);
      break;
    // Unmoved static objects sleep, so resting bodies on them cost nothing.
    case Motion::Static:
      co.forceActivationState(ISLAND_SLEEPING);
      break;
  }
}

void WorldImpl::add_body(Body& b, bool fresh_id) {
  if (b.world != nullptr) return;
  if (fresh_id || b.id == 0) b.id = next_id++;
  b.world = this;
  b.slot = static_cast<int>(bodies.size());
  bodies.push_back(&b);
  b.follows = b.collider != nullptr && b.body_root != nullptr;
  followers += b.follows ? 1 : 0;
  if (b.rigidbody != nullptr) {
    b.rigid_slot = static_cast<int>(rigid.size());
    rigid.push_back(&b);
    world->addRigidBody(static_cast<btRigidBody*>(b.co.get()), 1, -1);
    apply_gravity(*b.rigidbody);
  } else {
    world->addCollisionObject(b.co.get(), 1, -1);
  }
}

void WorldImpl::remove_body(Body& b) {
  if (b.world == nullptr) return;
  world->removeCollisionObject(b.co.get());
  Body* last = bodies.back();
  bodies[static_cast<std::size_t>(b.slot)] = last;
  last->slot = b.slot;
  bodies.pop_back();
  b.slot = -1;
  b.world = nullptr;
  if (b.rigid_slot >= 0) {
    Body* last_rigid = rigid.back();
    rigid[static_cast<std::size_t>(b.rigid_slot)] = last_rigid;
    last_rigid->rigid_slot = b.rigid_slot;
    rigid.pop_back();
    b.rigid_slot = -1;
  }
  followers -= b.follows ? 1 : 0;
  b.follows = false;
}

// Out and back in under the same id: the broadphase forgets the pairs the filter now judges
// differently, and tracked contacts carry on.
void WorldImpl::reinsert(Body& b) {
  if (b.world == nullptr) return;
  remove_body(b);
  add_body(b, false);
}

void WorldImpl::apply_gravity(Rigidbody& r) {
  btRigidBody* rb = r.state_->rb();
  if (rb == nullptr) return;
  if (r.use_gravity_) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(to_bt(gravity));
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
}

// ---------------------------------------------------------------- components joining and leaving

void WorldImpl::collider_enabled(Collider& c) {
  ColliderState& st = *c.state_;
  if (st.world != nullptr) return;
  if (!st.shape && !build_shape(c, st)) return;
  Rigidbody* owner = nullptr;
  if (!c.is_trigger()) {
    Rigidbody* rb = c.object().get_component<Rigidbody>();
    if (rb != nullptr && rb->state_->body.world == this) owner = rb;
  }
  st.world = this;
  if (owner != nullptr) {
    st.owner = owner;
    owner->state_->members.push_back(&c);
    mark_dirty(*owner->state_);
    return;
  }
  Body& b = st.standalone;
  b.collider = &c;
  b.object = &c.object();
  b.trigger = c.is_trigger();
  b.ignores_static = c.ignores_static();
  b.body_root = nearest_body_root(c.object());
  b.motion = b.body_root != nullptr ? Motion::Moved : Motion::Static;
  b.last = world_pose(c.object());
  b.version = chain_version(c.object());
  apply_scale(c, st, b.last.s);
  if (!b.co) {
    b.co = std::make_unique<btCollisionObject>();
    b.co->setUserPointer(&b);
    b.co->setFriction(kFriction);
  }
  b.co->setCollisionShape(st.shape.get());
  b.co->setWorldTransform(transform_of(b.last, c.center()));
  apply_flags(b, true);
  add_body(b, true);
}

void WorldImpl::collider_disabled(Collider& c) {
  ColliderState& st = *c.state_;
  if (st.world != this) return;
  if (st.group != nullptr) {
    leave_group(c);
  } else if (st.owner != nullptr) {
    BodyState& owner = *st.owner->state_;
    std::erase(owner.members, &c);
    mark_dirty(owner);
    st.owner = nullptr;
  } else {
    remove_body(st.standalone);
  }
  st.world = nullptr;
}

void WorldImpl::rigidbody_enabled(Rigidbody& r) {
  BodyState& s = *r.state_;
  Body& b = s.body;
  if (b.world != nullptr) return;
  if (!s.compound) s.compound = std::make_unique<btCompoundShape>(false, 0);
  if (!b.co) {
    btRigidBody::btRigidBodyConstructionInfo info(r.mass_, nullptr, s.compound.get());
    info.m_friction = kFriction;
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    // Bullet's defaults (0.8 m/s, 1 rad/s) put slowly rolling balls to sleep mid-roll; far lower
    // ones keep nearly still bodies awake and churning the broadphase.
    info.m_linearSleepingThreshold = 0.2f;
    info.m_angularSleepingThreshold = 0.25f;
    b.co = std::make_unique<btRigidBody>(info);
    b.co->setUserPointer(&b);
  }
  btRigidBody* rb = s.rb();
  b.rigidbody = &r;
  b.object = &r.object();
  b.body_root = &r.object();
  b.trigger = false;
  b.motion = r.kinematic_ ? Motion::Kinematic : Motion::Dynamic;
  b.last = world_pose(r.object());
  b.version = chain_version(r.object());
  const btTransform t = transform_of(b.last, vec3(0.0f));
  rb->setWorldTransform(t);
  rb->setInterpolationWorldTransform(t);
  b.shown = t;
  const bool dynamic = !r.kinematic_;
  rb->setLinearVelocity(dynamic ? to_bt(s.waiting_velocity) : btVector3(0, 0, 0));
  rb->setAngularVelocity(dynamic && !r.freeze_rotation_ ? to_bt(s.waiting_angular_velocity) : btVector3(0, 0, 0));
  s.waiting_velocity = vec3(0.0f);
  s.waiting_angular_velocity = vec3(0.0f);
  rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  rb->clearForces();
  rb->setAngularFactor(r.freeze_rotation_ ? 0.0f : 1.0f);
  s.pending_angular_acceleration = vec3(0.0f);

  // Solid colliders of the object that joined before the body become its shape; triggers there
  // start following it.
  for (const auto& comp : r.object().components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    if (c == nullptr || c->state_->world != this || c->state_->owner != nullptr) continue;
    Body& cb = c->state_->standalone;
    if (c->is_trigger()) {
      cb.body_root = &r.object();
      cb.motion = Motion::Moved;
      apply_flags(cb, true);
      reinsert(cb);
      continue;
    }
    if (c->state_->group != nullptr) {
      leave_group(*c);
    } else {
      remove_body(cb);
    }
    c->state_->owner = &r;
    s.members.push_back(c);
  }
  apply_flags(b, r.sleeping_allowed_);
  s.dirty = false;
  rebuild(s);
  add_body(b, true);
}

void WorldImpl::rigidbody_disabled(Rigidbody& r) {
  BodyState& s = *r.state_;
  if (s.body.world != this) return;
  remove_body(s.body);
  if (s.dirty) {
    std::erase(dirty, &s);
    s.dirty = false;
  }
  // Its colliders carry on as static ones while they stay enabled.
  std::vector<Collider*> members;
  members.swap(s.members);
  for (Collider* c : members) {
    c->state_->owner = nullptr;
    c->state_->world = nullptr;
    if (c->active_and_enabled()) collider_enabled(*c);
  }
  // The room goes back to the body, so one that rejoins (a pooled object) allocates nothing.
  members.clear();
  if (s.members.empty()) s.members.swap(members);
}

void WorldImpl::mark_dirty(BodyState& s) {
  if (s.dirty) return;
  s.dirty = true;
  dirty.push_back(&s);
}

// Shape and mass properties from the current members and scale. A single collider at the origin
// is used as the shape directly; anything else goes through the compound.
void WorldImpl::rebuild(BodyState& s) {
  Body& b = s.body;
  Rigidbody& r = *b.rigidbody;
  btRigidBody* rb = s.rb();
  const bool in_world = b.world != nullptr;
  if (in_world) world->removeRigidBody(rb);
  const vec3 scale = r.object().world_scale();
  b.last.s = scale;
  for (Collider* c : s.members) apply_scale(*c, *c->state_, scale);
  btCollisionShape* shape = s.compound.get();
  s.uses_compound = true;
  if (s.members.size() == 1 && s.members[0]->center() == vec3(0.0f)) {
    shape = s.members[0]->state_->shape.get();
    s.uses_compound = false;
  } else {
    while (s.compound->getNumChildShapes() > 0)
      s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
    for (Collider* c : s.members) {
      btTransform local(btQuaternion::getIdentity(), to_bt(scale * c->center()));
      s.compound->addChildShape(local, c->state_->shape.get());
    }
    s.compound->recalculateLocalAabb();
  }
  rb->setCollisionShape(shape);
  if (b.motion == Motion::Dynamic) {
    update_mass(s);
    // Fast bodies (thrown balls) sweep their path so they cannot pass through thin colliders.
    btVector3 centre;
    btScalar radius = 0;
    shape->getBoundingSphere(centre, radius);
    if (s.members.empty()) radius = 0;
    rb->setCcdMotionThreshold(radius * 0.5f);
    rb->setCcdSweptSphereRadius(radius * 0.4f);
  } else {
    rb->setMassProps(0.0f, btVector3(0, 0, 0));
    rb->updateInertiaTensor();
    b.inertia_basis = rb->getWorldTransform().getBasis();
  }
  if (in_world) {
    world->addRigidBody(rb, 1, -1);
    apply_gravity(r);
  }
}

void WorldImpl::update_mass(BodyState& s) {
  Body& b = s.body;
  if (b.motion != Motion::Dynamic) return;
  btRigidBody* rb = s.rb();
  const float mass = b.rigidbody->mass_;
  btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
  if (!s.members.empty()) rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
  rb->setMassProps(mass, inertia);
  rb->updateInertiaTensor();
  b.inertia_basis = rb->getWorldTransform().getBasis();
  // A body that turns the same about every axis (a ball) has no gyroscopic torque: skip Bullet's
  // solve for it, a tenth of the step in a scene of rolling balls.
  const bool isotropic = inertia.x() == inertia.y() && inertia.y() == inertia.z();
  rb->setFlags(isotropic ? rb->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                         : rb->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

void WorldImpl::set_motion(BodyState& s, Motion motion) {
  Body& b = s.body;
  b.motion = motion;
  btRigidBody* rb = s.rb();
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->clearForces();
  // A kinematic body's velocity comes from its moves, measured from here.
  rb->setInterpolationWorldTransform(rb->getWorldTransform());
  apply_flags(b, b.rigidbody->sleeping_allowed_);
  rebuild(s);
}

// ---------------------------------------------------------------- the step

// Brings Bullet to the objects: pending shape rebuilds, then every pose that changed since the
// last look (teleports for dynamic bodies, moves for kinematic and static ones).
void WorldImpl::sync() {
  // Queries in a step and the step itself both sync; the second finds nothing moved in between.
  if (dirty.empty() && Object::newest_transform_version() == synced_version) return;
  ++syncs;
  for (std::size_t i = 0; i < dirty.size(); ++i) {
    dirty[i]->dirty = false;
    rebuild(*dirty[i]);
  }
  dirty.clear();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Body& b = *bodies[i];
    if (b.group != nullptr) {
      sync_group(*b.group);
      continue;
    }
    const std::uint64_t version = chain_version(*b.object);
    if (version == b.version) continue;
    b.version = version;
    const Pose pose = world_pose(*b.object);
    if (pose == b.last) continue;
    const bool scaled = pose.s != b.last.s;
    b.last = pose;
    if (b.rigidbody != nullptr) {
      BodyState& s = *b.rigidbody->state_;
      const btTransform t = transform_of(pose, vec3(0.0f));
      btRigidBody* rb = s.rb();
      rb->setWorldTransform(t);
      b.shown = t;
      if (b.motion == Motion::Dynamic) {
        rb->setInterpolationWorldTransform(t);
        rb->activate(true);
      }
      if (scaled) mark_dirty(s);
      world->updateSingleAabb(rb);
      continue;
    }
    Collider& c = *b.collider;
    if (b.motion == Motion::Static && !b.trigger && b.body_root == nullptr && b.object->parent() != nullptr) {
      remove_body(b);  // moves another body into slot i: look again
      join_group(c);
      --i;
      continue;
    }
    if (scaled) apply_scale(c, *c.state_, pose.s);
    b.co->setWorldTransform(transform_of(pose, c.center()));
    world->updateSingleAabb(b.co.get());
    if (b.motion == Motion::Static) {
      b.motion = Motion::Moved;
      apply_flags(b, true);
      reinsert(b);  // moves b to the end (already in sync) and another body into slot i: look again
      --i;
    }
  }
  // Members whose object now hangs under another root start again on their own.
  for (Collider* c : regroup) {
    collider_disabled(*c);
    if (c->active_and_enabled()) collider_enabled(*c);
  }
  regroup.clear();
  // Rebuilds asked for by scale changes above.
  for (std::size_t i = 0; i < dirty.size(); ++i) {
    dirty[i]->dirty = false;
    rebuild(*dirty[i]);
  }
  dirty.clear();
  synced_version = Object::newest_transform_version();
}

void WorldImpl::join_group(Collider& c) {
  Object& root = c.object().root();
  Group* g = nullptr;
  for (const auto& candidate : groups) {
    if (candidate->root == &root && !candidate->members.empty()) g = candidate.get();
  }
  for (std::size_t i = 0; g == nullptr && i < groups.size(); ++i) {
    if (groups[i]->members.empty()) g = groups[i].get();
  }
  if (g == nullptr) {
    g = groups.emplace_back(std::make_unique<Group>()).get();
    // A level's face or a tower's rings join in one frame: room for them at once, not by doubling.
    g->members.reserve(256);
    g->compound = std::make_unique<btCompoundShape>(true, 0);
    g->body.group = g;
    g->body.motion = Motion::Moved;
    g->body.co = std::make_unique<btCollisionObject>();
    g->body.co->setUserPointer(&g->body);
    g->body.co->setFriction(kFriction);
    g->body.co->setCollisionShape(g->compound.get());
  }
  Body& b = g->body;
  if (g->members.empty()) {
    g->root = &root;
    g->below_root_seen = 0;
    b.object = &root;
    b.last = world_pose(root);
    b.version = root.transform_version();
    b.co->setWorldTransform(transform_of(b.last, vec3(0.0f)));
  }
  ColliderState& st = *c.state_;
  st.group = g;
  st.child = static_cast<int>(g->members.size());
  g->members.push_back(&c);
  const Object* top = nullptr;
  st.chain = chain_below_root(c.object(), top);
  apply_scale(c, st, c.object().world_scale());
  g->compound->addChildShape(child_transform(root, c), st.shape.get());
  if (b.world == nullptr) {
    apply_flags(b, true);
    add_body(b, true);
  } else {
    world->updateSingleAabb(b.co.get());
  }
}

void WorldImpl::leave_group(Collider& c) {
  ColliderState& st = *c.state_;
  Group& g = *st.group;
  const auto i = static_cast<std::size_t>(st.child);
  // Bullet swaps the last child into the freed place; the members follow it.
  g.compound->removeChildShapeByIndex(st.child);
  g.members[i] = g.members.back();
  g.members[i]->state_->child = st.child;
  g.members.pop_back();
  st.group = nullptr;
  st.child = -1;
  if (g.members.empty()) {
    remove_body(g.body);
    return;
  }
  g.compound->recalculateLocalAabb();
  // Cached contacts name children by index, and indices just changed.
  if (btBroadphaseProxy* proxy = g.body.co->getBroadphaseHandle()) {
    world->getPairCache()->cleanProxyFromPairs(proxy, dispatcher.get());
  }
  world->updateSingleAabb(g.body.co.get());
}

// The root's move is one transform; members are placed again only when something between them and
// the root changed (or the root's scale, which scales every member).
void WorldImpl::sync_group(Group& g) {
  Body& b = g.body;
  const Object& root = *g.root;
  bool moved = false;
  bool rescaled = false;
  if (root.transform_version() != b.version) {
    b.version = root.transform_version();
    const Pose pose = world_pose(root);
    if (!(pose == b.last)) {
      rescaled = pose.s != b.last.s;
      b.last = pose;
      moved = true;
    }
  }
  bool placed = false;
  // Nothing below the root changed (no member moved or left): the members stay where they are.
  const bool below_changed = root.descendants_version() != g.below_root_seen;
  g.below_root_seen = root.descendants_version();
  if (moved || below_changed) ++group_syncs;
  for (std::size_t i = 0; (below_changed || rescaled) && i < g.members.size(); ++i) {
    ++members_seen;
    Collider& c = *g.members[i];
    ColliderState& st = *c.state_;
    const Object* top = nullptr;
    const std::uint64_t v = chain_below_root(c.object(), top);
    if (top != &root) {
      regroup.push_back(&c);
      continue;
    }
    if (v == st.chain && !rescaled) continue;
    st.chain = v;
    apply_scale(c, st, c.object().world_scale());
    g.compound->updateChildTransform(static_cast<int>(i), child_transform(root, c), false);
    placed = true;
  }
  if (placed) g.compound->recalculateLocalAabb();
  if (moved) b.co->setWorldTransform(transform_of(b.last, vec3(0.0f)));
  if (moved || placed) world->updateSingleAabb(b.co.get());
}

void WorldImpl::step(float dt) {
  if (bodies.empty()) return;  // nothing to move, touch or report
  sync();
  for (Body* b : rigid) {
    BodyState& s = *b->rigidbody->state_;
    btRigidBody* rb = s.rb();
    b->pre_velocity = rb->getLinearVelocity();
    if (b->motion != Motion::Dynamic) continue;
    const Rigidbody& r = *b->rigidbody;
    if (s.pending_angular_acceleration != vec3(0.0f)) {
      rb->setAngularVelocity(rb->getAngularVelocity() +
                             to_bt(s.pending_angular_acceleration * dt) * rb->getAngularFactor());
      s.pending_angular_acceleration = vec3(0.0f);
    }
    if (!rb->isActive()) continue;
    if (r.drag_ > 0.0f) rb->setLinearVelocity(rb->getLinearVelocity() * std::max(0.0f, 1.0f - r.drag_ * dt));
    if (r.angular_drag_ > 0.0f) {
      rb->setAngularVelocity(rb->getAngularVelocity() * std::max(0.0f, 1.0f - r.angular_drag_ * dt));
    }
  }
  world->stepSimulation(dt, 0, dt);
  write_back();
  collect_contacts();
  deliver();
}

void WorldImpl::write_back() {
  // Poses written here are in sync already. Unless something else moved since the last sync, or
  // something hangs under a moved body or follows one (it must be placed again), the next sync has
  // nothing to do.
  const bool in_sync = Object::newest_transform_version() == synced_version;
  bool moved_followers = followers > 0;
  for (Body* b : rigid) {
    if (b->motion != Motion::Dynamic || !b->co->isActive()) continue;
    const btTransform& t = b->co->getWorldTransform();
    // A body at rest often ends a step exactly where it began: its object already shows that.
    if (t.getOrigin() == b->shown.getOrigin() && t.getBasis() == b->shown.getBasis()) continue;
    b->shown = t;
    Object& o = *b->object;
    moved_followers = moved_followers || o.child_count() != 0;
    const vec3 p = to_pb(t.getOrigin());
    const quat r = glm::normalize(to_pb(t.getRotation()));
    if (o.parent() == nullptr) {
      // A root's world pose is its local one: no matrices to build and take apart again.
      o.set_local_position(p);
      o.set_local_rotation(r);
      b->last = {p, o.local_rotation(), o.local_scale()};
    } else {
      o.set_position_and_rotation(p, r);
      b->last = world_pose(o);
    }
    b->version = chain_version(o);
  }
  if (in_sync && !moved_followers) synced_version = Object::newest_transform_version();
}

Collider* WorldImpl::collider_of(const Body& b, int child) const {
  if (b.collider != nullptr) return b.collider;
  if (b.group != nullptr) {
    const auto& m = b.group->members;
    return child >= 0 && static_cast<std::size_t>(child) < m.size() ? m[static_cast<std::size_t>(child)] : nullptr;
  }
  if (b.rigidbody == nullptr) return nullptr;
  const BodyState& s = *b.rigidbody->state_;
  if (s.members.empty()) return nullptr;
  if (s.uses_compound && child >= 0 && static_cast<std::size_t>(child) < s.members.size()) {
    return s.members[static_cast<std::size_t>(child)];
  }
  return s.members[0];
}

namespace {
// How far a point is from a triangle (all in one frame).
float triangle_distance(const vec3& p, const vec3& a, const vec3& b, const vec3& c) {
  const vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (!(len > 1e-12f)) return 1e30f;
  const vec3 unit = n / len;
  const float off_plane = glm::dot(p - a, unit);
  const vec3 q = p - unit * off_plane;
  // Outside an edge: how far outside, else on the triangle.
  float outside = 0.0f;
  const vec3 corners[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const vec3& e0 = corners[i];
    const vec3& e1 = corners[(i + 1) % 3];
    const vec3 edge = e1 - e0;
    const float side = glm::dot(glm::cross(edge, q - e0), unit) / std::max(glm::length(edge), 1e-12f);
    outside = std::max(outside, -side);
  }
  return std::sqrt(off_plane * off_plane + outside * outside);
}
}  // namespace

int WorldImpl::group_child(const Body& group, int part, int index, const btVector3& point) const {
  if (part < 0 || group.group == nullptr) return index;
  const Group& g = *group.group;
  const auto& compound = *g.compound;
  int best = -1;
  float best_distance = 1e30f;
  for (std::size_t i = 0; i < g.members.size(); ++i) {
    const Collider& c = *g.members[i];
    if (c.shape() != Collider::Shape::Mesh) continue;
    const ColliderState& st = *c.state_;
    if (index < 0 || static_cast<std::size_t>(index) * 3 + 2 >= st.mesh_indices.size()) continue;
    const auto& v = static_cast<const MeshCollider&>(c).vertices();
    // The point in the member's unscaled mesh frame.
    const btTransform to_mesh =
        (group.co->getWorldTransform() * compound.getChildTransform(static_cast<int>(i))).inverse();
    const btVector3 scaling = st.shape->getLocalScaling();
    const vec3 p = to_pb(to_mesh * point) / to_pb(scaling);
    const auto corner = [&](int k) { return v[static_cast<std::size_t>(st.mesh_indices[index * 3 + k])]; };
    const float d = triangle_distance(p, corner(0), corner(1), corner(2)) * scaling.length() / std::sqrt(3.0f);
    if (d < best_distance) {
      best_distance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Pairs that touch now, against those that touched after the previous step: each new one becomes
// an event, copied out of Bullet before any handler can change the world.
void WorldImpl::collect_contacts() {
  touches.clear();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const Body* a = body_of(m->getBody0());
    const Body* b = body_of(m->getBody1());
    if (a == nullptr || b == nullptr) continue;
    const int group_side = a->group != nullptr ? 0 : b->group != nullptr ? 1 : -1;
    if (group_side < 0) {
      float min_distance = m->getContactPoint(0).getDistance();
      for (int k = 1; k < points; ++k) min_distance = std::min(min_distance, m->getContactPoint(k).getDistance());
      touches.push_back({pair_key(a->id, b->id), m, min_distance, -1, -1});
      continue;
    }
    // A group's manifold holds points of several members: each member is its own pair.
    const Body& other = group_side == 0 ? *b : *a;
    const Body& group = group_side == 0 ? *a : *b;
    const std::size_t first = touches.size();
    for (int k = 0; k < points; ++k) {
      btManifoldPoint& p = m->getContactPoint(k);
      // A point in a mesh member names its triangle: it is made to name the member, as the others
      // do, for the events built from it below.
      int& part = group_side == 0 ? p.m_partId0 : p.m_partId1;
      int& index = group_side == 0 ? p.m_index0 : p.m_index1;
      if (part >= 0) {
        index = group_child(group, part, index, group_side == 0 ? p.m_positionWorldOnA : p.m_positionWorldOnB);
        part = -1;
      }
      const int child = index;
      const Collider* member = collider_of(group, child);
      if (member == nullptr) continue;
      auto it = std::find_if(touches.begin() + static_cast<std::ptrdiff_t>(first), touches.end(),
                             [&](const Touch& t) { return t.child == child; });
      if (it == touches.end()) {
        touches.push_back({pair_key(other.id, member->state_->standalone.id), m, p.getDistance(), child, group_side});
      } else {
        it->min_distance = std::min(it->min_distance, p.getDistance());
      }
    }
  }
  // A pair may have several manifolds (a body's colliders against a group): its closest speaks for it.
  next_touching.start(touches.size());
  for (std::size_t i = 0; i < touches.size(); ++i) {
    PairTable::Entry& e = next_touching.find_or_add(touches[i].key);
    if (e.best < 0 || touches[i].min_distance < touches[static_cast<std::size_t>(e.best)].min_distance) {
      e.best = static_cast<int>(i);
    }
  }
  starting.clear();
  for (std::size_t i = 0; i < touches.size(); ++i) {
    const Touch& t = touches[i];
    PairTable::Entry& e = next_touching.find_or_add(t.key);
    if (e.best != static_cast<int>(i)) continue;
    const bool was = touching.kept(t.key);
    e.kept = was || t.min_distance <= kTouchDistance;
    if (e.kept && !was) starting.push_back(static_cast<int>(i));
  }
  // Handlers hear new pairs in the order of their keys, whatever order Bullet keeps manifolds in.
  std::sort(starting.begin(), starting.end(), [&](int x, int y) {
    return touches[static_cast<std::size_t>(x)].key < touches[static_cast<std::size_t>(y)].key;
  });
  events.clear();
  for (int i : starting) add_event(touches[static_cast<std::size_t>(i)]);
  std::swap(touching, next_touching);
}

void PairTable::start(std::size_t pairs) {
  if (entries_.size() < pairs * 2 || entries_.empty()) {
    std::size_t size = 64;
    while (size < pairs * 2) size *= 2;
    entries_.assign(size, Entry{});
    shift_ = 64 - std::countr_zero(size);
    stamp_ = 0;
  }
  if (++stamp_ == 0) {  // wrapped: old stamps could pass for new ones
    for (Entry& e : entries_) e.stamp = 0;
    stamp_ = 1;
  }
}

PairTable::Entry& PairTable::find_or_add(std::uint64_t key) {
  const std::size_t mask = entries_.size() - 1;
  for (std::size_t at = slot_of(key);; at = (at + 1) & mask) {
    Entry& e = entries_[at];
    if (e.stamp != stamp_) {
      e = {key, stamp_, -1, false};
      return e;
    }
    if (e.key == key) return e;
  }
}

bool PairTable::kept(std::uint64_t key) const {
  const std::size_t mask = entries_.size() - 1;
  for (std::size_t at = slot_of(key);; at = (at + 1) & mask) {
    const Entry& e = entries_[at];
    if (e.stamp != stamp_) return false;
    if (e.key == key) return e.kept;
  }
}

// One side of a pair as its handlers see it; a group's member stands for itself.
struct WorldImpl::Side {
  std::uint32_t id = 0;
  Object* object = nullptr;
  Collider* collider = nullptr;
  bool trigger = false;
  btVector3 velocity{0, 0, 0};
};

WorldImpl::Side WorldImpl::side_of(const Body& b, int child) const {
  Collider* c = collider_of(b, child);
  if (b.group != nullptr)
    return {c != nullptr ? c->state_->standalone.id : 0, c != nullptr ? &c->object() : nullptr, c};
  return {b.id, b.object, c, b.trigger, b.pre_velocity};
}

void WorldImpl::add_event(const Touch& t) {
  btPersistentManifold* m = t.manifold;
  // Points of this touch only: with a group, those of its member.
  auto belongs = [&](const btManifoldPoint& p) {
    return t.group_side < 0 || (t.group_side == 0 ? p.m_index0 : p.m_index1) == t.child;
  };
  int first_point = 0;
  while (first_point < m->getNumContacts() && !belongs(m->getContactPoint(first_point))) ++first_point;
  if (first_point == m->getNumContacts()) return;
  const btManifoldPoint& p0 = m->getContactPoint(first_point);
  Side a = side_of(*body_of(m->getBody0()), p0.m_index0);
  Side b = side_of(*body_of(m->getBody1()), p0.m_index1);
  // Side 0 is the one that joined the world first, so the order handlers run in does not depend on
  // how Bullet happened to order the pair.
  const bool swap = a.id > b.id;
  const float flip = swap ? -1.0f : 1.0f;
  if (swap) std::swap(a, b);
  if (a.collider == nullptr || b.collider == nullptr) return;
  PendingEvent& e = events.emplace_back();
  e.object[0] = Ref<Object>(a.object);
  e.object[1] = Ref<Object>(b.object);
  e.collider[0] = Ref<Collider>(a.collider);
  e.collider[1] = Ref<Collider>(b.collider);
  e.trigger = a.trigger || b.trigger;
  for (int k = first_point; k < m->getNumContacts() && e.point_count < Contact::kMaxPoints; ++k) {
    const btManifoldPoint& p = m->getContactPoint(k);
    if (!belongs(p)) continue;
    e.points[static_cast<std::size_t>(e.point_count++)] = {to_pb((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f),
                                                           to_pb(p.m_normalWorldOnB) * flip, p.getDistance()};
  }
  e.relative_velocity = to_pb(a.velocity - b.velocity);
}

void WorldImpl::deliver() {
  delivering = true;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PendingEvent& e = events[i];
    for (int side = 0; side < 2; ++side) {
      const Ref<Object>& self = e.object[side];
      if (!behaviour_can_hear(self.get()) || !event_live(e)) continue;
      if (e.trigger) {
        const Ref<Collider>& other = e.collider[1 - side];
        for_each_behaviour(self, e, [&](Behaviour& beh) { beh.on_overlap(*other.get()); });
        continue;
      }
      Contact contact;
      contact.other = e.object[1 - side];
      contact.other_collider = e.collider[1 - side];
      contact.collider = e.collider[side];
      contact.point_count = e.point_count;
      const float flip = side == 0 ? 1.0f : -1.0f;
      for (int k = 0; k < e.point_count; ++k) {
        const ContactPoint& p = e.points[static_cast<std::size_t>(k)];
        contact.points[static_cast<std::size_t>(k)] = {p.point, p.normal * flip, p.separation};
      }
      contact.relative_velocity = e.relative_velocity * flip;
      for_each_behaviour(self, e, [&](Behaviour& beh) { beh.on_collision(contact); });
    }
  }
  events.clear();
  delivering = false;
}

}  // namespace physics_detail

using physics_detail::Body;
using physics_detail::BodyState;
using physics_detail::to_bt;
using physics_detail::to_pb;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::world_step(float dt) {
  if (!(dt > 0.0f)) return;
  impl_->step(dt);
}

vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::set_gravity(const vec3& g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    Log::error("PhysicsWorld: a gravity that is not a number is ignored.");
    return;
  }
  impl_->gravity = g;
  impl_->world->setGravity(to_bt(g));
  // Bullet only updates awake bodies; sleeping ones would wake with the old gravity.
  for (Body* b : impl_->bodies) {
    if (b->rigidbody != nullptr) impl_->apply_gravity(*b->rigidbody);
  }
}

namespace {

struct QueryFilter {
  QueryTriggers triggers;
  std::string_view tag;
  bool accepts(const Body* b) const {
    if (b == nullptr) return false;
    if (b->trigger && triggers == QueryTriggers::Ignore) return false;
    return b->group != nullptr || tag.empty() || b->object->has_tag(tag);
  }
  // A group stands for many objects: its members are judged one by one.
  bool accepts_member(const Collider* c) const { return c != nullptr && (tag.empty() || c->object().has_tag(tag)); }
};

struct ClosestRay : btCollisionWorld::RayResultCallback {
  ClosestRay(QueryFilter f, const physics_detail::WorldImpl& w, const btVector3& a, const btVector3& b)
      : filter(f), world(w), from(a), to(b) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accepts(physics_detail::body_of(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const Body* b = physics_detail::body_of(r.m_collisionObject);
    const btCollisionWorld::LocalShapeInfo* info = r.m_localShapeInfo;
    const int hit_child =
        info == nullptr ? -1
        : b != nullptr && b->group != nullptr
            ? world.group_child(*b, info->m_shapePart, info->m_triangleIndex, from.lerp(to, r.m_hitFraction))
            : info->m_triangleIndex;
    if (b != nullptr && b->group != nullptr && !filter.accepts_member(world.collider_of(*b, hit_child))) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    child = hit_child;
    normal =
        normal_in_world ? r.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  QueryFilter filter;
  const physics_detail::WorldImpl& world;
  btVector3 from;
  btVector3 to;
  int child = -1;
  btVector3 normal{0, 0, 0};
};

struct CandidateCollector : btDbvt::ICollide {
  explicit CandidateCollector(std::vector<btCollisionObject*>& out) : out_(out) {}
  void Process(const btDbvtNode* leaf) override {
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    out_.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  std::vector<btCollisionObject*>& out_;
};

struct ChildCollector : btDbvt::ICollide {
  explicit ChildCollector(std::vector<int>& out) : out_(out) {}
  void Process(const btDbvtNode* leaf) override { out_.push_back(leaf->dataAsInt); }
  std::vector<int>& out_;
};

// Whether any point of the pair is at or inside touching; nothing is kept.
struct TouchResult : btManifoldResult {
  TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
  void addContactPoint(const btVector3& /*normal*/, const btVector3& /*point*/, btScalar depth) override {
    touching = touching || depth <= 0;
  }
  bool touching = false;
};

// One shape against the query sphere. The algorithm comes from the dispatcher's pool and goes back
// to it, so a query allocates nothing once the pools are warm.
bool touches(physics_detail::WorldImpl& w, const btCollisionObjectWrapper& query,
             const btCollisionObjectWrapper& other) {
  btCollisionAlgorithm* algorithm = w.dispatcher->findAlgorithm(&query, &other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
  if (algorithm == nullptr) return false;
  TouchResult result(&query, &other);
  algorithm->processCollision(&query, &other, w.world->getDispatchInfo(), &result);
  algorithm->~btCollisionAlgorithm();
  w.dispatcher->freeCollisionAlgorithm(algorithm);
  return result.touching;
}

void add_found(std::vector<Collider*>& out, Collider* c) {
  if (c != nullptr && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const vec3& origin, const vec3& direction, float max_distance,
                                                QueryTriggers triggers, std::string_view tag) {
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !std::isfinite(len) || !std::isfinite(origin.x + origin.y + origin.z)) {
    Log::error("PhysicsWorld::raycast: the direction is zero or a value is not a number; no hit.");
    return std::nullopt;
  }
  if (!(max_distance > 0.0f)) return std::nullopt;
  max_distance = std::min(max_distance, 1e6f);
  impl_->sync();
  const vec3 dir = direction / len;
  const btVector3 from = to_bt(origin);
  const btVector3 to = to_bt(origin + dir * max_distance);
  ClosestRay cb(QueryFilter{resolve(triggers), tag}, *impl_, from, to);
  impl_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  const Body* b = physics_detail::body_of(cb.m_collisionObject);
  if (b == nullptr) return std::nullopt;
  RaycastHit hit;
  hit.distance = cb.m_closestHitFraction * max_distance;
  hit.point = origin + dir * hit.distance;
  const btScalar nlen = cb.normal.length();
  hit.normal = nlen > 0 ? to_pb(cb.normal / nlen) : -dir;
  hit.collider = impl_->collider_of(*b, cb.child);
  hit.object = b->group == nullptr ? b->object : hit.collider != nullptr ? &hit.collider->object() : nullptr;
  return hit;
}

std::size_t PhysicsWorld::overlap_sphere(const vec3& centre, float radius, std::vector<Collider*>& out,
                                         QueryTriggers triggers, std::string_view tag) {
  out.clear();
  if (!std::isfinite(radius) || !std::isfinite(centre.x + centre.y + centre.z)) {
    Log::error("PhysicsWorld::overlap_sphere: a value is not a number; nothing found.");
    return 0;
  }
  if (radius < 0.0f) return 0;
  physics_detail::WorldImpl& w = *impl_;
  w.sync();
  w.query_sphere->setUnscaledRadius(std::max(radius, 1e-5f));
  w.query_object->setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(centre)));
  const btVector3 extent(radius, radius, radius);
  const btDbvtVolume volume = btDbvtVolume::FromMM(to_bt(centre) - extent, to_bt(centre) + extent);
  w.candidates.clear();
  CandidateCollector collect(w.candidates);
  for (btDbvt& set : w.broadphase->m_sets) set.collideTVNoStackAlloc(set.m_root, volume, w.query_stack, collect);
  // The tree hands them over in an order its node addresses shaped; callers acting on each hit in
  // turn get them in the order they joined the world.
  std::sort(w.candidates.begin(), w.candidates.end(), [](const btCollisionObject* x, const btCollisionObject* y) {
    const Body* a = physics_detail::body_of(x);
    const Body* b = physics_detail::body_of(y);
    return (a != nullptr ? a->id : 0) < (b != nullptr ? b->id : 0);
  });
  const QueryFilter filter{resolve(triggers), tag};
  const btCollisionObjectWrapper query(nullptr, w.query_sphere.get(), w.query_object.get(),
                                       w.query_object->getWorldTransform(), -1, -1);
  for (btCollisionObject* co : w.candidates) {
    const Body* b = physics_detail::body_of(co);
    if (!filter.accepts(b)) continue;
    const btCollisionShape* shape = co->getCollisionShape();
    if (!shape->isCompound()) {
      const btCollisionObjectWrapper other(nullptr, shape, co, co->getWorldTransform(), -1, -1);
      if (touches(w, query, other)) add_found(out, w.collider_of(*b, -1));
      continue;
    }
    // Each child on its own: the child's index names the member it was found in. (Through the
    // compound, a triangle mesh child overwrites that index with its triangle's.)
    const auto& compound = *static_cast<const btCompoundShape*>(shape);
    w.query_children.clear();
    if (const btDbvt* tree = compound.getDynamicAabbTree()) {
      const btVector3 local = co->getWorldTransform().invXform(to_bt(centre));
      const btDbvtVolume reach = btDbvtVolume::FromMM(local - extent, local + extent);
      ChildCollector children(w.query_children);
      tree->collideTVNoStackAlloc(tree->m_root, reach, w.query_stack, children);
      std::sort(w.query_children.begin(), w.query_children.end());
    } else {
      for (int i = 0; i < compound.getNumChildShapes(); ++i) w.query_children.push_back(i);
    }
    for (int i : w.query_children) {
      Collider* c = w.collider_of(*b, i);
      if (b->group != nullptr && !filter.accepts_member(c)) continue;
      const btTransform at = co->getWorldTransform() * compound.getChildTransform(i);
      const btCollisionObjectWrapper child(nullptr, compound.getChildShape(i), co, at, -1, i);
      if (touches(w, query, child)) add_found(out, c);
    }
  }
  return out.size();
}

std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

PhysicsWorld::SyncCounts PhysicsWorld::sync_counts() const {
  return {impl_->syncs, impl_->group_syncs, impl_->members_seen};
}

std::uint64_t PhysicsWorld::bullet_allocations() {
  return physics_detail::g_bullet_allocations.load(std::memory_order_relaxed);
}

}  // namespace pb
