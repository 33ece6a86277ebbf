// The components' lifecycle and the per-frame walks: which hooks a component has, when each runs,
// and the dense lists the frame walks. Objects report their changes here; the engine owns one and
// drives it, so the calls run one way: engine -> lifecycle <- objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component_hooks.h"

namespace pb {

class Behaviour;
class Component;
class Object;

class ComponentLifecycle {
 public:
  // `stop_routines` ends the routines of a behaviour whose object was switched off (its owner
  // keeps the routines).
  explicit ComponentLifecycle(std::function<void(const Behaviour&)> stop_routines);

  // A component was attached to an object of this engine: it joins the walks of the hooks it has,
  // and gets on_create (and on_enable) now, or when the outermost batch ends.
  void attach(Component& c, const detail::Hooks& hooks);
  // Work attached inside a batch (a scene build, an instantiation) is switched on as one pass.
  void begin_batch() { ++batch_depth_; }
  void end_batch();

  void enable(Component& c);
  void disable(Component& c);
  // The object's activity in the hierarchy changed; its components follow.
  void object_switched(Object& o, bool active);
  // A behaviour is being destroyed: its walks skip it from now on.
  void ending(const Behaviour& b) { sync(b); }

  // on_start for behaviours that have not started and are switched on.
  void run_starts();
  void walk_physics() { walk(physics_list_); }
  void walk_frame() { walk(frame_list_); }
  void walk_late() { walk(late_list_); }
  // Behaviours with an on_gui hook that run, in creation order.
  void for_each_gui(const std::function<void(Behaviour&)>& fn);
  // Offers one back-key press to the behaviours that override on_back, most recently enabled
  // first; true when one used it.
  bool offer_back();

  // Forgets destroyed components, before their memory is freed, so no walk ever sees it.
  void forget_destroyed();

 private:
  // One behaviour in a per-frame walk: the walk reads only these and the dense runs flags, so a
  // behaviour's own memory is reached only when it runs.
  struct HookEntry {
    Behaviour* behaviour;
    detail::HookCall call;
    std::uint32_t slot;  // its runs flag in runs_
  };
  static constexpr unsigned kWalkedHooks = detail::kHookFrame | detail::kHookPhysics | detail::kHookLate;
  enum : std::uint8_t { kSlotIdle, kSlotRuns, kSlotDestroyed };

  void add_to_walks(Behaviour& b, const detail::Hooks& hooks);
  // Copies whether b runs into its dense flag; called wherever its start, on_enable's state or its
  // destruction changes that.
  void sync(const Behaviour& b);
  void walk(const std::vector<HookEntry>& list);
  void flush();
  void create(Component& c);

  std::function<void(const Behaviour&)> stop_routines_;
  std::vector<Component*> pending_create_;
  std::vector<Behaviour*> pending_start_;
  std::vector<HookEntry> frame_list_;
  std::vector<HookEntry> physics_list_;
  std::vector<HookEntry> late_list_;
  // Whether each behaviour with a walked hook runs, by slot. A destroyed behaviour's slot is free
  // for reuse only once the walks no longer name it (after forget_destroyed).
  std::vector<std::uint8_t> runs_;
  std::vector<std::uint32_t> free_slots_;
  std::vector<Behaviour*> gui_list_;
  std::vector<Behaviour*> back_list_;
  std::uint64_t enable_count_ = 0;
  int batch_depth_ = 0;
  bool flushing_ = false;
};

}  // namespace pb
