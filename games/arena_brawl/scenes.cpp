// The brawl's scenes: the menu with its turning preview, the twelve arenas with their match
// interface, and the podium, each put together from its pieces in screens/.
#include "engine/core/engine.h"
#include "games/arena_brawl/arena_brawl.h"
#include "games/arena_brawl/change_character.h"
#include "games/arena_brawl/characters.h"
#include "games/arena_brawl/get_the_name.h"
#include "games/arena_brawl/global.h"
#include "games/arena_brawl/podium_fit.h"
#include "games/arena_brawl/screens/look.h"
#include "games/arena_brawl/screens/screens.h"
#include "games/arena_brawl/sound_board.h"
#include "games/arena_brawl/templates.h"

namespace pb::arena {

void build_menu(Engine& engine) {
  screens::light(engine);
  Camera& cam = screens::main_camera(engine, vec3(0.0f, 2.5f, -7.2f), vec3(0.0f, 1.15f, 0.0f), 50.0f);
  cam.background = Color::rgba8(255, 214, 170);
  screens::menu_stage(engine);

  Object& canvas = screens::canvas(engine);
  Object& menu = engine.create_object("Menu", &canvas);
  GetTheName& names = menu.add_component<GetTheName>();
  names.OurCharacterNumber = kCharacterCount;
  menu.add_component<ChangeCharacter>();
  screens::logo(canvas);
  screens::player_card(canvas);
  screens::character_arrows(canvas, names);
  screens::name_field(canvas, names);
  screens::start_button(canvas, names);
  screens::home_button(canvas, {0.9f, 0.955f});
}

void build_arena(Engine& engine, const ArenaLayout& layout) {
  engine.create_object("Global").add_component<Global>();
  engine.create_object("Sounds").add_component<SoundBoard>();
  screens::light(engine);
  build_arena_world(engine, layout);
  screens::closing_edge(engine, layout);
  MeshRenderer& marker = screens::player_marker(engine);

  Object& canvas = screens::canvas(engine);
  screens::glyph_primer(canvas);
  Object& names = screens::names_layer(canvas);
  screens::own_name(names);
  Object& stick = screens::stick(canvas);
  Object& kills = screens::kill_counter(canvas);
  Object& size_up = screens::size_up_badge(canvas);
  screens::tap_hint(canvas, stick, kills);
  screens::caught_cue(canvas, marker);
  Object& end_panel = screens::end_panel(canvas);
  screens::home_button(canvas, {0.91f, 0.955f});
  // The camera, then the opponents: the camera's creation places the player (whose creation finds
  // the joystick), and the opponents come after it so the player's body joins the world first.
  screens::match_camera(engine, layout, size_up, end_panel);
  screens::opponents(engine, layout, names);
}

void build_podium(Engine& engine) {
  screens::light(engine);
  Camera& cam = screens::main_camera(engine, vec3(0.5f, -1.5f, -34.0f), vec3(0.5f, -5.8f, -2.3f), 52.0f);
  cam.background = Color::rgba8(40, 36, 90);
  // The three steps as wide in the picture as on a 9:16 screen, whatever the phone's shape.
  cam.object().add_component<PodiumView>().across = 32.0f;
  screens::podium_stage(engine);
  screens::podium_models(engine);
  Object& canvas = screens::canvas(engine);
  screens::podium_names(canvas);
  screens::podium_controls(canvas);
  engine.create_object("Sounds").add_component<SoundBoard>();
}

void register_arena_brawl(Registry& registry) {
  register_templates(registry);
  registry.add_scene("MainMenu", build_menu);
  for (int n = 1; n <= kArenaCount; ++n)
    registry.add_scene(arena_scene_name(n),
                       [n](Engine& engine) { build_arena(engine, arena_layouts()[static_cast<std::size_t>(n - 1)]); });
  registry.add_scene("Paudium", build_podium);
}

}  // namespace pb::arena
