// Behaviour: the game code attached to an object, with the hooks the frame calls.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace pb {

struct Contact;
class Collider;
class Gui;

// Hooks run only while the behaviour is enabled and its object active, and per-frame hooks only
// after on_start. The engine walks only the per-frame hooks a class overrides.
class Behaviour : public Component {
 public:
  Behaviour() { is_behaviour_ = true; }

  // Before the first frame this behaviour takes part in; every object of its scene exists.
  virtual void on_start() {}
  virtual void on_frame() {}
  virtual void on_physics_step() {}
  virtual void on_late_frame() {}
  // A contact began; the other object may be destroyed by this handler.
  virtual void on_collision(const Contact& /*contact*/) {}
  virtual void on_overlap(Collider& /*other*/) {}
  virtual void on_pause(bool /*paused*/) {}
  virtual void on_focus(bool /*focused*/) {}
  virtual void on_gui(Gui& /*gui*/) {}
  // The back key (Escape; the phone's back button) was pressed. Offered to the behaviours that
  // override it, most recently enabled first, until one returns true: an open panel closes before
  // the scene behind it goes back. A scene that gives the key its own meaning overrides this.
  virtual bool on_back() { return false; }

  [[nodiscard]] bool started() const { return started_; }

  // --- routines
  // Runs the routine now up to its first wait. Ignored (with an error) on an inactive object.
  RoutineHandle start_routine(Routine routine);
  void stop_routine(RoutineHandle handle);
  void stop_all_routines();
  [[nodiscard]] bool routine_running(RoutineHandle handle) const;

  // --- delayed calls of one of this behaviour's own operations, after scaled seconds
  template <class T>
  void call_after(void (T::*operation)(), float delay) {
    schedule_call(static_cast<void (Behaviour::*)()>(operation), delay, -1.0f);
  }
  template <class T>
  void call_every(void (T::*operation)(), float delay, float period) {
    schedule_call(static_cast<void (Behaviour::*)()>(operation), delay, period);
  }
  template <class T>
  void cancel_call(void (T::*operation)()) {
    cancel_calls(static_cast<void (Behaviour::*)()>(operation));
  }
  void cancel_call() { cancel_calls(nullptr); }
  template <class T>
  [[nodiscard]] bool is_call_pending(void (T::*operation)()) const {
    return has_call(static_cast<void (Behaviour::*)()>(operation));
  }

 protected:
  [[nodiscard]] Engine& engine() const;

 private:
  friend class Engine;
  friend class ComponentLifecycle;
  using Operation = void (Behaviour::*)();
  void schedule_call(Operation op, float delay, float period);
  // Started, and enabled on an active object: on_enable has run and on_disable has not answered it
  // yet. Read from the behaviour alone, so the per-frame walks never touch the object.
  [[nodiscard]] bool runs() const { return started_ && enabled_on_active_object(); }
  void cancel_calls(Operation op);
  [[nodiscard]] bool has_call(Operation op) const;

  bool started_ = false;
  bool start_queued_ = false;
  std::uint64_t enabled_order_ = 0;  // when on_enable last ran; the back key asks the newest first
  unsigned hooks_ = 0;
  std::uint32_t run_slot_ = 0;  // where the lifecycle keeps runs() for its per-frame walks
};

}  // namespace pb
