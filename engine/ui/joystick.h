// The on-screen virtual joystick: a pad that turns a finger's drag into two axes in -1..1.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/input/joystick.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace pb {

// Put it on an object with a UiRect and a receiving Image (the pad). A press on the pad
// starts the stick at the pad's centre; full deflection is `handle_range` times half the pad's
// smaller side; `dead_zone` is a fraction of that. Axes as JoystickModel gives them: horizontal
// positive to the right, vertical positive up the screen. Releasing returns both to 0.
class Joystick : public Behaviour, public PointerHandler {
 public:
  float handle_range = 1.0f;
  float dead_zone = 0.05f;
  // The knob, moved with the finger within the pad; optional.
  Ref<UiRect> handle;

  [[nodiscard]] float horizontal() const { return model_.horizontal(); }
  [[nodiscard]] float vertical() const { return model_.vertical(); }
  [[nodiscard]] vec2 direction() const { return model_.axes(); }
  [[nodiscard]] bool held() const { return model_.active(); }

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_drag(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_disable() override;

 private:
  void place_handle();
  JoystickModel model_;
};

}  // namespace pb
