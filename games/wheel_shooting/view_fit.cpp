// The play's framing: two heights pinned on screen, the pitch bisected for the width.
#include "games/wheel_shooting/view_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/screen.h"
#include "engine/ui/ui_rect.h"
#include "games/wheel_shooting/templates.h"

namespace pb::wheel {

namespace {

constexpr vec3 kCannon{0.0f, -0.9f, -9.0f};
constexpr float kWheelZ = 23.0f;
constexpr float kRimTop = 0.4f;  // half a segment's height
constexpr vec3 kFarRim{0.0f, kRimTop, kWheelZ + kWheelRadius};

// The camera orbits this point at a fixed distance, so the perspective stays as mild at every
// pitch: only how steeply it looks down, how wide it sees and how far it slides along its own up
// change with the screen.
constexpr vec3 kTarget{0.0f, -4.0f, 12.0f};
constexpr float kDistance = 43.4f;

struct Pose {
  vec3 eye;
  float t;  // tan of half the vertical field of view
};

// For a pitch, the field of view and the slide that put both pinned points on their heights:
// a point at (q along up, d in depth) from the eye lands at q / (d t).
Pose pose_for(float pitch, const Framing& f) {
  const vec3 forward(0.0f, -std::sin(pitch), std::cos(pitch));
  const vec3 up(0.0f, std::cos(pitch), std::sin(pitch));
  const float q1 = glm::dot(kCannon - kTarget, up);
  const float q2 = glm::dot(kFarRim - kTarget, up);
  const float d1 = glm::dot(kCannon - kTarget, forward) + kDistance;
  const float d2 = glm::dot(kFarRim - kTarget, forward) + kDistance;
  const float spread = f.cannon_y * d1 - f.rim_y * d2;
  const float t = std::abs(spread) > 1e-6f ? (q1 - q2) / spread : 0.6f;
  const float slide = q1 - f.cannon_y * t * d1;
  return {kTarget - forward * kDistance + up * slide, t};
}

// How far from the middle the wheel's rim reaches across, in the view's -1..1 terms.
float widest(const Pose& pose, float pitch, const Framing& f) {
  const vec3 forward(0.0f, -std::sin(pitch), std::cos(pitch));
  float most = 0.0f;
  constexpr int kSamples = 48;
  for (int i = 0; i < kSamples; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kSamples;
    const vec3 p(kWheelRadius * std::sin(a), kRimTop, kWheelZ + kWheelRadius * std::cos(a));
    const float depth = glm::dot(p - pose.eye, forward);
    if (depth > 1e-3f) most = std::max(most, std::abs(p.x) / (depth * pose.t * f.aspect));
  }
  return most;
}

}  // namespace

ViewPose fit_view(const Framing& framing) {
  const auto width_at = [&](float pitch) { return widest(pose_for(pitch, framing), pitch, framing); };
  // Looking down more steeply shows the depth from cannon to wheel less foreshortened, so the view
  // widens to keep both on their heights and the wheel shrinks: the width falls as the pitch grows.
  float flat = glm::radians(30.0f);
  float steep = glm::radians(85.0f);
  float pitch = flat;
  if (width_at(flat) > framing.half_width) {
    for (int i = 0; i < 40; ++i) {
      pitch = 0.5f * (flat + steep);
      if (width_at(pitch) > framing.half_width) {
        flat = pitch;
      } else {
        steep = pitch;
      }
    }
    pitch = steep;
  }
  const Pose pose = pose_for(pitch, framing);
  return {pose.eye, glm::degrees(pitch), glm::degrees(2.0f * std::atan(pose.t))};
}

void ViewFit::on_start() { fit(); }

void ViewFit::on_late_frame() {
  if (Screen::width() != width_ || Screen::height() != height_) fit();
}

void ViewFit::fit() {
  width_ = Screen::width();
  height_ = Screen::height();
  Camera* camera = object().get_component<Camera>();
  if (camera == nullptr) return;
  const Canvas* canvas = engine().find_first<Canvas>();
  const float scale = canvas != nullptr ? canvas->scale_factor() : 1.0f;
  const float units_high = static_cast<float>(height_) / scale;
  Framing framing;
  framing.aspect = Screen::aspect();
  framing.cannon_y = -1.0f + 2.0f * cannon_from_bottom / units_high;
  framing.rim_y = 1.0f - 2.0f * rim_from_top / units_high;
  framing.half_width = width_share;
  const ViewPose pose = fit_view(framing);
  camera->field_of_view = std::clamp(pose.fov_degrees, 20.0f, 100.0f);
  object().set_position(pose.position);
  object().set_angles(vec3(pose.pitch_degrees, 0.0f, 0.0f));
}

}  // namespace pb::wheel
