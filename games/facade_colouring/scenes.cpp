// The level scenes: the stage, the house and its rollers, the panels, and the GameManager wiring
// them (each screen is built in screens/).
#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "games/facade_colouring/adcontrol.h"
#include "games/facade_colouring/camera_fit.h"
#include "games/facade_colouring/dead_end_watch.h"
#include "games/facade_colouring/facade_colouring.h"
#include "games/facade_colouring/game_manager.h"
#include "games/facade_colouring/paint_pool.h"
#include "games/facade_colouring/screens/screens.h"
#include "games/facade_colouring/templates.h"

namespace pb::facade {

// Registers one scene per level, whose builder loads and parses that level's house file when it
// runs. A parsed house goes on to build_level; a failure is logged and its message handed to a
// card built in place of the level. build_level creates the controller, house, rollers and panels
// in turn, then gives the GameManager pointers to the parts it drives.
std::optional<HouseLayout> load_level_house(Engine& engine, int level, std::string* error) {
  char path[32];
  // Level 3 loads facade/level03; the name with .txt added goes to the parser and into the
  // messages.
  std::snprintf(path, sizeof path, "facade/level%02d", level);
  const std::string file = std::string(path) + ".txt";
  std::string message;
  if (const auto text = engine.resources().load_text(path)) {
    std::vector<LayoutError> errors;
    if (auto house = parse_house(*text, file, errors)) return house;
    for (const LayoutError& e : errors) Log::error("{}:{}: {}", file, e.line, e.message);
    // The log gets every error, the caller only the first. Its line number is left out when it is
    // 0, since the fault then lies on no single line.
    message = errors.empty()       ? "it holds no house"
              : errors[0].line > 0 ? fmt::format("line {}: {}", errors[0].line, errors[0].message)
                                   : errors[0].message;
  } else {
    message = "the file is missing";
  }
  Log::error("Level {} cannot be played: {} is damaged ({}).", level, file, message);
  if (error != nullptr) *error = file + ", " + message;
  return std::nullopt;
}

void build_broken_level(Engine& engine, int level, std::string_view error) {
  screens::build_camera(engine);
  screens::build_broken_card(screens::build_canvas(engine), level, error);
}

void build_level(Engine& engine, const HouseLayout& layout) {
  // A missing template is only logged; the rest of the scene is still built.
  if (engine.registry().find_template(kRollerTemplate) == nullptr ||
      engine.registry().find_template(kTrailTemplate) == nullptr) {
    Log::error("build_level: the facade templates are not registered; the level has no roller.");
  }
  Object& cam = screens::build_camera(engine);
  screens::build_light(engine);

  // The controller first, so its frame step (roller speed) runs before the roller's.
  Object& manager_object = engine.create_object("GameManager");
  AudioSource& level_sounds = manager_object.add_component<AudioSource>();
  GameManager& gm = manager_object.add_component<GameManager>();
  PaintPool& pool = manager_object.add_component<PaintPool>();
  // Null when the trail template is missing; the pool then makes no pieces and take() returns
  // null.
  pool.piece = engine.registry().find_template(kTrailTemplate);
  Object& ads = engine.create_object("Adcontrol");
  ads.add_component<Adcontrol>();
  screens::build_sound(engine, level_sounds);

  std::vector<CameraFit::Framed> framed;
  const screens::HouseParts house = screens::build_house(engine, layout, framed);
  house.watch->view = &cam;
  screens::place_rollers(engine, layout, gm);
  Object& confetti = screens::build_confetti(engine);

  Object& canvas = screens::build_canvas(engine);
  gm.levelText = &screens::build_level_number(canvas);
  // The HUD needs the house's watch, so the house has to be built before the panels.
  gm.hud = &screens::build_hud(canvas, gm, *house.watch);
  gm.menu = &screens::build_start_menu(canvas, gm);
  gm.settingsMenu = &screens::build_settings(canvas, gm);
  gm.gameOver = &screens::build_complete_card(canvas, gm);

  gm.gameOverConfetti = &confetti;
  gm.face1 = house.faces[0];
  gm.face2 = house.faces[1];
  gm.face3 = house.faces[2];
  gm.face4 = house.faces[3];
  gm.trail = pool.piece;
  gm.faceComplete = AudioClip::load(engine.resources(), "audio/sfx/face_complete");
  gm.levelComplete = AudioClip::load(engine.resources(), "audio/sfx/level_complete");
  gm.adControl = &ads;
  gm.paintPool = &pool;
  CameraFit& fit = screens::build_framing(engine, cam);
  // The list is moved away here, so it must be complete by now and not be read afterwards.
  fit.framed = std::move(framed);
  gm.framing = &fit;
}

void register_facade_colouring(Registry& registry) {
  register_templates(registry);
  for (int n = 1; n <= kLevelCount; ++n) {
    // The level number is captured by value because the builder can run after this loop has ended,
    // when a reference to n would dangle.
    registry.add_scene("Level " + std::to_string(n), [n](Engine& engine) {
      std::string error;
      if (const auto house = load_level_house(engine, n, &error)) {
        build_level(engine, *house);
      } else {
        build_broken_level(engine, n, error);
      }
    });
  }
}

}  // namespace pb::facade
