// CaughtCue: shows the player that an opponent holds it. The ring under the player turns red and
// throbs, and a "CAUGHT!" badge shakes over the match until the player is thrown or let go.
#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderers.h"

namespace pb::arena {

class CaughtCue : public Behaviour {
 public:
  Ref<MeshRenderer> ring;  // the marker under the player
  std::shared_ptr<Material> free_look;
  std::shared_ptr<Material> caught_look;
  Ref<Object> badge;  // hidden while the player is free

  void on_frame() override;
  [[nodiscard]] bool showing() const { return showing_; }

 private:
  Ref<Object> player_;
  bool showing_ = false;
  float shown_for_ = 0.0f;
};

}  // namespace pb::arena
