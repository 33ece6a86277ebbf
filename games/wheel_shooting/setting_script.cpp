// The settings switches and their knobs.
#include "games/wheel_shooting/setting_script.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace pb::wheel {

namespace {

void point(const Ref<Object>& pointer, bool on) {
  Object* o = pointer.get();
  Animator* a = o != nullptr ? o->get_component<Animator>() : nullptr;
  if (a == nullptr) return;
  a->set_bool("right", on);
  a->set_bool("left", !on);
}

void set_volume(const Ref<AudioSource>& source, float volume) {
  if (AudioSource* s = source.get()) s->set_volume(volume);
}

}  // namespace

void SettingScript::on_start() {
  const int m = engine().prefs().get_int("music");
  set_volume(gameplaySound, m != 0 ? 0.7f : 0.0f);
  point(musicPointer, m != 0);
  musicChange = m == 0 ? 1 : 0;
  const int s = engine().prefs().get_int("sound");
  point(soundPointer, s != 0);
  soundChange = s == 0 ? 1 : 0;
}

void SettingScript::MusicChange() {
  Log::info("SSSS");
  if (musicChange != 0) {
    engine().prefs().set_int("music", 1);
    point(musicPointer, true);
    set_volume(gameplaySound, 0.5f);
    // Music switched back on plays again, rather than waiting for the next level.
    if (AudioSource* music = gameplaySound.get(); music != nullptr && !music->is_playing()) music->play();
    Log::info("1");
  } else {
    engine().prefs().set_int("music", 0);
    point(musicPointer, false);
    set_volume(gameplaySound, 0.0f);
    Log::info("0");
  }
  musicChange = musicChange != 0 ? 0 : 1;
}

void SettingScript::SoundChange() {
  Log::info("SSSS");
  if (soundChange != 0) {
    engine().prefs().set_int("sound", 1);
    point(soundPointer, true);
    Log::info("1");
  } else {
    engine().prefs().set_int("sound", 0);
    point(soundPointer, false);
    Log::info("0");
  }
  soundChange = soundChange != 0 ? 0 : 1;
}

void SwitchKnob::on_start() {
  // Starts where the stored value puts it, without a slide.
  UiRect* rect = object().get_component<UiRect>();
  Object* parent = object().parent();
  Animator* a = parent != nullptr ? parent->get_component<Animator>() : nullptr;
  if (rect != nullptr && a != nullptr) rect->anchored_position.x = a->get_bool("right") ? on_x : off_x;
}

void SwitchKnob::on_frame() {
  UiRect* rect = object().get_component<UiRect>();
  Object* parent = object().parent();
  Animator* a = parent != nullptr ? parent->get_component<Animator>() : nullptr;
  if (rect == nullptr || a == nullptr) return;
  const bool on = a->get_bool("right");
  const float target = on ? on_x : off_x;
  // The track is whatever graphic draws it (a plain image or a rounded texture).
  if (Graphic* track = parent->get_component<Graphic>()) track->color = on ? kTrackOn : kTrackOff;
  // Interface time, so the knob moves while the game is paused.
  const float k = std::min(1.0f, 14.0f * engine().time().unscaled_delta());
  rect->anchored_position.x += (target - rect->anchored_position.x) * k;
}

}  // namespace pb::wheel
