// The level scenes: a house of unit cells under a top-down camera, the roller, the start menu,
// settings panel, level-complete panel with confetti, and the GameManager wiring them.
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/physics/collider.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/build.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "games/facade_colouring/adcontrol.h"
#include "games/facade_colouring/camera_fit.h"
#include "games/facade_colouring/dead_end_watch.h"
#include "games/facade_colouring/facade_colouring.h"
#include "games/facade_colouring/game_complete.h"
#include "games/facade_colouring/game_manager.h"
#include "games/facade_colouring/house.h"
#include "games/facade_colouring/level_feel.h"
#include "games/facade_colouring/paint_pool.h"
#include "games/facade_colouring/roller_motion.h"
#include "games/facade_colouring/templates.h"
#include "hub/back_to_home_button.h"

namespace pb::facade {

using hub::BackToHomeButton;

namespace {

// The house's rotations that bring face k (0-based) on top: the faces lie on the prism's sides
// +y, -x, -y, +x, and turning about z by these angles lifts each to +y.
constexpr std::array<vec3, 4> kFaceEuler{vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, -90.0f), vec3(0.0f, 0.0f, 180.0f),
                                         vec3(0.0f, 0.0f, 90.0f)};

constexpr Color kInk{0.20f, 0.22f, 0.30f, 1.0f};
constexpr Color kPanel{1.0f, 0.98f, 0.95f, 1.0f};
constexpr Color kShade{0.10f, 0.12f, 0.20f, 0.62f};
constexpr Color kButton{0.36f, 0.62f, 0.90f, 1.0f};
constexpr Color kButtonSoft{0.90f, 0.92f, 0.96f, 1.0f};

struct Look {
  std::shared_ptr<Material> body = std::make_shared<Material>("facade/house", Color::rgba8(226, 196, 166));
  std::shared_ptr<Material> surface =
      std::make_shared<Material>("facade/surface", Color::rgba8(206, 198, 188), Shading::Unlit);
  std::shared_ptr<Material> wall = std::make_shared<Material>("facade/wall", Color::rgba8(96, 122, 172));
  // Each cell still to paint shows as a light tile on the darker face, so the grid reads through
  // the gaps; a tile goes with its marker, and the paint covers the gaps.
  std::shared_ptr<Material> tile =
      std::make_shared<Material>("facade/tile", Color::rgba8(250, 246, 238), Shading::Unlit);
  std::shared_ptr<Mesh> unit = meshes::box(vec3(1.0f));
  std::shared_ptr<Mesh> tile_mesh = meshes::box(vec3(0.88f, 0.01f, 0.88f));
};

// Shared by every level and never freed (see templates.cpp for why).
Look& look() {
  static Look* l = new Look();
  return *l;
}

// Cell centres in a face's own frame: x across (column 0 at -x), z along (row 0 at +z).
vec3 cell_centre(const FaceGrid& face, int column, int row, float y) {
  return {static_cast<float>(column) - 0.5f * static_cast<float>(face.columns - 1), y,
          0.5f * static_cast<float>(face.rows - 1) - static_cast<float>(row)};
}

// A heading whose neighbouring cell is a wall on every face given, so the roller's first ray
// (cast before it turns to the first direction) always stops it where it stands.
float resting_heading(std::span<const FaceGrid> faces) {
  struct Way {
    float heading;
    int dc, dr;
  };
  constexpr std::array<Way, 4> ways{Way{RollerMotion::kUp, 0, -1}, Way{RollerMotion::kDown, 0, 1},
                                    Way{RollerMotion::kRight, 1, 0}, Way{RollerMotion::kLeft, -1, 0}};
  for (const Way& w : ways) {
    bool wall_everywhere = true;
    for (const FaceGrid& f : faces)
      wall_everywhere = wall_everywhere && f.is_wall(f.start_column + w.dc, f.start_row + w.dr);
    if (wall_everywhere) return w.heading;
  }
  for (const Way& w : ways) {
    const FaceGrid& f = faces.front();
    if (f.is_wall(f.start_column + w.dc, f.start_row + w.dr)) return w.heading;
  }
  return RollerMotion::kUp;
}

// One face of the house; its surface renderer and its markers by cell index go to `face_out`.
Object& build_face(Engine& engine, Object& house, const FaceGrid& grid, int index, float half_side,
                   DeadEndWatch::Face*& face_out, std::vector<std::unique_ptr<DeadEndWatch::Face>>& faces) {
  Look& l = look();
  Object& face = engine.create_object("Face" + std::to_string(index + 1), &house);
  const quat undo = glm::inverse(quat_from_euler(kFaceEuler[static_cast<std::size_t>(index)]));
  face.set_local_rotation(undo);
  face.set_local_position(undo * vec3(0.0f, half_side, 0.0f));

  Object& surface = engine.create_object("Surface", &face);
  surface.set_local_position(vec3(0.0f, -0.1f, 0.0f));
  surface.set_local_scale(vec3(static_cast<float>(grid.columns), 0.2f, static_cast<float>(grid.rows)));
  surface.add_component<MeshRenderer>(l.unit, l.surface);
  faces.push_back(std::make_unique<DeadEndWatch::Face>(grid, face));
  face_out = faces.back().get();
  face_out->marker.resize(grid.cells.size());

  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      if (grid.at(column, row) == Cell::Wall) {
        Object& wall = engine.create_object("Wall", &face);
        wall.set_tag("Obstacle");
        wall.set_local_position(cell_centre(grid, column, row, 0.5f));
        wall.add_component<MeshRenderer>(l.unit, l.wall);
        wall.add_component<BoxCollider>(vec3(1.0f));
        continue;
      }
      // Wide enough along the roll that a roller moving 0.5 between two physics steps still
      // overlaps it in one of them, narrow enough that the next lane's roller never does.
      // The marker sits on the face and carries its tile itself (a child would cost its removal
      // a list copy); its trigger reaches up to where the roller rolls.
      Object& marker = engine.create_object("Cell", &face);
      marker.set_tag("Complete");
      marker.set_local_position(cell_centre(grid, column, row, 0.005f));
      BoxCollider& box = marker.add_component<BoxCollider>(vec3(0.6f, 1.0f, 0.6f));
      box.set_center(vec3(0.0f, 0.495f, 0.0f));
      box.set_is_trigger(true);
      marker.add_component<GameComplete>();
      const int cell = row * grid.columns + column;
      face_out->marker[static_cast<std::size_t>(cell)] = &marker;
      marker.add_component<MeshRenderer>(l.tile_mesh, l.tile);
    }
  }
  return face;
}

// --- interface

using ui::span;
// The facade's texts are ink unless told otherwise.
Text& ui_text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size, bool bold,
              const Color& colour = kInk) {
  return ui::text(parent, name, lo, hi, s, size, bold, colour);
}

template <class Fn>
Button& ui_button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const Color& colour,
                  std::string_view caption, const char* icon, const std::string& operation, Fn fn) {
  Object& o = span(parent, name, lo, hi);
  o.add_component<Image>().color = colour;
  Button& b = o.add_component<Button>();
  b.bind(operation, std::move(fn));
  const bool dark = colour.r + colour.g + colour.b < 2.0f;
  const Color ink = dark ? Color::white() : kInk;
  if (caption.empty()) {
    ui::image(o, "Icon", {0.18f, 0.18f}, {0.82f, 0.82f}, ink, icon);
  } else {
    if (*icon != '\0')
      ui::image(o, "Icon", {0.14f, 0.25f}, {0.14f, 0.75f}, ink, icon).ui_rect()->size_offset = {80.0f, 0.0f};
    ui_text(o, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, caption, 56, true, ink);
  }
  return b;
}

// A full-screen shade catching touches, with a card in the middle band.
Object& panel(Object& canvas, const std::string& name, vec2 card_lo, vec2 card_hi, Object*& card) {
  Object& root = span(canvas, name, {0.0f, 0.0f}, {1.0f, 1.0f});
  root.add_component<Image>().color = kShade;
  card = &span(root, "Card", card_lo, card_hi);
  card->add_component<Image>().color = kPanel;
  return root;
}

void add_home_button(Object& parent, vec2 lo, vec2 hi) {
  Object& o = span(parent, "BackToHomeButton", lo, hi);
  o.add_component<Image>().color = kButtonSoft;
  BackToHomeButton& home = o.add_component<BackToHomeButton>();
  const Ref<BackToHomeButton> ref(&home);
  o.add_component<Button>().bind("ClickBackToHomeButton", [ref] {
    if (BackToHomeButton* h = ref.get()) h->ClickBackToHomeButton();
  });
  ui::image(o, "Icon", {0.2f, 0.2f}, {0.8f, 0.8f}, kInk, "icon/home");
}

ParticleSystem& confetti_burst(Engine& engine, Object& parent, const Color& colour, float x) {
  Object& o = engine.create_object("Confetti", &parent);
  o.set_local_position(vec3(x, 0.0f, 0.0f));
  ParticleSystem& p = o.add_component<ParticleSystem>();
  p.rate = 45.0f;
  p.lifetime = 2.2f;
  p.lifetime_spread = 0.3f;
  p.speed = 14.0f;
  p.speed_spread = 0.4f;
  p.spread_degrees = 40.0f;
  p.emit_radius = 0.4f;
  p.birth_size = 0.38f;
  p.end_size = 0.26f;
  p.birth_color = colour;
  p.end_color = colour.with_alpha(0.0f);
  p.gravity = vec3(0.0f, 0.0f, -9.81f);
  p.gravity_scale = 0.9f;
  p.max_particles = 160;
  return p;
}

// Breaks a message into lines of about `width` characters at spaces (the text element does not wrap).
std::vector<std::string> wrap(std::string_view text, std::size_t width) {
  std::vector<std::string> lines(1);
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  return lines;
}

Object& level_camera(Engine& engine) {
  Object& cam = engine.create_object("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_position(vec3(0.0f, 22.0f, -4.5f));
  cam.set_angles(vec3(90.0f, 0.0f, 0.0f));
  // A soft sky behind the house, deeper at the top, so the facade stands out from a card of colour.
  Camera& c = cam.add_component<Camera>();
  c.background = Color::rgba8(176, 210, 236);
  c.background_bottom = Color::rgba8(236, 244, 250);
  cam.add_component<AudioEar>();
  return cam;
}

Object& level_canvas(Engine& engine) {
  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  return canvas;
}

}  // namespace

std::optional<HouseLayout> load_level_house(int level, std::string* error) {
  char path[32];
  std::snprintf(path, sizeof path, "facade/level%02d", level);
  const std::string file = std::string(path) + ".txt";
  std::string message;
  if (const auto text = pb::engine().resources().load_text(path)) {
    std::vector<LayoutError> errors;
    if (auto house = parse_house(*text, file, errors)) return house;
    for (const LayoutError& e : errors) Log::error("{}:{}: {}", file, e.line, e.message);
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
  level_camera(engine);
  Object& canvas = level_canvas(engine);
  Object* card = nullptr;
  panel(canvas, "LevelError", {0.06f, 0.30f}, {0.94f, 0.70f}, card);
  ui_text(*card, "Title", {0.05f, 0.78f}, {0.95f, 0.94f}, "Level " + std::to_string(level) + " cannot be played", 60,
          true);
  const std::vector<std::string> lines = wrap(error, 38);
  const std::size_t shown = std::min<std::size_t>(lines.size(), 5);
  for (std::size_t i = 0; i < shown; ++i) {
    const float top = 0.70f - 0.085f * static_cast<float>(i);
    ui_text(*card, "Error", {0.04f, top - 0.085f}, {0.96f, top}, lines[i], 38, false);
  }
  add_home_button(*card, {0.40f, 0.06f}, {0.60f, 0.24f});
}

void build_level(Engine& engine, const HouseLayout& layout) {
  const Template* roller = engine.registry().find_template(kRollerTemplate);
  const Template* paint = engine.registry().find_template(kTrailTemplate);
  if (roller == nullptr || paint == nullptr) {
    Log::error("build_level: the facade templates are not registered; the level has no roller.");
  }
  const std::size_t face_count = std::min<std::size_t>(layout.faces.size(), 4);
  int widest = 1;
  int longest = 1;
  for (std::size_t i = 0; i < face_count; ++i) {
    widest = std::max(widest, layout.faces[i].columns);
    longest = std::max(longest, layout.faces[i].rows);
  }
  const float side = static_cast<float>(widest + 1);
  const float half = side * 0.5f;
  const float length = static_cast<float>(longest) + 0.6f;

  // --- camera and light
  Object& cam = level_camera(engine);
  CameraFit& fit = cam.add_component<CameraFit>();
  fit.width = side;
  fit.height = length;
  Object& sun = engine.create_object("Light");
  sun.set_angles(vec3(62.0f, -28.0f, 0.0f));
  sun.add_component<Light>().ambient = Color{0.55f, 0.56f, 0.62f, 1.0f};

  // --- the controller first, so its frame step (roller speed) runs before the roller's
  Object& manager_object = engine.create_object("GameManager");
  manager_object.add_component<AudioSource>();
  GameManager& gm = manager_object.add_component<GameManager>();
  PaintPool& pool = manager_object.add_component<PaintPool>();
  pool.piece = paint;
  Object& ads = engine.create_object("Adcontrol");
  ads.add_component<Adcontrol>();

  // --- sound
  Object& feel_object = engine.create_object("LevelFeel");
  LevelFeel& feel = feel_object.add_component<LevelFeel>();
  auto voice = [&](const char* name, const char* clip, float volume, bool loop) {
    Object& o = engine.create_object(name, &feel_object);
    AudioSource& a = o.add_component<AudioSource>();
    if (*clip != '\0') a.set_clip(AudioClip::load(clip));
    a.set_volume(volume);
    a.set_loop(loop);
    return Ref<AudioSource>(&a);
  };
  feel.music = voice("Music", "audio/music/music_calm", 0.35f, true);
  feel.rolling = voice("Rolling", "audio/sfx/whoosh", 0.25f, true);
  feel.bumps = voice("Bumps", "", 0.35f, false);
  feel.bump_clip = AudioClip::load("audio/sfx/bounce");

  // --- the house: a square prism along z under the camera, face 1 on top in the plane y = 0
  Object& house_object = engine.create_object("House");
  house_object.set_tag("House");
  house_object.set_position(vec3(0.0f, -half, 0.0f));
  House& house = house_object.add_component<House>();
  house.faces = static_cast<int>(face_count);
  house.face1Position = kFaceEuler[1];
  house.face2Position = kFaceEuler[2];
  house.face3Position = kFaceEuler[3];
  Object& body = engine.create_object("Body", &house_object);
  body.set_local_scale(vec3(side - 0.02f, side - 0.02f, length));
  body.add_component<MeshRenderer>(look().unit, look().body);
  DeadEndWatch& watch = engine.create_object("DeadEndWatch").add_component<DeadEndWatch>();
  watch.house = &house_object;
  std::array<Object*, 4> faces{};
  for (std::size_t i = 0; i < face_count; ++i) {
    DeadEndWatch::Face* watched = nullptr;
    faces[i] = &build_face(engine, house_object, layout.faces[i], static_cast<int>(i), half, watched, watch.faces);
  }

  // --- the roller of face 1, and where the rollers of faces 2 to 4 start
  const FaceGrid& first = layout.faces[0];
  const vec3 start = cell_centre(first, first.start_column, first.start_row, 0.5f);
  const quat first_heading = quat_from_euler(vec3(0.0f, resting_heading({&first, 1}), 0.0f));
  if (roller != nullptr) engine.instantiate(*roller, start, first_heading);
  Object& spawn = engine.create_object("SpawnPosition");
  if (face_count >= 2) {
    const FaceGrid& second = layout.faces[1];
    spawn.set_position(cell_centre(second, second.start_column, second.start_row, 0.5f));
    const std::span<const FaceGrid> later(layout.faces.data() + 1, face_count - 1);
    spawn.set_rotation(quat_from_euler(vec3(0.0f, resting_heading(later), 0.0f)));
  } else {
    spawn.set_position(start);
    spawn.set_rotation(first_heading);
  }
  std::vector<Ref<Object>> spares;
  for (std::size_t i = 1; i < face_count && roller != nullptr; ++i) {
    Object& spare = engine.instantiate(*roller, spawn.position(), spawn.rotation());
    spare.set_active(false);
    spares.emplace_back(&spare);
  }

  // --- confetti over the house, shown with the level-complete panel
  Object& confetti = engine.create_object("Confetti");
  // Seen from above: the bursts rise up the screen (+z) from its lower edge and fall back.
  confetti.set_position(vec3(0.0f, 6.0f, -7.0f));
  confetti.set_angles(vec3(90.0f, 0.0f, 0.0f));
  confetti_burst(engine, confetti, Color::rgba8(255, 120, 120), -3.0f);
  confetti_burst(engine, confetti, Color::rgba8(255, 210, 90), -1.0f);
  confetti_burst(engine, confetti, Color::rgba8(110, 200, 255), 1.0f);
  confetti_burst(engine, confetti, Color::rgba8(140, 230, 140), 3.0f);

  // --- interface
  Object& canvas = level_canvas(engine);
  const Ref<GameManager> gm_ref(&gm);
  auto call = [gm_ref](void (GameManager::*op)()) {
    return [gm_ref, op] {
      if (GameManager* g = gm_ref.get()) (g->*op)();
    };
  };

  Text& level_text = ui_text(canvas, "LevelText", {0.25f, 0.925f}, {0.75f, 0.985f}, "LEVEL 0", 72, true);
  // The controls of play: hidden under the start menu and the level-complete card, which have
  // their own.
  Object& hud = span(canvas, "Hud", {0.0f, 0.0f}, {1.0f, 1.0f});
  Text& face_text = ui_text(hud, "FaceText", {0.25f, 0.895f}, {0.75f, 0.93f}, "", 40, false);
  Object& restart_hud = ui_button(hud, "RestartButton", {0.03f, 0.925f}, {0.24f, 0.985f}, kButtonSoft, "RESTART", "",
                                  "RestartLevel", call(&GameManager::RestartLevel))
                            .object();
  restart_hud.component_in_subtree<Text>()->font_size = 36;
  ui_button(hud, "SettingsButton", {0.86f, 0.925f}, {0.97f, 0.985f}, kButtonSoft, "", "icon/settings",
            "SettingsPressed", call(&GameManager::SettingsPressed));
  Object& hint = span(hud, "NoWayLeft", {0.15f, 0.82f}, {0.85f, 0.875f});
  hint.add_component<Image>().color = Color{0.90f, 0.36f, 0.32f, 1.0f};
  ui_text(hint, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "No way left", 48, true, Color::white());
  watch.hint = &hint;
  watch.restart = &restart_hud;
  hud.set_active(false);

  Object* card = nullptr;
  Object& menu = panel(canvas, "Menu", {0.08f, 0.16f}, {0.92f, 0.5f}, card);
  menu.get_component<Image>()->color = Color{0.12f, 0.14f, 0.22f, 0.25f};
  ui_text(*card, "Title", {0.05f, 0.70f}, {0.95f, 0.92f}, "Paint the house", 72, true);
  ui_text(*card, "Hint", {0.05f, 0.54f}, {0.95f, 0.68f}, "Swipe to roll over every cell", 40, false);
  add_home_button(*card, {0.13f, 0.12f}, {0.29f, 0.44f});
  ui_button(*card, "PlayButton", {0.33f, 0.12f}, {0.87f, 0.44f}, kButton, "PLAY", "icon/play", "GameStart",
            call(&GameManager::GameStart));

  Object& settings = panel(canvas, "SettingsMenu", {0.10f, 0.30f}, {0.90f, 0.68f}, card);
  ui_text(*card, "Title", {0.05f, 0.80f}, {0.95f, 0.95f}, "Settings", 64, true);
  ui_text(*card, "SoundLabel", {0.10f, 0.58f}, {0.55f, 0.76f}, "Sound", 52, false);
  Object& toggle_object = span(*card, "SoundToggle", {0.60f, 0.58f}, {0.86f, 0.76f});
  toggle_object.add_component<Image>().color = kButtonSoft;
  Toggle& toggle = toggle_object.add_component<Toggle>();
  Image& check = ui::image(toggle_object, "Check", {0.25f, 0.12f}, {0.75f, 0.88f}, kButton, "icon/check");
  toggle.checkmark = &check;
  // The toggle starts from the stored choice, so turning sound off lasts into the next level.
  toggle.set_is_on(pb::prefs().get_int("Sound", 1) == 1, false);
  toggle.bind("SoundToggle", [gm_ref](bool) {
    if (GameManager* g = gm_ref.get()) g->SoundToggle();
  });
  ui_button(*card, "RestartButton", {0.10f, 0.32f}, {0.90f, 0.50f}, kButtonSoft, "RESTART LEVEL", "", "RestartLevel",
            call(&GameManager::RestartLevel));
  add_home_button(*card, {0.10f, 0.06f}, {0.30f, 0.24f});
  ui_button(*card, "BackButton", {0.34f, 0.06f}, {0.90f, 0.24f}, kButton, "BACK", "", "BackPressed",
            call(&GameManager::BackPressed));
  settings.add_component<BackClosable>().close = call(&GameManager::BackPressed);
  settings.set_active(false);

  Object& over = panel(canvas, "GameOver", {0.1f, 0.30f}, {0.9f, 0.62f}, card);
  over.get_component<Image>()->color = Color{0.12f, 0.14f, 0.22f, 0.15f};
  ui::image(*card, "Star", {0.40f, 0.70f}, {0.60f, 0.95f}, Color::rgba8(255, 196, 64), "icon/star");
  ui_text(*card, "Title", {0.05f, 0.48f}, {0.95f, 0.70f}, "LEVEL COMPLETE", 68, true);
  add_home_button(*card, {0.12f, 0.10f}, {0.28f, 0.40f});
  ui_button(*card, "NextButton", {0.32f, 0.10f}, {0.88f, 0.40f}, kButton, "NEXT", "icon/play", "Next",
            call(&GameManager::Next));

  // --- wiring
  gm.gameOver = &over;
  gm.gameOverConfetti = &confetti;
  gm.menu = &menu;
  gm.settingsMenu = &settings;
  gm.levelText = &level_text;
  gm.player = roller;
  gm.face1 = faces[0];
  gm.face2 = faces[1];
  gm.face3 = faces[2];
  gm.face4 = faces[3];
  gm.spawnPosition = &spawn;
  gm.trail = paint;
  gm.soundTog = &toggle;
  gm.faceComplete = AudioClip::load("audio/sfx/face_complete");
  gm.levelComplete = AudioClip::load("audio/sfx/level_complete");
  gm.adControl = &ads;
  gm.hud = &hud;
  gm.faceText = &face_text;
  gm.paintPool = &pool;
  gm.spareRollers = std::move(spares);
}

void register_facade_colouring(Registry& registry) {
  register_templates(registry);
  for (int n = 1; n <= kLevelCount; ++n) {
    registry.add_scene("Level " + std::to_string(n), [n](Engine& engine) {
      std::string error;
      if (const auto house = load_level_house(n, &error)) {
        build_level(engine, *house);
      } else {
        build_broken_level(engine, n, error);
      }
    });
  }
}

}  // namespace pb::facade
