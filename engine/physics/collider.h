// Colliders (box, sphere, capsule, triangle mesh) and the contact record handed to on_collision.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace pb {

class Collider;
class Rigidbody;

namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}  // namespace physics_detail

struct ContactPoint {
  vec3 point{0.0f};         // world position, midway between the two surfaces
  vec3 normal{0.0f};        // unit, pointing from the other collider towards this one
  float separation = 0.0f;  // negative while the shapes overlap
};

// One contact as the receiving side sees it. Copied out of the physics world before any handler
// runs, so it stays valid whatever the handler does; `other` and `other_collider` read null once
// their targets are destroyed.
struct Contact {
  static constexpr int kMaxPoints = 4;
  Ref<Object> other;
  Ref<Collider> other_collider;
  Ref<Collider> collider;  // this side's collider
  std::array<ContactPoint, kMaxPoints> points{};
  int point_count = 0;
  // This side's velocity minus the other's, taken before the step that made the contact.
  vec3 relative_velocity{0.0f};

  [[nodiscard]] const ContactPoint& point(int i) const { return points[static_cast<std::size_t>(i)]; }
};

// The shape a collider contributes. Sizes are in the object's local units: the object's world
// scale applies on top (spheres take the largest axis, capsules the largest of the two radial axes).
// A collider on an object with an enabled Rigidbody is part of that body; otherwise it is static and
// follows its object's world transform every physics step (code, tweens or a moving parent may move
// it). Colliders on children of a Rigidbody's object follow that way too and never touch their own
// body. Enabling and disabling (also through the object's activity) adds and removes it at once.
class Collider : public Component {
 public:
  enum class Shape : std::uint8_t { Box, Sphere, Capsule, Mesh };

  ~Collider() override;

  [[nodiscard]] Shape shape() const { return shape_; }
  // A trigger reports trigger entries instead of colliding. Triggers never report each other.
  [[nodiscard]] bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool trigger);
  // A collider that ignores static geometry meets only rigid bodies and what they carry: it never
  // pairs with a collider that has no body (floors, walls, a mesh), so a trigger that looks only for
  // moving things costs nothing over the ground it sweeps. Honoured by colliders that stand on their
  // own (every trigger, and solid colliders without a body); one that is part of a body's shape
  // collides as its body does.
  [[nodiscard]] bool ignores_static() const { return ignores_static_; }
  void set_ignores_static(bool ignore);
  // Offset of the shape's centre from the object's origin, in local units.
  [[nodiscard]] vec3 center() const { return center_; }
  void set_center(const vec3& center);
  // The enabled Rigidbody this collider belongs to, nullptr when it is static.
  [[nodiscard]] Rigidbody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void describe(DumpFields& out) const override;

 protected:
  explicit Collider(Shape shape);
  // Rebuilds the Bullet shape after a size change (removes and re-adds when in the world).
  void shape_changed();
  void rejoin(physics_detail::WorldImpl* left);
  [[nodiscard]] physics_detail::ColliderState* state() const { return state_.get(); }

 private:
  friend struct physics_detail::WorldImpl;
  Shape shape_;
  bool is_trigger_ = false;
  bool ignores_static_ = false;
  vec3 center_{0.0f};
  std::unique_ptr<physics_detail::ColliderState> state_;
};

// An axis-aligned box in the object's space, given by its full edge lengths.
class BoxCollider : public Collider {
 public:
  explicit BoxCollider(const vec3& size = vec3(1.0f)) : Collider(Shape::Box), size_(size) {}
  [[nodiscard]] vec3 size() const { return size_; }
  void set_size(const vec3& size);

 private:
  vec3 size_;
};

// A null Ref<Collider> acts on a unit box that belongs to no world.
template <>
struct NullStandIn<Collider> {
  using type = BoxCollider;
};

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f) : Collider(Shape::Sphere), radius_(radius) {}
  [[nodiscard]] float radius() const { return radius_; }
  void set_radius(float radius);

 private:
  float radius_;
};

// A capsule along one local axis (0 x, 1 y, 2 z); `height` is the whole length, caps included.
class CapsuleCollider : public Collider {
 public:
  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int axis = 1)
      : Collider(Shape::Capsule), radius_(radius), height_(height), axis_(axis) {}
  [[nodiscard]] float radius() const { return radius_; }
  [[nodiscard]] float height() const { return height_; }
  [[nodiscard]] int axis() const { return axis_; }
  void set_dimensions(float radius, float height, int axis = 1);

 private:
  float radius_;
  float height_;
  int axis_;
};

// A triangle mesh; for static colliders and kinematic bodies (a moving concave shape does not
// collide with other meshes). Indices are triplets into `vertices`.
class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(Shape::Mesh) {}
  MeshCollider(std::vector<vec3> vertices, std::vector<std::uint32_t> indices);
  // A mesh with no whole triangle, or an index out of range, is a logged error and leaves the
  // collider without a shape.
  void set_mesh(std::vector<vec3> vertices, std::vector<std::uint32_t> indices);
  [[nodiscard]] const std::vector<vec3>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }

 private:
  std::vector<vec3> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace pb
