// colorchanger: the ball's impact. A free segment is painted (and gives up its gem); a painted or
// pre-painted one costs a heart and, with none to spare, fails the play. A ball is judged once.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::wheel {

class colorchanger : public Behaviour {
 public:
  void on_start() override;
  void on_collision(const Contact& contact) override;

  void HeartsFun(Object& g);
  Routine changeColor123(Ref<Object> g);

  [[nodiscard]] bool judged() const { return judged_; }

  // A ball that strikes nothing is removed after this many seconds.
  static constexpr float kLifetime = 3.0f;

 private:
  void judge(Object& segment, const vec3& at);
  void stop_here();
  bool judged_ = false;
};

}  // namespace pb::wheel
