// The tween system: pooled tween records, their two update passes, and the control operations.
#include "engine/motion/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace pb {

namespace {
// Time sums of 1/60 s frames and 0.02 s steps land a hair short of round durations; a leg this close
// to its end is over, so a 0.06 s tween ends on the third physics step, not the fourth.
constexpr double kTimeEpsilon = 1e-6;

// Whether `t` seconds cover `span`. The tolerance never exceeds half the span, so a leg or pause only
// ends once some time went into it and a loop of tiny legs always runs out of time.
bool covers(double t, double span) { return t + std::min(kTimeEpsilon, span * 0.5) >= span; }
}  // namespace

// ------------------------------------------------------------------ Tween

Tween Tween::ease(Ease ease) const {
  // A Tween without a system ignores this and the other calls below. With one, the system looks
  // the handle up again on each call, so options set on an ended tween do nothing. Returning the
  // Tween by value lets calls be chained.
  if (system_) system_->set_ease(handle_, ease);
  return *this;
}
Tween Tween::ease(std::function<float(float)> curve) const {
  if (system_) system_->set_ease(handle_, std::move(curve));
  return *this;
}
Tween Tween::ease(EaseCurve curve) const {
  // The curve moves into a closure, so the record owns it and it runs through the same path as a
  // plain function.
  if (system_) system_->set_ease(handle_, [c = std::move(curve)](float t) { return c(t); });
  return *this;
}
Tween Tween::delay(float seconds) const {
  if (system_) system_->set_delay(handle_, seconds);
  return *this;
}
Tween Tween::loops(int count, LoopType type) const {
  if (system_) system_->set_loops(handle_, count, type);
  return *this;
}
Tween Tween::loop_delay(float seconds) const {
  if (system_) system_->set_loop_delay(handle_, seconds);
  return *this;
}
Tween Tween::on_complete(std::function<void()> fn) const {
  if (system_) system_->set_on_complete(handle_, std::move(fn));
  return *this;
}
Tween Tween::unscaled(bool on) const {
  if (system_) system_->set_unscaled(handle_, on);
  return *this;
}
Tween Tween::physics_pass(bool on) const {
  if (system_) system_->set_physics_pass(handle_, on);
  return *this;
}
bool Tween::is_active() const { return system_ && system_->is_active(handle_); }
void Tween::complete() const {
  if (system_) system_->complete(handle_);
}
void Tween::kill() const {
  if (system_) system_->kill(handle_);
}
void Tween::pause() const {
  if (system_) system_->set_paused(handle_, true);
}
void Tween::play() const {
  if (system_) system_->set_paused(handle_, false);
}

// ------------------------------------------------------------------ pool

TweenSystem::TweenSystem(std::size_t capacity) {
  // Rounds the capacity up to whole chunks: kChunk + 1 records take two chunks, and 0 still takes
  // one.
  const std::size_t chunks = std::max<std::size_t>(1, (capacity + kChunk - 1) / kChunk);
  chunks_.reserve(chunks * 2);
  for (std::size_t i = 0; i < chunks; ++i) grow();
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::grow() {
  // Read before the new chunk is added, so it is the index of that chunk's first record.
  const auto base = static_cast<std::uint32_t>(chunks_.size() * kChunk);
  // Chunks are allocated one by one, so a Record& held during a callback stays valid when that
  // callback starts tweens and the pool grows.
  chunks_.push_back(std::make_unique<Chunk>());
  const std::size_t cap = chunks_.size() * kChunk;
  // Each list gets room for the whole pool. A live record sits in just one of the pending, frame
  // and physics lists, so filling them during a pass needs no further allocation.
  free_.reserve(cap);
  pending_.reserve(cap);
  frame_list_.reserve(cap);
  physics_list_.reserve(cap);
  // Handed out lowest index first, so records created together sit together.
  for (std::uint32_t i = kChunk; i-- > 0;) free_.push_back(base + i);
}

// A handle packs the slot index in its low 32 bits and the generation in its high 32:
// 0x0000000300000005 means slot 5, generation 3. Generation 0 names nothing. The result is null
// for a finished, killed or reused slot, which is what turns calls on old handles into no-ops.
TweenSystem::Record* TweenSystem::find(TweenHandle h) {
  const auto index = static_cast<std::uint32_t>(h.id & 0xffffffffu);
  const auto generation = static_cast<std::uint32_t>(h.id >> 32);
  if (generation == 0 || index >= capacity()) return nullptr;
  Record& r = at(index);
  return r.state == State::Alive && r.generation == generation ? &r : nullptr;
}

const TweenSystem::Record* TweenSystem::find(TweenHandle h) const { return const_cast<TweenSystem*>(this)->find(h); }

// Puts a slot back on the free list. The caller must also drop the index from the list it was in,
// or the slot's next user would be advanced through the old entry.
void TweenSystem::release(std::uint32_t index) {
  Record& r = at(index);
  // The new generation makes earlier handles to this slot fail in find(). Zero is skipped on
  // wrap-around, so 0xffffffff is followed by 1.
  const std::uint32_t generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
  // Assigning a fresh record also destroys the old callbacks, along with whatever they captured.
  r = Record{};
  r.generation = generation;
  free_.push_back(index);
}

float TweenSystem::checked_seconds(float seconds, const char* what) {
  if (!std::isfinite(seconds) || seconds < 0.0f) {
    Log::error("A tween's {} must be a finite number of seconds >= 0, got {}; using 0.", what, seconds);
    return 0.0f;
  }
  return seconds;
}

// Takes a slot and queues it in pending_, where it waits for the next pass. Nothing is read from
// the object yet, so options chained on the returned Tween are in place before the first step.
Tween TweenSystem::create(Kind kind, Object* object, const Lifetime* target, float duration) {
  if (free_.empty()) grow();
  const std::uint32_t index = free_.back();
  free_.pop_back();
  Record& r = at(index);
  r.state = State::Alive;
  r.kind = kind;
  r.object = object;
  r.target = target;
  // The token is captured along with the pointer, as the address alone could not tell this target
  // from a later one in the same memory. With a null target, the tween is tied to no lifetime.
  if (target) {
    r.has_target = true;
    r.token = target->lifetime_token();
  }
  r.duration = checked_seconds(duration, "duration");
  pending_.push_back(index);
  ++alive_;
  return {this, handle_of(index, r)};
}

Tween TweenSystem::make_object_tween(Kind kind, Object& target, float duration) {
  // The object is both what gets changed and whose lifetime ends the tween.
  return create(kind, &target, &target, duration);
}

// ------------------------------------------------------------------ kinds

Tween TweenSystem::move(Object& target, const vec3& world_position, float duration) {
  Tween t = make_object_tween(Kind::Position, target, duration);
  // The record has just been made alive, so find() cannot return null here or in the creators
  // below.
  find(t.handle())->to = world_position;
  return t;
}

Tween TweenSystem::move_local(Object& target, const vec3& local_position, float duration) {
  Tween t = make_object_tween(Kind::LocalPosition, target, duration);
  find(t.handle())->to = local_position;
  return t;
}

Tween TweenSystem::move_axis(Object& target, Axis axis, float world_value, float duration) {
  Tween t = make_object_tween(Kind::PositionAxis, target, duration);
  Record* r = find(t.handle());
  r->axis = static_cast<std::uint8_t>(axis);
  // The value fills all three components, though apply() reads only x for this kind.
  r->to = vec3(world_value);
  return t;
}

Tween TweenSystem::move_by(Object& target, const vec3& world_offset, float duration) {
  Tween t = make_object_tween(Kind::Position, target, duration);
  Record* r = find(t.handle());
  // Until the tween starts, `to` holds an offset; begin() turns it into an end point. A start at x
  // = 1 with an offset of 2 ends at x = 3.
  r->to = world_offset;
  r->relative = true;
  return t;
}

Tween TweenSystem::move_local_by(Object& target, const vec3& local_offset, float duration) {
  Tween t = make_object_tween(Kind::LocalPosition, target, duration);
  Record* r = find(t.handle());
  r->to = local_offset;
  r->relative = true;
  return t;
}

Tween TweenSystem::rotate(Object& target, const quat& world_rotation, float duration) {
  Tween t = make_object_tween(Kind::Rotation, target, duration);
  // Slerp expects unit quaternions, so input of another length is normalised once here instead of
  // on each update.
  find(t.handle())->qto = glm::normalize(world_rotation);
  return t;
}

Tween TweenSystem::rotate(Object& target, const vec3& world_euler_degrees, float duration) {
  return rotate(target, quat_from_euler(world_euler_degrees), duration);
}

Tween TweenSystem::rotate_local(Object& target, const quat& local_rotation, float duration) {
  Tween t = make_object_tween(Kind::LocalRotation, target, duration);
  find(t.handle())->qto = glm::normalize(local_rotation);
  return t;
}

Tween TweenSystem::rotate_local(Object& target, const vec3& local_euler_degrees, float duration) {
  return rotate_local(target, quat_from_euler(local_euler_degrees), duration);
}

Tween TweenSystem::rotate_by(Object& target, const vec3& euler_degrees, float duration, Space space) {
  Tween t = make_object_tween(space == Space::Self ? Kind::LocalRotateBy : Kind::RotateBy, target, duration);
  // The angles stay as Euler degrees rather than becoming a quaternion, which could not tell a
  // full turn from no turn.
  find(t.handle())->to = euler_degrees;
  return t;
}

Tween TweenSystem::scale(Object& target, const vec3& local_scale, float duration) {
  Tween t = make_object_tween(Kind::Scale, target, duration);
  find(t.handle())->to = local_scale;
  return t;
}

Tween TweenSystem::scale(Object& target, float uniform, float duration) {
  return scale(target, vec3(uniform), duration);
}

Tween TweenSystem::tween_float(float& value, float to, float duration, const Lifetime* owner) {
  Tween t = create(Kind::Value, nullptr, owner, duration);
  Record* r = find(t.handle());
  // Only the address is kept, so the float must outlive the tween. Passing an owner that dies no
  // later than the float ends the tween in time.
  r->value = &value;
  r->to.x = to;
  return t;
}

Tween TweenSystem::call_after(float seconds, std::function<void()> fn, const Lifetime* owner) {
  // The wait is simply the duration of a tween that changes nothing; `fn` runs as its completion
  // callback. Calling on_complete() on the returned Tween therefore replaces `fn`.
  Tween t = create(Kind::Call, nullptr, owner, seconds);
  find(t.handle())->on_complete = std::move(fn);
  return t;
}

// ------------------------------------------------------------------ options

void TweenSystem::set_ease(TweenHandle h, Ease ease) {
  if (Record* r = find(h)) {
    if (ease == Ease::Custom) {
      Log::error("Ease::Custom names no curve; pass the curve itself to ease(). The tween keeps its ease.");
      return;
    }
    r->ease = ease;
    // Drops a curve set earlier, freeing what it captured.
    r->custom_ease = nullptr;
  }
}

void TweenSystem::set_ease(TweenHandle h, std::function<float(float)> curve) {
  if (Record* r = find(h)) {
    if (!curve) {
      Log::error("A tween was given an empty ease curve; it keeps its ease.");
      return;
    }
    r->ease = Ease::Custom;
    r->custom_ease = std::move(curve);
  }
}

void TweenSystem::set_delay(TweenHandle h, float seconds) {
  // Once the tween has begun, a new delay is ignored, because the start values have already been
  // read.
  if (Record* r = find(h); r && !r->started) r->delay_left = checked_seconds(seconds, "delay");
}

void TweenSystem::set_loops(TweenHandle h, int count, LoopType type) {
  if (Record* r = find(h)) {
    if (count < -1) {
      Log::error("A tween's loop count must be -1 (endless) or at least 0, got {}; it plays once.", count);
      count = 1;
    }
    // The count is in legs, not round trips: PingPong with 2 goes out and back once. Zero is
    // treated as 1, and -1 is kept as endless.
    r->loops = count == 0 ? 1 : count;
    r->loop_type = type;
  }
}

void TweenSystem::set_loop_delay(TweenHandle h, float seconds) {
  if (Record* r = find(h)) {
    const float d = checked_seconds(seconds, "loop delay");
    // A leg that has not begun yet waits the new pause.
    if (!r->started || (r->pause_left > 0.0f)) r->pause_left = d;
    // This becomes the pause before each later leg. During a pause already under way, the line
    // above replaces the time remaining: with 0.2 s left, a new delay of 3 waits the full 3 s.
    r->loop_delay = d;
  }
}

void TweenSystem::set_on_complete(TweenHandle h, std::function<void()> fn) {
  if (Record* r = find(h)) r->on_complete = std::move(fn);
}

void TweenSystem::set_unscaled(TweenHandle h, bool on) {
  // This matters only in the frame pass; the physics pass uses its own step whatever the flag
  // says.
  if (Record* r = find(h)) r->unscaled = on;
}

void TweenSystem::set_physics_pass(TweenHandle h, bool on) {
  if (Record* r = find(h); r && r->physics != on) {
    r->physics = on;
    // The record stays in its old list for now, since this may be called from a callback while
    // that list is being walked. The flag makes the next run_pass() move it.
    misplaced_ = true;
  }
}

// ------------------------------------------------------------------ stepping

void TweenSystem::begin(Record& r) {
  // Start values are read here, once the delay is over, so a target that moved during the delay is
  // animated from where it is now. Repeated legs reuse these values and do not read the target
  // again.
  r.started = true;
  r.elapsed = 0.0;
  // The first leg waits the loop delay too, after the start values are taken.
  r.pause_left = r.loop_delay;
  Object* o = r.object;
  switch (r.kind) {
    case Kind::Position:
      r.from = o->position();
      // Resolved once, so later legs run between the same two fixed points instead of adding the
      // offset again.
      if (r.relative) r.to = r.from + r.to;
      break;
    case Kind::LocalPosition:
      r.from = o->local_position();
      if (r.relative) r.to = r.from + r.to;
      break;
    case Kind::PositionAxis:
      r.from = vec3(o->position()[r.axis]);
      break;
    case Kind::Rotation:
    case Kind::RotateBy:
      r.qfrom = o->rotation();
      break;
    case Kind::LocalRotation:
    case Kind::LocalRotateBy:
      r.qfrom = o->local_rotation();
      break;
    case Kind::Scale:
      r.from = o->local_scale();
      break;
    case Kind::Property:
      r.property->capture();
      break;
    case Kind::Value:
      r.from.x = *r.value;
      break;
    case Kind::Call:
      break;
  }
}

float TweenSystem::share_at(const Record& r, float fraction) {
  // A custom curve gets its input clamped to 0..1, but its result is passed on as it is, so a
  // curve may overshoot the end.
  if (r.ease == Ease::Custom && r.custom_ease) return r.custom_ease(std::clamp(fraction, 0.0f, 1.0f));
  return ease_share(r.ease, fraction);
}

void TweenSystem::apply(Record& r, float s) {
  Object* o = r.object;
  switch (r.kind) {
    case Kind::Position:
      // Written as start plus a share of the difference, so a share above 1 or below 0 carries on
      // past the ends. From 2 to 10, a share of 0.25 gives 4 and 1.1 gives 10.8.
      o->set_position(r.from + (r.to - r.from) * s);
      break;
    case Kind::LocalPosition:
      o->set_local_position(r.from + (r.to - r.from) * s);
      break;
    case Kind::PositionAxis: {
      // The position is read again at each update and only one component replaced, so the other
      // two axes can be driven by physics, code or another axis tween.
      vec3 p = o->position();
      p[r.axis] = r.from.x + (r.to.x - r.from.x) * s;
      o->set_position(p);
      break;
    }
    case Kind::Rotation:
      o->set_rotation(glm::slerp(r.qfrom, r.qto, s));
      break;
    case Kind::LocalRotation:
      o->set_local_rotation(glm::slerp(r.qfrom, r.qto, s));
      break;
    case Kind::RotateBy:
      // Scaling the angles before building the quaternion keeps turns beyond 180 degrees: 720 at a
      // share of 0.5 is a full 360 turn. The turn is multiplied on the left, so it acts about
      // world axes.
      o->set_rotation(quat_from_euler(r.to * s) * r.qfrom);
      break;
    case Kind::LocalRotateBy:
      // Multiplied on the right, so the turn is about the object's own axes as they were at the
      // start.
      o->set_local_rotation(r.qfrom * quat_from_euler(r.to * s));
      break;
    case Kind::Scale:
      o->set_local_scale(r.from + (r.to - r.from) * s);
      break;
    case Kind::Property:
      r.property->apply(s);
      break;
    case Kind::Value:
      *r.value = r.from.x + (r.to.x - r.from.x) * s;
      break;
    case Kind::Call:
      break;
  }
}

// Spends `dt` on the delay, then on pauses and legs in turn, carrying what is left into the next
// stage; returns true once the tween has finished. With a 0.1 s delay, two 0.5 s legs and no
// pause, a step of 0.7 uses 0.1 on the delay and 0.5 on leg one, leaving 0.1, so leg two stands at
// 0.2.
bool TweenSystem::advance(Record& r, double dt) {
  double left = dt;
  if (r.delay_left > 0.0f) {
    if (!covers(left, r.delay_left)) {
      r.delay_left -= static_cast<float>(left);
      return false;
    }
    // covers() may accept a time just short of the delay, so the remainder is held at zero or
    // more.
    left = std::max(0.0, left - r.delay_left);
    r.delay_left = 0.0f;
  }
  if (!r.started) begin(r);
  const double duration = r.duration;
  for (;;) {
    if (r.pause_left > 0.0f) {
      if (!covers(left, r.pause_left)) {
        r.pause_left -= static_cast<float>(left);
        return false;
      }
      left = std::max(0.0, left - r.pause_left);
      r.pause_left = 0.0f;
    }
    r.elapsed += left;
    if (!covers(r.elapsed, duration)) {
      const auto u = static_cast<float>(r.elapsed / duration);
      // A backward leg feeds the mirrored fraction to the same curve, so it retraces the forward
      // motion in reverse.
      apply(r, share_at(r, r.backward ? 1.0f - u : u));
      return false;
    }
    left = std::max(0.0, r.elapsed - duration);
    // The leg's exact end is applied before the next leg or the callback, so a long frame cannot
    // leave the target short of it.
    apply(r, share_at(r, r.backward ? 0.0f : 1.0f));
    ++r.legs_done;
    if (r.loops >= 0 && r.legs_done >= r.loops) {
      finish(r);
      return true;
    }
    // Other loop types keep their direction, so their next leg starts again from the original
    // start value.
    if (r.loop_type == LoopType::PingPong) r.backward = !r.backward;
    r.elapsed = 0.0;
    r.pause_left = r.loop_delay;
    const double cycle = duration + r.loop_delay;
    // A leg that takes no time would loop forever within this update.
    if (cycle <= 0.0) return false;
    // Whole pairs of legs that fit in what is left change nothing but the count: skip them so a tiny
    // looping tween under a long frame costs a few legs, not thousands.
    if (left > 4.0 * cycle) {
      // Pairs are skipped because two legs leave a PingPong's direction unchanged. One pair fewer
      // than fits is taken, so the last stretch is still played: ten cycles left gives 10 / 2 - 1
      // = 4 pairs.
      auto pairs = static_cast<std::int64_t>(left / (2.0 * cycle)) - 1;
      // At least one leg is kept back, so the tween still ends through finish(). With 7 loops and
      // 1 leg done, at most (7 - 1 - 1) / 2 = 2 pairs are skipped, which leaves two legs to play.
      if (r.loops >= 0) pairs = std::min<std::int64_t>(pairs, (r.loops - r.legs_done - 1) / 2);
      if (pairs > 0) {
        left -= static_cast<double>(pairs) * 2.0 * cycle;
        r.legs_done += static_cast<int>(std::min<std::int64_t>(pairs * 2, 1 << 30));
        if (r.loops < 0) r.legs_done %= 2;  // only the parity of an endless tween's count matters
      }
    }
  }
}

void TweenSystem::finish(Record& r) {
  // Dead before the callback runs, so the callback sees this tween as ended and may start, kill or
  // complete any tween, this one included, safely.
  std::function<void()> fn = std::move(r.on_complete);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  r.on_complete = nullptr;
  // The slot is only marked here and not released, so a tween started by the callback cannot be
  // given this record while advance() still refers to it.
  r.state = State::Dead;
  --alive_;
  if (fn) fn();
}

void TweenSystem::drain_pending() {
  // Indices, not iterators: placing a record never adds to pending_.
  for (const std::uint32_t index : pending_) {
    Record& r = at(index);
    if (r.state != State::Alive) {
      // A tween that ended before it reached a pass list goes straight back to the pool.
      release(index);
      continue;
    }
    (r.physics ? physics_list_ : frame_list_).push_back(index);
  }
  pending_.clear();
}

// Places new tweens, moves those that switched passes, advances the list and finally compacts it.
// Compaction has to wait until the walk is over, since it shifts the indices being walked.
void TweenSystem::run_pass(std::vector<std::uint32_t>& list, bool physics, float scaled_dt, float unscaled_dt) {
  drain_pending();
  if (misplaced_) {
    // A tween switched passes since the last update: sort the other list now so it advances in this
    // pass at once instead of waiting for the other pass to notice.
    misplaced_ = false;
    // Compacting the opposite list pushes the switched records onto `list`, so this must happen
    // before its size is taken below.
    compact(physics ? frame_list_ : physics_list_, !physics);
  }
  // Only the tweens placed when the walk began; callbacks add to pending_, never to this list.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = at(list[i]);
    // A record switched to the other pass by a callback during this walk is skipped here and moved
    // by the compaction at the end.
    if (r.state != State::Alive || r.physics != physics || r.paused) continue;
    if (target_dead(r)) {
      // When the target is gone, the tween ends without its completion callback, and the target is
      // not touched.
      r.state = State::Dead;
      --alive_;
      continue;
    }
    // The result is not needed, as a finished record is already marked dead and compact() finds it
    // by its state.
    advance(r, (!physics && r.unscaled) ? unscaled_dt : scaled_dt);
  }
  compact(list, physics);
}

// Filters the list in place, keeping its order: the write position never passes the read position.
// If slot 7 is dead, [4, 7, 9] becomes [4, 9] and 7 returns to the pool. Records flagged for the
// other pass are appended to that pass's list.
void TweenSystem::compact(std::vector<std::uint32_t>& list, bool physics) {
  std::vector<std::uint32_t>& other = physics ? frame_list_ : physics_list_;
  std::size_t keep = 0;
  for (const std::uint32_t index : list) {
    Record& r = at(index);
    if (r.state != State::Alive) {
      release(index);
    } else if (r.physics != physics) {
      other.push_back(index);
    } else {
      list[keep++] = index;
    }
  }
  list.resize(keep);
}

// Both time arguments are the same step, as physics tweens have no separate unscaled clock.
void TweenSystem::before_world_step(float dt) { run_pass(physics_list_, true, dt, dt); }

void TweenSystem::frame_pass(float scaled_dt, float unscaled_dt) {
  run_pass(frame_list_, false, scaled_dt, unscaled_dt);
}

void TweenSystem::on_scene_unloaded() {
  // Tweens of the old scene's objects would end silently at their next update anyway; ending them now
  // frees what their callbacks hold before the new scene runs.
  for (auto* list : {&pending_, &frame_list_, &physics_list_}) {
    for (const std::uint32_t index : *list) {
      Record& r = at(index);
      if (r.state == State::Alive && target_dead(r)) {
        r.state = State::Dead;
        --alive_;
      }
    }
  }
}

// ------------------------------------------------------------------ control

bool TweenSystem::is_active(TweenHandle handle) const {
  const Record* r = find(handle);
  // A tween whose target has died counts as inactive at once, even before a pass has marked it
  // dead.
  return r != nullptr && !target_dead(*r);
}

void TweenSystem::complete_record(Record& r) {
  if (target_dead(r)) {
    r.state = State::Dead;
    --alive_;
    return;
  }
  // A tween still in its delay has no start values yet; they are needed for relative moves and for
  // ending on a backward leg.
  if (!r.started) begin(r);
  bool backward = r.backward;
  // Finds the direction of the last leg, not the current one. Four PingPong legs end backward,
  // since (4 - 1) % 2 is 1, so the target lands on its start; three end at the target value. An
  // endless tween completes the leg it is on.
  if (r.loops >= 0 && r.loop_type == LoopType::PingPong) backward = (r.loops - 1) % 2 == 1;
  apply(r, share_at(r, backward ? 0.0f : 1.0f));
  finish(r);
}

void TweenSystem::complete(TweenHandle handle) {
  if (Record* r = find(handle)) complete_record(*r);
}

void TweenSystem::kill(TweenHandle handle) {
  if (Record* r = find(handle)) {
    // No callback runs. find() returns only live records, so killing twice lowers the count once.
    r->state = State::Dead;
    --alive_;
  }
}

void TweenSystem::set_paused(TweenHandle handle, bool paused) {
  // Paused records are skipped before advance(), so their delay and loop pauses stand still too.
  if (Record* r = find(handle)) r->paused = paused;
}

void TweenSystem::kill_all(bool complete) {
  // Completing runs callbacks that may start tweens: those land in pending_ and are spared, as they
  // began after this call. The walk stops at the sizes the lists had when it began.
  for (auto* list : {&pending_, &frame_list_, &physics_list_}) {
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
      // The list is indexed anew each time because a completion callback can start tweens, which
      // may grow the pool and reallocate the lists.
      Record& r = at((*list)[i]);
      if (r.state != State::Alive) continue;
      if (complete) {
        complete_record(r);
      } else {
        r.state = State::Dead;
        --alive_;
      }
    }
  }
}

int TweenSystem::kill_tweens_of(const Lifetime& target, bool complete) {
  int count = 0;
  for (auto* list : {&pending_, &frame_list_, &physics_list_}) {
    const std::size_t n = list->size();
    for (std::size_t i = 0; i < n; ++i) {
      Record& r = at((*list)[i]);
      // Matching the address is not enough, so records whose recorded target has already died are
      // passed over. Tweens without a target never match.
      if (r.state != State::Alive || r.target != &target || target_dead(r)) continue;
      ++count;
      if (complete) {
        complete_record(r);
      } else {
        r.state = State::Dead;
        --alive_;
      }
    }
  }
  // Counts the tweens ended by this call, whether completed or killed, but not those that
  // completion callbacks started or ended.
  return count;
}

int TweenSystem::tween_count_of(const Lifetime& target) const {
  int count = 0;
  for (const auto* list : {&pending_, &frame_list_, &physics_list_}) {
    for (const std::uint32_t index : *list) {
      const Record& r = at(index);
      // Paused, delayed and still pending tweens are included.
      if (r.state == State::Alive && r.target == &target && !target_dead(r)) ++count;
    }
  }
  return count;
}

// The counter goes up in create() and down wherever a record becomes dead, so no list is walked. A
// tween whose target has died still counts until it is marked dead.
std::size_t TweenSystem::active_count() const { return alive_; }

// ------------------------------------------------------------------ free function

TweenSystem& tweens(Engine& engine) {
  if (TweenSystem* s = engine.system<TweenSystem>()) return *s;
  Log::error(
      "tweens(engine): this engine has no TweenSystem (add it with engine.add_system<pb::TweenSystem>()); "
      "tweens started now never advance.");
  // Created on first need and shared by all later calls that find no system, so the caller still
  // gets a valid reference and its tween calls need no null check.
  static TweenSystem inert(1);
  return inert;
}

}  // namespace pb
