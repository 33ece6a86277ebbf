// Scene objects: name, tag, activity, hierarchy, transform and components.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_hooks.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace pb {

class ComponentLifecycle;
class Engine;
class Object;
class Behaviour;
class Gui;
class Collider;
struct Contact;

// What a component shows in the scene dump (texts, bound operations, ...).
class DumpFields {
 public:
  virtual ~DumpFields() = default;
  virtual void add(std::string_view key, std::string_view value) = 0;
};

enum class Space { Self, World };

// Something attached to an object. Lifecycle hooks run in the order the engine documents:
// on_create once, then on_enable/on_disable as the component and its object turn on and off,
// then on_destroy once. Other components of the scene may not exist yet during on_create of a
// component added outside a scene build.
class Component : public Lifetime {
 public:
  Component();
  ~Component() override;

  [[nodiscard]] Object& object() const { return *object_; }

  [[nodiscard]] bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled, on an object that is active in the hierarchy, and not yet destroyed.
  [[nodiscard]] bool active_and_enabled() const;

  [[nodiscard]] bool is_behaviour() const { return is_behaviour_; }
  // on_enable has run and on_disable has not yet answered it: enabled, created, not being
  // destroyed, and the object active in the hierarchy.
  [[nodiscard]] bool enabled_on_active_object() const { return enable_called_; }
  [[nodiscard]] bool created() const { return created_; }
  // Destroy has been asked for, of this component or of its object; look-ups no longer find it.
  [[nodiscard]] bool destroy_pending() const;

  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  // Adds what this component contributes to the scene dump.
  virtual void describe(DumpFields& /*out*/) const {}

  // Components come from slabs by size, so those made one after another lie side by side and the
  // per-frame walks read memory in order instead of hopping over each object's other allocations;
  // freed ones are reused by the next of their size. Over-aligned types go to the heap as usual.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t /*size*/, std::align_val_t align) noexcept {
    ::operator delete(p, align);
  }

 protected:
  bool is_behaviour_ = false;

 private:
  friend class Object;
  friend class Engine;
  friend class ComponentLifecycle;
  friend void detail::settle_stand_in(Lifetime& stand_in);
  Object* object_;
  bool enabled_ = true;
  bool created_ = false;
  bool enable_called_ = false;  // on_enable ran and on_disable has not yet answered it
  bool destroy_pending_ = false;
  bool destroying_ = false;
};

class Object : public Lifetime {
 public:
  // A detached object belongs to no engine; Engine::create_object makes scene objects.
  explicit Object(std::string name = "Object");
  ~Object() override;

  [[nodiscard]] Engine* engine() const { return engine_; }

  // --- identity
  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool has_tag(std::string_view tag) const { return tag_ == tag; }

  // --- activity: active in the hierarchy means this object's own flag and every ancestor's are on.
  [[nodiscard]] bool own_active() const { return own_active_; }
  [[nodiscard]] bool effective_active() const { return effective_active_; }
  void set_active(bool active);

  // --- hierarchy
  [[nodiscard]] Object* parent() const { return parent_; }
  // keep_world keeps the world pose; otherwise the local values are kept under the new parent.
  void set_parent(Object* parent, bool keep_world = true);
  [[nodiscard]] std::size_t child_count() const { return children_.size(); }
  // Room for `count` children, so an object that takes children in play (a holder its rider)
  // allocates nothing when it does.
  void reserve_children(std::size_t count) { children_.reserve(count); }
  // nullptr (and a logged error) for an index out of range.
  [[nodiscard]] Object* child(std::size_t index) const;
  // A direct child by name, or a path of names separated by '/'; nullptr when absent.
  [[nodiscard]] Object* find_child(std::string_view path) const;
  [[nodiscard]] std::size_t index_in_parent() const;
  [[nodiscard]] Object& root();
  // Names from the root down, separated by '/'.
  [[nodiscard]] std::string path() const;
  [[nodiscard]] bool is_descendant_of(const Object& other) const;

  // --- transform: rotations are quaternions; Euler angles are degrees in 0..360.
  [[nodiscard]] vec3 local_position() const { return local_position_; }
  void set_local_position(const vec3& p) {
    local_position_ = p;
    local_changed();
  }
  [[nodiscard]] quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(const quat& q) {
    local_rotation_ = glm::normalize(q);
    local_changed();
  }
  [[nodiscard]] vec3 local_scale() const { return local_scale_; }
  void set_local_scale(const vec3& s) {
    local_scale_ = s;
    local_changed();
  }
  // Takes a value no object has had before whenever this object's local transform or parent is
  // set, so a cache of a pose relative to an ancestor can tell, from the versions of the objects
  // between, whether it still holds without recomputing it.
  [[nodiscard]] std::uint64_t transform_version() const { return transform_version_; }
  // The newest transform_version of any object below this one (0: none has changed), so a cache
  // over a whole subtree can tell it still holds without walking it. A child leaving counts too.
  [[nodiscard]] std::uint64_t descendants_version() const { return descendants_version_; }
  // The newest transform version any object has taken: unchanged means no transform anywhere
  // has been set since.
  [[nodiscard]] static std::uint64_t newest_transform_version() { return last_transform_version_; }
  [[nodiscard]] vec3 local_angles() const;
  void set_local_angles(const vec3& degrees);

  [[nodiscard]] vec3 position() const;
  void set_position(const vec3& world);
  [[nodiscard]] quat rotation() const;
  void set_rotation(const quat& world);
  [[nodiscard]] vec3 angles() const;
  void set_angles(const vec3& degrees);
  [[nodiscard]] vec3 world_scale() const;
  void set_position_and_rotation(const vec3& world_position, const quat& world_rotation);

  [[nodiscard]] mat4 local_matrix() const;
  [[nodiscard]] mat4 world_matrix() const;
  [[nodiscard]] vec3 forward() const;
  [[nodiscard]] vec3 right() const;
  [[nodiscard]] vec3 up() const;
  [[nodiscard]] vec3 local_to_world(const vec3& local) const;
  [[nodiscard]] vec3 world_to_local(const vec3& world) const;
  [[nodiscard]] vec3 transform_direction(const vec3& local) const;

  void translate(const vec3& delta, Space space = Space::Self);
  void rotate(const vec3& euler_degrees, Space space = Space::Self);
  void turn_about(const vec3& point, const vec3& axis, float degrees);
  void look_at(const vec3& target, const vec3& world_up = vec3_up);

  // --- components
  template <class T, class... A>
  T& add_component(A&&... args);
  template <class T>
  [[nodiscard]] T* get_component() const;
  template <class T>
  [[nodiscard]] std::vector<T*> get_components() const;
  // This object first, then its descendants depth first (inactive ones too when asked).
  template <class T>
  [[nodiscard]] T* component_in_subtree(bool include_inactive = false) const;
  template <class T>
  [[nodiscard]] std::vector<T*> components_in_subtree(bool include_inactive = false) const;
  template <class T>
  [[nodiscard]] T* component_in_ancestors() const;
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- lifetime
  // Survives scene loads; only a root object can be kept alive.
  void set_survives_loads(bool keep);
  [[nodiscard]] bool survives_loads() const { return survives_loads_; }
  // Destroy has been asked for, of this object or of one above it (which takes it along); it
  // still exists until the end of the frame. Look-ups no longer find it.
  [[nodiscard]] bool destroy_pending() const {
    for (const Object* o = this; o != nullptr; o = o->parent_) {
      if (o->destroy_pending_) return true;
    }
    return false;
  }

 private:
  friend class Engine;
  friend class Component;
  friend class ComponentLifecycle;
  Component& attach(std::unique_ptr<Component> component, const detail::Hooks& hooks);
  // World values are cached; a change marks this object and its subtree stale. A stale object's
  // descendants are all stale, so marking stops at the first one already marked.
  void invalidate_world() {
    if (world_stale_) return;
    world_stale_ = true;
    for (Object* child : children_) child->invalidate_world();
  }
  void local_changed() {
    transform_version_ = ++last_transform_version_;
    tell_ancestors(transform_version_);
    invalidate_world();
  }
  void tell_ancestors(std::uint64_t version) {
    for (Object* p = parent_; p != nullptr; p = p->parent_) p->descendants_version_ = version;
  }
  void refresh_world() const;
  void update_effective_active(bool parent_active);
  template <class T>
  void collect_in_subtree(std::vector<T*>& out, bool include_inactive) const;

  Engine* engine_ = nullptr;
  ComponentLifecycle* lifecycle_ = nullptr;  // its engine's, which this object tells of its changes
  std::string name_;
  std::string tag_ = "Untagged";
  bool own_active_ = true;
  bool effective_active_ = true;
  bool survives_loads_ = false;
  bool destroy_pending_ = false;
  bool destroyed_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  vec3 local_position_{0.0f};
  quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 local_scale_{1.0f};
  std::vector<std::unique_ptr<Component>> components_;
  inline static std::uint64_t last_transform_version_ = 0;
  std::uint64_t transform_version_ = 0;
  std::uint64_t descendants_version_ = 0;
  mutable bool world_stale_ = true;
  mutable mat4 world_matrix_{1.0f};
  mutable quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable vec3 world_scale_{1.0f};
};

inline bool Component::destroy_pending() const { return destroy_pending_ || destroying_ || object_->destroy_pending(); }

// Shows or hides the referenced object (its own active flag); nothing when it is gone or was never
// set, as for a panel a layout leaves out.
inline void show(const Ref<Object>& object, bool on) {
  if (Object* o = object.get()) o->set_active(on);
}

namespace detail {
// The object a component belongs to before it is attached (and the null stand-ins' object).
Object& detached_object();
// A new engine reports every type's first null reference use again.
void forget_reported_null_refs();
}  // namespace detail

}  // namespace pb

#include "engine/core/object_inl.h"
