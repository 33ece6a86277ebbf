// The scene "_game" in pieces: one builder per part of the world and per screen or panel, each
// wiring its own controls and the fields of the controllers it serves.
#pragma once

#include <functional>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/gfx/renderers.h"
#include "games/wheel_shooting/ball_script.h"
#include "games/wheel_shooting/main_menu_script.h"

namespace pb::wheel::screens {

// What every screen builder is handed: the canvas and the two controllers its controls call.
struct Context {
  Engine& engine;
  Object& canvas;
  MainMenuScript& menu;
  BallScript& round;

  // A control's action: the controller's operation while the controller lives.
  [[nodiscard]] std::function<void()> on_menu(void (MainMenuScript::*op)()) const;
  [[nodiscard]] std::function<void()> on_round(void (BallScript::*op)()) const;
};

// --- the world: camera, sky and light; the cannon; the paint, gem and muzzle bursts; the wheel
// ring, confetti and slow-motion motes. Built before the controllers, so it hands them what they
// use through World.
struct World {
  Object* dummy_ball = nullptr;
  SpriteRenderer* glow = nullptr;
  Object* circle_effect = nullptr;
  Object* complete_effect = nullptr;
  Object* boost_particles = nullptr;
};
void camera_and_sky(Engine& engine);
void cannon(Engine& engine, World& world);
void bursts(Engine& engine);
void effects(Engine& engine, World& world);

// --- the screens, in the order they are drawn (later on top)
void shoot_area(const Context& c);
void game_screen(const Context& c);
void level_intro(const Context& c);
void level_complete(const Context& c);
void failed_screen(const Context& c);
void boost_screen(const Context& c);
// The menu screen; returns its row of buttons, filled by menu_row once the panels it opens exist.
Object& menu_screen(const Context& c);
void pause_panel(const Context& c);
Object& settings_panel(const Context& c, AudioSource& music);
Object& colour_shop(const Context& c);
void menu_row(const Context& c, Object& row, Object& shop, Object& settings);
void privacy_notice(const Context& c);
void exit_dialog(const Context& c);

}  // namespace pb::wheel::screens
