// The heads-up display of the race: kills, the live place under them, and the steer hint.
#include "games/slide_race/screens/screens.h"

namespace pb::slide::screens {

Hud hud(Object& canvas) {
  Object& kills = ui::span(canvas, "KillText", {0.04f, 0.93f}, {0.38f, 0.98f});
  Image& back = kills.add_component<Image>();
  back.color = Color{0.05f, 0.15f, 0.3f, 0.55f};
  back.corner_radius = 24.0f;
  ui::text(kills, "KillLabel", {0.0f, 0.0f}, {1.0f, 1.0f}, "Kill : 0", 52, true, Color::white());

  Object& place = ui::span(kills, "PlaceBadge", {0.0f, -1.1f}, {1.0f, -0.1f});
  Image& badge = place.add_component<Image>();
  badge.color = Color{1.0f, 1.0f, 1.0f, 0.85f};
  badge.corner_radius = 24.0f;
  ui::text(place, "PlaceLabel", {0.0f, 0.0f}, {1.0f, 1.0f}, "", 52, true, kInk);

  // Shown on the first flight of a race: the finger that flicked still steers.
  Object& hint = ui::span(canvas, "SteerHint", {0.04f, 0.62f}, {0.96f, 0.7f});
  Image& hint_back = hint.add_component<Image>();
  hint_back.color = Color{0.05f, 0.15f, 0.3f, 0.6f};
  hint_back.corner_radius = 36.0f;
  ui::text(hint, "HintLabel", {0.04f, 0.0f}, {0.96f, 1.0f}, "Keep sliding your finger to steer!", 42, true,
           Color::white());
  hint.set_active(false);

  kills.set_active(false);
  return {&kills, &place, &hint};
}

}  // namespace pb::slide::screens
