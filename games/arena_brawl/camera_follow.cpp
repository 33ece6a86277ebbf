// CameraFollow.
#include "games/arena_brawl/camera_follow.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/motion/tween.h"
#include "engine/ui/graphic.h"
#include "games/arena_brawl/global.h"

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
  if (const Template* t = chars[static_cast<std::size_t>(n - 1)]) engine().instantiate(*t);
}

void CameraFollow::on_start() {
  engine().time().set_target_frame_rate(60);
  newxoffset = Xoffset;
  newyoffset = Yoffset;
  newzoffset = Zoffset;
}

Routine CameraFollow::after() {
  co_await real_seconds(0.8f);
  for (Object* o : engine().find_all_with_tag("Target")) {
    if (o->effective_active()) ++PlayersAmount;
  }
  StartLookingForGameEnd = true;
}

void CameraFollow::on_physics_step() {
  if (const Object* f = FollowedObject.get()) {
    const vec3 at = f->position();
    const vec3 target(at.x + Xoffset, Yoffset, at.z + Zoffset);
    object().set_position(glm::mix(object().position(), target, 0.05f));
  }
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

// The badge's picture and its caption fade together.
void fade_badge(Object& badge, float to, float seconds) {
  for (Graphic* g : badge.components_in_subtree<Graphic>(true)) {
    tweens()
        .tween_float(
            *g, [g] { return g->color.a; }, [g](float a) { g->color = g->color.with_alpha(a); }, to, seconds)
        .unscaled();
  }
}

}  // namespace

Routine CameraFollow::DoSizeUp() {
  Object* badge = SizeUp.get();
  if (!badge) co_return;
  tweens().kill_tweens_of(*badge);
  for (Graphic* g : badge->components_in_subtree<Graphic>(true)) tweens().kill_tweens_of(*g);
  tweens().scale(*badge, badge->local_scale() * 1.2f, 0.2f).unscaled();
  fade_badge(*badge, 1.0f, 0.2f);
  co_await real_seconds(2.0f);
  badge = SizeUp.get();
  if (!badge) co_return;
  tweens().scale(*badge, badge->local_scale() * 0.8f, 0.2f).unscaled();
  fade_badge(*badge, 0.0f, 0.5f);
}

}  // namespace pb::arena
