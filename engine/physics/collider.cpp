// Colliders: shape parameters, their Bullet shapes, and joining or leaving the physics world.
#include "engine/physics/collider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace pb {

using physics_detail::ColliderState;

namespace {

// Floor for box half extents, radii and scale factors, so a zero size or scale still gives Bullet
// a shape with some thickness.
constexpr float kMinExtent = 1e-4f;

// Null without an engine, silently, and null with a logged error when the engine has no
// PhysicsWorld; on_enable then leaves the collider out of physics.
physics_detail::WorldImpl* world_of(const Component& c) {
  Engine* e = c.object().engine();
  if (e == nullptr) return nullptr;
  PhysicsWorld* w = e->system<PhysicsWorld>();
  if (w == nullptr) {
    Log::error("'{}' has a physics component but its engine has no PhysicsWorld; it takes no part in physics.",
               c.object().name());
    return nullptr;
  }
  return &w->impl();
}

}  // namespace

namespace physics_detail {

// Clears the old state first, so a false return leaves no shape behind. The shape goes before the
// mesh it points to, and applied_scale returns to 1 because a new Bullet shape starts unscaled and
// apply_scale compares against it.
bool build_shape(Collider& c, ColliderState& st) {
  st.shape.reset();
  st.mesh.reset();
  st.applied_scale = vec3(1.0f);
  switch (c.shape()) {
    case Collider::Shape::Box: {
      const vec3 size = static_cast<BoxCollider&>(c).size();
      if (!finite(size)) {
        Log::error("BoxCollider on '{}' has a size that is not a number; it takes no part in physics.",
                   c.object().name());
        return false;
      }
      // Bullet takes half extents: a size of (2, -4, 0) becomes (1, 2, 0.0001).
      st.shape = std::make_unique<btBoxShape>(to_bt(glm::max(glm::abs(size) * 0.5f, vec3(kMinExtent))));
      break;
    }
    case Collider::Shape::Sphere: {
      const float r = static_cast<SphereCollider&>(c).radius();
      if (!std::isfinite(r)) {
        Log::error("SphereCollider on '{}' has a radius that is not a number; it takes no part in physics.",
                   c.object().name());
        return false;
      }
      st.shape = std::make_unique<btSphereShape>(std::max(std::abs(r), kMinExtent));
      break;
    }
    case Collider::Shape::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(c);
      const float r = std::max(std::abs(cap.radius()), kMinExtent);
      // Bullet's capsule height runs between the cap centres, so both caps come off the full
      // length: radius 0.5 and height 2 leave 1. A height below twice the radius leaves 0, in
      // effect a sphere.
      const float cylinder = std::max(0.0f, std::abs(cap.height()) - 2.0f * r);
      if (!std::isfinite(r) || !std::isfinite(cylinder)) {
        Log::error("CapsuleCollider on '{}' has a size that is not a number; it takes no part in physics.",
                   c.object().name());
        return false;
      }
      if (cap.axis() == 0) {
        st.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (cap.axis() == 2) {
        st.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      } else {
        st.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      }
      break;
    }
    case Collider::Shape::Mesh: {
      auto& m = static_cast<MeshCollider&>(c);
      const auto& v = m.vertices();
      const auto& idx = m.indices();
      if (idx.size() < 3 || v.empty()) {
        Log::error("MeshCollider on '{}' has no triangle; it takes no part in physics.", c.object().name());
        return false;
      }
      // A trailing partial triplet is dropped: of 8 indices, 6 are kept. The copy also turns the
      // unsigned indices into the ints Bullet reads.
      st.mesh_indices.assign(idx.begin(), idx.end() - static_cast<std::ptrdiff_t>(idx.size() % 3));
      for (int i : st.mesh_indices) {
        // An index too large for int arrives here negative, hence the test on both ends.
        if (i < 0 || static_cast<std::size_t>(i) >= v.size()) {
          Log::error("MeshCollider on '{}' has index {} beyond its {} vertices; it takes no part in physics.",
                     c.object().name(), i, v.size());
          st.mesh_indices.clear();
          return false;
        }
      }
      // Bullet keeps these pointers instead of copying, so mesh_indices and the collider's
      // vertices must stay unchanged and in place while the shape exists. The vec3 stride lets it
      // walk the vertex array directly.
      st.mesh = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(st.mesh_indices.size() / 3), st.mesh_indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(v.size()), const_cast<btScalar*>(&v[0].x), static_cast<int>(sizeof(vec3)));
      st.shape = std::make_unique<btBvhTriangleMeshShape>(st.mesh.get(), true, true);
      break;
    }
  }
  return true;
}

// Returns true only when the scaling was changed. The raw scale is remembered, before the clamping
// and evening out below, so an unchanged object scale returns early.
bool apply_scale(Collider& c, ColliderState& st, const vec3& scale) {
  if (!st.shape || scale == st.applied_scale) return false;
  st.applied_scale = scale;
  vec3 s = glm::max(glm::abs(scale), vec3(kMinExtent));
  if (c.shape() == Collider::Shape::Sphere) {
    // A sphere has to stay round: a scale of (1, -3, 2) becomes 3 on every axis.
    s = vec3(std::max({s.x, s.y, s.z}));
  } else if (c.shape() == Collider::Shape::Capsule) {
    const int axis = std::clamp(static_cast<CapsuleCollider&>(c).axis(), 0, 2);
    // The cross-section has to stay circular, so both radial axes take the larger factor while the
    // long axis keeps its own: along y, (2, 5, 3) becomes (3, 5, 3).
    float radial = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (i != axis) radial = std::max(radial, s[i]);
    }
    for (int i = 0; i < 3; ++i) {
      if (i != axis) s[i] = radial;
    }
  }
  st.shape->setLocalScaling(to_bt(s));
  return true;
}

}  // namespace physics_detail

// The state is created here and kept for the collider's whole life, so the methods below use it
// without a null check.
Collider::Collider(Shape shape) : shape_(shape), state_(std::make_unique<ColliderState>()) {}

// Groups and bodies hold plain Collider pointers, so a collider still in a world has to leave
// before its state is freed.
Collider::~Collider() {
  if (state_->world != nullptr) state_->world->collider_disabled(*this);
}

void Collider::on_enable() {
  if (physics_detail::WorldImpl* w = world_of(*this)) w->collider_enabled(*this);
}

// Uses the world recorded on joining, not one looked up through the engine; a collider that never
// joined has none and nothing happens.
void Collider::on_disable() {
  if (state_->world != nullptr) state_->world->collider_disabled(*this);
}

void Collider::on_destroy() { on_disable(); }

// The world is read first because leaving clears it, and the shape is freed only once the collider
// is out, as the Bullet object refers to it until then.
void Collider::shape_changed() {
  physics_detail::WorldImpl* w = state_->world;
  if (w != nullptr) w->collider_disabled(*this);
  state_->shape.reset();
  rejoin(w);
}

// Back into the world it left, or, for a collider whose shape could not be built before, into the
// world for the first time.
void Collider::rejoin(physics_detail::WorldImpl* left) {
  if (left != nullptr) {
    left->collider_enabled(*this);
  } else if (created() && active_and_enabled()) {
    on_enable();
  }
}

// Triggers stand on their own while solid colliders may be part of a body, so a change of kind
// means leaving and joining again. The shape itself is kept.
void Collider::set_is_trigger(bool trigger) {
  if (trigger == is_trigger_) return;
  is_trigger_ = trigger;
  physics_detail::WorldImpl* w = state_->world;
  if (w == nullptr) return;
  w->collider_disabled(*this);
  w->collider_enabled(*this);
}

void Collider::set_ignores_static(bool ignore) {
  if (ignore == ignores_static_) return;
  ignores_static_ = ignore;
  physics_detail::ColliderState& st = *state_;
  // The standalone body has its own copy of the flag, updated even while the collider is out of
  // the world or part of a body or group.
  st.standalone.ignores_static = ignore;
  // Out and back in: the broadphase drops the pairs the filter now refuses.
  if (st.world != nullptr && st.owner == nullptr && st.group == nullptr) st.world->reinsert(st.standalone);
}

// Checked before storing, so a bad value leaves the old centre in force; sizes, by contrast, are
// stored and refused in build_shape. The offset is not part of the Bullet shape, so that is not
// discarded.
void Collider::set_center(const vec3& center) {
  if (!finite(center)) {
    Log::error("Collider on '{}': a centre that is not a number is ignored.", object().name());
    return;
  }
  if (center == center_) return;
  center_ = center;
  physics_detail::WorldImpl* w = state_->world;
  if (w == nullptr) return;
  w->collider_disabled(*this);
  w->collider_enabled(*this);
}

Rigidbody* Collider::attached_rigidbody() const { return state_->world != nullptr ? state_->owner : nullptr; }

void Collider::describe(DumpFields& out) const {
  // Indexed by the value of Shape, so the names must keep the enum's order and a new shape needs
  // one here.
  static constexpr const char* kNames[] = {"box", "sphere", "capsule", "mesh"};
  out.add("collider", kNames[static_cast<int>(shape_)]);
  out.add("trigger", is_trigger_ ? "true" : "false");
  if (ignores_static_) out.add("ignores_static", "true");
  out.add("in_world", state_->world != nullptr ? "true" : "false");
}

// The size is stored as given, sign included; build_shape takes its absolute value.
void BoxCollider::set_size(const vec3& size) {
  if (size == size_) return;
  size_ = size;
  shape_changed();
}

void SphereCollider::set_radius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  shape_changed();
}

// Without a test for equal values, each call discards the shape and rejoins.
void CapsuleCollider::set_dimensions(float radius, float height, int axis) {
  if (axis < 0 || axis > 2) {
    Log::error("CapsuleCollider on '{}': axis {} is not 0, 1 or 2; the y axis is used.", object().name(), axis);
    axis = 1;
  }
  radius_ = radius;
  height_ = height;
  axis_ = axis;
  shape_changed();
}

// Nothing is validated here; build_shape checks the indices when the shape is made.
MeshCollider::MeshCollider(std::vector<vec3> vertices, std::vector<std::uint32_t> indices) : Collider(Shape::Mesh) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
}

// Does the work of shape_changed itself, since that would let go of the old shape only after the
// arrays had been replaced.
void MeshCollider::set_mesh(std::vector<vec3> vertices, std::vector<std::uint32_t> indices) {
  // The Bullet mesh points into the arrays, so it leaves the world before they change.
  ColliderState& st = *state();
  physics_detail::WorldImpl* w = st.world;
  if (w != nullptr) w->collider_disabled(*this);
  st.shape.reset();
  st.mesh.reset();
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  rejoin(w);
}

}  // namespace pb
