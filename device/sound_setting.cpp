// The stored sound switch applied to the click and the game's effect sources.
#include "device/sound_setting.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace pb::device {

bool SoundSetting::sound_on() const {
  if (stored) return stored(engine());
  return engine().prefs().get_int(key, absent) == 1;
}

void SoundSetting::follow() {
  const bool on = sound_on();
  if (applied_ == on) return;
  applied_ = on;
  for (const Ref<AudioSource>& effect : effects) {
    if (AudioSource* s = effect.get()) s->set_mute(!on);
  }
  if (UiSystem* ui = engine().system<UiSystem>()) ui->set_click_volume(on ? click_volume : 0.0f);
}

}  // namespace pb::device
