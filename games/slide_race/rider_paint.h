// RiderPaint: carries the colours a rider model's colour slots were given onto its figure's parts.
#pragma once

#include <array>

#include "engine/core/behaviour.h"

namespace pb::slide {

// On a rider model whose child 0 is a figure and whose children 1 to 4 are colour slots (each a
// renderer that draws nothing): at creation, after the slots were coloured, each part of the figure
// takes the colour of the slot its role names. A role without a slot (-1) keeps the figure's own.
class RiderPaint : public Behaviour {
 public:
  enum Role { Skin, Shirt, Hair, Lower, RoleCount };
  std::array<int, RoleCount> slot_of{-1, -1, -1, -1};

  void on_create() override;

  // The role of a figure part by its name; RoleCount for parts that keep their colour (eyes, shoes).
  [[nodiscard]] static Role role_of(std::string_view part);
};

}  // namespace pb::slide
