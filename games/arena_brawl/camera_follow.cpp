// CameraFollow.
#include "games/arena_brawl/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/screen.h"
#include "engine/motion/tween.h"
#include "engine/ui/graphic.h"
#include "games/arena_brawl/global.h"
#include "games/arena_brawl/podium_fit.h"
#include "games/arena_brawl/tuning.h"

namespace pb::arena {

CameraFollow* CameraFollow::of(Engine& engine) {
  Camera* cam = Camera::primary(engine);
  return cam ? cam->object().get_component<CameraFollow>() : nullptr;
}

void CameraFollow::on_create() {
  PlayersAmount = 0;
  start_routine(after());
  int n = engine().prefs().get_int("CurrentChar", 1);
  // A stored choice the menu could not have made still gets a character, so a match is playable.
  if (n < 1 || n > static_cast<int>(chars.size())) {
    Log::warning("CurrentChar {} is not a character; playing character 1", n);
    n = 1;
  }
  // The camera follows the player it makes: while this runs the camera may not be the primary one
  // yet, so the player's own search for it can come up empty.
  if (const Template* t = chars[static_cast<std::size_t>(n - 1)])
    FollowedObject = engine().instantiate(*t, PlayerStart, quat_from_euler(vec3(0.0f, 180.0f, 0.0f)));
}

void CameraFollow::on_start() {
  engine().time().set_target_frame_rate(60);
  newxoffset = Xoffset;
  newyoffset = Yoffset;
  newzoffset = Zoffset;
}

CameraFollow::Framing CameraFollow::framing_for(float aspect) {
  const float fov = field_of_view_across(kCameraWidth, aspect, kCameraFov);
  return {fov, kCameraPitch + (fov - kCameraFov) * 0.5f};
}

void CameraFollow::on_frame() {
  if (Camera* cam = object().get_component<Camera>()) {
    const Framing f = framing_for(Screen::aspect());
    cam->field_of_view = f.field_of_view;
    if (f.pitch != pitch_) {
      pitch_ = f.pitch;
      object().set_angles(vec3(f.pitch, 0.0f, 0.0f));
    }
  }
  // The first view is already framed; later the camera glides.
  if (!framed_ && FollowedObject) object().set_position(target());
  framed_ = true;
}

vec3 CameraFollow::target() const {
  // The offset turns up with the framing's extra pitch, so the player stays mid-screen.
  const float tilt = glm::radians(pitch_ - kCameraPitch);
  const float up = Yoffset * std::cos(tilt) - Zoffset * std::sin(tilt);
  const float back = Zoffset * std::cos(tilt) + Yoffset * std::sin(tilt);
  const vec3 at = FollowedObject ? FollowedObject->position() : vec3(0.0f);
  return {at.x + Xoffset, up, at.z + back};
}

Routine CameraFollow::after() {
  co_await real_seconds(0.8f);
  for (Object* o : engine().find_all_with_tag("Target")) {
    if (o->effective_active()) ++PlayersAmount;
  }
  StartLookingForGameEnd = true;
}

void CameraFollow::on_physics_step() {
  if (FollowedObject) object().set_position(glm::mix(object().position(), target(), 0.05f));
  if (Yoffset != newyoffset) {
    const float k = engine().time().fixed_delta() * 10.0f;
    Yoffset = glm::mix(Yoffset, newyoffset, k);
    Zoffset = glm::mix(Zoffset, newzoffset, k);
  }
  if (PlayersAmount == Global::KillsNumber && StartLookingForGameEnd && !podium_requested_) {
    podium_requested_ = true;
    engine().load_scene("Paudium");
  }
}

void CameraFollow::DoSize() { start_routine(DoSizeUp()); }

namespace {

// Calls `fn` with the badge's picture and its caption's (its own graphic and its children's),
// walked in place: a list of them would be built at every growth.
template <class Fn>
void for_badge_graphics(Object& badge, Fn fn) {
  if (Graphic* g = badge.get_component<Graphic>()) fn(*g);
  for (std::size_t i = 0; i < badge.child_count(); ++i) {
    if (Graphic* g = badge.child(i)->get_component<Graphic>()) fn(*g);
  }
}

// The badge's picture and its caption fade together.
void fade_badge(Object& badge, float to, float seconds) {
  TweenSystem& tw = tweens(*badge.engine());
  for_badge_graphics(badge, [&](Graphic& g) { tw.tween_float(g.color.a, to, seconds, &g).unscaled(); });
}

}  // namespace

Routine CameraFollow::DoSizeUp() {
  Object* badge = SizeUp.get();
  if (!badge) co_return;
  tweens(engine()).kill_tweens_of(*badge);
  for_badge_graphics(*badge, [&](Graphic& g) { tweens(engine()).kill_tweens_of(g); });
  tweens(engine()).scale(*badge, badge->local_scale() * 1.2f, 0.2f).unscaled();
  fade_badge(*badge, 1.0f, 0.2f);
  co_await real_seconds(2.0f);
  badge = SizeUp.get();
  if (!badge) co_return;
  tweens(engine()).scale(*badge, badge->local_scale() * 0.8f, 0.2f).unscaled();
  fade_badge(*badge, 0.0f, 0.5f);
}

}  // namespace pb::arena
