// The race's screens and panels, each built by one function on the collection's interface kit.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/build.h"

namespace pb::slide {
class RaceOver;
class RaveluneGlobal;
}  // namespace pb::slide

namespace pb::slide::screens {

// The race's look: ink on white cards, an orange "go" for the main actions.
inline constexpr Color kInk{0.16f, 0.20f, 0.32f, 1.0f};
inline constexpr Color kMuted{0.4f, 0.44f, 0.55f, 1.0f};
inline constexpr Color kGo = Color::rgba8(255, 120, 60);
inline constexpr Color kSoft = Color::rgba8(232, 240, 250);

[[nodiscard]] ui::ButtonStyle button_style(const Color& face, int font_size);
[[nodiscard]] ui::PanelStyle card_style(bool shaded);

// The way back to the hub, a round home icon.
void home_button(Object& parent, vec2 lo, vec2 hi);

// A name riding over `target` in the world (the player's own, or a racer's drawn from the list).
Object& name_label(Engine& e, Object& canvas, const std::string& name, Object& target, int size, const Color& colour);

// The start menu "UiObject": title, name field, rider buttons, START.
Object& start_menu(Object& canvas, RaveluneGlobal& global);

// The race's heads-up display "KillText": kills (child 0), the live place, and the steer hint shown
// on the first flight. Hidden until the start.
struct Hud {
  Object* kills;
  Object* place;
  Object* hint;
};
Hud hud(Object& canvas);

// The finish card "FinishedPos": place, kills, race again and home. Hidden until the finish.
Object& finish_card(Object& canvas, RaveluneGlobal& global);

// The race-over card of "SampleScene": a crash's end, race again or home.
void race_over_card(Object& canvas, RaceOver& over);

}  // namespace pb::slide::screens
