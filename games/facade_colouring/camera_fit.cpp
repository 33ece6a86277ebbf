// The fit: the camera only pitches about its own x axis (the glide owns its position), so every
// framed corner seen from the eye has a fixed angle below the horizon in the camera's vertical
// plane, and its height on the screen is tan(pitch - angle) / tan(half field of view). The pitch
// that puts the corners' span where the band is, and the field of view that makes the span the
// band's height (or the widest corner the screen's width, whichever is tighter), follow by
// bisection.
#include "games/facade_colouring/camera_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/screen.h"
#include "engine/motion/juice.h"

namespace pb::facade {

namespace {

constexpr float kDegrees = 57.2957795f;
constexpr float kLimit = 1.55f;  // just short of a right angle, where tan runs away

// The pitch p in [lo, hi] where f(p) reaches `goal`, f growing with p.
template <class F>
float bisect(float lo, float hi, float goal, F f) {
  for (int i = 0; i < 48; ++i) {
    const float mid = 0.5f * (lo + hi);
    (f(mid) < goal ? lo : hi) = mid;
  }
  return 0.5f * (lo + hi);
}

}  // namespace

void CameraFit::set_band(float lo, float hi, bool at_once) {
  target_lo_ = lo;
  target_hi_ = hi;
  if (at_once) {
    band_lo = lo;
    band_hi = hi;
  }
}

void CameraFit::on_start() {
  target_lo_ = band_lo;
  target_hi_ = band_hi;
  fit();
}

void CameraFit::on_late_frame() {
  ease_band(engine().time().unscaled_delta());
  fit();
}

void CameraFit::ease_band(float dt) {
  const float t = std::min(1.0f, band_rate * dt);
  auto approach = [t](float& value, float target) {
    value += (target - value) * t;
    if (std::abs(target - value) < 1e-3f) value = target;
  };
  approach(band_lo, target_lo_);
  approach(band_hi, target_hi_);
}

void CameraFit::fit() {
  Object* view_object = view.get();
  Camera* cam = view_object != nullptr ? view_object->get_component<Camera>() : nullptr;
  if (cam == nullptr) return;
  // Where the glide put the camera: a shake's offset is a wobble of the view, not a new aim.
  vec3 eye = view_object->position();
  if (const auto* shake = view_object->get_component<juice::Shake>()) eye -= shake->offset();

  if (points_.capacity() == 0) points_.reserve(64);
  points_.clear();
  float top = std::numeric_limits<float>::max();  // the smallest angle below the horizon
  float bottom = -top;
  for (const Framed& f : framed) {
    const Object* o = f.object.get();
    if (o == nullptr || !o->effective_active()) continue;
    const mat4 m = o->world_matrix();
    for (int corner = 0; corner < 8; ++corner) {
      const vec3 local{(corner & 1) != 0 ? f.hi.x : f.lo.x, (corner & 2) != 0 ? f.hi.y : f.lo.y,
                       (corner & 4) != 0 ? f.hi.z : f.lo.z};
      const vec3 v = vec3(m * vec4(local, 1.0f)) - eye;
      const float below = std::atan2(-v.y, v.z);
      top = std::min(top, below);
      bottom = std::max(bottom, below);
      points_.push_back(v);
    }
  }
  if (points_.empty() || bottom - top > 2.0f * kLimit) return;

  const float a = 2.0f * band_hi - 1.0f;  // the band's edges in the view's -1..1
  const float b = 2.0f * band_lo - 1.0f;
  if (!(a > b)) return;
  const float p_lo = bottom - kLimit;
  const float p_hi = top + kLimit;
  // The span's centre over its half-height, as the band's: the span fills the band's height.
  const float shape = (a + b) / (a - b);
  float pitch = bisect(p_lo, p_hi, shape, [&](float p) {
    const float t_top = std::tan(p - top);
    const float t_bottom = std::tan(p - bottom);
    return (t_top + t_bottom) / (t_top - t_bottom);
  });
  float half = (std::tan(pitch - top) - std::tan(pitch - bottom)) / (a - b);

  const float aspect = std::max(0.1f, Screen::aspect());
  const float width_share = std::max(0.1f, 1.0f - 2.0f * side_margin);
  for (int round = 0; round < 3; ++round) {
    float widest = 0.0f;
    const float s = std::sin(pitch);
    const float c = std::cos(pitch);
    for (const vec3& v : points_) {
      const float depth = v.z * c - v.y * s;
      if (depth > 1e-3f) widest = std::max(widest, std::abs(v.x) / depth);
    }
    const float for_width = widest / (aspect * width_share);
    if (for_width <= half * 1.0001f) break;
    // Narrow screen: the width decides the zoom; the span, now shorter than the band, is centred in it.
    half = for_width;
    pitch = bisect(p_lo, p_hi, half * (a + b), [&](float p) { return std::tan(p - top) + std::tan(p - bottom); });
  }
  cam->field_of_view = std::clamp(2.0f * std::atan(half) * kDegrees, 10.0f, 120.0f);
  view_object->set_rotation(quat_from_euler(vec3(pitch * kDegrees, 0.0f, 0.0f)));
}

}  // namespace pb::facade
