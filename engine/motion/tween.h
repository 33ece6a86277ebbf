// Tweens: values animated towards a target over time, advanced by the engine in its physics step or
// once per frame, with eases, delays, loops and completion callbacks.
//
//   tweens(engine()).move(target, {0, y, 0}, 0.3f).ease(pb::Ease::QuadOut).on_complete([this] { arrived(); });
//   handle_ = tweens(engine()).rotate_by(spinner, {0, 288, 0}, 1.0f).ease(pb::Ease::QuadInOut)
//                 .loops(-1, pb::LoopType::PingPong).loop_delay(0.4f);
//
// Contracts
// - A tween reads its start value when it starts (after its delay), not when it is created, so a tween
//   queued behind another continues from wherever the first one left the value.
// - A tween created during an update of the tween system (inside an on-complete) first advances in the
//   next update of its pass. Tweens advance in the order they were created.
// - Time a tween does not need (its last leg ended partway through an update) passes on to its next leg
//   in the same update; a finished tween hands back what is left and runs its on-complete once.
// - A tween whose target has been destroyed ends silently: no further write, no callback.
// - Physics-pass tweens advance by the fixed step inside each physics step, before the world steps and
//   before routines waiting for that step resume; the step is scaled time by construction, so
//   unscaled() has no effect there. Frame-pass tweens advance after delayed calls, before on_late_frame.
//
// Adding a kind of tween in another module is one function on top of tween_property, e.g. an image's
// alpha in ui:
//   Tween fade(Image& image, float to, float seconds) {
//     return tweens(engine()).tween_float(image, [&image] { return image.color().a; },
//                                 [&image](float a) { image.set_color(image.color().with_alpha(a)); }, to, seconds);
//   }
// The accessors may capture the target by reference: they are never called once it is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/motion/ease.h"

namespace pb {

enum class LoopType : std::uint8_t {
  Restart,   // every leg runs from the start value to the end value
  PingPong,  // legs alternate forwards and backwards; a backward leg replays the eased path in reverse
};

enum class Axis : std::uint8_t { X, Y, Z };

// Names one tween; safe to keep after the tween ended or its slot was reused (it then names nothing).
struct TweenHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TweenHandle, TweenHandle) = default;
};

// How a generic tween reads and writes its value. capture() runs when the tween starts.
class TweenProperty {
 public:
  virtual ~TweenProperty() = default;
  virtual void capture() = 0;
  virtual void apply(float share) = 0;
};

namespace detail {
// from + (to − from) × share; colours clamp the share (Color::lerp), rotations take the short way.
template <class T>
T tween_lerp(const T& from, const T& to, float share) {
  if constexpr (std::is_same_v<T, Color>) {
    return Color::lerp(from, to, share);
  } else if constexpr (std::is_same_v<T, quat>) {
    return glm::slerp(from, to, share);
  } else {
    return from + (to - from) * share;
  }
}

template <class T>
class AccessorProperty final : public TweenProperty {
 public:
  AccessorProperty(std::function<T()> get, std::function<void(T)> set, const T& to)
      : get_(std::move(get)), set_(std::move(set)), to_(to) {}
  void capture() override { from_ = get_(); }
  void apply(float share) override { set_(tween_lerp(from_, to_, share)); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T from_{};
  T to_;
};
}  // namespace detail

class TweenSystem;

// A tween as code holds it: a handle plus the system it belongs to. The option setters return a copy,
// so they chain on a temporary; every operation on a tween that has ended does nothing.
class Tween {
 public:
  Tween() = default;
  Tween(TweenSystem* system, TweenHandle handle) : system_(system), handle_(handle) {}

  Tween ease(Ease ease) const;
  // A curve of the caller's own: share for fraction t (0..1).
  Tween ease(std::function<float(float)> curve) const;
  Tween ease(EaseCurve curve) const;
  // Seconds before the tween starts, once. Ignored once the tween has started.
  Tween delay(float seconds) const;
  // Number of legs (1 by default; 0 reads as 1); -1 runs forever and never completes.
  Tween loops(int count, LoopType type = LoopType::Restart) const;
  // A pause before every leg, the first one included; the value holds still during it.
  Tween loop_delay(float seconds) const;
  // Runs once, after the final value has been written. Not run when the tween is killed or its target dies.
  Tween on_complete(std::function<void()> fn) const;
  // Frame-pass tweens then advance by frame time unaffected by the time scale.
  Tween unscaled(bool on = true) const;
  // Advance in the physics step instead of once per frame.
  Tween physics_pass(bool on = true) const;

  // Running (or waiting out its delay, or paused) and not yet completed or killed.
  [[nodiscard]] bool is_active() const;
  // Jumps to the end (of the last leg; of the current leg for an endless tween) and runs on-complete.
  void complete() const;
  // Ends the tween where it is, without its on-complete.
  void kill() const;
  // A paused tween holds its value and time until played again.
  void pause() const;
  void play() const;

  [[nodiscard]] TweenHandle handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }  // NOLINT(google-explicit-constructor)

 private:
  TweenSystem* system_ = nullptr;
  TweenHandle handle_;
};

class TweenSystem : public System {
 public:
  // Room for this many tweens at once before the pool grows (growth allocates; steady state does not).
  explicit TweenSystem(std::size_t capacity = 1024);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // --- positions
  Tween move(Object& target, const vec3& world_position, float duration);
  Tween move_local(Object& target, const vec3& local_position, float duration);
  // One world axis; the other two stay live, so tweens on different axes of one object combine.
  Tween move_axis(Object& target, Axis axis, float world_value, float duration);
  Tween move_x(Object& target, float world_x, float duration) { return move_axis(target, Axis::X, world_x, duration); }
  Tween move_y(Object& target, float world_y, float duration) { return move_axis(target, Axis::Y, world_y, duration); }
  Tween move_z(Object& target, float world_z, float duration) { return move_axis(target, Axis::Z, world_z, duration); }
  // Relative to the position at the start: world offset, or offset of the local position.
  Tween move_by(Object& target, const vec3& world_offset, float duration);
  Tween move_local_by(Object& target, const vec3& local_offset, float duration);

  // --- rotations: "to" takes the shortest path from the start rotation; targets as quaternions or
  // Euler degrees.
  Tween rotate(Object& target, const quat& world_rotation, float duration);
  Tween rotate(Object& target, const vec3& world_euler_degrees, float duration);
  Tween rotate_local(Object& target, const quat& local_rotation, float duration);
  Tween rotate_local(Object& target, const vec3& local_euler_degrees, float duration);
  // Turns by Euler degrees, the whole way however far (288 degrees is not cut short to −72), about the
  // object's own axes (Space::Self) or the world's.
  Tween rotate_by(Object& target, const vec3& euler_degrees, float duration, Space space = Space::Self);

  // --- scale (local)
  Tween scale(Object& target, const vec3& local_scale, float duration);
  Tween scale(Object& target, float uniform, float duration);

  // --- generic values on any object or component; a null getter or setter gives no tween (logged).
  template <class T>
  Tween tween_property(Lifetime& target, std::function<T()> getter, std::function<void(T)> setter, const T& to,
                       float duration);
  Tween tween_float(Lifetime& target, std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration) {
    return tween_property<float>(target, std::move(getter), std::move(setter), to, duration);
  }
  Tween tween_color(Lifetime& target, std::function<Color()> getter, std::function<void(Color)> setter, const Color& to,
                    float duration) {
    return tween_property<Color>(target, std::move(getter), std::move(setter), to, duration);
  }
  // A plain float. With an owner the tween ends silently when the owner dies; without one the caller
  // keeps `value` alive for as long as the tween runs.
  Tween tween_float(float& value, float to, float duration, const Lifetime* owner = nullptr);
  // No value: `fn` runs as the on-complete after `seconds` (0: in the next update of the pass).
  Tween call_after(float seconds, std::function<void()> fn, const Lifetime* owner = nullptr);

  // --- control
  [[nodiscard]] bool is_active(TweenHandle handle) const;
  void complete(TweenHandle handle);
  void kill(TweenHandle handle);
  void set_paused(TweenHandle handle, bool paused);
  // Every tween; with `complete`, each jumps to its end and runs its on-complete first.
  void kill_all(bool complete = false);
  // The tweens whose target is exactly `target` (an object's tweens, not its components'); how many.
  int kill_tweens_of(const Lifetime& target, bool complete = false);
  [[nodiscard]] int tween_count_of(const Lifetime& target) const;
  [[nodiscard]] std::size_t active_count() const;
  [[nodiscard]] std::size_t capacity() const { return chunks_.size() * kChunk; }

  // --- options (what the Tween setters call)
  void set_ease(TweenHandle h, Ease ease);
  void set_ease(TweenHandle h, std::function<float(float)> curve);
  void set_delay(TweenHandle h, float seconds);
  void set_loops(TweenHandle h, int count, LoopType type);
  void set_loop_delay(TweenHandle h, float seconds);
  void set_on_complete(TweenHandle h, std::function<void()> fn);
  void set_unscaled(TweenHandle h, bool on);
  void set_physics_pass(TweenHandle h, bool on);

  // --- System
  void before_world_step(float dt) override;
  void frame_pass(float scaled_dt, float unscaled_dt) override;
  void on_scene_unloaded() override;

 private:
  enum class Kind : std::uint8_t {
    Position,
    LocalPosition,
    PositionAxis,
    Rotation,
    LocalRotation,
    RotateBy,
    LocalRotateBy,
    Scale,
    Property,
    Value,  // a plain float, held by pointer: no property object to allocate
    Call
  };
  enum class State : std::uint8_t { Free, Alive, Dead };

  struct Record {
    std::uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Call;
    Ease ease = Ease::Linear;
    LoopType loop_type = LoopType::Restart;
    std::uint8_t axis = 0;
    bool relative = false;
    bool physics = false;
    bool unscaled = false;
    bool paused = false;
    bool started = false;
    bool backward = false;
    bool has_target = false;
    int loops = 1;
    int legs_done = 0;
    float duration = 0.0f;
    float delay_left = 0.0f;
    float loop_delay = 0.0f;
    float pause_left = 0.0f;
    double elapsed = 0.0;
    Object* object = nullptr;
    const Lifetime* target = nullptr;
    std::weak_ptr<char> token;
    vec3 from{0.0f};
    vec3 to{0.0f};
    quat qfrom{1.0f, 0.0f, 0.0f, 0.0f};
    quat qto{1.0f, 0.0f, 0.0f, 0.0f};
    std::function<void()> on_complete;
    std::function<float(float)> custom_ease;
    std::unique_ptr<TweenProperty> property;
    float* value = nullptr;  // Kind::Value
  };
  static constexpr std::size_t kChunkBits = 8;
  static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
  using Chunk = std::array<Record, kChunk>;

  Record& at(std::uint32_t index) { return (*chunks_[index >> kChunkBits])[index & (kChunk - 1)]; }
  const Record& at(std::uint32_t index) const { return (*chunks_[index >> kChunkBits])[index & (kChunk - 1)]; }
  Record* find(TweenHandle h);
  const Record* find(TweenHandle h) const;
  static TweenHandle handle_of(std::uint32_t index, const Record& r) {
    return {(std::uint64_t{r.generation} << 32) | index};
  }

  Tween create(Kind kind, Object* object, const Lifetime* target, float duration);
  Tween make_object_tween(Kind kind, Object& target, float duration);
  void grow();
  void release(std::uint32_t index);
  void drain_pending();
  void run_pass(std::vector<std::uint32_t>& list, bool physics, float scaled_dt, float unscaled_dt);
  void compact(std::vector<std::uint32_t>& list, bool physics);
  [[nodiscard]] static bool target_dead(const Record& r) { return r.has_target && r.token.expired(); }
  static void begin(Record& r);
  static float share_at(const Record& r, float fraction);
  static void apply(Record& r, float share);
  // Consumes up to dt seconds; true when the tween finished in this call.
  bool advance(Record& r, double dt);
  void finish(Record& r);
  void complete_record(Record& r);
  static float checked_seconds(float seconds, const char* what);

  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> pending_;  // created, not yet placed in a pass list
  std::vector<std::uint32_t> frame_list_;
  std::vector<std::uint32_t> physics_list_;
  std::size_t alive_ = 0;
  bool misplaced_ = false;  // some tween's pass differs from the list it sits in
};

// The tween system of `engine`. Without the system: one logged error and an inert stand-in whose
// tweens never advance.
[[nodiscard]] TweenSystem& tweens(Engine& engine);

template <class T>
Tween TweenSystem::tween_property(Lifetime& target, std::function<T()> getter, std::function<void(T)> setter,
                                  const T& to, float duration) {
  if (!getter || !setter) {
    Log::error("tween_property needs both a getter and a setter; no tween was started.");
    return {};
  }
  Tween t = create(Kind::Property, nullptr, &target, duration);
  if (Record* r = find(t.handle())) {
    r->property = std::make_unique<detail::AccessorProperty<T>>(std::move(getter), std::move(setter), to);
  }
  return t;
}

}  // namespace pb
