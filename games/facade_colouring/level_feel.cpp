// Sounds follow the roller (rolling or not) and the sound setting.
#include "games/facade_colouring/level_feel.h"

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/motion/juice.h"
#include "engine/ui/ui_system.h"
#include "games/facade_colouring/move.h"
#include "games/facade_colouring/swipe_logger.h"

namespace pb::facade {

namespace {

bool rolling_now(const Object& roller) {
  const SwipeLogger* swipe = roller.get_component<SwipeLogger>();
  const Move* keys = roller.get_component<Move>();
  const bool moving = (swipe != nullptr && swipe->moving) || (keys != nullptr && keys->moving);
  const float speed = swipe != nullptr ? swipe->speed : keys != nullptr ? keys->speed : 0.0f;
  return moving && speed > 0.0f;
}

}  // namespace

void LevelFeel::on_create() {
  sound_on_ = pb::prefs().get_int("Sound", 1) == 1;
  follow_sound_setting();
  if (AudioSource* m = music.get(); m != nullptr && m->clip() != nullptr) m->play();
}

void LevelFeel::follow_sound_setting() {
  for (AudioSource* s : {music.get(), rolling.get(), bumps.get()}) {
    if (s != nullptr) s->set_mute(!sound_on_);
  }
  if (UiSystem* ui = engine().system<UiSystem>()) ui->set_click_volume(sound_on_ ? 0.7f : 0.0f);
}

void LevelFeel::on_frame() {
  const bool on = pb::prefs().get_int("Sound", 1) == 1;
  if (on != sound_on_) {
    sound_on_ = on;
    follow_sound_setting();
  }
  if (roller_.get() == nullptr) roller_ = engine().find_with_tag("Player");
  const Object* roller = roller_.get();
  const bool now = roller != nullptr && !roller->destroy_pending() && rolling_now(*roller);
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
