// CameraFollow: the match camera. It creates the player's character, follows it from above, counts
// the opponents, pulls back as the player grows, pops the growth badge, and loads the podium once
// every opponent counted is out.
#pragma once

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace pb::arena {

class CameraFollow : public Behaviour {
 public:
  Ref<Object> FollowedObject;
  float Yoffset = 0.0f;
  float Zoffset = 0.0f;
  float Xoffset = 0.0f;
  static inline float newxoffset = 0.0f;
  static inline float newyoffset = 0.0f;
  static inline float newzoffset = 0.0f;
  Ref<Object> SizeUp;
  // char1 ... char11, in the order of "CurrentChar".
  std::array<const Template*, 11> chars{};
  int PlayersAmount = 0;
  Ref<Object> Continuebutton;

  void on_create() override;
  void on_start() override;
  void on_physics_step() override;
  void DoSize();
  Routine after();
  Routine DoSizeUp();

  [[nodiscard]] bool counting_done() const { return StartLookingForGameEnd; }
  // The CameraFollow on the engine's primary camera, if any.
  [[nodiscard]] static CameraFollow* of(Engine& engine);

 private:
  bool StartLookingForGameEnd = false;
  bool podium_requested_ = false;
};

}  // namespace pb::arena
