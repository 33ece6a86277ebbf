// Drops, steady turns and swings of the wheels.
#include "games/wheel_shooting/circle_turns.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "games/wheel_shooting/ball_script.h"

namespace pb::wheel {

void CircleTurn::on_start() { drop_in(); }

void CircleTurn::on_enable() {
  if (started()) drop_in();
}

void CircleTurn::drop_in() {
  // The tween targets this pattern's own object and dies with it, so the pattern outlives the call;
  // a bare pointer keeps the callback small enough to be stored without an allocation.
  drop_ = tweens(engine()).move_y(object(), 0.0f, drop_seconds_).ease(drop_ease_).on_complete([this] {
    if (enabled()) rotatecircle();
  });
}

void CircleTurn::stop_turning() {
  set_enabled(false);
  swing_.kill();
  drop_.complete();
}

void CircleTurn::start_swing(float degrees, float pause) {
  swing_ = tweens(engine())
               .rotate_by(object(), vec3(0.0f, degrees, 0.0f), BallScript::rotationTime)
               .ease(Ease::QuadInOut)
               .loops(-1, LoopType::PingPong)
               .loop_delay(pause);
}

void Circle1::on_frame() {
  object().rotate(vec3(0.0f, static_cast<float>(BallScript::rotationSpeed) * engine().time().delta(), 0.0f));
  if (Input* input = engine().system<Input>(); input != nullptr && input->key_pressed(Key::A)) {
    engine().time().set_time_scale(0.3f);
  }
}

void Circle1::rotatecircle() { Log::info("hhh"); }

void Circle1::Stopthis() {
  set_enabled(false);
  Log::info("Stop");
}

void Circle2::rotatecircle() {
  Log::info("hhh");
  start_swing(288.0f, 0.4f);
}

void Circle3::on_frame() {
  object().rotate(vec3(0.0f, -static_cast<float>(BallScript::rotationSpeed + 20) * engine().time().delta(), 0.0f));
}

void Circle4::rotatecircle() { start_swing(270.0f, 0.5f); }

void Circle5::rotatecircle() { start_swing(360.0f, 1.0f); }

}  // namespace pb::wheel
