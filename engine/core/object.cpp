// Objects: hierarchy, activity and transform maths; attachment and switching are told to the lifecycle.
#include "engine/core/object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <memory>
#include <mutex>
#include <new>
#include <typeinfo>
#include <vector>

#include "engine/core/component_lifecycle.h"
#include "engine/core/log.h"

namespace pb {

namespace detail {
namespace {
Object* g_detached = nullptr;
std::vector<const std::type_info*> g_reported_null_refs;
}  // namespace

Object& detached_object() {
  if (g_detached == nullptr) g_detached = new Object("Detached");  // never freed: stand-ins may point at it at exit
  return *g_detached;
}

void report_null_ref(const std::type_info& type) {
  for (const std::type_info* t : g_reported_null_refs) {
    if (*t == type) return;
  }
  g_reported_null_refs.push_back(&type);
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        std::free);
  Log::error(
      "A destroyed or unset reference to {} was used; check the Ref before using it (later uses of this "
      "type are not reported again).",
      status == 0 && readable ? readable.get() : type.name());
}

void forget_reported_null_refs() { g_reported_null_refs.clear(); }

void settle_stand_in(Lifetime& stand_in) {
  auto* component = dynamic_cast<Component*>(&stand_in);
  if (component == nullptr) return;
  // The stand-in's object is made afresh too, in place: unattached components keep pointing at it.
  Object& detached = detached_object();
  detached.~Object();
  ::new (static_cast<void*>(&detached)) Object("Detached");
  component->object_ = &detached;
}
}  // namespace detail

namespace {

// Size classes of 16 bytes up to 512; a bigger component goes to the heap. Slabs are never given
// back: the free lists hold what the busiest scene needed, for the next one to reuse. Under the
// address sanitizer every component is its own allocation, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolComponents = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolComponents = false;
#else
constexpr bool kPoolComponents = true;
#endif
#else
constexpr bool kPoolComponents = true;
#endif
constexpr std::size_t kComponentGranule = 16;
constexpr std::size_t kComponentClasses = 32;
constexpr std::size_t kSlabBytes = std::size_t{64} * 1024;

class ComponentPool {
 public:
  void* take(std::size_t cls) {
    const std::lock_guard lock(mutex_);
    if (Free* f = free_[cls]) {
      free_[cls] = f->next;
      return f;
    }
    const std::size_t bytes = cls * kComponentGranule;
    Slab& slab = slabs_[cls];
    if (slab.left < bytes) {
      slab.next = static_cast<std::byte*>(::operator new(kSlabBytes));
      slab.left = kSlabBytes;
    }
    void* p = slab.next;
    slab.next += bytes;
    slab.left -= bytes;
    return p;
  }
  void give_back(void* p, std::size_t cls) {
    const std::lock_guard lock(mutex_);
    auto* f = static_cast<Free*>(p);
    f->next = free_[cls];
    free_[cls] = f;
  }

 private:
  struct Free {
    Free* next;
  };
  struct Slab {
    std::byte* next = nullptr;
    std::size_t left = 0;
  };
  std::mutex mutex_;
  Free* free_[kComponentClasses + 1] = {};
  Slab slabs_[kComponentClasses + 1] = {};
};

ComponentPool& component_pool() {
  static auto* pool = new ComponentPool();  // never ended: components of statics may end after it
  return *pool;
}

std::size_t component_class(std::size_t size) { return (size + kComponentGranule - 1) / kComponentGranule; }

}  // namespace

void* Component::operator new(std::size_t size) {
  const std::size_t cls = component_class(size);
  if (!kPoolComponents || cls > kComponentClasses) return ::operator new(size);
  return component_pool().take(cls);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  const std::size_t cls = component_class(size);
  if (!kPoolComponents || cls > kComponentClasses) {
    ::operator delete(p);
    return;
  }
  component_pool().give_back(p, cls);
}

Component::Component() : object_(&detail::detached_object()) {}
Component::~Component() = default;

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  ComponentLifecycle* lifecycle = object_->lifecycle_;
  if (!lifecycle || !created_ || destroying_ || !object_->effective_active_) return;
  if (on) {
    lifecycle->enable(*this);
  } else {
    lifecycle->disable(*this);
  }
}

bool Component::active_and_enabled() const { return enabled_ && !destroying_ && object_->effective_active_; }

Object::Object(std::string name) : name_(std::move(name)) {}
Object::~Object() = default;

void Object::set_active(bool active) {
  if (own_active_ == active) return;
  own_active_ = active;
  const bool parent_active = parent_ == nullptr || parent_->effective_active_;
  update_effective_active(parent_active);
}

void Object::update_effective_active(bool parent_active) {
  const bool now = parent_active && own_active_;
  if (now == effective_active_) return;
  effective_active_ = now;
  // Parents are told before children on the way up and after them on the way down, so a child's
  // on_disable still sees its parent's components in their enabled state.
  if (now && lifecycle_) lifecycle_->object_switched(*this, true);
  // Walked in place, so switching allocates nothing: a hook may move, add or end children as it
  // goes. A child that moved away was brought in line by its move and is not visited again with a
  // state no longer its parent's; after a change the walk carries on from the child just done, or
  // from the start (children already in line return at once).
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Object* child = children_[i];
    child->update_effective_active(now);
    if (effective_active_ != now) return;  // a hook switched this object back, and that walk is done
    if (i < children_.size() && children_[i] == child) continue;
    const auto at = std::find(children_.begin(), children_.end(), child);
    i = at != children_.end() ? static_cast<std::size_t>(at - children_.begin()) : static_cast<std::size_t>(-1);
  }
  if (!now && lifecycle_) lifecycle_->object_switched(*this, false);
}

void Object::set_parent(Object* parent, bool keep_world) {
  if (parent == parent_) return;
  if (parent == this || (parent != nullptr && parent->is_descendant_of(*this))) {
    Log::error("Object '{}' cannot be parented under itself or one of its descendants.", name_);
    return;
  }
  const vec3 world_position = position();
  const quat world_rotation = rotation();
  const vec3 scale_before = world_scale();
  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
    tell_ancestors(++last_transform_version_);  // the subtree it leaves has changed too
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
    survives_loads_ = false;
  }
  world_stale_ = false;  // re-mark the whole subtree: it now hangs under another parent
  local_changed();
  if (keep_world) {
    set_position(world_position);
    set_rotation(world_rotation);
    const vec3 parent_scale = parent_ ? parent_->world_scale() : vec3(1.0f);
    set_local_scale(scale_before / glm::max(glm::abs(parent_scale), vec3(1e-6f)) * glm::sign(parent_scale));
  }
  update_effective_active(parent_ == nullptr || parent_->effective_active_);
}

Object* Object::child(std::size_t index) const {
  if (index >= children_.size()) {
    Log::error("Object '{}' has {} children; there is no child {}.", name_, children_.size(), index);
    return nullptr;
  }
  return children_[index];
}

Object* Object::find_child(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at != nullptr) {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const Object* next = nullptr;
    for (const Object* c : at->children_) {
      if (!c->destroy_pending_ && c->name_ == head) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(at == this ? nullptr : at);
}

std::size_t Object::index_in_parent() const {
  if (parent_ == nullptr) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i) {
    if (parent_->children_[i] == this) return i;
  }
  return 0;
}

Object& Object::root() {
  Object* o = this;
  while (o->parent_ != nullptr) o = o->parent_;
  return *o;
}

std::string Object::path() const {
  if (parent_ == nullptr) return name_;
  return parent_->path() + "/" + name_;
}

bool Object::is_descendant_of(const Object& other) const {
  for (const Object* o = parent_; o != nullptr; o = o->parent_) {
    if (o == &other) return true;
  }
  return false;
}

vec3 Object::local_angles() const { return euler_from_quat(local_rotation_); }
void Object::set_local_angles(const vec3& degrees) { set_local_rotation(quat_from_euler(degrees)); }

mat4 Object::local_matrix() const {
  mat4 m = glm::translate(mat4(1.0f), local_position_);
  m *= glm::mat4_cast(local_rotation_);
  return glm::scale(m, local_scale_);
}

void Object::refresh_world() const {
  if (!world_stale_) return;
  if (parent_ != nullptr) {
    parent_->refresh_world();
    world_matrix_ = parent_->world_matrix_ * local_matrix();
    world_rotation_ = glm::normalize(parent_->world_rotation_ * local_rotation_);
    world_scale_ = parent_->world_scale_ * local_scale_;
  } else {
    world_matrix_ = local_matrix();
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  }
  world_stale_ = false;
}

mat4 Object::world_matrix() const {
  refresh_world();
  return world_matrix_;
}

vec3 Object::position() const {
  refresh_world();
  return vec3(world_matrix_[3]);
}

void Object::set_position(const vec3& world) {
  set_local_position(parent_ ? vec3(glm::inverse(parent_->world_matrix()) * vec4(world, 1.0f)) : world);
}

quat Object::rotation() const {
  refresh_world();
  return world_rotation_;
}

void Object::set_rotation(const quat& world) {
  set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Object::set_position_and_rotation(const vec3& world_position, const quat& world_rotation) {
  set_position(world_position);
  set_rotation(world_rotation);
}

vec3 Object::angles() const { return euler_from_quat(rotation()); }
void Object::set_angles(const vec3& degrees) { set_rotation(quat_from_euler(degrees)); }

vec3 Object::world_scale() const {
  refresh_world();
  return world_scale_;
}

vec3 Object::forward() const { return rotation() * vec3_forward; }
vec3 Object::right() const { return rotation() * vec3_right; }
vec3 Object::up() const { return rotation() * vec3_up; }

vec3 Object::local_to_world(const vec3& local) const { return vec3(world_matrix() * vec4(local, 1.0f)); }
vec3 Object::world_to_local(const vec3& world) const { return vec3(glm::inverse(world_matrix()) * vec4(world, 1.0f)); }
vec3 Object::transform_direction(const vec3& local) const { return rotation() * local; }

void Object::translate(const vec3& delta, Space space) {
  if (space == Space::Self) {
    set_position(position() + rotation() * delta);
  } else {
    set_position(position() + delta);
  }
}

void Object::rotate(const vec3& euler_degrees, Space space) {
  const quat q = quat_from_euler(euler_degrees);
  if (space == Space::Self) {
    set_local_rotation(local_rotation_ * q);
  } else {
    set_rotation(q * rotation());
  }
}

void Object::turn_about(const vec3& point, const vec3& axis, float degrees) {
  const quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Object::look_at(const vec3& target, const vec3& world_up) {
  const vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  // quatLookAt looks down -z; the engine's forward is +z.
  set_rotation(glm::quatLookAtLH(glm::normalize(dir), world_up));
}

void Object::set_survives_loads(bool keep) {
  if (keep && parent_ != nullptr) {
    Log::warning("Only a root object survives scene loads; '{}' is detached from its parent to keep it.", name_);
    set_parent(nullptr);
  }
  survives_loads_ = keep;
}

Component& Object::attach(std::unique_ptr<Component> component, const detail::Hooks& hooks) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  if (lifecycle_ != nullptr) lifecycle_->attach(c, hooks);
  return c;
}

}  // namespace pb
