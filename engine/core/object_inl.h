// Template members of Object; included at the end of object.h.
#pragma once

#include <type_traits>

#include "engine/core/component_hooks.h"

namespace pb {

// Attaches components to an object and finds them again by type. Searches test with dynamic_cast,
// so a base class or interface matches too, and they pass over components marked as being
// destroyed. Subtree searches recurse through children_, while the ancestor search climbs parent_.
template <class T, class... A>
T& Object::add_component(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "add_component takes a Component type");
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  // Taken before the move empties the pointer; handing over ownership does not change the
  // component's address.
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
  // An inactive object makes its descendants inactive too, so the whole branch is skipped.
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
  // Own components come before any child's, and the first match ends the search.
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
  // Starts at this object itself and ignores whether objects are active.
  for (const Object* o = this; o != nullptr; o = o->parent_) {
    if (T* t = o->get_component<T>()) return t;
  }
  return nullptr;
}

}  // namespace pb
