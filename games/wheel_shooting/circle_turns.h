// The five turning patterns of a wheel, Circle1 ... Circle5. Each drops its wheel to height 0 in
// its first frame and then turns it: Circle1 and Circle3 steadily (opposite ways), Circle2, Circle4
// and Circle5 by an endless swing. The five share the drop and the swing, so they live together.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/motion/ease.h"
#include "engine/motion/tween.h"

namespace pb::wheel {

// What the round controller stops a wheel through: the pattern (disabled) and its swing tween.
class CircleTurn : public Behaviour {
 public:
  void on_start() override;
  // A wheel taken again from its pool drops in anew when its pattern is switched back on.
  void on_enable() override;
  // Called by the drop tween when the wheel has arrived; a stopped wheel stays still.
  virtual void rotatecircle() {}
  // Disables the pattern and freezes its swing where it is; a wheel still dropping lands at once,
  // so the slide of finished wheels starts from its place.
  void stop_turning();
  [[nodiscard]] bool swinging() const { return swing_.is_active(); }

 protected:
  CircleTurn(float drop_seconds, Ease drop_ease) : drop_seconds_(drop_seconds), drop_ease_(drop_ease) {}
  // Rotates by `degrees` about the wheel's own vertical axis in rotationTime seconds and back,
  // for ever, pausing `pause` seconds before each leg.
  void start_swing(float degrees, float pause);

 private:
  void drop_in();
  float drop_seconds_;
  Ease drop_ease_;
  Tween drop_;
  Tween swing_;
};

class Circle1 : public CircleTurn {
 public:
  Circle1() : CircleTurn(0.2f, Ease::CircIn) {}
  void on_frame() override;
  void rotatecircle() override;
  void Stopthis();
};

class Circle2 : public CircleTurn {
 public:
  Circle2() : CircleTurn(0.6f, Ease::QuadInOut) {}
  void rotatecircle() override;
};

class Circle3 : public CircleTurn {
 public:
  Circle3() : CircleTurn(0.6f, Ease::QuadInOut) {}
  void on_frame() override;
};

class Circle4 : public CircleTurn {
 public:
  Circle4() : CircleTurn(0.6f, Ease::QuadInOut) {}
  void rotatecircle() override;
};

class Circle5 : public CircleTurn {
 public:
  Circle5() : CircleTurn(0.6f, Ease::QuadInOut) {}
  void rotatecircle() override;
};

}  // namespace pb::wheel
