// colorchanger: the ball's impact. A free segment is painted (and gives up its gem); a painted or
// pre-painted one costs a heart and, with none to spare, fails the play. A ball is judged once.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace pb::wheel {

// The segment of `struck`'s wheel whose middle is nearest by angle to a ball centred at `centre`;
// `struck` itself when that one is gone.
[[nodiscard]] Object& segment_under(const vec3& centre, Object& struck);

class colorchanger : public Behaviour {
 public:
  void on_start() override;
  // A ball taken again from the shot pool flies its lifetime anew.
  void on_enable() override;
  void on_collision(const Contact& contact) override;

  void HeartsFun(Object& g);
  Routine changeColor123(Ref<Object> g);

  [[nodiscard]] bool judged() const { return judged_; }

  // Back to how the template builds it, for a ball taken again from its pool (switched off): not
  // judged, dynamic without gravity, at rest, its collider on.
  void make_like_new();
  // Into the pool for a pooled ball, destroyed otherwise; no earlier removal is left pending.
  void remove_ball();
  // Set by the round controller for the balls of its pool.
  bool pooled = false;

  // A ball that strikes nothing is removed after this many seconds.
  static constexpr float kLifetime = 3.0f;

 private:
  void judge(Object& segment, const vec3& at);
  void stop_here();
  void remove_after(float seconds);
  bool judged_ = false;
  Ref<Object> splash_;
};

}  // namespace pb::wheel
