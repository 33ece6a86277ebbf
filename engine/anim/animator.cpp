// Animator state machine, clip sampling and the system that advances animators each frame.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace pb {

// ---------------------------------------------------------------- clip and controller

AnimationClip::Track& AnimationClip::track(std::string path) {
  // Looks the path up first, so repeated calls extend the same track. The returned reference
  // points into the vector, and adding another path later may invalidate it.
  for (Track& t : tracks) {
    if (t.path == path) return t;
  }
  tracks.push_back(Track{std::move(path), {}, {}, {}});
  return tracks.back();
}

AnimationClip& AnimationClip::event(float time, std::string event_name) {
  events.push_back(ClipEvent{time, std::move(event_name)});
  // The stable sort keeps events with equal times in the order they were added, which is also the
  // order in which fire_events raises them.
  std::stable_sort(events.begin(), events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  return *this;
}

AnimatorGraph& AnimatorGraph::add_parameter(std::string name, AnimatorParameterType type, int value) {
  const int id = Animator::string_to_hash(name);
  // Parameters are told apart by hash alone, so a different name with the same hash is refused as
  // a duplicate as well.
  if (parameter_index(id) >= 0) {
    Log::error("[Animator] parameter \"{}\" is already defined", name);
    return *this;
  }
  parameters_.push_back(Parameter{std::move(name), id, type, value});
  return *this;
}

AnimatorGraph& AnimatorGraph::add_bool(std::string name, bool default_value) {
  return add_parameter(std::move(name), AnimatorParameterType::Bool, default_value ? 1 : 0);
}
AnimatorGraph& AnimatorGraph::add_int(std::string name, int default_value) {
  return add_parameter(std::move(name), AnimatorParameterType::Int, default_value);
}
AnimatorGraph& AnimatorGraph::add_trigger(std::string name) {
  return add_parameter(std::move(name), AnimatorParameterType::Trigger, 0);
}

// The returned index is what transitions and set_default_state take; states are only appended
// here, so earlier indices stay valid. Names are not checked for duplicates, and state_index finds
// the first match.
int AnimatorGraph::add_state(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
  states_.push_back(AnimatorState{std::move(name), std::move(clip), speed});
  return static_cast<int>(states_.size()) - 1;
}

AnimatorGraph& AnimatorGraph::add_transition(AnimatorTransition transition) {
  const int n = static_cast<int>(states_.size());
  // A from of -1 means any state, whereas the target must be a real one. With 2 states, 1 -> 0 and
  // -1 -> 1 pass, while 0 -> 2 is refused. States therefore have to be added before the
  // transitions that name them.
  if (transition.to < 0 || transition.to >= n || transition.from < -1 || transition.from >= n) {
    Log::error("[Animator] transition {} -> {} names a state that does not exist", transition.from, transition.to);
    return *this;
  }
  for (const AnimatorCondition& c : transition.conditions) {
    // Reports an unknown name while the graph is built; at run time conditions_hold would silently
    // treat it as a condition that is not met.
    if (parameter_index(Animator::string_to_hash(c.parameter)) < 0) {
      Log::error("[Animator] transition condition names unknown parameter \"{}\"", c.parameter);
      return *this;
    }
  }
  transitions_.push_back(std::move(transition));
  return *this;
}

AnimatorGraph& AnimatorGraph::add_transition(int from, int to, std::vector<AnimatorCondition> conditions,
                                             std::optional<float> exit_time, float fade) {
  return add_transition(AnimatorTransition{from, to, std::move(conditions), exit_time, fade});
}

void AnimatorGraph::set_default_state(int index) {
  if (index < 0 || index >= static_cast<int>(states_.size())) {
    Log::error("[Animator] default state {} does not exist", index);
    return;
  }
  default_state_ = index;
}

int AnimatorGraph::parameter_index(int id) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorGraph::state_index(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------- animator

Animator::Animator(std::shared_ptr<const AnimatorGraph> controller) { set_controller(std::move(controller)); }

int Animator::string_to_hash(std::string_view name) {
  // This is 32-bit FNV-1a, which relies on unsigned wrap-around. The cast to unsigned char keeps
  // bytes above 127 from being sign-extended, so a name hashes alike whether char is signed or
  // not.
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  // The result can be negative, so a negative id is still a valid one and must not be used to mean
  // "none".
  return static_cast<int>(h);
}

void Animator::set_controller(std::shared_ptr<const AnimatorGraph> controller) {
  controller_ = std::move(controller);
  // The values run parallel to the graph's parameters and the bindings to its states, so both are
  // meaningless for another graph. Clearing bound_ makes the next update look the children up
  // again.
  values_.clear();
  bindings_.clear();
  bound_ = false;
  state_ = -1;
  if (!controller_) return;
  for (const auto& p : controller_->parameters()) values_.push_back(p.default_value);
  // With bound_ false, entering the state touches no scene object, so the constructor can come
  // through here too.
  if (!controller_->states().empty()) enter_state(controller_->default_state());
}

// The typed accessors share this gate: it returns an index into values_, or -1 after logging the
// reason. On -1 the setters do nothing and the getters give false or 0. The name only serves the
// message; calls by id leave it out and the id is printed instead.
int Animator::find_parameter(int id, AnimatorParameterType type, const char* op, std::string_view name) const {
  if (!controller_) {
    Log::error("[Animator] {} on an animator without a controller", op);
    return -1;
  }
  const int i = controller_->parameter_index(id);
  if (i < 0) {
    if (name.empty())
      Log::error("[Animator] {}: no parameter with id {}", op, id);
    else
      Log::error("[Animator] {}: no parameter \"{}\"", op, name);
    return -1;
  }
  if (controller_->parameters()[static_cast<std::size_t>(i)].type != type) {
    Log::error("[Animator] {}: parameter \"{}\" is of another type", op,
               controller_->parameters()[static_cast<std::size_t>(i)].name);
    return -1;
  }
  return i;
}

void Animator::set_bool(int id, bool value) {
  const int i = find_parameter(id, AnimatorParameterType::Bool, "set_bool");
  if (i >= 0) values_[static_cast<std::size_t>(i)] = value ? 1 : 0;
}
void Animator::set_bool(std::string_view name, bool value) {
  const int i = find_parameter(string_to_hash(name), AnimatorParameterType::Bool, "set_bool", name);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = value ? 1 : 0;
}
bool Animator::get_bool(int id) const {
  const int i = find_parameter(id, AnimatorParameterType::Bool, "get_bool");
  return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}
bool Animator::get_bool(std::string_view name) const {
  const int i = find_parameter(string_to_hash(name), AnimatorParameterType::Bool, "get_bool", name);
  return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}
void Animator::set_integer(int id, int value) {
  const int i = find_parameter(id, AnimatorParameterType::Int, "set_integer");
  if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}
void Animator::set_integer(std::string_view name, int value) {
  const int i = find_parameter(string_to_hash(name), AnimatorParameterType::Int, "set_integer", name);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}
int Animator::get_integer(int id) const {
  const int i = find_parameter(id, AnimatorParameterType::Int, "get_integer");
  return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0;
}
int Animator::get_integer(std::string_view name) const {
  const int i = find_parameter(string_to_hash(name), AnimatorParameterType::Int, "get_integer", name);
  return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0;
}
void Animator::set_trigger(int id) {
  const int i = find_parameter(id, AnimatorParameterType::Trigger, "set_trigger");
  // The trigger stays set across updates until a transition that tests it is taken, reset_trigger
  // clears it or the controller is replaced. Setting it twice before then has the effect of
  // setting it once.
  if (i >= 0) values_[static_cast<std::size_t>(i)] = 1;
}
void Animator::set_trigger(std::string_view name) {
  const int i = find_parameter(string_to_hash(name), AnimatorParameterType::Trigger, "set_trigger", name);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = 1;
}
void Animator::reset_trigger(int id) {
  const int i = find_parameter(id, AnimatorParameterType::Trigger, "reset_trigger");
  if (i >= 0) values_[static_cast<std::size_t>(i)] = 0;
}
void Animator::reset_trigger(std::string_view name) {
  const int i = find_parameter(string_to_hash(name), AnimatorParameterType::Trigger, "reset_trigger", name);
  if (i >= 0) values_[static_cast<std::size_t>(i)] = 0;
}

float Animator::normalized_time(int layer) const {
  if (layer != 0) {
    Log::error("[Animator] layer {} does not exist (only layer 0)", layer);
    return 0.0f;
  }
  if (!controller_ || state_ < 0) return 0.0f;
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  // A state without a playable length reads 0 until its first update and 1 afterwards. An exit
  // time above 0 and up to 1 thus lets it go, but not before it has had one update.
  if (!s.clip || s.clip->length <= 0.0f) return updated_in_state_ ? 1.0f : 0.0f;
  // The value is not wrapped for looping clips: 2.5 seconds into a 1 second clip give 2.5, so an
  // exit time of 2 means after two full loops.
  return static_cast<float>(state_time_ / s.clip->length);
}

std::string_view Animator::current_state_name(int layer) const {
  if (layer != 0) {
    Log::error("[Animator] layer {} does not exist (only layer 0)", layer);
    return {};
  }
  if (!controller_ || state_ < 0) return {};
  return controller_->states()[static_cast<std::size_t>(state_)].name;
}

bool Animator::is_in_state(std::string_view name, int layer) const {
  // An animator without a state reports an empty name, which would otherwise match an empty query.
  return !name.empty() && current_state_name(layer) == name;
}

void Animator::play(std::string_view state_name) {
  const int i = controller_ ? controller_->state_index(state_name) : -1;
  if (i < 0) {
    Log::error("[Animator] play: no state \"{}\"", state_name);
    return;
  }
  // Naming the state that is already playing restarts it from time 0.
  enter_state(i);
}

void Animator::enter_state(int index, float fade) {
  state_ = index;
  state_time_ = 0.0;
  updated_in_state_ = false;
  // A negative fade is treated as none.
  fade_length_ = fade > 0.0f ? fade : 0.0f;
  fade_time_ = 0.0f;
  // The capture reads the bindings of state_, so the new index must be stored first. Before the
  // first bind there are no bindings to read.
  if (fade_length_ > 0.0f && bound_) capture_fade_start();
}

// Records where the objects driven by the new clip stand right now, so a fade starts from the
// visible pose even when it interrupts an earlier fade. Entries are indexed by track of the new
// clip; a missing target keeps a stale entry, which apply_pose does not use because it skips that
// target too.
void Animator::capture_fade_start() {
  const auto& binding = bindings_[static_cast<std::size_t>(state_)];
  for (std::size_t i = 0; i < binding.size() && i < fade_from_.size(); ++i) {
    if (const Object* target = binding[i].get())
      fade_from_[i] = PoseAtFade{target->local_position(), target->local_rotation(), target->local_scale()};
  }
}

bool Animator::conditions_hold(const AnimatorTransition& t) const {
  // The conditions are joined by "and". A transition with no conditions and no exit time holds at
  // once.
  for (const AnimatorCondition& c : t.conditions) {
    const int i = controller_->parameter_index(string_to_hash(c.parameter));
    if (i < 0) return false;
    const int v = values_[static_cast<std::size_t>(i)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v != 0;
        break;
      case ConditionMode::IfNot:
        ok = v == 0;
        break;
      case ConditionMode::Equals:
        ok = v == c.threshold;
        break;
      case ConditionMode::NotEqual:
        ok = v != c.threshold;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  // The current state is still the source here, as update enters the target only after this
  // returns true, so the exit time is measured on the state being left.
  if (t.exit_time && normalized_time() < *t.exit_time) return false;
  return true;
}

void Animator::bind_tracks() {
  bindings_.clear();
  // Set even when children are missing, so the search and its error messages come once per
  // controller and not on each frame. A child added afterwards is not picked up until the
  // controller is set again.
  bound_ = true;
  if (!controller_) return;
  bindings_.resize(controller_->states().size());
  std::size_t most_tracks = 0;
  for (std::size_t s = 0; s < controller_->states().size(); ++s) {
    const auto& clip = controller_->states()[s].clip;
    if (!clip) continue;
    most_tracks = std::max(most_tracks, clip->tracks.size());
    for (const AnimationClip::Track& t : clip->tracks) {
      Object* target = t.path.empty() ? &object() : object().find_child(t.path);
      if (!target)
        Log::error("[Animator] clip \"{}\": no child \"{}\" under \"{}\"", clip->name, t.path, object().name());
      // A missing child still gets an empty entry, because apply_pose pairs tracks and bindings by
      // index.
      bindings_[s].emplace_back(target);
    }
  }
  // Sized for the clip with the most tracks, so starting a fade later needs no allocation.
  fade_from_.assign(most_tracks, PoseAtFade{});
}

namespace {

// Interpolates one channel at time t and holds the first or last value outside the keyed range.
// The keys must be in time order and not empty; apply_pose checks the latter before calling.
template <class V, class Mix>
V sample(const std::vector<Keyframe<V>>& keys, float t, Mix mix) {
  if (t <= keys.front().time) return keys.front().value;
  // This return also bounds the walk below: t now lies before the last key, so the loop stops
  // there at the latest.
  if (t >= keys.back().time) return keys.back().value;
  // Keys are few (a handful per channel): a linear walk beats a binary search here.
  std::size_t i = 1;
  while (keys[i].time < t) ++i;
  const Keyframe<V>& a = keys[i - 1];
  const Keyframe<V>& b = keys[i];
  const float span = b.time - a.time;
  // With keys at 0.2 and 0.6, t = 0.3 gives a weight of 0.1 / 0.4 = 0.25.
  return mix(a.value, b.value, span > 0.0f ? (t - a.time) / span : 1.0f);
}

}  // namespace

void Animator::apply_pose() {
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  if (!s.clip) return;
  const AnimationClip& clip = *s.clip;
  float t = static_cast<float>(state_time_);
  if (clip.length > 0.0f) {
    // A looping clip wraps: 2.5 seconds into a 2 second clip sample at 0.5. Others hold their end
    // pose. The wrap is done in double before narrowing, so a state that has looped for a long
    // time keeps its precision.
    t = clip.loop ? static_cast<float>(std::fmod(state_time_, static_cast<double>(clip.length)))
                  : std::min(t, clip.length);
  }
  const auto& binding = bindings_[static_cast<std::size_t>(state_)];
  const bool fading = in_transition();
  // The weight moves from the captured pose towards the clip: 0.05 seconds into a 0.2 second fade
  // give 0.25, a quarter of the way.
  const float w = fading ? fade_time_ / fade_length_ : 1.0f;
  const auto mix = [](const vec3& a, const vec3& b, float f) { return glm::mix(a, b, f); };
  const auto slerp = [](const quat& a, const quat& b, float f) { return glm::slerp(a, b, f); };
  for (std::size_t i = 0; i < clip.tracks.size() && i < binding.size(); ++i) {
    Object* target = binding[i].get();
    if (!target) continue;
    const AnimationClip::Track& tr = clip.tracks[i];
    const PoseAtFade* from = fading && i < fade_from_.size() ? &fade_from_[i] : nullptr;
    // Only channels with keys are written, so a track that just moves its object leaves rotation
    // and scale to other code.
    if (!tr.position.empty()) {
      const vec3 p = sample(tr.position, t, mix);
      target->set_local_position(from ? glm::mix(from->position, p, w) : p);
    }
    if (!tr.rotation.empty()) {
      const quat q = sample(tr.rotation, t, slerp);
      target->set_local_rotation(from ? glm::slerp(from->rotation, q, w) : q);
    }
    if (!tr.scale.empty()) {
      const vec3 sc = sample(tr.scale, t, mix);
      target->set_local_scale(from ? glm::mix(from->scale, sc, w) : sc);
    }
  }
}

void Animator::fire_events(double from, double to) {
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  // The last test covers a zero time step and a negative speed as well: no events fire when play
  // time stands still or runs backwards.
  if (!s.clip || s.clip->events.empty() || to <= from) return;
  const std::shared_ptr<const AnimationClip> clip = s.clip;  // a handler may swap the controller
  const double length = clip->length;
  // Remembered so that the loops can stop once a handler switches state or disables the animator;
  // the remaining events belong to a clip that is no longer playing.
  const int state = state_;
  // An event at e fires when the play time passes from before k*length + e to at or after it:
  // the half-open window [from, to) per loop, so an event at 0 fires on entry and an event at
  // the very end of a loop is not counted twice.
  if (!clip->loop || length <= 0.0) {
    // Play time is not clamped to the clip length, so an event at the very end still fires when
    // time runs past it.
    for (const auto& e : clip->events) {
      if (e.time >= from && e.time < to) {
        clip_event.raise(e.name);
        if (state_ != state || !enabled()) return;
      }
    }
    return;
  }
  constexpr long kMaxLoopsPerUpdate = 64;  // a stalled frame must not fire thousands of events
  const long first = static_cast<long>(std::floor(from / length));
  // Events beyond the cap are dropped and not delayed, since the next update's window starts where
  // this one ended.
  const long last = std::min(static_cast<long>(std::floor(to / length)), first + kMaxLoopsPerUpdate);
  for (long k = first; k <= last; ++k) {
    for (const auto& e : clip->events) {
      // For a length of 2 and an event at 0.5, the window from 3.9 to 4.6 covers loops 1 and 2:
      // loop 1 gives 2.5, which is too early, and loop 2 gives 4.5, which fires.
      const double at = static_cast<double>(k) * length + e.time;
      if (at >= from && at < to) {
        clip_event.raise(e.name);
        if (state_ != state || !enabled()) return;
      }
    }
  }
}

// Advances by one step: bind if needed, take a transition, move the time, write the pose, raise
// the events. Events come last so that handlers see this frame's pose and may change state or
// controller without upsetting the steps before.
void Animator::update(float dt) {
  if (!controller_ || state_ < 0) return;
  if (!bound_) bind_tracks();
  // At most one transition per update: a chain of instant transitions plays one state per frame,
  // as a cycle of always-true conditions would otherwise never end.
  for (const AnimatorTransition& t : controller_->transitions()) {
    // Transitions are tried in the order they were added and the first one that holds wins, so
    // order acts as priority.
    if (t.from != -1 && t.from != state_) continue;
    if (t.from == -1 && t.to == state_) continue;  // an any-state transition does not re-enter its target
    if (!conditions_hold(t)) continue;
    // Only the transition taken uses up its triggers; one tested by a transition that failed stays
    // set for a later update.
    for (const AnimatorCondition& c : t.conditions) {
      const int i = controller_->parameter_index(string_to_hash(c.parameter));
      if (controller_->parameters()[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
        values_[static_cast<std::size_t>(i)] = 0;
    }
    enter_state(t.to, t.fade);
    break;
  }
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  // After a transition this is 0, so the new state already advances in this frame and its events
  // at time 0 fire.
  const double from = state_time_;
  state_time_ += static_cast<double>(dt) * s.speed;
  // The fade runs on dt without the state's speed, so a clip at double speed does not fade in
  // faster.
  if (fade_length_ > 0.0f) fade_time_ = std::min(fade_length_, fade_time_ + dt);
  updated_in_state_ = true;
  apply_pose();
  fire_events(from, state_time_);
}

void Animator::on_enable() {
  if (Engine* e = object().engine()) AnimationSystem::of(*e).add(*this);
}

void Animator::on_disable() {
  if (Engine* e = object().engine()) {
    // Looks the system up without creating it, unlike on_enable, as there is nothing to leave if
    // it does not exist.
    if (auto* sys = e->system<AnimationSystem>()) sys->remove(*this);
  }
}

void Animator::describe(DumpFields& out) const {
  out.add("animator_state", current_state_name());
  if (!avatar_name_.empty()) out.add("avatar", avatar_name_);
}

// ---------------------------------------------------------------- system

AnimationSystem& AnimationSystem::of(Engine& engine) {
  if (auto* s = engine.system<AnimationSystem>()) return *s;
  return engine.add_system<AnimationSystem>();
}

void AnimationSystem::add(Animator& a) {
  // A second entry would advance the animator twice per frame.
  if (std::find(animators_.begin(), animators_.end(), &a) != animators_.end()) return;
  // Growing to at least twice the size plus 16, from 0 to 16 and from 16 to 48, keeps
  // reallocations rare.
  if (animators_.capacity() == animators_.size()) animators_.reserve(animators_.size() * 2 + 16);
  animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
  auto it = std::find(animators_.begin(), animators_.end(), &a);
  if (it == animators_.end()) return;
  // Erasing during the walk would shift later animators down by one, and the walk would miss one
  // of them.
  if (walking_) {
    *it = nullptr;  // the walk in progress skips it; compacted when the walk ends
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

// Entries emptied during a walk are left out of the count.
std::size_t AnimationSystem::animator_count() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimationSystem::frame_pass(float scaled_dt, float unscaled_dt) {
  // Animators enabled by an event handler during the walk start next frame.
  walking_ = true;
  // The size is taken once and entries are reached by index, because a handler may append
  // animators and so reallocate the vector in mid-walk.
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    // The state is checked right before use, as an earlier animator's handler may have switched
    // this one off in the same pass.
    if (a && a->active_and_enabled()) a->update(a->unscaled_time() ? unscaled_dt : scaled_dt);
  }
  walking_ = false;
  // Compacting waits until no index into the vector is in use any more.
  if (holes_) {
    std::erase(animators_, nullptr);
    holes_ = false;
  }
}

}  // namespace pb
