// Template members of Object; included at the end of object.h.
#pragma once

#include <type_traits>

#include "engine/core/behaviour.h"

namespace pb {

namespace detail {
// A component is always made as exactly the type add_component names, so calling that type's own
// override, without the virtual dispatch, is the call the virtual one would make.
template <class T>
void call_frame(Behaviour& b) {
  static_cast<T&>(b).T::on_frame();
}
template <class T>
void call_physics_step(Behaviour& b) {
  static_cast<T&>(b).T::on_physics_step();
}
template <class T>
void call_late_frame(Behaviour& b) {
  static_cast<T&>(b).T::on_late_frame();
}

template <class T>
Hooks hooks_of() {
  Hooks hooks;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if (!std::is_same_v<decltype(&T::on_frame), void (Behaviour::*)()>) {
      hooks.bits |= kHookFrame;
      hooks.frame = &call_frame<T>;
    }
    if (!std::is_same_v<decltype(&T::on_physics_step), void (Behaviour::*)()>) {
      hooks.bits |= kHookPhysics;
      hooks.physics = &call_physics_step<T>;
    }
    if (!std::is_same_v<decltype(&T::on_late_frame), void (Behaviour::*)()>) {
      hooks.bits |= kHookLate;
      hooks.late = &call_late_frame<T>;
    }
    if (!std::is_same_v<decltype(&T::on_gui), void (Behaviour::*)(Gui&)>) hooks.bits |= kHookGui;
    if (!std::is_same_v<decltype(&T::on_back), bool (Behaviour::*)()>) hooks.bits |= kHookBack;
  }
  return hooks;
}
}  // namespace detail

template <class T, class... A>
T& Object::add_component(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "add_component takes a Component type");
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *component;
  attach(std::move(component), detail::hooks_of<T>());
  return ref;
}

template <class T>
T* Object::get_component() const {
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::get_components() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
void Object::collect_in_subtree(std::vector<T*>& out, bool include_inactive) const {
  if (!include_inactive && !effective_active_) return;
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (const Object* child : children_) child->collect_in_subtree(out, include_inactive);
}

template <class T>
T* Object::component_in_subtree(bool include_inactive) const {
  if (!include_inactive && !effective_active_) return nullptr;
  if (T* t = get_component<T>()) return t;
  for (const Object* child : children_) {
    if (T* t = child->component_in_subtree<T>(include_inactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::components_in_subtree(bool include_inactive) const {
  std::vector<T*> out;
  collect_in_subtree(out, include_inactive);
  return out;
}

template <class T>
T* Object::component_in_ancestors() const {
  for (const Object* o = this; o != nullptr; o = o->parent_) {
    if (T* t = o->get_component<T>()) return t;
  }
  return nullptr;
}

}  // namespace pb
