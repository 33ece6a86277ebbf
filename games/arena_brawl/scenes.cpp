// The brawl's scenes: the menu with its turning preview, the twelve arenas with their match
// interface, and the podium.
#include <array>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_rect.h"
#include "games/arena_brawl/arena_brawl.h"
#include "games/arena_brawl/camera_follow.h"
#include "games/arena_brawl/change_character.h"
#include "games/arena_brawl/characters.h"
#include "games/arena_brawl/closing_edge.h"
#include "games/arena_brawl/current_level.h"
#include "games/arena_brawl/current_name.h"
#include "games/arena_brawl/destroy_after_time.h"
#include "games/arena_brawl/disable_char.h"
#include "games/arena_brawl/fit_text.h"
#include "games/arena_brawl/follow_our_player.h"
#include "games/arena_brawl/generate_name.h"
#include "games/arena_brawl/get_the_name.h"
#include "games/arena_brawl/global.h"
#include "games/arena_brawl/kill_texting.h"
#include "games/arena_brawl/logo_behaviour.h"
#include "games/arena_brawl/name_of_number_one_winner.h"
#include "games/arena_brawl/name_of_number_three_winner.h"
#include "games/arena_brawl/name_of_number_two_winner.h"
#include "games/arena_brawl/opponent_spawner.h"
#include "games/arena_brawl/our_player_name.h"
#include "games/arena_brawl/paudiam_instantiation.h"
#include "games/arena_brawl/pref_label.h"
#include "games/arena_brawl/sound_board.h"
#include "games/arena_brawl/templates.h"
#include "games/arena_brawl/track_scene_object.h"
#include "games/arena_brawl/tuning.h"
#include "games/arena_brawl/turntable.h"
#include "games/arena_brawl/ui_kit.h"
#include "games/arena_brawl/winner_text.h"

namespace pb::arena {

namespace {

constexpr Color kSky = Color::rgba8(150, 206, 250);

struct Look {
  std::shared_ptr<Mesh> disc = meshes::cylinder(1.0f, 1.0f, 40);
  std::shared_ptr<Mesh> ring = meshes::torus(0.8f, 0.07f, 40, 8);
  std::shared_ptr<Mesh> cloud = meshes::sphere(1.0f, 16, 10);
  std::shared_ptr<Mesh> box = meshes::box(vec3(1.0f));
  std::shared_ptr<Material> white = std::make_shared<Material>("arena/white", Color{1.0f, 1.0f, 1.0f, 1.0f});
  std::shared_ptr<Material> marker = [] {
    auto m = std::make_shared<Material>("arena/marker", Color{1.0f, 0.92f, 0.35f, 0.85f}, Shading::Unlit);
    m->set_transparent(true);
    return m;
  }();
  std::shared_ptr<Material> danger =
      std::make_shared<Material>("arena/danger", Color::rgba8(240, 60, 60), Shading::Unlit);
  std::shared_ptr<Material> beam = [] {
    auto m = std::make_shared<Material>("arena/beam", Color{1.0f, 0.97f, 0.8f, 0.16f}, Shading::Unlit);
    m->set_transparent(true);
    return m;
  }();
};
Look& look() {
  static auto* l = new Look();
  return *l;
}

void light(Engine& engine) {
  Object& sun = engine.create_object("Light");
  sun.set_angles(vec3(55.0f, -35.0f, 0.0f));
  Light& l = sun.add_component<Light>();
  l.intensity = 1.0f;
  l.ambient = Color{0.56f, 0.58f, 0.66f, 1.0f};
}

Camera& main_camera(Engine& engine, const vec3& at, const vec3& look_at, float fov = 60.0f) {
  Object& cam = engine.create_object("Main Camera");
  cam.set_position(at);
  cam.look_at(look_at);
  Camera& c = cam.add_component<Camera>();
  c.background = kSky;
  c.field_of_view = fov;
  cam.add_component<AudioEar>();
  return c;
}

void clouds(Engine& engine, int count, float y, float spread, vec3 centre) {
  for (int i = 0; i < count; ++i) {
    const float a = static_cast<float>(i) * 2.39996f;
    const float r = spread * (0.4f + 0.6f * static_cast<float>((i * 7) % 10) / 10.0f);
    Object& c = engine.create_object("Cloud");
    c.set_position(centre + vec3(std::cos(a) * r, y - static_cast<float>(i % 3), std::sin(a) * r));
    const float k = 1.6f + 0.5f * static_cast<float>(i % 4);
    c.set_local_scale(vec3(k * 1.9f, k * 0.7f, k));
    c.add_component<MeshRenderer>(look().cloud, look().white);
  }
}

template <class T>
std::function<void()> call(T& behaviour, void (T::*op)()) {
  const Ref<T> ref(&behaviour);
  return [ref, op] {
    if (T* b = ref.get()) (b->*op)();
  };
}

// --- menu

void build_preview(Engine& engine, Object& stand, int index) {
  Object& parent = engine.create_object(std::to_string(index + 1), &stand);
  parent.set_local_position(vec3(0.0f, 0.25f, 0.0f));
  parent.set_local_angles(vec3(0.0f, 180.0f, 0.0f));  // facing the camera as the menu opens
  Object& model = engine.create_object("Model", &parent);
  build_character_model(model, index, brawl_graph());
  model.add_component<DisableChar>();
}

}  // namespace

void build_menu(Engine& engine) {
  light(engine);
  Camera& cam = main_camera(engine, vec3(0.0f, 2.5f, -7.2f), vec3(0.0f, 1.15f, 0.0f), 50.0f);
  cam.background = Color::rgba8(255, 214, 170);
  Object& island = engine.create_object("Island");
  island.set_position(vec3(0.0f, -0.6f, 0.0f));
  island.set_local_scale(vec3(3.4f, 1.2f, 3.4f));
  island.add_component<MeshRenderer>(look().disc,
                                     std::make_shared<Material>("arena/menu_grass", Color::rgba8(128, 210, 110)));
  Object& stand = engine.create_object("Stand");
  stand.set_position(vec3(0.0f, 0.0f, 0.0f));
  Object& plate = engine.create_object("Plate", &stand);
  plate.set_local_position(vec3(0.0f, 0.12f, 0.0f));
  plate.set_local_scale(vec3(1.3f, 0.25f, 1.3f));
  plate.add_component<MeshRenderer>(look().disc,
                                    std::make_shared<Material>("arena/plate", Color::rgba8(255, 246, 230)));
  stand.add_component<Turntable>().degrees_per_second = 28.0f;
  for (int i = 0; i < kCharacterCount; ++i) build_preview(engine, stand, i);
  clouds(engine, 10, -2.5f, 14.0f, vec3(0.0f, 0.0f, 8.0f));

  Object& canvas = ui::canvas(engine);
  Object& menu = engine.create_object("Menu", &canvas);
  GetTheName& names = menu.add_component<GetTheName>();
  names.OurCharacterNumber = kCharacterCount;
  menu.add_component<ChangeCharacter>();

  Object& logo = ui::span(canvas, "Logo", {0.08f, 0.83f}, {0.92f, 0.95f});
  logo.add_component<LogoBehaviour>();
  ui::outlined_text(logo, "Title", {0.0f, 0.25f}, {1.0f, 1.0f}, "MUKKADO", 150, Color::rgba8(255, 96, 80));
  ui::text(logo, "Tagline", {0.0f, -0.15f}, {1.0f, 0.25f}, "Throw them off the arena!", 46, true, ui::kInk);

  // The player's level and name, in a card over the preview.
  Object& card = ui::span(canvas, "PlayerCard", {0.5f, 0.74f}, {0.5f, 0.74f}, vec2(640.0f, 120.0f));
  card.add_component<Image>().color = Color{1.0f, 1.0f, 1.0f, 0.85f};
  Object& level_badge = ui::span(card, "LevelBadge", {0.0f, 0.5f}, {0.0f, 0.5f}, vec2(150.0f, 150.0f));
  level_badge.get_component<UiRect>()->anchored_position = vec2(40.0f, 0.0f);
  level_badge.add_component<Image>().color = ui::kBlue;
  ui::text(level_badge, "Caption", {0.0f, 0.62f}, {1.0f, 0.92f}, "LEVEL", 30, true, Color::white());
  Text& level = ui::text(level_badge, "CurrentLevel", {0.0f, 0.05f}, {1.0f, 0.7f}, "1", 72, true, Color::white());
  level.object().add_component<CurrentLevel>();
  Text& shown_name = ui::text(card, "CurrentName", {0.2f, 0.0f}, {1.0f, 1.0f}, "", 62, true, ui::kInk);
  shown_name.object().add_component<CurrentName>();
  shown_name.object().add_component<FitText>();

  const Ref<GetTheName> ref(&names);
  ui::button(canvas, "LeftButton", {0.1f, 0.45f}, {0.1f, 0.45f}, ui::kSoft, "<", "", "LeftButtonMinus",
             call(names, &GetTheName::LeftButtonMinus), 90)
      .object()
      .get_component<UiRect>()
      ->size_offset = vec2(150.0f, 150.0f);
  ui::button(canvas, "RightButton", {0.9f, 0.45f}, {0.9f, 0.45f}, ui::kSoft, ">", "", "RightButtonPlus",
             call(names, &GetTheName::RightButtonPlus), 90)
      .object()
      .get_component<UiRect>()
      ->size_offset = vec2(150.0f, 150.0f);

  // The name field: a click focuses it; the end of editing stores the name.
  Object& field = ui::span(canvas, "NameField", {0.5f, 0.23f}, {0.5f, 0.23f}, vec2(760.0f, 120.0f));
  field.add_component<Image>().color = Color{1.0f, 1.0f, 1.0f, 0.95f};
  Text& typed = ui::text(field, "Text", {0.05f, 0.0f}, {0.95f, 1.0f}, "", 56, true, ui::kInk);
  Text& hint = ui::text(field, "Placeholder", {0.05f, 0.0f}, {0.95f, 1.0f}, "Tap to type your name", 48, false,
                        Color{0.4f, 0.4f, 0.5f, 1.0f});
  TextField& tf = field.add_component<TextField>();
  tf.text_component = typed;
  tf.placeholder = hint;
  tf.character_limit = static_cast<int>(kNameCharacters);
  tf.bind("GetInput", [ref](const std::string& s) {
    if (GetTheName* g = ref.get()) g->GetInput(s);
  });
  names.Ui = field;

  ui::button(canvas, "StartButton", {0.5f, 0.1f}, {0.5f, 0.1f}, ui::kGo, "PLAY", "", "StartButton",
             call(names, &GetTheName::StartButton), 90)
      .object()
      .get_component<UiRect>()
      ->size_offset = vec2(620.0f, 170.0f);
  ui::home_button(canvas, {0.9f, 0.955f});
}

// --- arena

namespace {

std::vector<int> opponent_characters(int count, int player_index) {
  std::vector<int> pool;
  for (int i = 0; i < kCharacterCount; ++i) {
    if (i != player_index) pool.push_back(i);
  }
  std::vector<int> chosen;
  for (int k = 0; k < count; ++k) {
    if (pool.empty()) {
      for (int i = 0; i < kCharacterCount; ++i) pool.push_back(i);
    }
    const int pick = Random::range(0, static_cast<int>(pool.size()));
    chosen.push_back(pool[static_cast<std::size_t>(pick)]);
    pool.erase(pool.begin() + pick);
  }
  return chosen;
}

// The ring that shows how much ground is left once the rim starts to crumble.
void closing_edge(Engine& engine, const ArenaLayout& layout) {
  float reach = 0.0f;
  for (const auto& piece : layout.floor) {
    for (const vec2 p : piece) reach = std::max(reach, glm::length(p));
  }
  ClosingEdge::Reach = reach;
  Object& edge = engine.create_object("ClosingEdge");
  Object& ring = engine.create_object("Ring", &edge);
  ring.set_position(vec3(0.0f, 0.08f, 0.0f));
  ring.add_component<MeshRenderer>(look().ring, look().danger);
  ring.set_active(false);
  edge.add_component<ClosingEdge>().ring = ring;
}

}  // namespace

void build_arena(Engine& engine, const ArenaLayout& layout) {
  engine.create_object("Global").add_component<Global>();
  engine.create_object("Sounds").add_component<SoundBoard>();
  light(engine);
  build_arena_world(engine, layout);
  closing_edge(engine, layout);

  Object& marker = engine.create_object("FollowMarker");
  marker.set_position(vec3(0.0f, 0.06f, 0.0f));
  marker.add_component<MeshRenderer>(look().ring, look().marker);
  marker.add_component<FollowOurPlayer>();

  // --- interface
  Object& canvas = ui::canvas(engine);
  Object& own = make_name_label(canvas, "OurPlayerName", nullptr);
  own.add_component<OurPlayerName>();
  own.get_component<Text>()->color = Color::rgba8(255, 230, 90);

  Object& pad = ui::span(canvas, "Joystick", {0.5f, 0.15f}, {0.5f, 0.15f}, vec2(kStickPad));
  Image& pad_image = pad.add_component<Image>();
  pad_image.sprite = "icon/circle";
  pad_image.color = Color{1.0f, 1.0f, 1.0f, 0.3f};
  Object& knob = ui::span(pad, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, vec2(kStickPad * 0.42f));
  Image& knob_image = knob.add_component<Image>();
  knob_image.sprite = "icon/circle";
  knob_image.color = Color{1.0f, 1.0f, 1.0f, 0.85f};
  knob_image.raycast_target = false;
  Joystick& stick = pad.add_component<Joystick>();
  stick.dead_zone = kStickDeadZone;
  stick.handle = knob.get_component<UiRect>();

  Object& kills = ui::span(canvas, "KillCounter", {0.05f, 0.93f}, {0.05f, 0.93f}, vec2(330.0f, 100.0f));
  kills.get_component<UiRect>()->pivot = vec2(0.0f, 0.5f);
  kills.add_component<Image>().color = Color{0.12f, 0.1f, 0.25f, 0.55f};
  Text& kill_text = ui::text(kills, "KillText", {0.0f, 0.0f}, {1.0f, 1.0f}, "Kill : 0", 54, true, Color::white());
  kill_text.object().add_component<KillTexting>();

  Object& badge = ui::span(canvas, "SizeUp", {0.5f, 0.82f}, {0.5f, 0.82f}, vec2(420.0f, 130.0f));
  badge.add_component<Image>().color = Color::rgba8(255, 190, 40, 0);
  ui::text(badge, "Caption", {0.0f, 0.0f}, {1.0f, 1.0f}, "SIZE UP!", 72, true, Color{1.0f, 1.0f, 1.0f, 0.0f});

  Object& hint_holder = ui::span(canvas, "TapHint", {0.5f, 0.36f}, {0.5f, 0.36f}, vec2(820.0f, 190.0f));
  Object& hint = ui::span(hint_holder, "Hint", {0.0f, 0.0f}, {1.0f, 1.0f});
  hint.add_component<Image>().color = Color{0.1f, 0.1f, 0.25f, 0.6f};
  ui::text(hint, "Line1", {0.0f, 0.5f}, {1.0f, 0.95f}, "Drag to run, bump to grab", 50, true, Color::white());
  ui::text(hint, "Line2", {0.0f, 0.05f}, {1.0f, 0.5f}, "Let go to throw!", 50, true, Color::rgba8(255, 220, 90));
  hint.add_component<destroyAfterTime>();

  Object& panel = ui::span(canvas, "Continuebutton", {0.0f, 0.0f}, {1.0f, 1.0f});
  panel.add_component<Image>().color = ui::kShade;
  Object& panel_card = ui::span(panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, vec2(900.0f, 620.0f));
  panel_card.add_component<Image>().color = ui::kCream;
  ui::text(panel_card, "Title", {0.05f, 0.72f}, {0.95f, 0.95f}, "OUT!", 110, true, Color::rgba8(240, 80, 70));
  Text& caption = ui::text(panel_card, "WinnerText", {0.05f, 0.45f}, {0.95f, 0.7f}, "", 52, true, ui::kInk);
  WinnerText& winner = caption.object().add_component<WinnerText>();
  caption.object().add_component<FitText>();
  ui::button(panel_card, "MenuButton", {0.2f, 0.1f}, {0.8f, 0.36f}, ui::kGo, "MENU", "", "gotomainmenu",
             call(winner, &WinnerText::gotomainmenu), 72);
  panel.set_active(false);
  ui::home_button(canvas, {0.91f, 0.955f});

  // The camera, then the opponents: the camera's creation places the player (whose creation finds
  // the joystick), and the opponents come after it so the player's body joins the world first.
  Camera& cam = main_camera(engine, vec3(kCameraX, kCameraY, kCameraZ) + kPlayerSpawn, kPlayerSpawn);
  cam.object().set_angles(vec3(kCameraPitch, 0.0f, 0.0f));
  CameraFollow& follow = cam.object().add_component<CameraFollow>();
  follow.Yoffset = kCameraY;
  follow.Zoffset = kCameraZ;
  follow.Xoffset = kCameraX;
  follow.SizeUp = badge;
  follow.Continuebutton = panel;
  for (int i = 0; i < kCharacterCount; ++i)
    follow.chars[static_cast<std::size_t>(i)] = engine.registry().find_template(player_template(i));

  OpponentSpawner& spawner = engine.create_object("Opponents").add_component<OpponentSpawner>();
  spawner.spots = layout.spawns;
  // Each a random character other than the player's while there are enough. A stored number that
  // is no character plays the first, as the camera's player does.
  const int current = engine.prefs().get_int("CurrentChar", 1);
  const int player = current >= 1 && current <= kCharacterCount ? current - 1 : 0;
  spawner.characters = opponent_characters(static_cast<int>(layout.spawns.size()), player);
  spawner.labels = canvas;
}

// --- podium

namespace {

ParticleSystem& confetti(Engine& engine, const vec3& at, const Color& colour) {
  Object& o = engine.create_object("Confetti");
  o.set_position(at);
  o.set_angles(vec3(180.0f, 0.0f, 0.0f));
  ParticleSystem& p = o.add_component<ParticleSystem>();
  p.rate = 28.0f;
  p.lifetime = 3.0f;
  p.speed = 2.5f;
  p.speed_spread = 0.5f;
  p.spread_degrees = 60.0f;
  p.emit_radius = 6.0f;
  p.birth_size = 0.35f;
  p.end_size = 0.3f;
  p.birth_color = colour;
  p.end_color = colour.with_alpha(0.2f);
  p.gravity_scale = 0.15f;
  p.max_particles = 120;
  return p;
}

void step(Engine& engine, const char* name, float x, float top, float width, const Color& colour) {
  Object& s = engine.create_object(name);
  const float bottom = -16.0f;
  s.set_position(vec3(x, (top + bottom) * 0.5f, -2.3f));
  s.set_local_scale(vec3(width, top - bottom, 3.2f));
  s.add_component<MeshRenderer>(look().box, std::make_shared<Material>(std::string("arena/") + name, colour));
  Object& trim = engine.create_object("Trim");
  trim.set_position(vec3(x, top - 0.1f, -2.3f));
  trim.set_local_scale(vec3(width + 0.2f, 0.24f, 3.4f));
  trim.add_component<MeshRenderer>(look().box, look().white);
}

Object& podium_label(Object& canvas, Engine& engine, const std::string& name, const vec3& at) {
  Object& anchor = engine.create_object(name + "Anchor");
  anchor.set_position(at);
  Object& holder = engine.create_object("Pin", &anchor);
  Object& o = ui::span(canvas, name, {0.0f, 0.0f}, {0.0f, 0.0f}, vec2(520.0f, 84.0f));
  o.add_component<Image>().color = Color{0.12f, 0.1f, 0.25f, 0.6f};
  Text& t = ui::span(o, "Label", {0.04f, 0.0f}, {0.96f, 1.0f}).add_component<Text>();
  t.font_size = 46;
  t.bold = true;
  t.color = Color::white();
  t.object().add_component<FitText>();
  TrackSceneObject& follow = o.add_component<TrackSceneObject>();
  follow.TrackObject = holder;
  follow.keep_on_screen = true;
  return t.object();
}

}  // namespace

void build_podium(Engine& engine) {
  light(engine);
  Camera& cam = main_camera(engine, vec3(0.5f, -1.5f, -34.0f), vec3(0.5f, -5.8f, -2.3f), 52.0f);
  cam.background = Color::rgba8(40, 36, 90);
  step(engine, "First", 0.5f, -3.3f, 4.4f, Color::rgba8(255, 200, 50));
  step(engine, "Second", -5.18f, -5.87f, 4.4f, Color::rgba8(200, 210, 225));
  step(engine, "Third", 6.32f, -8.55f, 4.4f, Color::rgba8(225, 150, 90));
  Object& beam = engine.create_object("Spotlight");
  beam.set_position(vec3(0.5f, 6.0f, -2.3f));
  beam.set_local_scale(vec3(2.8f, 19.0f, 2.8f));
  beam.add_component<MeshRenderer>(look().disc, look().beam);
  confetti(engine, vec3(0.5f, 6.0f, -2.0f), Color::rgba8(255, 110, 130));
  confetti(engine, vec3(-4.0f, 6.0f, -2.0f), Color::rgba8(255, 220, 80));
  confetti(engine, vec3(5.0f, 6.0f, -2.0f), Color::rgba8(110, 200, 255));

  Object& stage = engine.create_object("Paudium");
  PaudiamInstantiation& places = stage.add_component<PaudiamInstantiation>();
  for (int i = 0; i < kCharacterCount; ++i)
    places.avatars[static_cast<std::size_t>(i)] =
        engine.registry().find_template(std::string(kAvatarNames[static_cast<std::size_t>(i)]));

  Object& canvas = ui::canvas(engine);
  ui::outlined_text(canvas, "Title", {0.05f, 0.86f}, {0.95f, 0.95f}, "WINNERS", 130, Color::rgba8(255, 210, 70));
  podium_label(canvas, engine, "NameOfNumberOneWinner", vec3(0.5f, -3.9f, -3.95f))
      .add_component<NameOfNumberOneWinner>();
  podium_label(canvas, engine, "NameOfNumberTwoWinner", vec3(-5.18f, -6.5f, -3.95f))
      .add_component<NameOfNumberTwoWinner>();
  podium_label(canvas, engine, "NameOfNumberThreeWinner", vec3(6.32f, -9.2f, -3.95f))
      .add_component<NameOfNumberThreeWinner>();
  Object& controls = engine.create_object("Controls", &canvas);
  GetTheName& menu = controls.add_component<GetTheName>();
  ui::button(canvas, "MenuButton", {0.5f, 0.08f}, {0.5f, 0.08f}, ui::kGo, "MENU", "", "gotomainmenu",
             call(menu, &GetTheName::gotomainmenu), 80)
      .object()
      .get_component<UiRect>()
      ->size_offset = vec2(560.0f, 160.0f);
  ui::home_button(canvas, {0.91f, 0.955f});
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
