// Sounds follow the roller, rolling or not.
#include "games/facade_colouring/level_feel.h"

#include "engine/core/engine.h"
#include "engine/motion/juice.h"
#include "games/facade_colouring/move.h"
#include "games/facade_colouring/swipe_logger.h"

namespace pb::facade {

namespace {

// Polls the roller every frame and acts only when it changes between rolling and resting. A start
// plays the rolling sound; an end stops it, then bumps and squashes the roller if it is still
// there. Whether it rolls is read from its two motion behaviours, so a roller held at speed 0
// counts as resting.
bool rolling_now(const Object& roller) {
  const SwipeLogger* swipe = roller.get_component<SwipeLogger>();
  const Move* keys = roller.get_component<Move>();
  const bool moving = (swipe != nullptr && swipe->moving) || (keys != nullptr && keys->moving);
  // Either behaviour may report moving, but with both present the speed is the swipe one's alone.
  const float speed = swipe != nullptr ? swipe->speed : keys != nullptr ? keys->speed : 0.0f;
  return moving && speed > 0.0f;
}

}  // namespace

void LevelFeel::on_create() {
  if (AudioSource* m = music.get(); m != nullptr && m->clip() != nullptr) m->play();
}

void LevelFeel::on_frame() {
  if (roller_.get() == nullptr) roller_ = engine().find_with_tag("Player");
  const Object* roller = roller_.get();
  const bool now = roller != nullptr && !roller->destroy_pending() && rolling_now(*roller);
  // Without this return, play() would be called again on every frame of a roll.
  if (now == was_rolling_) return;
  AudioSource* roll = rolling.get();
  if (now) {
    if (roll != nullptr && roll->clip() != nullptr) roll->play();
  } else {
    if (roll != nullptr) roll->stop();
    // The roll ended at a wall (a removed roller makes no bump).
    AudioSource* bump = bumps.get();
    if (roller != nullptr && bump != nullptr && bump_clip != nullptr) {
      bump->set_clip(bump_clip);
      bump->play();
    }
    if (roller_.get() != nullptr) juice::squash_stretch(*roller_.get(), 0.12f, 0.18f);
  }
  was_rolling_ = now;
}

}  // namespace pb::facade
