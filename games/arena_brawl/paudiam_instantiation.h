// PaudiamInstantiation: puts the player and the second and third placed opponents on the podium.
#pragma once

#include <array>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace pb::arena {

class PaudiamInstantiation : public Behaviour {
 public:
  // Chr_v001Avatar ... Chr_v006Avatar, Chr_v009Avatar ... Chr_v013Avatar: the template for an
  // avatar name is the one in the same place as the name in kAvatarNames.
  std::array<const Template*, 11> avatars{};

  static constexpr vec3 kFirstBackwards{0.5f, -3.3f, -2.3f};
  static constexpr vec3 kSecond{-5.18f, -5.87f, -2.3f};
  static constexpr vec3 kThird{6.32f, -8.55f, -2.3f};

  void on_create() override;
};

}  // namespace pb::arena
