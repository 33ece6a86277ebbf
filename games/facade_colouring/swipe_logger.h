// SwipeLogger: the roller driven by swipes (the phone's way to play).
#pragma once

#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/input/swipe.h"
#include "games/facade_colouring/roller_motion.h"

namespace pb::facade {

class SwipeLogger : public RollerMotion {
 public:
  Ref<AudioSource> asd;

  // Subscribed to the swipe source while enabled; unsubscribed when the roller goes (at every face
  // change).
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void on_frame() override;

  void HandleSwipe(const Swipe& swipe);

 private:
  std::uint64_t subscription_ = 0;
  bool subscribed_ = false;
};

}  // namespace pb::facade
