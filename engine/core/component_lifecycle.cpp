#include "engine/core/component_lifecycle.h"

#include <algorithm>
#include <utility>

#include "engine/core/behaviour.h"

namespace pb {

ComponentLifecycle::ComponentLifecycle(std::function<void(const Behaviour&)> stop_routines)
    : stop_routines_(std::move(stop_routines)) {
  frame_list_.reserve(256);
}

void ComponentLifecycle::attach(Component& c, const detail::Hooks& hooks) {
  if (c.is_behaviour_) add_to_walks(static_cast<Behaviour&>(c), hooks);
  pending_create_.push_back(&c);
  if (batch_depth_ == 0) flush();
}

void ComponentLifecycle::add_to_walks(Behaviour& b, const detail::Hooks& hooks) {
  b.hooks_ = hooks.bits;
  if (hooks.bits & kWalkedHooks) {
    if (free_slots_.empty()) {
      b.run_slot_ = static_cast<std::uint32_t>(runs_.size());
      runs_.push_back(kSlotIdle);
      // Every slot may come back at once when its behaviours die together; room for all of them
      // now keeps the garbage pass from growing the list mid-play.
      free_slots_.reserve(runs_.capacity());
    } else {
      b.run_slot_ = free_slots_.back();
      free_slots_.pop_back();
      runs_[b.run_slot_] = kSlotIdle;
    }
  }
  if (hooks.frame != nullptr) frame_list_.push_back({&b, hooks.frame, b.run_slot_});
  if (hooks.physics != nullptr) physics_list_.push_back({&b, hooks.physics, b.run_slot_});
  if (hooks.late != nullptr) late_list_.push_back({&b, hooks.late, b.run_slot_});
  if (hooks.bits & detail::kHookGui) gui_list_.push_back(&b);
  if (hooks.bits & detail::kHookBack) back_list_.push_back(&b);
}

void ComponentLifecycle::sync(const Behaviour& b) {
  if ((b.hooks_ & kWalkedHooks) == 0) return;
  runs_[b.run_slot_] = b.destroying_ ? kSlotDestroyed : b.runs() ? kSlotRuns : kSlotIdle;
}

void ComponentLifecycle::end_batch() {
  if (--batch_depth_ == 0) flush();
}

// on_create for every new component in creation order, then on_enable for the active ones. Work a
// hook adds (components, instantiations) joins the same pass instead of recursing.
void ComponentLifecycle::flush() {
  if (flushing_) return;
  flushing_ = true;
  std::size_t done = 0;
  while (done < pending_create_.size()) {
    for (std::size_t i = done; i < pending_create_.size(); ++i) create(*pending_create_[i]);
    const std::size_t end = pending_create_.size();
    for (std::size_t i = done; i < end; ++i) {
      Component& c = *pending_create_[i];
      if (c.active_and_enabled() && !c.enable_called_) enable(c);
    }
    done = end;
  }
  pending_create_.clear();
  flushing_ = false;
}

void ComponentLifecycle::create(Component& c) {
  if (c.created_ || c.destroying_) return;
  c.created_ = true;
  c.on_create();
}

void ComponentLifecycle::enable(Component& c) {
  if (!c.created_ || c.enable_called_ || c.destroying_) return;
  c.enable_called_ = true;
  if (c.is_behaviour_) sync(static_cast<Behaviour&>(c));
  c.on_enable();
  if (c.is_behaviour_) {
    auto& b = static_cast<Behaviour&>(c);
    b.enabled_order_ = ++enable_count_;
    if (!b.started_ && !b.start_queued_) {
      b.start_queued_ = true;
      pending_start_.push_back(&b);
    }
  }
}

void ComponentLifecycle::disable(Component& c) {
  if (!c.enable_called_) return;
  c.enable_called_ = false;
  if (c.is_behaviour_) sync(static_cast<Behaviour&>(c));
  c.on_disable();
}

void ComponentLifecycle::object_switched(Object& o, bool active) {
  // Components still waiting for on_create get their hooks when the batch ends.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.created_ || c.destroying_ || !c.enabled_) continue;
    if (active) {
      enable(c);
    } else {
      disable(c);
      if (c.is_behaviour_) stop_routines_(static_cast<Behaviour&>(c));
    }
  }
}

void ComponentLifecycle::run_starts() {
  if (pending_start_.empty()) return;
  const std::size_t n = pending_start_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = pending_start_[i];
    if (b == nullptr || b->started_ || !b->active_and_enabled()) continue;
    b->started_ = true;
    sync(*b);
    b->on_start();
  }
  // Keep those still waiting (disabled, or added during these starts) for a later frame.
  std::erase_if(pending_start_, [](Behaviour* b) { return b == nullptr || b->started_ || b->destroying_; });
  for (Behaviour* b : pending_start_) b->start_queued_ = true;
}

// Behaviours added by a hook join the next walk, not this one; the list may grow (and move) as
// hooks run, so each entry is read by index and copied before its call. Behaviours lie scattered
// over the heap, so the walk asks for those a few entries ahead to be fetched while this one runs:
// their first line (the object, the flags) and the next, where a behaviour class's own fields begin.
void ComponentLifecycle::walk(const std::vector<HookEntry>& list) {
  constexpr std::size_t kAhead = 8;
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const char* ahead = reinterpret_cast<const char*>(list[i + kAhead].behaviour);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(Behaviour));
    }
    const HookEntry e = list[i];
    if (runs_[e.slot] == kSlotRuns) e.call(*e.behaviour);
  }
}

void ComponentLifecycle::for_each_gui(const std::function<void(Behaviour&)>& fn) {
  const std::size_t n = gui_list_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = gui_list_[i];
    if (b != nullptr && b->runs()) fn(*b);
  }
}

bool ComponentLifecycle::offer_back() {
  // A handler may open or close panels (enabling others); each is asked at most once per press.
  std::vector<Behaviour*> order;
  order.reserve(back_list_.size());
  for (Behaviour* b : back_list_) {
    if (b != nullptr && b->runs()) order.push_back(b);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Behaviour* a, const Behaviour* b) { return a->enabled_order_ > b->enabled_order_; });
  return std::any_of(order.begin(), order.end(),
                     [](Behaviour* b) { return !b->destroying_ && b->runs() && b->on_back(); });
}

void ComponentLifecycle::forget_destroyed() {
  const auto dead = [](Behaviour* b) { return b == nullptr || b->destroying_; };
  const auto dead_entry = [this](const HookEntry& e) { return runs_[e.slot] == kSlotDestroyed; };
  std::erase_if(frame_list_, dead_entry);
  std::erase_if(physics_list_, dead_entry);
  std::erase_if(late_list_, dead_entry);
  for (std::uint32_t slot = 0; slot < runs_.size(); ++slot) {
    if (runs_[slot] != kSlotDestroyed) continue;
    runs_[slot] = kSlotIdle;
    free_slots_.push_back(slot);
  }
  std::erase_if(gui_list_, dead);
  std::erase_if(back_list_, dead);
  std::erase_if(pending_start_, dead);
  std::erase_if(pending_create_, [](Component* c) { return c->destroying_; });
}

}  // namespace pb
