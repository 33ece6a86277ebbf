// DeadEndWatch: notices the moment the roller comes to rest where the face can no longer be
// finished, and tells the player: the view shakes, the restart control pulses and "No way left"
// shows until the level is restarted or the face changes.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "games/facade_colouring/house_layout.h"

namespace pb::facade {

class DeadEndWatch : public Behaviour {
 public:
  struct Face {
    Face(FaceGrid g, Object& o) : grid(std::move(g)), check(grid), object(&o) {}
    FaceGrid grid;
    DeadEndCheck check;
    Ref<Object> object;               // the face; roller positions are read in its frame
    std::vector<Ref<Object>> marker;  // per cell index; empty for walls
  };
  std::vector<std::unique_ptr<Face>> faces;
  Ref<Object> house;
  // What shakes at a dead end: the view, never the house, so the paint stays on its cells and the
  // roller's walls stay where its last roll measured them.
  Ref<Object> view;
  Ref<Object> hint;     // shown while stuck
  Ref<Object> restart;  // pulses while stuck

  static constexpr float kShakeSeconds = 0.45f;

  void on_create() override;
  void on_frame() override;

  [[nodiscard]] bool stuck() const { return stuck_; }

 private:
  void set_stuck(bool on);
  void animate(float dt);

  Ref<Object> roller_;
  int face_ = -1;
  int cell_ = -1;
  CellSet painted_;
  bool stuck_ = false;
  float pulse_ = 0.0f;  // seconds into the pulse
  vec3 restart_scale_{1.0f};
};

}  // namespace pb::facade
