// Which per-frame hooks a behaviour type overrides, worked out once per type when a component is
// added. Only the declaration of Behaviour is needed here: a type that derives from it is complete
// wherever it is added, and so is Behaviour then.
#pragma once

#include <type_traits>

namespace pb {

class Behaviour;
class Gui;

namespace detail {
// The engine only walks the behaviours that override a per-frame hook, and calls the type's own
// hook directly: the walks then reach a behaviour's memory only to run it, never to find out which
// function to call.
enum HookBits : unsigned { kHookFrame = 1, kHookPhysics = 2, kHookLate = 4, kHookGui = 8, kHookBack = 16 };
using HookCall = void (*)(Behaviour&);
struct Hooks {
  unsigned bits = 0;
  HookCall frame = nullptr;
  HookCall physics = nullptr;
  HookCall late = nullptr;
};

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

}  // namespace pb
