// Animators: parameters, states with procedural transform clips, transitions, normalised time, clip events.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace pb {

template <class V>
struct Keyframe {
  float time = 0.0f;
  V value{};
};

// A procedural clip: keyframed local position / rotation / scale of the animated object (empty
// path) or of a descendant named by a '/' path. Channels without keys are left untouched, so a
// clip that only bounces the position leaves rotation and scale to other code.
struct AnimationClip {
  struct Track {
    std::string path;
    std::vector<Keyframe<vec3>> position;
    std::vector<Keyframe<quat>> rotation;
    std::vector<Keyframe<vec3>> scale;
  };
  // An event at a moment of the clip (seconds from its start). On a looping clip it fires once
  // per loop; on a clip that does not loop, once per entry into the state.
  struct ClipEvent {
    float time = 0.0f;
    std::string name;
  };

  std::string name;
  float length = 1.0f;  // seconds; keys past the length are never reached
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<ClipEvent> events;

  // Builders; each returns the track so keys can be chained on.
  Track& track(std::string path = {});
  AnimationClip& event(float time, std::string event_name);
};

enum class AnimatorParameterType { Bool, Int, Trigger };

enum class ConditionMode {
  If,        // bool or trigger set
  IfNot,     // bool clear
  Equals,    // int == threshold
  NotEqual,  // int != threshold
  Greater,   // int > threshold
  Less,      // int < threshold
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  int threshold = 0;
};

// From a state (or from any state, from = -1) to another when every condition holds and, if
// set, the source state's normalised time has reached exit_time. A trigger named in a transition
// that fires is consumed by it. With a fade (seconds), the new state's channels blend from the
// pose the objects had when the transition fired to the new clip's over that time, so a pose
// never snaps; without one the switch is instant.
struct AnimatorTransition {
  int from = -1;
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exit_time;
  float fade = 0.0f;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // none: a state that holds the pose
  float speed = 1.0f;
};

// The state machine description, shared by every animator that plays it (a character type, a
// button style). Immutable once animators use it: they index its states and parameters.
class AnimatorGraph {
 public:
  struct Parameter {
    std::string name;
    int id = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    int default_value = 0;  // bools and triggers: 0 / 1
  };

  AnimatorGraph& add_bool(std::string name, bool default_value = false);
  AnimatorGraph& add_int(std::string name, int default_value = 0);
  AnimatorGraph& add_trigger(std::string name);
  // The state's index; the first state added is the default one.
  int add_state(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr, float speed = 1.0f);
  AnimatorGraph& add_transition(AnimatorTransition transition);
  AnimatorGraph& add_transition(int from, int to, std::vector<AnimatorCondition> conditions,
                                std::optional<float> exit_time = std::nullopt, float fade = 0.0f);
  void set_default_state(int index);

  [[nodiscard]] const std::vector<Parameter>& parameters() const { return parameters_; }
  [[nodiscard]] const std::vector<AnimatorState>& states() const { return states_; }
  [[nodiscard]] const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  [[nodiscard]] int default_state() const { return default_state_; }
  // -1 when there is no such parameter / state.
  [[nodiscard]] int parameter_index(int id) const;
  [[nodiscard]] int state_index(std::string_view name) const;

 private:
  AnimatorGraph& add_parameter(std::string name, AnimatorParameterType type, int value);
  std::vector<Parameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  int default_state_ = 0;
};

// Plays an AnimatorGraph on its object. Updated once a frame by the AnimationSystem in the
// frame pass (after delayed calls, before on_late_frame): parameters set in on_frame act in the
// same frame, and on_late_frame sees the posed transforms.
class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorGraph> controller);

  // A stable id of a parameter name (32-bit FNV-1a), computed once and used instead of the name.
  [[nodiscard]] static int string_to_hash(std::string_view name);

  void set_controller(std::shared_ptr<const AnimatorGraph> controller);
  [[nodiscard]] const std::shared_ptr<const AnimatorGraph>& controller() const { return controller_; }

  // Unknown names / ids and parameters of another type are a logged error; reads give false / 0.
  void set_bool(std::string_view name, bool value);
  void set_bool(int id, bool value);
  [[nodiscard]] bool get_bool(std::string_view name) const;
  [[nodiscard]] bool get_bool(int id) const;
  void set_integer(std::string_view name, int value);
  void set_integer(int id, int value);
  [[nodiscard]] int get_integer(std::string_view name) const;
  [[nodiscard]] int get_integer(int id) const;
  // A trigger stays set until a transition consumes it or it is reset.
  void set_trigger(std::string_view name);
  void set_trigger(int id);
  void reset_trigger(std::string_view name);
  void reset_trigger(int id);

  // Layer 0 only (the only layer there is); another layer is a logged error and reads 0 / "".
  // Normalised time is time in the state over the clip's length: 1 is one full play; it keeps
  // growing past 1 (a looping clip's integer part counts its loops). A state without a clip
  // reads 1 from its first update on.
  [[nodiscard]] float normalized_time(int layer = 0) const;
  [[nodiscard]] std::string_view current_state_name(int layer = 0) const;
  [[nodiscard]] bool is_in_state(std::string_view name, int layer = 0) const;
  // A cross-fade from the last transition is still blending the pose.
  [[nodiscard]] bool in_transition() const { return fade_length_ > 0.0f && fade_time_ < fade_length_; }
  // Jumps to a state by name now (time 0); unknown names are a logged error.
  void play(std::string_view state_name);

  // The avatar (model) this animator drives; games tell characters apart by it.
  [[nodiscard]] const std::string& avatar_name() const { return avatar_name_; }
  void set_avatar_name(std::string name) { avatar_name_ = std::move(name); }

  // Scaled game time by default; unscaled keeps interface transitions running while the game
  // is slowed or frozen.
  void set_unscaled_time(bool unscaled) { unscaled_time_ = unscaled; }
  [[nodiscard]] bool unscaled_time() const { return unscaled_time_; }

  // Raised with the event's name each time the playing clip passes one of its events. Handlers
  // may set parameters, destroy objects or disable this animator.
  Event<const std::string&> clip_event;

  // Advances by dt seconds: transitions, then time, events and the pose. The system calls it;
  // tests may too.
  void update(float dt);

  void on_enable() override;
  void on_disable() override;
  void describe(DumpFields& out) const override;

 private:
  // The parameter's index, or -1 after logging; `name` (when the caller had one) goes in the message.
  int find_parameter(int id, AnimatorParameterType type, const char* op, std::string_view name = {}) const;
  bool conditions_hold(const AnimatorTransition& t) const;
  void enter_state(int index, float fade = 0.0f);
  void bind_tracks();
  void capture_fade_start();
  void apply_pose();
  void fire_events(double from, double to);

  std::shared_ptr<const AnimatorGraph> controller_;
  std::vector<int> values_;  // one per controller parameter
  int state_ = -1;
  double state_time_ = 0.0;  // seconds in the current state, times its speed
  bool updated_in_state_ = false;
  std::string avatar_name_;
  bool unscaled_time_ = false;
  bool bound_ = false;
  // Per state, per track: the object the track moves (null Ref when its path was not found).
  std::vector<std::vector<Ref<Object>>> bindings_;
  // The local pose of each track's object when a fading transition fired, for the current state;
  // sized once for the largest state so a fade never allocates.
  struct PoseAtFade {
    vec3 position{0.0f};
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 scale{1.0f};
  };
  std::vector<PoseAtFade> fade_from_;
  float fade_length_ = 0.0f;
  float fade_time_ = 0.0f;
};

// Updates every enabled animator once a frame, in the frame pass. Animators register themselves
// while enabled; an engine without this system gets one added by the first animator enabled.
class AnimationSystem : public System {
 public:
  void frame_pass(float scaled_dt, float unscaled_dt) override;

  [[nodiscard]] static AnimationSystem& of(Engine& engine);
  [[nodiscard]] std::size_t animator_count() const;

 private:
  friend class Animator;
  void add(Animator& a);
  void remove(Animator& a);
  std::vector<Animator*> animators_;
  bool walking_ = false;
  bool holes_ = false;
};

}  // namespace pb
