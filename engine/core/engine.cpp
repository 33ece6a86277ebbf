// The frame loop, objects and their destruction, scene loads, routines and delayed calls; the
// components' lifecycle and the per-frame walks are the ComponentLifecycle's.
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace pb {

namespace {
// The newest live engine, only so that an engine ending before a newer one is caught: nothing
// reads it to find an engine to act on.
Engine* g_newest = nullptr;
// Added to the current time before it is compared with a due time, so that rounding in the summed
// frame times cannot push something due in this frame into the next one.
constexpr double kTimeEpsilon = 1e-9;
// Frames a background load spends preparing before it reports 0.9.
constexpr int kAsyncPrepareFrames = 6;
}  // namespace

// The entry owns the coroutine frame behind `handle`, but has no destructor to free it:
// compact_routines destroys the frame and only then erases the entry. Entries are matched by `id`,
// because their place in the vector changes.
struct Engine::RoutineEntry {
  Routine::Handle handle;
  Behaviour* owner;
  std::uint64_t id;
  // Stopping or finishing only sets this flag. The frame may still be on the call stack at that
  // moment, so freeing it is left to compact_routines.
  bool dead = false;
};

// Erasure is deferred here as well: `dead` marks a call that has run for the last time or was
// cancelled, so the loop in run_delayed_calls can keep its indices while an operation cancels
// others.
struct Engine::DelayedCall {
  Behaviour* owner;
  void (Behaviour::*op)();
  double due;
  float period;  // < 0: once
  bool dead = false;
};

// One of the two Refs is set when the entry is queued, depending on which destroy overload made
// it. An entry with both empty is finished and is erased at the end of process_pending_destroys.
struct Engine::PendingDestroy {
  Ref<Object> object;
  Ref<Component> component;
  double due;
};

namespace detail {
// The count is shared by the whole process, so a system type has the same slot in each engine. An
// engine without that system has a null or absent slot there, which system() returns as nullptr.
std::size_t next_system_slot() {
  static std::size_t next = 0;
  return next++;
}
std::size_t next_cache_slot() {
  static std::size_t next = 0;
  return next++;
}
}  // namespace detail

// Members are built in the order the class declares them, so config_ is filled before resources_
// reads its directories. The lambda reaches routines_, which is built after lifecycle_, so the
// lifecycle must not call it while it is being constructed itself.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      previous_(g_newest),
      resources_(config_.assets_dir, config_.data_dir),
      lifecycle_([this](const Behaviour& b) { stop_routines_of(b); }) {
  g_newest = this;
  detail::forget_reported_null_refs();
  if (config_.seed) Random::seed(*config_.seed);
  time_.set_fixed_delta(config_.fixed_step);
  // Needs resources_ for the data directory. An empty path selects the store that lives in memory.
  // Creation waits for the first commit, which frame() holds back until the second frame.
  prefs_ = std::make_unique<PrefStore>(
      config_.persistent_prefs ? resources_.data_dir() / "prefs.sqlite" : std::filesystem::path{},
      PrefStore::Creation::AtFirstCommit);
  // Only spares the early reallocations. Both vectors can still grow while a routine or call runs,
  // so code that runs one must not hold a reference into them afterwards.
  routines_.reserve(64);
  delayed_calls_.reserve(64);
}

Engine::~Engine() {
  if (g_newest != this) {
    // Ending it would leave the newer engine's chain naming a destroyed one.
    Log::error(
        "An engine is ending while one made after it still runs; engines end in the reverse order "
        "of their creation (end the newer one first).");
    std::abort();
  }
  // Objects go first, while systems and caches still exist for their on_disable and on_destroy
  // hooks to use. The commit comes next, so preferences written by those hooks are saved.
  destroy_everything();
  prefs_->commit();
  systems_.clear();
  caches_.clear();
  g_newest = previous_;
}

// ---------------------------------------------------------------- objects

Object& Engine::create_object(std::string name, Object* parent) {
  auto object = std::make_unique<Object>(std::move(name));
  Object& o = *object;
  // Both pointers are set before set_parent and before the caller can attach components, which
  // report to the lifecycle. The object sits behind a unique_ptr, so the returned reference stays
  // valid when objects_ grows.
  o.engine_ = this;
  o.lifecycle_ = &lifecycle_;
  objects_.push_back(std::move(object));
  if (parent != nullptr) o.set_parent(parent, false);
  return o;
}

Object& Engine::instantiate(const Template& source, Object* parent) {
  // The batch holds back on_create and on_enable until the template is fully built and parented,
  // so the hooks see the finished tree. Batches nest: inside a scene build the hooks wait for the
  // scene's own end_batch.
  lifecycle_.begin_batch();
  Object& root = create_object(source.name);
  if (source.build) source.build(root);
  if (parent != nullptr) {
    // The stored pose is relative to the new parent, as a template authored under one would be.
    root.set_parent(parent, false);
  }
  lifecycle_.end_batch();
  return root;
}

Object& Engine::instantiate(const Template& source, const vec3& position, const quat& rotation, Object* parent) {
  lifecycle_.begin_batch();
  Object& root = create_object(source.name);
  if (source.build) source.build(root);
  if (parent != nullptr) root.set_parent(parent, false);
  // Set after parenting, so the pose given is the final one and the parent is not applied on top
  // of it, and before end_batch, so on_create already finds the object in place.
  root.set_position_and_rotation(position, rotation);
  lifecycle_.end_batch();
  return root;
}

Object* Engine::instantiate(std::string_view template_name, Object* parent) {
  const Template* t = registry_.find_template(template_name);
  if (t == nullptr) {
    Log::error("No template named '{}' is registered; nothing was instantiated.", template_name);
    return nullptr;
  }
  return &instantiate(*t, parent);
}

Object* Engine::instantiate(std::string_view template_name, const vec3& position, const quat& rotation,
                            Object* parent) {
  const Template* t = registry_.find_template(template_name);
  if (t == nullptr) {
    Log::error("No template named '{}' is registered; nothing was instantiated.", template_name);
    return nullptr;
  }
  return &instantiate(*t, position, rotation, parent);
}

void Engine::destroy(Object& object, float delay) {
  // Leaves alone an object of another engine, a detached one, and one whose destroy hooks have
  // already begun.
  if (object.engine_ != this || object.destroyed_) return;
  // Only an immediate request hides the object from look-ups. With a delay of 2 seconds it can
  // still be found until process_pending_destroys reaches it.
  if (delay <= 0.0f) object.destroy_pending_ = true;
  // A negative delay counts as 0. At time 3.0 a delay of 0.5 gives a due time of 3.5. Asking twice
  // queues two entries, but destroyed_ lets the hooks run once.
  pending_destroys_.push_back({Ref<Object>(object), {}, time_.time() + std::max(0.0f, delay)});
}

void Engine::destroy(Component& component, float delay) {
  if (component.object_->engine_ != this || component.destroying_) return;
  if (delay <= 0.0f) component.destroy_pending_ = true;
  pending_destroys_.push_back({{}, Ref<Component>(component), time_.time() + std::max(0.0f, delay)});
}

Object* Engine::find(std::string_view name_or_path) const {
  // "Menu/Play/Label" splits into the head "Menu" and the rest "Play/Label". Without a slash the
  // head is the whole name, and it may match an object at any depth.
  const std::size_t slash = name_or_path.find('/');
  const std::string_view head = name_or_path.substr(0, slash);
  for (const auto& o : objects_) {
    if (!o->effective_active_ || o->name_ != head || o->destroy_pending()) continue;
    if (slash == std::string_view::npos) return o.get();
    // The head of a path must be a root. When the rest is not found below this one, or is
    // inactive, the search goes on to the next root of the same name.
    if (o->parent_ != nullptr) continue;
    Object* found = o->find_child(name_or_path.substr(slash + 1));
    if (found != nullptr && found->effective_active_) return found;
  }
  return nullptr;
}

Object* Engine::find_with_tag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->effective_active_ && o->tag_ == tag && !o->destroy_pending()) return o.get();
  }
  return nullptr;
}

std::vector<Object*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& o : objects_) {
    if (o->effective_active_ && o->tag_ == tag && !o->destroy_pending()) out.push_back(o.get());
  }
  return out;
}

std::size_t Engine::find_all_with_tag(std::string_view tag, std::vector<Object*>& out) const {
  out.clear();
  for (const auto& o : objects_) {
    if (o->effective_active_ && o->tag_ == tag && !o->destroy_pending()) out.push_back(o.get());
  }
  return out.size();
}

std::vector<Object*> Engine::roots() const {
  // The result is a snapshot that includes inactive roots. Callers destroy roots or run hooks
  // while they walk it, which would not be possible over objects_ itself.
  std::vector<Object*> out;
  for (const auto& o : objects_) {
    if (!o->destroyed_ && o->parent_ == nullptr) out.push_back(o.get());
  }
  return out;
}

void Engine::for_each_gui(const std::function<void(Behaviour&)>& fn) { lifecycle_.for_each_gui(fn); }

// ---------------------------------------------------------------- destruction

void Engine::run_destroy_hooks(Object& o) {
  // Children end before their parent's components, depth first. The flag is set before any hook
  // runs, so a hook that destroys this object or an ancestor again returns here at once. Nothing
  // is freed: that waits for collect_garbage.
  if (o.destroyed_) return;
  o.destroyed_ = true;
  o.destroy_pending_ = true;
  // Walked in place, so destroying allocates nothing: a hook may move, add or end children as it
  // goes. After a change the walk carries on from the child just done, or from the start (children
  // already destroyed return at once).
  for (std::size_t i = 0; i < o.children_.size(); ++i) {
    Object* child = o.children_[i];
    run_destroy_hooks(*child);
    if (i < o.children_.size() && o.children_[i] == child) continue;
    const auto at = std::find(o.children_.begin(), o.children_.end(), child);
    // With children A, B, C, if A leaves the list during its own hooks, B moves to index 0. A is
    // not found, i becomes the largest size_t, and the loop's ++i wraps it to 0, so B is next.
    i = at != o.children_.end() ? static_cast<std::size_t>(at - o.children_.begin()) : static_cast<std::size_t>(-1);
  }
  for (auto& c : o.components_) {
    if (c->destroying_) continue;
    // Disabling comes before destroying_ is set, so on_disable runs ahead of on_destroy and on a
    // component that is not yet marked as ending.
    if (o.effective_active_) lifecycle_.disable(*c);
    // Set before on_destroy, so a hook that destroys the same component again has no effect and
    // start_routine refuses new routines for it. It also has to precede ending(), which copies the
    // behaviour's running state into the walks.
    c->destroying_ = true;
    if (c->is_behaviour_) {
      auto& b = static_cast<Behaviour&>(*c);
      lifecycle_.ending(b);
      stop_routines_of(b);
      cancel_calls(b, nullptr);
    }
    // A component destroyed before its on_create, for instance inside a batch, gets no on_destroy
    // either.
    if (c->created_) c->on_destroy();
    c->end_lifetime();
  }
  o.end_lifetime();
  garbage_ = true;
}

void Engine::destroy_now(Object& o) {
  if (o.destroyed_) return;
  run_destroy_hooks(o);
  // Only the top of the destroyed tree is taken out of its parent's list. Objects below it stay
  // listed in parents that are freed along with them.
  if (o.parent_ != nullptr && !o.parent_->destroyed_) std::erase(o.parent_->children_, &o);
}

void Engine::destroy_component_now(Component& c) {
  if (c.destroying_) return;
  // The same order as in run_destroy_hooks: disable, mark, drop walks, routines and calls, then
  // on_destroy. The component stays in its object's list until collect_garbage.
  lifecycle_.disable(c);
  c.destroying_ = true;
  if (c.is_behaviour_) {
    auto& b = static_cast<Behaviour&>(c);
    lifecycle_.ending(b);
    stop_routines_of(b);
    cancel_calls(b, nullptr);
  }
  if (c.created_) c.on_destroy();
  c.end_lifetime();
  garbage_ = true;
}

// Frees what the destroy hooks released. Lists are compacted first, so no walk ever sees freed memory.
void Engine::collect_garbage() {
  if (!garbage_) return;
  garbage_ = false;
  lifecycle_.forget_destroyed();
  // Destroying a coroutine frame runs the destructors of its locals, so it is done while the
  // owning behaviour's memory still exists.
  compact_routines();
  std::erase_if(delayed_calls_, [](const DelayedCall& e) { return e.dead; });
  for (auto& o : objects_) {
    // A destroyed object needs no trimming: the last erase frees it together with its components.
    if (o->destroyed_) continue;
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
  }
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
}

void Engine::process_pending_destroys() {
  if (pending_destroys_.empty()) return;
  const double now = time_.time() + kTimeEpsilon;
  // Hooks may ask for more destroys; those due now are taken in the same pass.
  for (std::size_t i = 0; i < pending_destroys_.size(); ++i) {
    PendingDestroy& p = pending_destroys_[i];
    if (p.due > now) continue;
    if (Object* o = p.object.get()) destroy_now(*o);
    if (Component* c = p.component.get()) destroy_component_now(*c);
    p.object.reset();
    p.component.reset();
  }
  std::erase_if(pending_destroys_, [](const PendingDestroy& p) { return !p.object && !p.component; });
}

void Engine::destroy_everything() {
  // Unlike perform_load, this also ends the roots marked survives_loads_.
  for (Object* root : roots()) destroy_now(*root);
  collect_garbage();
  pending_destroys_.clear();
}

// ---------------------------------------------------------------- scenes

bool Engine::load_scene(std::string_view name) {
  // Checked before anything is cancelled, so a request for an unknown scene leaves an earlier
  // valid one pending.
  if (registry_.scene_builder(name) == nullptr) {
    Log::error("Scene '{}' is not registered; the current scene stays.", name);
    return false;
  }
  cancel_pending_loads();
  const std::string scene(name);  // a listener may ask for another scene, replacing the request
  // Stored before the event is raised. If a listener calls load_scene itself, its request replaces
  // this one and the last request wins.
  requested_scene_ = scene;
  scene_requested.raise(scene);
  return true;
}

bool Engine::load_scene(int build_index) {
  if (build_index < 0 || build_index >= static_cast<int>(registry_.scene_count())) {
    Log::error("There is no scene with build index {}; the current scene stays.", build_index);
    return false;
  }
  return load_scene(registry_.scene_name(build_index));
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(std::string_view name) {
  if (registry_.scene_builder(name) == nullptr) {
    Log::error("Scene '{}' is not registered; the current scene stays.", name);
    return nullptr;
  }
  cancel_pending_loads();
  auto op = std::make_shared<AsyncLoad>();
  op->scene = std::string(name);
  // cancel_pending_loads has just emptied the list and each new load passes through it, so the
  // list holds at most one operation.
  async_loads_.push_back(op);
  const std::string scene = op->scene;
  scene_requested.raise(scene);
  // May already be cancelled, when a listener of scene_requested asked for another scene.
  return op;
}

void Engine::cancel_pending_loads() {
  requested_scene_.reset();
  // The caller shares the operation, so the flag is how it learns of the cancellation once the
  // engine has let go.
  for (const auto& op : async_loads_) op->cancelled = true;
  async_loads_.clear();
}

bool Engine::load_scene_now(std::string_view name) {
  if (registry_.scene_builder(name) == nullptr) {
    Log::error("Scene '{}' is not registered; the current scene stays.", name);
    return false;
  }
  // The copy matters because the view may point into a string owned by an object this load
  // destroys.
  perform_load(std::string(name));
  return true;
}

void Engine::perform_load(const std::string& name) {
  const SceneBuilder* builder = registry_.scene_builder(name);
  if (builder == nullptr) return;
  const SceneBuilder build = *builder;  // the builder may register scenes and move the registry's copy
  // Survival is decided at the roots: a child marked to survive still goes when its root does not.
  for (Object* root : roots()) {
    if (!root->survives_loads_) destroy_now(*root);
  }
  // Old objects are freed before the systems hear of the unload, and before the new scene is
  // built.
  collect_garbage();
  for (auto& s : systems_) s->on_scene_unloaded();
  const std::string previous = active_scene_;
  active_scene_ = name;
  // on_create and on_enable wait until the builder and each system's on_scene_built are done, so
  // hooks can find any object of the new scene.
  lifecycle_.begin_batch();
  build(*this);
  for (auto& s : systems_) s->on_scene_built();
  lifecycle_.end_batch();
  active_scene_changed.raise(previous, active_scene_);
}

void Engine::process_scene_requests() {
  if (!async_loads_.empty()) {
    AsyncLoad& op = *async_loads_.front();
    ++op.frames;
    // The third frame gives 0.9 * 3 / 6 = 0.45. From there min holds it at 0.9 while
    // switch_when_ready is false.
    op.progress = std::min(0.9f, 0.9f * static_cast<float>(op.frames) / kAsyncPrepareFrames);
    if (op.progress >= 0.9f && op.switch_when_ready && !requested_scene_) {
      // Taken off the list before loading, so a new request from the scene's hooks does not mark
      // this operation cancelled. `keep` holds it alive, as the caller may have dropped its own
      // pointer.
      auto keep = async_loads_.front();
      async_loads_.erase(async_loads_.begin());
      perform_load(keep->scene);
      keep->progress = 1.0f;
      keep->done = true;
    }
  }
  if (requested_scene_) {
    // Cleared before the load, so a request made by the new scene's hooks is kept and handled at
    // the end of the next frame.
    const std::string name = std::move(*requested_scene_);
    requested_scene_.reset();
    perform_load(name);
  }
}

// ---------------------------------------------------------------- the frame

void Engine::step(int frames, float dt) {
  for (int i = 0; i < frames && !quit_requested_; ++i) frame(dt);
}

void Engine::advance(double seconds) {
  // Rounds up: 0.51 s is 30.6 frames, so 31 run. The small subtraction keeps a product just above
  // a whole number from costing an extra frame. Zero or negative time runs none.
  const int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
  step(frames);
}

void Engine::physics_step() {
  const float dt = time_.fixed_delta_;
  time_.in_physics_step_ = true;
  // Counted first, so a routine that starts waiting during this step waits for the next one.
  ++physics_step_count_;
  lifecycle_.walk_physics();
  // Two loops, so each system has prepared before the first one steps its world.
  for (auto& s : systems_) s->before_world_step(dt);
  for (auto& s : systems_) s->world_step(dt);
  // After the world step, so the resumed routines see its results. fixed_time_ advances only
  // afterwards: hooks and routines of a step read the time at which it began.
  resume_waiting(WaitKind::PhysicsStep);
  time_.fixed_time_ += dt;
  time_.in_physics_step_ = false;
}

void Engine::frame(float real_dt) {
  ++time_.frame_count_;
  time_.real_time_ += real_dt;
  // Game time takes a clamped delta, while real_time_ above takes the full one. At a time scale of
  // 0 delta_ is 0: waits in scaled seconds and delayed calls stand still, and waits in real
  // seconds go on.
  time_.unscaled_delta_ = std::min(std::max(real_dt, 0.0f), Time::max_delta);
  time_.delta_ = time_.unscaled_delta_ * time_.time_scale_;
  time_.unscaled_time_ += time_.unscaled_delta_;
  time_.time_ += time_.delta_;

  // 1. input
  for (auto& s : systems_) s->on_input();
  // 2. starts
  lifecycle_.run_starts();
  // 3. physics steps from the scaled-time accumulator
  accumulator_ += time_.delta_;
  const double step_length = time_.fixed_delta_;
  int steps = 0;
  // Physics time catches up with frame time; the epsilon keeps 1/60 frames and 0.02 steps exact.
  time_.fixed_time_ = time_.time_ - accumulator_;
  while (accumulator_ + kTimeEpsilon >= step_length) {
    // With the defaults, 0.20 s of accumulated time runs 8 steps (0.16 s) and the other 0.04 s is
    // dropped.
    if (steps == config_.max_physics_steps_per_frame) {
      accumulator_ = 0.0;  // a long stall slows the game instead of spiralling
      break;
    }
    physics_step();
    accumulator_ -= step_length;
    ++steps;
  }
  // The epsilon can admit a step that is a hair too early, which leaves a tiny negative remainder.
  if (accumulator_ < 0.0) accumulator_ = 0.0;
  // 4. behaviours
  lifecycle_.walk_frame();
  // 5. routines and delayed calls
  resume_timed();
  run_delayed_calls();
  // 6. frame-pass tweens
  for (auto& s : systems_) s->frame_pass(time_.delta_, time_.unscaled_delta_);
  // 7. late
  lifecycle_.walk_late();
  // 8. end of frame: waits, destroys, scene loads
  resume_waiting(WaitKind::EndOfFrame);
  ++end_of_frame_count_;
  // Destroys wait until here so objects stay usable through the whole frame. Scene loads follow,
  // outside the walks, so a new scene is rendered in this frame but gets its on_start in the next.
  process_pending_destroys();
  collect_garbage();
  process_scene_requests();
  // 9. render
  for (auto& s : systems_) s->render();
  // 10. preferences; a store still to be made waits for the second frame, so the first one
  // reaches the screen without waiting for the disk.
  if (time_.frame_count_ > 1 || !prefs_->creation_pending()) prefs_->commit();
}

void Engine::press_back() {
  if (lifecycle_.offer_back()) return;
  if (const auto& fallback = registry_.back_default()) fallback(*this);
}

void Engine::set_paused(bool paused) {
  paused_ = paused;
  // Each root's subtree covers its children, so a behaviour is told once. Those without on_create
  // yet are passed over.
  for (auto& o : std::vector<Object*>(roots())) {
    for (Behaviour* b : o->components_in_subtree<Behaviour>()) {
      if (b->created_ && !b->destroying_) b->on_pause(paused);
    }
  }
  for (auto& s : systems_) s->on_pause(paused);
  prefs_->commit();
}

void Engine::set_focus(bool focused) {
  for (auto& o : std::vector<Object*>(roots())) {
    for (Behaviour* b : o->components_in_subtree<Behaviour>()) {
      if (b->created_ && !b->destroying_) b->on_focus(focused);
    }
  }
  if (!focused) prefs_->commit();
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::start_routine(Behaviour& owner, Routine routine) {
  // release() hands the coroutine frame to this function, so each path from here has to destroy it
  // or store it in routines_.
  Routine::Handle h = routine.release();
  if (!h) return {};
  if (!owner.object_->effective_active_ || owner.destroying_) {
    Log::error("A routine of '{}' was not started: its object is inactive.", owner.object_->name_);
    h.destroy();
    return {};
  }
  const std::uint64_t id = next_routine_id_++;
  routines_.push_back({h, &owner, id});
  // Runs the routine to its first wait before the caller gets the handle. One that finishes at
  // once returns a handle for which routine_running is false.
  resume(routines_.back());
  return {id};
}

void Engine::resume(RoutineEntry& entry) {
  // The entry may move while the routine runs (it can start others), so work on copies.
  Routine::Handle h = entry.handle;
  const std::uint64_t id = entry.id;
  // Routines nest when one starts another: the value goes from A to B and back to A. It is 0 only
  // when none is on the stack, which compact_routines relies on.
  const std::uint64_t outer = running_routine_;
  running_routine_ = id;
  h.promise().wait = WaitKind::None;
  h.resume();
  running_routine_ = outer;
  // Also for a routine started outside a frame: its wait counts on this engine's clocks.
  if (!h.done()) set_wake_point(h.promise());
  for (auto& e : routines_) {
    if (e.id != id) continue;
    if (h.done() || e.dead) {
      e.dead = true;
      routines_dead_ = true;
    }
    break;
  }
}

void Engine::set_wake_point(Routine::promise_type& p) const {
  switch (p.wait) {
    case WaitKind::Seconds:
      p.wake_time = time_.time() + p.wait_seconds;
      break;
    case WaitKind::RealSeconds:
      p.wake_time = time_.real_time_since_startup() + p.wait_seconds;
      break;
    // Stores the current frame and resume_timed asks for a later one, so a wait begun in frame 10
    // ends in frame 11 even when resume_timed has yet to run in frame 10.
    case WaitKind::NextFrame:
      p.wake_frame = time_.frame_count();
      break;
    case WaitKind::PhysicsStep:
      p.wake_frame = physics_step_count_;
      break;
    case WaitKind::EndOfFrame:
      p.wake_frame = end_of_frame_count_;
      break;
    // Until has no wake point: resume_timed tests its predicate each frame.
    default:
      break;
  }
}

void Engine::stop_routine(RoutineHandle handle) {
  for (auto& e : routines_) {
    if (e.id == handle.id && !e.dead) {
      e.dead = true;
      routines_dead_ = true;
    }
  }
}

void Engine::stop_routines_of(const Behaviour& owner) {
  for (auto& e : routines_) {
    if (e.owner == &owner && !e.dead) {
      e.dead = true;
      routines_dead_ = true;
    }
  }
}

bool Engine::routine_running(RoutineHandle handle) const {
  for (const auto& e : routines_) {
    if (e.id == handle.id) return !e.dead;
  }
  return false;
}

void Engine::compact_routines() {
  // A coroutine may be destroyed only while suspended, so nothing is freed while one runs.
  // routines_dead_ stays set, and a later call does the work.
  if (!routines_dead_ || running_routine_ != 0) return;
  routines_dead_ = false;
  for (auto& e : routines_) {
    if (e.dead && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead; });
}

void Engine::resume_waiting(WaitKind kind) {
  const std::uint64_t counter = kind == WaitKind::PhysicsStep ? physics_step_count_ : end_of_frame_count_;
  // Fixed up front, so routines started by a resumed one are not visited in this pass. Indices
  // hold meanwhile, since compaction is refused while a routine runs, but growth can move the
  // entries, so each turn looks its entry up again.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.dead) continue;
    auto& p = e.handle.promise();
    // A physics wait set during this very step belongs to the next one; every end-of-frame wait
    // set before this point is due now.
    const bool due = kind == WaitKind::PhysicsStep ? counter > p.wake_frame : true;
    if (p.wait == kind && due) resume(routines_[i]);
  }
  compact_routines();
}

void Engine::resume_timed() {
  if (routines_.empty()) return;
  const double now = time_.time_ + kTimeEpsilon;
  const double real_now = time_.real_time_ + kTimeEpsilon;
  const std::uint64_t frame = time_.frame_count_;
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.dead) continue;
    const auto& p = e.handle.promise();
    bool due = false;
    switch (p.wait) {
      case WaitKind::Seconds:
        due = now >= p.wake_time;
        break;
      case WaitKind::RealSeconds:
        due = real_now >= p.wake_time;
        break;
      case WaitKind::NextFrame:
        due = frame > p.wake_frame;
        break;
      case WaitKind::Until:
        due = p.test(p.predicate);
        break;
      default:
        break;
    }
    if (due) resume(routines_[i]);
  }
  compact_routines();
}

// ---------------------------------------------------------------- delayed calls

void Engine::schedule_call(Behaviour& owner, void (Behaviour::*op)(), float delay, float period) {
  // Nothing replaces an earlier call, so scheduling the same operation twice runs it twice.
  delayed_calls_.push_back({&owner, op, time_.time() + std::max(0.0f, delay), period});
}

void Engine::cancel_calls(const Behaviour& owner, void (Behaviour::*op)()) {
  for (auto& e : delayed_calls_) {
    if (e.owner == &owner && (op == nullptr || e.op == op)) e.dead = true;
  }
}

bool Engine::has_call(const Behaviour& owner, void (Behaviour::*op)()) const {
  return std::any_of(delayed_calls_.begin(), delayed_calls_.end(),
                     [&](const DelayedCall& e) { return !e.dead && e.owner == &owner && e.op == op; });
}

void Engine::run_delayed_calls() {
  if (delayed_calls_.empty()) return;
  const double now = time_.time_ + kTimeEpsilon;
  // Calls scheduled by an operation below lie past n and wait for the next frame, even with no
  // delay.
  const std::size_t n = delayed_calls_.size();
  bool any_dead = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (delayed_calls_[i].dead || delayed_calls_[i].due > now) continue;
    // Owner and operation are copied, because the operation may schedule more calls and move the
    // vector's contents.
    Behaviour* owner = delayed_calls_[i].owner;
    const auto op = delayed_calls_[i].op;
    if (delayed_calls_[i].period >= 0.0f) {
      // Counted from the due time, not from now, so a late frame causes no drift: due 1.0 with
      // period 0.25 gives 1.25 even when run at 1.01. A call runs at most once per frame, and the
      // minimum keeps a period of 0 moving forward.
      delayed_calls_[i].due += std::max(delayed_calls_[i].period, 1e-4f);
    } else {
      // Marked before the call, so has_call is already false inside a one-time operation, which
      // may schedule itself again.
      delayed_calls_[i].dead = true;
    }
    if (!owner->destroying_) (owner->*op)();
  }
  for (const auto& e : delayed_calls_) any_dead = any_dead || e.dead;
  if (any_dead) std::erase_if(delayed_calls_, [](const DelayedCall& e) { return e.dead; });
}

// ---------------------------------------------------------------- behaviour forwarding

Engine& Behaviour::engine() const { return *object().engine(); }

RoutineHandle Behaviour::start_routine(Routine routine) {
  Engine* e = object().engine();
  // A detached object has no engine. Starting a routine there is logged, while the other
  // forwarders below do nothing or return false.
  if (e == nullptr) {
    Log::error("A routine was started on a behaviour that belongs to no scene; it was dropped.");
    return {};
  }
  return e->start_routine(*this, std::move(routine));
}

void Behaviour::stop_routine(RoutineHandle handle) {
  if (Engine* e = object().engine()) e->stop_routine(handle);
}

void Behaviour::stop_all_routines() {
  if (Engine* e = object().engine()) e->stop_routines_of(*this);
}

bool Behaviour::routine_running(RoutineHandle handle) const {
  Engine* e = object().engine();
  return e != nullptr && e->routine_running(handle);
}

void Behaviour::schedule_call(Operation op, float delay, float period) {
  if (Engine* e = object().engine()) e->schedule_call(*this, op, delay, period);
}

void Behaviour::cancel_calls(Operation op) {
  if (Engine* e = object().engine()) e->cancel_calls(*this, op);
}

bool Behaviour::has_call(Operation op) const {
  Engine* e = object().engine();
  return e != nullptr && e->has_call(*this, op);
}

// ---------------------------------------------------------------- free functions

// Destruction goes to the engine the object lives in (a detached object belongs to none and is
// left alone, as Engine::destroy leaves another engine's).
void destroy(Object& object, float delay) {
  if (Engine* e = object.engine()) e->destroy(object, delay);
}
void destroy(Component& component, float delay) {
  if (Engine* e = component.object().engine()) e->destroy(component, delay);
}

}  // namespace pb
