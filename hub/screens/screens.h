// The hub's screens: the game list and the card of a game still to come, each built by one
// function from the pictures and the hub's look.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/ui/build.h"
#include "hub/hub.h"

namespace pb::hub::screens {

inline constexpr Color kInk{0.22f, 0.24f, 0.32f, 1.0f};
inline constexpr Color kSoftInk{0.45f, 0.47f, 0.55f, 1.0f};

// Each game's card colour, soft, so the five read apart at a glance; its picture's backdrop is a
// deeper shade of the same.
inline constexpr std::array<Color, 5> kCards{Color{0.87f, 0.91f, 0.99f, 1.0f}, Color{0.86f, 0.96f, 0.91f, 1.0f},
                                             Color{0.95f, 0.89f, 0.98f, 1.0f}, Color{0.87f, 0.94f, 0.98f, 1.0f},
                                             Color{1.0f, 0.94f, 0.86f, 1.0f}};

// A game's card as a kit button: rounded, on a lip it sinks onto when pressed, as a whole.
ui::ButtonStyle card_style(std::size_t game);

// A small picture of game `game` drawn from shapes into `parent`.
void draw_picture(Object& parent, std::size_t game);

// The camera and the canvas with the hub's paper behind everything; the canvas.
Object& build_stage(Engine& engine);
// The hub's music loop, silent while "Sound" is off.
void build_music(Engine& engine);
// "MainGameMenu": the title and one card per game.
void build_main_menu(Engine& engine);
// The card of a game still to come, with the way back.
void build_coming_soon(Engine& engine, std::size_t game);

}  // namespace pb::hub::screens
