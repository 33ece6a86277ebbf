// SoundSetting: a game's sound switch in one place. It follows the game's stored key every frame
// (so a settings switch takes effect at once, without each control re-applying it): off mutes the
// game's effect sources and silences the interface's click, on gives both back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"

namespace pb::device {

class SoundSetting : public Behaviour {
 public:
  // The game's preference key, and the value it means when absent (a game whose sound is on until
  // the player turns it off passes 1). Sound is on when the stored value is 1.
  std::string key = "sound";
  int absent = 0;
  // For a game that keeps its switch its own way rather than as an int under `key`: true while
  // its sound is on. When set, `key` and `absent` are not read.
  std::function<bool(Engine&)> stored;
  // The interface's click volume while sound is on.
  float click_volume = 0.7f;
  // Sources muted while sound is off (the game's effects; its music usually has a switch of its own).
  std::vector<Ref<AudioSource>> effects;

  void on_start() override { follow(); }
  void on_frame() override { follow(); }
  // Applies the stored value now if it changed since the last time.
  void follow();

  [[nodiscard]] bool sound_on() const;

 private:
  std::optional<bool> applied_;
};

}  // namespace pb::device
