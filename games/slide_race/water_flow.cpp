/*
 * Moves a set of child objects along a path and lays them on the trough's surface around the
 * player. Each streak stores its distance relative to the player's last known place, and on_frame
 * advances it, wraps it into the window and turns it into a position and rotation. The children
 * are collected once in on_start, so ones added later are not moved.
 */
#include "games/slide_race/water_flow.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/motion/spline_follower.h"
#include "engine/motion/spline_path.h"
#include "games/slide_race/slide_course.h"

namespace pb::slide {

void WaterFlow::on_start() {
  Object& o = object();
  const float span = behind + ahead;
  streaks_.clear();
  streaks_.reserve(o.child_count());
  for (std::size_t i = 0; i < o.child_count(); ++i) {
    const float share = static_cast<float>(i) / static_cast<float>(o.child_count());
    // Spreads the streaks evenly over the window: with four children and the default 82 metres
    // they start at -12, 8.5, 29 and 49.5.
    streaks_.push_back({o.child(i), -behind + span * share, Random::range(-32.0f, 32.0f)});
  }
}

void WaterFlow::on_frame() {
  const SplinePath* p = path.get();
  if (p == nullptr) return;
  if (const Object* body = player.get()) {
    // While the player follows another path or none, the last centre is kept.
    if (const auto* f = body->get_component<SplineFollower>(); f != nullptr && f->path() == p) centre_ = f->distance();
  }
  const float step = speed * engine().time().delta();
  const float span = behind + ahead;
  const float length = p->length();
  for (Streak& s : streaks_) {
    Object* streak = s.object.get();
    if (streak == nullptr) continue;
    s.distance += step;
    // Measured from the player, so a streak left behind (or far ahead after a shortcut) comes round.
    float rel = std::fmod(s.distance + behind, span);
    // fmod keeps the sign of its first argument, so a negative remainder is lifted into 0 to span.
    // At the defaults 70.5 wraps to -11.5.
    if (rel < 0.0f) rel += span;
    s.distance = rel - behind;
    const float d = std::clamp(centre_ + s.distance, 0.0f, length);
    CourseFrame f;
    f.point = p->point_at_distance(d);
    f.tangent = p->tangent_at_distance(d);
    // World up crossed with the direction of travel gives the rider's right: travel along +z gives
    // +x. The path must not run straight up or down, where this product has no length.
    f.side = glm::normalize(glm::cross(vec3(0.0f, 1.0f, 0.0f), f.tangent));
    f.up = glm::cross(f.tangent, f.side);
    const vec3 at = surface_point(f, s.degrees, kSlideRadius - 0.07f);
    const vec3 inward = glm::normalize(f.point - at);
    streak->set_position_and_rotation(at, glm::quatLookAtLH(f.tangent, inward));
  }
}

}  // namespace pb::slide
