// The engine: owns the objects of the running scene, runs the frame in its fixed order, loads scenes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/cache_set.h"
#include "engine/core/component_lifecycle.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"

namespace pb {

struct EngineConfig {
  std::filesystem::path assets_dir;   // empty: see Resources
  std::filesystem::path data_dir;     // empty: see Resources
  std::optional<std::uint64_t> seed;  // the random generator's seed; unset keeps its current state
  float fixed_step = 0.02f;
  int max_physics_steps_per_frame = 8;
  bool persistent_prefs = true;  // false keeps the preference store in memory
  // How much work a benchmark scene builds (its spheres, objects, rings); 0: the scene's default.
  int bench_count = 0;
};

class Engine;

// A piece of the engine that takes part in the frame at fixed points (physics, tweens, input,
// rendering, ...). Systems run in the order they were added, and act on the engine they were added
// to, never on another one running beside it.
class System {
 public:
  virtual ~System() = default;
  virtual void on_input() {}
  // Inside each physics step, after the behaviours' on_physics_step and before the world steps.
  virtual void before_world_step(float /*dt*/) {}
  // The world steps, moved bodies write back, contacts are reported.
  virtual void world_step(float /*dt*/) {}
  // After delayed calls, before on_late_frame: frame-pass tweens.
  virtual void frame_pass(float /*scaled_dt*/, float /*unscaled_dt*/) {}
  virtual void render() {}
  // The new scene's objects exist; their hooks have not run yet.
  virtual void on_scene_built() {}
  // Every object of the old scene (but those kept alive) is gone.
  virtual void on_scene_unloaded() {}
  virtual void on_pause(bool /*paused*/) {}

 protected:
  // The engine this system was added to (set by add_system, so not yet inside a constructor).
  [[nodiscard]] Engine& engine() const { return *owner_; }

 private:
  friend class Engine;
  Engine* owner_ = nullptr;
};

// A background scene load. Progress climbs to 0.9 while the scene is prepared and holds there
// until switch_when_ready is set; the scene then replaces the current one at the end of that frame.
// A later request (at once or in the background) cancels it: it never switches, and says so.
struct AsyncLoad {
  std::string scene;
  float progress = 0.0f;
  bool switch_when_ready = true;
  bool done = false;
  bool cancelled = false;
  int frames = 0;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] Registry& registry() { return registry_; }
  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] PrefStore& prefs() { return *prefs_; }
  [[nodiscard]] Resources& resources() { return resources_; }
  [[nodiscard]] const EngineConfig& config() const { return config_; }

  // --- objects
  Object& create_object(std::string name = "Object", Object* parent = nullptr);
  // A template at its stored pose; by name, nullptr (and a logged error) when no such template.
  Object& instantiate(const Template& source, Object* parent = nullptr);
  Object& instantiate(const Template& source, const vec3& position, const quat& rotation, Object* parent = nullptr);
  Object* instantiate(std::string_view template_name, Object* parent = nullptr);
  Object* instantiate(std::string_view template_name, const vec3& position, const quat& rotation,
                      Object* parent = nullptr);
  // At the end of this frame, or once `delay` scaled seconds have passed.
  void destroy(Object& object, float delay = 0.0f);
  void destroy(Component& component, float delay = 0.0f);

  // The first active object with that name (or path) / tag; nullptr when none. Look-ups skip
  // objects and components whose destruction is pending (see Object::destroy_pending).
  [[nodiscard]] Object* find(std::string_view name_or_path) const;
  [[nodiscard]] Object* find_with_tag(std::string_view tag) const;
  [[nodiscard]] std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  // The same into `out` (cleared first); a kept vector makes a per-frame search allocation-free.
  std::size_t find_all_with_tag(std::string_view tag, std::vector<Object*>& out) const;
  template <class T>
  [[nodiscard]] T* find_first(bool include_inactive = false) const;
  template <class T>
  [[nodiscard]] std::vector<T*> find_all(bool include_inactive = false) const;
  [[nodiscard]] std::vector<Object*> roots() const;
  [[nodiscard]] std::size_t object_count() const { return objects_.size(); }

  // --- scenes
  // The last request wins: each of the two loads below cancels any switch still pending (an
  // earlier load_scene this frame, a background load not yet switched) and then raises
  // scene_requested, so whoever holds a switch of their own (a fade about to load) can drop it.

  // Replaces the current scene at the end of this frame. False (one logged error, nothing
  // changes) for an unknown scene.
  bool load_scene(std::string_view name);
  bool load_scene(int build_index);
  // nullptr (one logged error) for an unknown scene.
  std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
  // Loads at once; for hosts and tests, outside a frame.
  bool load_scene_now(std::string_view name);
  [[nodiscard]] const std::string& active_scene_name() const { return active_scene_; }
  [[nodiscard]] int active_scene_index() const { return registry_.scene_index(active_scene_); }
  // (old scene name, new scene name), after the new scene's on_create and on_enable ran.
  Event<const std::string&, const std::string&> active_scene_changed;
  // The scene just asked for, when the request was accepted.
  Event<const std::string&> scene_requested;

  // --- the frame
  // One frame with `real_dt` seconds of wall time since the last one.
  void frame(float real_dt);
  // Frames of exactly `dt` each, as the headless host runs them.
  void step(int frames = 1, float dt = 1.0f / 60.0f);
  // As many 1/60 s frames as cover `seconds`.
  void advance(double seconds);
  void set_paused(bool paused);
  void set_focus(bool focused);
  [[nodiscard]] bool paused() const { return paused_; }
  void request_quit() { quit_requested_ = true; }
  [[nodiscard]] bool quit_requested() const { return quit_requested_; }
  // Raised by the host once the last frame has run, while the scene still exists (final checks,
  // last saves).
  Event<> before_exit;
  // What the process exits with; a scene that checks its own result sets it non-zero on failure.
  void set_exit_status(int status) { exit_status_ = status; }
  [[nodiscard]] int exit_status() const { return exit_status_; }
  [[nodiscard]] std::uint64_t physics_steps() const { return physics_step_count_; }

  // --- the back key
  // Offers one press to the behaviours that override on_back, most recently enabled first; when
  // none uses it, the registry's back default runs (the collection goes home, or quits at home).
  // Input calls it for Escape; scripts and tests may call it directly.
  void press_back();

  // --- systems
  template <class S, class... A>
  S& add_system(A&&... args);
  template <class S>
  [[nodiscard]] S* system() const;

  // Behaviours with an on_gui hook, in creation order (the immediate-mode GUI walks them).
  void for_each_gui(const std::function<void(Behaviour&)>& fn);

  // --- per-engine values of a type: a module's component lists, a game's shared meshes and
  // materials. Made (default-constructed) on first use; they end with the engine, after its
  // objects and systems, so nothing made for one engine is seen by another.
  template <class T>
  T& cache();
  // nullptr when this engine has not made one yet.
  template <class T>
  [[nodiscard]] T* find_cache() const;

 private:
  friend class Behaviour;

  struct RoutineEntry;
  struct DelayedCall;
  struct PendingDestroy;

  // destruction
  void destroy_now(Object& o);
  void destroy_component_now(Component& c);
  void run_destroy_hooks(Object& o);
  void collect_garbage();
  void process_pending_destroys();
  void destroy_everything();

  // scenes
  void perform_load(const std::string& name);
  void process_scene_requests();
  void cancel_pending_loads();

  // routines and delayed calls
  RoutineHandle start_routine(Behaviour& owner, Routine routine);
  void stop_routine(RoutineHandle handle);
  void stop_routines_of(const Behaviour& owner);
  [[nodiscard]] bool routine_running(RoutineHandle handle) const;
  void resume(RoutineEntry& entry);
  // The wake point of the wait a routine has just stopped at, on this engine's clocks.
  void set_wake_point(Routine::promise_type& promise) const;
  void resume_waiting(WaitKind kind);
  void resume_timed();
  void compact_routines();
  void run_delayed_calls();
  void schedule_call(Behaviour& owner, void (Behaviour::*op)(), float delay, float period);
  void cancel_calls(const Behaviour& owner, void (Behaviour::*op)());
  [[nodiscard]] bool has_call(const Behaviour& owner, void (Behaviour::*op)()) const;

  void physics_step();

  EngineConfig config_;
  Engine* previous_;  // the engine made before this one, the newest again once this one ends
  Registry registry_;
  Time time_;
  Resources resources_;
  std::unique_ptr<PrefStore> prefs_;

  std::vector<std::unique_ptr<Object>> objects_;
  ComponentLifecycle lifecycle_;
  std::vector<PendingDestroy> pending_destroys_;
  bool garbage_ = false;

  std::vector<RoutineEntry> routines_;
  std::uint64_t next_routine_id_ = 1;
  std::uint64_t running_routine_ = 0;
  bool routines_dead_ = false;
  std::vector<DelayedCall> delayed_calls_;

  std::string active_scene_;
  std::optional<std::string> requested_scene_;
  std::vector<std::shared_ptr<AsyncLoad>> async_loads_;

  std::vector<std::unique_ptr<System>> systems_;
  std::vector<System*> system_slots_;
  CacheSet caches_;

  double accumulator_ = 0.0;
  std::uint64_t physics_step_count_ = 0;
  std::uint64_t end_of_frame_count_ = 0;
  bool paused_ = false;
  bool quit_requested_ = false;
  int exit_status_ = 0;
};

// Destruction goes to the engine the object lives in.
void destroy(Object& object, float delay = 0.0f);
void destroy(Component& component, float delay = 0.0f);

namespace detail {
std::size_t next_system_slot();
template <class S>
std::size_t system_slot() {
  static const std::size_t slot = next_system_slot();
  return slot;
}
}  // namespace detail

template <class S, class... A>
S& Engine::add_system(A&&... args) {
  auto system = std::make_unique<S>(std::forward<A>(args)...);
  S& ref = *system;
  ref.owner_ = this;
  const std::size_t slot = detail::system_slot<S>();
  if (system_slots_.size() <= slot) system_slots_.resize(slot + 1, nullptr);
  system_slots_[slot] = &ref;
  systems_.push_back(std::move(system));
  return ref;
}

template <class S>
S* Engine::system() const {
  const std::size_t slot = detail::system_slot<S>();
  return slot < system_slots_.size() ? static_cast<S*>(system_slots_[slot]) : nullptr;
}

template <class T>
T& Engine::cache() {
  return caches_.get<T>();
}

template <class T>
T* Engine::find_cache() const {
  return caches_.find<T>();
}

template <class T>
T* Engine::find_first(bool include_inactive) const {
  for (const auto& o : objects_) {
    if (!include_inactive && !o->effective_active()) continue;
    for (const auto& c : o->components()) {
      if (c->destroy_pending_ || c->destroying_) continue;
      auto* t = dynamic_cast<T*>(c.get());
      if (t == nullptr) continue;
      if (o->destroy_pending()) break;
      return t;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> Engine::find_all(bool include_inactive) const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (!include_inactive && !o->effective_active()) continue;
    bool dying_checked = false;
    for (const auto& c : o->components()) {
      if (c->destroy_pending_ || c->destroying_) continue;
      auto* t = dynamic_cast<T*>(c.get());
      if (t == nullptr) continue;
      if (!dying_checked) {
        if (o->destroy_pending()) break;
        dying_checked = true;
      }
      out.push_back(t);
    }
  }
  return out;
}

}  // namespace pb
