// CameraFollow: the match camera. It creates the player's character, follows it from above, counts
// the opponents, pulls back as the player grows, pops the growth badge, and loads the podium once
// every opponent counted is out.
#pragma once

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "games/arena_brawl/tuning.h"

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
  // Where the player's character is put (its centre), facing away from the camera.
  vec3 PlayerStart{0.0f};
  int PlayersAmount = 0;
  Ref<Object> Continuebutton;

  // The view for a screen of this width / height: a field of view at least kCameraWidth degrees
  // across (the arena's sides stay in the picture on tall phones), and the height that adds looking
  // further down rather than up into the sky.
  struct Framing {
    float field_of_view;
    float pitch;
  };
  [[nodiscard]] static Framing framing_for(float aspect);

  void on_create() override;
  void on_start() override;
  void on_frame() override;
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
  float pitch_ = kCameraPitch;
  bool framed_ = false;
  // Where the camera heads: over the player by the offsets, turned up by the framing's pitch.
  [[nodiscard]] vec3 target() const;
};

}  // namespace pb::arena
