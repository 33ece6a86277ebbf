// PhysicsWorld: Bullet world ownership, per-step synchronisation, contact tracking and queries.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace pb {

namespace physics_detail {

namespace {

std::atomic<std::uint64_t> g_bullet_allocations{0};

void* counting_alloc(std::size_t size) {
  g_bullet_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void counting_free(void* p) { std::free(p); }

// Bullet allocates through malloc by default; routing it through a counter (still malloc/free, so
// blocks allocated before the switch free correctly) lets the benchmark see Bullet's own heap use.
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

Object* nearest_body_root(Object& o) {
  for (Object* at = &o; at != nullptr; at = at->parent()) {
    if (auto* rb = at->get_component<Rigidbody>(); rb != nullptr && rb->active_and_enabled()) return at;
  }
  return nullptr;
}

bool behaviour_can_hear(const Object* self) {
  return self != nullptr && self->active_in_hierarchy() && !self->destroy_pending();
}

// Calls `fn` on every enabled behaviour of `self`, re-checking the object before each call: a
// handler may add components (the list grows, so it is indexed afresh) or end the object.
template <class Fn>
void for_each_behaviour(const Ref<Object>& self, Fn&& fn) {
  for (std::size_t i = 0;; ++i) {
    Object* o = self.get();
    if (!behaviour_can_hear(o) || i >= o->components().size()) return;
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
  if (a->object == b->object) return false;
  if (a->body_root != nullptr && a->body_root == b->body_root) return false;
  if (!a->trigger && !b->trigger) return a->motion == Motion::Dynamic || b->motion == Motion::Dynamic;
  return !(a->motion == Motion::Static && b->motion == Motion::Static);
}

WorldImpl::WorldImpl() {
  install_counting_allocator();
  btDefaultCollisionConstructionInfo pools;
  // Every pair and manifold comes from these pools; a crowded scene that outgrows them would fall
  // back to the heap each step.
  pools.m_defaultMaxPersistentManifoldPoolSize = 4096;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  // Spheres against boxes in closed form: the general convex algorithm iterates to the same answer
  // at several times the cost, and balls on box floors are the common case.
  sphere_box = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  box_sphere = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  box_sphere->m_swapped = true;
  dispatcher->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, sphere_box.get());
  dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, box_sphere.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(to_bt(gravity));
  world->getPairCache()->setOverlapFilterCallback(&filter);
  // Only active objects get their bounds refreshed by the step; moved static ones are refreshed here.
  world->setForceUpdateAllAabbs(false);
  query_sphere = std::make_unique<btSphereShape>(1.0f);
  query_object = std::make_unique<btCollisionObject>();
  query_object->setCollisionShape(query_sphere.get());
  bodies.reserve(256);
  touches.reserve(1024);
  touching.reserve(1024);
  next_touching.reserve(1024);
  events.reserve(256);
  candidates.reserve(64);
}

WorldImpl::~WorldImpl() {
  // Components that outlive the world (an engine torn down in an unusual order) must not reach back.
  for (Body* b : std::vector<Body*>(bodies)) {
    if (b->rigidbody != nullptr) {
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
    case Motion::Moved: co.forceActivationState(DISABLE_DEACTIVATION); break;
    // Unmoved static objects sleep, so resting bodies on them cost nothing.
    case Motion::Static: co.forceActivationState(ISLAND_SLEEPING); break;
  }
}

void WorldImpl::add_body(Body& b, bool fresh_id) {
  if (b.world != nullptr) return;
  if (fresh_id || b.id == 0) b.id = next_id++;
  b.world = this;
  b.slot = static_cast<int>(bodies.size());
  bodies.push_back(&b);
  if (b.rigidbody != nullptr) {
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
  if (st.owner != nullptr) {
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
    remove_body(cb);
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
  const vec3 scale = r.object().lossy_scale();
  b.last.s = scale;
  for (Collider* c : s.members) apply_scale(*c, *c->state_, scale);
  btCollisionShape* shape = s.compound.get();
  s.uses_compound = true;
  if (s.members.size() == 1 && s.members[0]->center() == vec3(0.0f)) {
    shape = s.members[0]->state_->shape.get();
    s.uses_compound = false;
  } else {
    while (s.compound->getNumChildShapes() > 0) s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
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
  for (std::size_t i = 0; i < dirty.size(); ++i) {
    dirty[i]->dirty = false;
    rebuild(*dirty[i]);
  }
  dirty.clear();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Body& b = *bodies[i];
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
      if (b.motion == Motion::Dynamic) {
        rb->setInterpolationWorldTransform(t);
        rb->activate(true);
      }
      if (scaled) mark_dirty(s);
      world->updateSingleAabb(rb);
      continue;
    }
    Collider& c = *b.collider;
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
  // Rebuilds asked for by scale changes above.
  for (std::size_t i = 0; i < dirty.size(); ++i) {
    dirty[i]->dirty = false;
    rebuild(*dirty[i]);
  }
  dirty.clear();
}

void WorldImpl::step(float dt) {
  sync();
  for (Body* b : bodies) {
    if (b->rigidbody == nullptr) continue;
    BodyState& s = *b->rigidbody->state_;
    btRigidBody* rb = s.rb();
    b->pre_velocity = rb->getLinearVelocity();
    if (b->motion != Motion::Dynamic) continue;
    const Rigidbody& r = *b->rigidbody;
    if (s.pending_angular_acceleration != vec3(0.0f)) {
      rb->setAngularVelocity(rb->getAngularVelocity() + to_bt(s.pending_angular_acceleration * dt) * rb->getAngularFactor());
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
  for (Body* b : bodies) {
    if (b->motion != Motion::Dynamic || !b->co->isActive()) continue;
    const btTransform& t = b->co->getWorldTransform();
    b->object->set_position_and_rotation(to_pb(t.getOrigin()), glm::normalize(to_pb(t.getRotation())));
    b->last = world_pose(*b->object);
    b->version = chain_version(*b->object);
  }
}

Collider* WorldImpl::collider_of(const Body& b, int child) const {
  if (b.collider != nullptr) return b.collider;
  if (b.rigidbody == nullptr) return nullptr;
  const BodyState& s = *b.rigidbody->state_;
  if (s.members.empty()) return nullptr;
  if (s.uses_compound && child >= 0 && static_cast<std::size_t>(child) < s.members.size()) {
    return s.members[static_cast<std::size_t>(child)];
  }
  return s.members[0];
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
    float min_distance = m->getContactPoint(0).getDistance();
    for (int k = 1; k < points; ++k) min_distance = std::min(min_distance, m->getContactPoint(k).getDistance());
    touches.push_back({pair_key(a->id, b->id), m, min_distance});
  }
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key ? x.key < y.key : x.min_distance < y.min_distance;
  });
  next_touching.clear();
  events.clear();
  for (std::size_t i = 0; i < touches.size();) {
    const Touch& first = touches[i];  // the closest manifold of its pair
    std::size_t j = i + 1;
    while (j < touches.size() && touches[j].key == first.key) ++j;
    const bool was = std::binary_search(touching.begin(), touching.end(), first.key);
    if (was || first.min_distance <= kTouchDistance) {
      next_touching.push_back(first.key);
      if (!was) {
        btPersistentManifold* m = first.manifold;
        const Body* a = body_of(m->getBody0());
        const Body* b = body_of(m->getBody1());
        const btManifoldPoint& p0 = m->getContactPoint(0);
        Collider* ca = collider_of(*a, p0.m_index0);
        Collider* cb = collider_of(*b, p0.m_index1);
        // Side 0 is the body that joined the world first, so the order handlers run in does not
        // depend on how Bullet happened to order the pair.
        const bool swap = a->id > b->id;
        const float flip = swap ? -1.0f : 1.0f;
        if (swap) {
          std::swap(a, b);
          std::swap(ca, cb);
        }
        if (ca != nullptr && cb != nullptr) {
          PendingEvent& e = events.emplace_back();
          e.object[0] = Ref<Object>(a->object);
          e.object[1] = Ref<Object>(b->object);
          e.collider[0] = Ref<Collider>(ca);
          e.collider[1] = Ref<Collider>(cb);
          e.trigger = a->trigger || b->trigger;
          e.point_count = std::min(m->getNumContacts(), Contact::kMaxPoints);
          for (int k = 0; k < e.point_count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            e.points[static_cast<std::size_t>(k)] = {to_pb((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f),
                                                     to_pb(p.m_normalWorldOnB) * flip, p.getDistance()};
          }
          e.relative_velocity = to_pb(a->pre_velocity - b->pre_velocity);
        }
      }
    }
    i = j;
  }
  touching.swap(next_touching);
}

void WorldImpl::deliver() {
  delivering = true;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PendingEvent& e = events[i];
    for (int side = 0; side < 2; ++side) {
      const Ref<Object>& self = e.object[side];
      if (!behaviour_can_hear(self.get())) continue;
      if (e.trigger) {
        const Ref<Collider>& other = e.collider[1 - side];
        for_each_behaviour(self, [&](Behaviour& beh) {
          if (Collider* o = other.get()) beh.on_trigger_enter(*o);
        });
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
      for_each_behaviour(self, [&](Behaviour& beh) { beh.on_collision(contact); });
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
    return tag.empty() || b->object->compare_tag(tag);
  }
};

struct ClosestRay : btCollisionWorld::RayResultCallback {
  explicit ClosestRay(QueryFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accepts(physics_detail::body_of(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    normal = normal_in_world ? r.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  QueryFilter filter;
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

struct SphereContacts : btCollisionWorld::ContactResultCallback {
  SphereContacts(physics_detail::WorldImpl& w, const btCollisionObject* q, std::vector<Collider*>& o)
      : world(w), query(q), out(o) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*part0*/, int index0,
                           const btCollisionObjectWrapper* w1, int /*part1*/, int index1) override {
    if (cp.getDistance() > 0.0f) return 0;
    const bool first_is_query = w0->getCollisionObject() == query;
    const btCollisionObject* hit = first_is_query ? w1->getCollisionObject() : w0->getCollisionObject();
    const int child = first_is_query ? index1 : index0;
    const Body* b = physics_detail::body_of(hit);
    if (b == nullptr) return 0;
    Collider* c = world.collider_of(*b, child);
    if (c != nullptr && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return 0;
  }
  physics_detail::WorldImpl& world;
  const btCollisionObject* query;
  std::vector<Collider*>& out;
};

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
  ClosestRay cb(QueryFilter{resolve(triggers), tag});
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
  hit.object = b->object;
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
  const QueryFilter filter{resolve(triggers), tag};
  SphereContacts result(w, w.query_object.get(), out);
  for (btCollisionObject* co : w.candidates) {
    if (!filter.accepts(physics_detail::body_of(co))) continue;
    w.world->contactPairTest(w.query_object.get(), co, result);
  }
  return out.size();
}

std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

std::uint64_t PhysicsWorld::bullet_allocations() {
  return physics_detail::g_bullet_allocations.load(std::memory_order_relaxed);
}

}  // namespace pb
