// The facade level's screens and panels, one function each; build_level puts them together.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/facade_colouring/camera_fit.h"
#include "games/facade_colouring/house_layout.h"

namespace pb::facade {

class DeadEndWatch;
class GameManager;
class PaintPool;

namespace screens {

// The share of the screen's height (0 at the bottom, 1 at the top) each screen leaves the house.
struct Band {
  float lo, hi;
};
inline constexpr Band kStartBand{0.36f, 0.88f};     // between the level number and the start card
inline constexpr Band kPlayBand{0.05f, 0.80f};      // under the controls and the hint
inline constexpr Band kCompleteBand{0.40f, 0.88f};  // above the level-complete card

// Where the house stands: ahead of the camera's glide end, so the camera looks at it from in front
// and above and its walls show their height.
inline constexpr float kHouseAhead = 6.5f;

inline constexpr Color kInk{0.20f, 0.22f, 0.30f, 1.0f};
inline constexpr Color kCard{1.0f, 0.98f, 0.95f, 1.0f};
inline constexpr Color kButton{0.36f, 0.62f, 0.90f, 1.0f};
inline constexpr Color kButtonSoft{0.90f, 0.92f, 0.96f, 1.0f};

// The materials and meshes every level shares.
struct Look {
  std::shared_ptr<Material> body;
  std::shared_ptr<Material> surface;
  std::shared_ptr<Material> wall;
  std::shared_ptr<Material> tile;
  std::shared_ptr<Mesh> unit;
  std::shared_ptr<Mesh> wall_mesh;
  std::shared_ptr<Mesh> tile_mesh;
};
// The level's shared materials and meshes, made at their first use in an engine.
Look& look(Engine& engine);

// --- the stage
// The camera, looking down from where the start glide begins.
Object& build_camera(Engine& engine);
// The camera's fit (the bands above); made last, see CameraFit.
CameraFit& build_framing(Engine& engine, Object& camera);
void build_light(Engine& engine);
void build_sound(Engine& engine, AudioSource& level_sounds);
// Paper bursts over the house, shown with the level-complete card.
Object& build_confetti(Engine& engine);
Object& build_canvas(Engine& engine);

// --- the house
struct HouseParts {
  Object* house = nullptr;
  std::array<Object*, 4> faces{};
  DeadEndWatch* watch = nullptr;
};
// The prism of faces under the camera, each face's walls and cell markers, the dead-end watch; every
// part the camera must keep in view goes into `framed`.
HouseParts build_house(Engine& engine, const HouseLayout& layout, std::vector<CameraFit::Framed>& framed);
// The roller of face 1, where the later faces' rollers start, and those rollers made ahead.
void place_rollers(Engine& engine, const HouseLayout& layout, GameManager& gm);

// --- the interface
Text& build_level_number(Object& canvas);
// The controls of play: restart, settings, the faces left and the dead-end hint.
Object& build_hud(Object& canvas, GameManager& gm, DeadEndWatch& watch);
Object& build_start_menu(Object& canvas, GameManager& gm);
Object& build_settings(Object& canvas, GameManager& gm);
Object& build_complete_card(Object& canvas, GameManager& gm);
// The card of a level whose house cannot be read.
void build_broken_card(Object& canvas, int level, std::string_view error);

}  // namespace screens
}  // namespace pb::facade
