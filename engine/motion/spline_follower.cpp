// SplineFollower: per-frame advance, placement along the tangent, forward-pass triggers.
#include "engine/motion/spline_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace pb {

void SplineFollower::set_follow_speed(float units_per_second) {
  if (!std::isfinite(units_per_second)) {
    Log::error("SplineFollower on '{}': follow speed is not a number; keeping {}.", object().name(), speed_);
    return;
  }
  speed_ = units_per_second;
}

void SplineFollower::set_path(SplinePath* path) {
  path_ = path;
  distance_ = 0.0f;
  reported_missing_path_ = false;
}

float SplineFollower::fraction() const {
  const SplinePath* p = path_.get();
  const float len = p ? p->length() : 0.0f;
  return len > 0.0f ? distance_ / len : 0.0f;
}

void SplineFollower::set_distance(float distance) {
  if (!std::isfinite(distance)) {
    Log::error("SplineFollower on '{}': distance is not a number; keeping {}.", object().name(), distance_);
    return;
  }
  const SplinePath* p = path_.get();
  distance_ = p ? p->normalise_distance(distance) : std::max(distance, 0.0f);
}

void SplineFollower::set_fraction(float fraction) {
  const SplinePath* p = path_.get();
  if (p == nullptr) {
    distance_ = 0.0f;
    return;
  }
  set_distance(fraction * p->length());
}

void SplineFollower::snap_to_nearest() {
  SplinePath* p = path_.get();
  if (p == nullptr) {
    Log::error("SplineFollower on '{}': snap_to_nearest needs a path; call set_path first.", object().name());
    return;
  }
  distance_ = p->nearest(object().position()).distance;
  place();
}

SplineFollower::TriggerId SplineFollower::add_trigger(float fraction, std::function<void()> callback) {
  if (!std::isfinite(fraction)) {
    Log::error("SplineFollower on '{}': a trigger's fraction is not a number; no trigger added.", object().name());
    return 0;
  }
  if (fraction < 0.0f || fraction > 1.0f) {
    Log::error("SplineFollower on '{}': trigger fraction {} lies outside 0..1; placed at {}.", object().name(),
               fraction, std::clamp(fraction, 0.0f, 1.0f));
    fraction = std::clamp(fraction, 0.0f, 1.0f);
  }
  auto trigger = std::make_unique<Trigger>(Trigger{next_trigger_++, fraction, std::move(callback), true});
  const TriggerId id = trigger->id;
  if (firing_ > 0) {
    // Indices must not shift under the walk; sorted once the walk is over.
    triggers_.push_back(std::move(trigger));
    unsorted_triggers_ = true;
  } else {
    const auto at = std::upper_bound(triggers_.begin(), triggers_.end(), fraction,
                                     [](float f, const std::unique_ptr<Trigger>& t) { return f < t->fraction; });
    triggers_.insert(at, std::move(trigger));
  }
  return id;
}

void SplineFollower::remove_trigger(TriggerId id) {
  for (auto& t : triggers_) {
    if (t->id == id && t->live) {
      t->live = false;
      dead_triggers_ = true;
    }
  }
  compact_triggers();
}

void SplineFollower::clear_triggers() {
  for (auto& t : triggers_) t->live = false;
  dead_triggers_ = true;
  compact_triggers();
}

std::size_t SplineFollower::trigger_count() const {
  return static_cast<std::size_t>(
      std::count_if(triggers_.begin(), triggers_.end(), [](const std::unique_ptr<Trigger>& t) { return t->live; }));
}

void SplineFollower::compact_triggers() {
  if (firing_ > 0) return;
  if (dead_triggers_) {
    std::erase_if(triggers_, [](const std::unique_ptr<Trigger>& t) { return !t->live; });
    dead_triggers_ = false;
  }
  if (unsorted_triggers_) {
    // stable_sort takes a buffer from the heap, so only when a callback really added a trigger.
    std::stable_sort(
        triggers_.begin(), triggers_.end(),
        [](const std::unique_ptr<Trigger>& a, const std::unique_ptr<Trigger>& b) { return a->fraction < b->fraction; });
    unsorted_triggers_ = false;
  }
}

void SplineFollower::place() {
  SplinePath* p = path_.get();
  if (p == nullptr) return;
  Object& o = object();
  o.set_position(p->point_at_distance(distance_));
  if (!orient_) return;
  const vec3 forward = p->tangent_at_distance(distance_);
  // A path running straight up or down has no heading of its own; keep the object's own up then.
  vec3 up = vec3_up;
  if (std::abs(glm::dot(forward, up)) > 0.999f) up = o.up();
  if (std::abs(glm::dot(forward, up)) > 0.999f) return;
  o.set_rotation(glm::quatLookAtLH(forward, up));
}

void SplineFollower::fire_between(float from, float to, float length) {
  const SplinePath* p = path_.get();
  const bool closed = p != nullptr && p->closed();
  ++firing_;
  const std::size_t count = triggers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Trigger* t = triggers_[i].get();
    if (!t->live) continue;
    float at = t->fraction * length;
    if (closed && at <= 0.0f) at = length;  // on a loop the start and the end are one point
    if (from < at && at <= to) {
      t->callback();
      // A callback that moved the follower onto another path ends this pass.
      if (path_.get() != p) break;
    }
  }
  --firing_;
  compact_triggers();
}

void SplineFollower::on_frame() {
  SplinePath* p = path_.get();
  if (p == nullptr) {
    if (!reported_missing_path_) {
      reported_missing_path_ = true;
      Log::error("SplineFollower on '{}' has no path (never set, or destroyed); call set_path.", object().name());
    }
    return;
  }
  const float len = p->length();
  float step = speed_ * engine().time().delta() * (direction_ == FollowDirection::Backward ? -1.0f : 1.0f);
  if (!std::isfinite(step)) step = 0.0f;
  const float from = distance_;
  if (len <= 0.0f) {
    distance_ = 0.0f;
    place();
    return;
  }
  if (!p->closed()) {
    const float to = std::clamp(from + step, 0.0f, len);
    // Placed before the triggers run, so a callback finds the object at the point it passed.
    distance_ = to;
    place();
    if (to > from) fire_between(from, to, len);
    return;
  }
  distance_ = p->normalise_distance(from + step);
  place();
  if (step <= 0.0f) return;
  // Laps on a loop: (from, length], then (0, length] per full lap, then (0, rest]. A huge step
  // still fires each trigger a bounded number of times.
  float start = from;
  float remaining = step;
  for (int lap = 0; remaining > 0.0f && lap < 64; ++lap) {
    const float end = std::min(start + remaining, len);
    fire_between(start, end, len);
    if (path_.get() != p) return;
    remaining -= end - start;
    start = 0.0f;
  }
}

}  // namespace pb
