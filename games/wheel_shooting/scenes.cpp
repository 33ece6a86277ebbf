// The scene "_game": cannon, camera, light, effects, sounds, the game's controllers, and every
// screen around play (menu, game screen, intro, level complete, failed, boost, pause, exit dialog,
// settings, shop, privacy notice), wired to the controllers' operations.
#include <array>
#include <map>
#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "games/wheel_shooting/ball_script.h"
#include "games/wheel_shooting/color_cards_script.h"
#include "games/wheel_shooting/color_script.h"
#include "games/wheel_shooting/gads.h"
#include "games/wheel_shooting/levels_handler_script.h"
#include "games/wheel_shooting/main_menu_script.h"
#include "games/wheel_shooting/revive_script.h"
#include "games/wheel_shooting/setting_script.h"
#include "games/wheel_shooting/start_game_script.h"
#include "games/wheel_shooting/stored_counter.h"
#include "games/wheel_shooting/templates.h"
#include "games/wheel_shooting/wheel_shooting.h"
#include "hub/back_to_home_button.h"
#include "hub/sound_setting.h"

namespace pb::wheel {

namespace {

constexpr Color kInk = Color::rgba8(40, 44, 72);
constexpr Color kSoftInk = Color::rgba8(110, 116, 140);
constexpr Color kCard = Color::white();
constexpr Color kShade = Color{0.08f, 0.09f, 0.18f, 0.55f};
constexpr Color kPrimary = Color::rgba8(255, 92, 122);
constexpr Color kSecondary = Color::rgba8(88, 120, 255);
constexpr Color kGreen = Color::rgba8(54, 196, 120);
constexpr Color kSoft = Color::rgba8(236, 239, 248);
constexpr Color kGemBlue = Color::rgba8(64, 200, 255);
constexpr Color kHeart = Color::rgba8(255, 72, 96);
constexpr Color kGold = Color::rgba8(255, 196, 60);
constexpr Color kSky = Color::rgba8(198, 220, 255);

// Rounded-rectangle textures by pixel size, made once and kept for the process.
const Texture* rounded_texture(int w, int h, int radius) {
  static auto* cache = new std::map<std::array<int, 3>, Sprite>();
  auto [it, added] = cache->try_emplace({w, h, radius});
  if (added) it->second = sprites::rounded_rect(w, h, radius);
  return it->second.texture.get();
}

// --- layout: every element sits at a point of its parent (anchor) with a fixed size in canvas
// units, so the screens keep their shape on tall and wide windows alike.
Object& at(Object& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, vec2 pivot = {0.5f, 0.5f}) {
  Object& o = parent.engine()->create_object(name, &parent);
  o.add_component<UiRect>().place(anchor, anchor, pivot, pos, size);
  return o;
}

Object& fill(Object& parent, const std::string& name) {
  Object& o = parent.engine()->create_object(name, &parent);
  o.add_component<UiRect>().stretch();
  return o;
}

// A rounded plate; its texture is a quarter of its canvas size, enough for soft corners.
TextureImage& plate(Object& o, vec2 size, const Color& colour, float radius = 48.0f, bool receives = true) {
  TextureImage& img = o.add_component<TextureImage>();
  img.texture = rounded_texture(static_cast<int>(size.x / 4.0f), static_cast<int>(size.y / 4.0f),
                                static_cast<int>(radius / 4.0f));
  img.color = colour;
  img.raycast_target = receives;
  return img;
}

Text& text(Object& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, std::string_view s, int font,
           const Color& colour = kInk, bool bold = true) {
  Text& t = at(parent, name, anchor, pos, size).add_component<Text>();
  t.set_text(s);
  t.font_size = font;
  t.color = colour;
  t.bold = bold;
  return t;
}

Image& icon(Object& parent, const std::string& name, vec2 anchor, vec2 pos, float side, const char* sprite,
            const Color& colour) {
  Image& img = at(parent, name, anchor, pos, {side, side}).add_component<Image>();
  img.sprite = sprite;
  img.color = colour;
  img.raycast_target = false;
  return img;
}

// A rounded button with a caption (and an icon left of it) or an icon alone.
template <class Fn>
Button& button(Object& parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, const Color& colour,
               std::string_view caption, const char* sprite, const std::string& operation, Fn fn) {
  Object& o = at(parent, name, anchor, pos, size);
  plate(o, size, colour, std::min(size.y * 0.5f, 64.0f));
  Button& b = o.add_component<Button>();
  b.bind(operation, std::move(fn));
  const bool light = colour.r + colour.g + colour.b > 2.4f;
  const Color ink = light ? kInk : Color::white();
  if (caption.empty()) {
    icon(o, "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, std::min(size.x, size.y) * 0.56f, sprite, ink);
  } else if (*sprite != '\0') {
    icon(o, "Icon", {0.0f, 0.5f}, {size.y * 0.55f, 0.0f}, size.y * 0.5f, sprite, ink);
    text(o, "Label", {0.5f, 0.5f}, {size.y * 0.25f, 0.0f}, {size.x - size.y, size.y}, caption, 58, ink);
  } else {
    text(o, "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, size, caption, 58, ink);
  }
  return b;
}

// A full-screen shade that catches touches, with a white card in the middle.
Object& dialog(Object& canvas, const std::string& name, vec2 card_size, Object*& card, float shade = 1.0f) {
  Object& root = fill(canvas, name);
  Image& back = root.add_component<Image>();
  back.color = kShade.with_alpha(kShade.a * shade);
  card = &at(root, "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, card_size);
  plate(*card, card_size, kCard, 64.0f);
  return root;
}

// A banner that lets touches through (intro, level complete, notices).
Object& banner(Object& canvas, const std::string& name, vec2 anchor, vec2 size, const Color& colour, Object*& card) {
  Object& root = fill(canvas, name);
  root.add_component<UiGroup>().catches_touches = false;
  card = &at(root, "Card", anchor, {0.0f, 0.0f}, size);
  plate(*card, size, colour, 56.0f, false);
  return root;
}

void home_button(Object& parent, vec2 anchor, vec2 pos, float side) {
  Object& o = at(parent, "BackToHomeButton", anchor, pos, {side, side});
  plate(o, {side, side}, kSoft, side * 0.5f);
  hub::BackToHomeButton& home = o.add_component<hub::BackToHomeButton>();
  const Ref<hub::BackToHomeButton> ref(&home);
  o.add_component<Button>().bind("ClickBackToHomeButton", [ref] {
    if (hub::BackToHomeButton* h = ref.get()) h->ClickBackToHomeButton();
  });
  icon(o, "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, side * 0.56f, "icon/home", kInk);
}

ParticleSystem& burst(Object& o, int max_particles) {
  ParticleSystem& p = o.add_component<ParticleSystem>();
  p.autoplay = false;
  p.looping = false;
  p.rate = 0.0f;
  p.max_particles = max_particles;
  return p;
}

AudioSource& sound(Engine& engine, const std::string& name, const char* clip, float volume = 1.0f) {
  Object& o = engine.create_object(name);
  AudioSource& s = o.add_component<AudioSource>();
  s.set_clip(AudioClip::load(clip));
  s.set_volume(volume);
  return s;
}

// The text shows the stored int and follows it.
void follow_store(Text& text, const char* key) { text.object().add_component<StoredCounter>().key = key; }

// Six menu backgrounds: soft two-colour skies.
std::array<std::shared_ptr<Texture>, 6> backgrounds() {
  static const auto* skies = new std::array<std::shared_ptr<Texture>, 6>{
      sprites::vertical_gradient(Color::rgba8(255, 214, 224), Color::rgba8(150, 170, 255)),
      sprites::vertical_gradient(Color::rgba8(255, 236, 190), Color::rgba8(255, 140, 160)),
      sprites::vertical_gradient(Color::rgba8(200, 250, 230), Color::rgba8(90, 170, 230)),
      sprites::vertical_gradient(Color::rgba8(230, 214, 255), Color::rgba8(120, 110, 220)),
      sprites::vertical_gradient(Color::rgba8(210, 240, 255), Color::rgba8(90, 200, 200)),
      sprites::vertical_gradient(Color::rgba8(255, 228, 200), Color::rgba8(240, 120, 90)),
  };
  return *skies;
}

std::shared_ptr<const AnimatorGraph> switch_graph() {
  static const auto graph = [] {
    auto g = std::make_shared<AnimatorGraph>();
    g->add_bool("right").add_bool("left");
    return std::shared_ptr<const AnimatorGraph>(g);
  }();
  return graph;
}

// A switch: a track with the pointer's animator and a sliding knob.
Object& switch_row(Object& card, const std::string& name, float y, std::string_view caption, const char* sprite,
                   const std::string& operation, std::function<void()> fn) {
  icon(card, name + "Icon", {0.5f, 0.5f}, {-300.0f, y}, 92.0f, sprite, kSecondary);
  Text& label = text(card, name + "Label", {0.5f, 0.5f}, {-60.0f, y}, {300.0f, 100.0f}, caption, 58);
  label.alignment = TextAlign::MiddleLeft;
  Object& track = at(card, name + "Switch", {0.5f, 0.5f}, {250.0f, y}, {200.0f, 100.0f});
  plate(track, {200.0f, 100.0f}, Color::rgba8(190, 196, 210), 50.0f);
  track.add_component<Animator>(switch_graph());
  track.add_component<Button>().bind(operation, std::move(fn));
  Object& knob = at(track, "Knob", {0.5f, 0.5f}, {-50.0f, 0.0f}, {84.0f, 84.0f});
  plate(knob, {84.0f, 84.0f}, Color::white(), 42.0f, false);
  SwitchKnob& k = knob.add_component<SwitchKnob>();
  k.on_x = 50.0f;
  k.off_x = -50.0f;
  return track;
}

// --- the world

struct World {
  Object* dummy_ball = nullptr;
  SpriteRenderer* glow = nullptr;
  Object* circle_effect = nullptr;
  Object* complete_effect = nullptr;
  Object* boost_particles = nullptr;
};

World build_world(Engine& engine) {
  World w;
  Object& cam = engine.create_object("Main Camera");
  cam.set_position(vec3(0.0f, 30.0f, -15.0f));
  cam.look_at(vec3(0.0f, -4.0f, 12.0f));
  Camera& camera = cam.add_component<Camera>();
  camera.background = kSky;
  camera.field_of_view = 62.0f;
  cam.add_component<AudioEar>();

  // A sky behind everything: a far quad square to the view, lighter towards the top.
  static auto* sky = new std::shared_ptr<Material>([] {
    auto m = std::make_shared<Material>("wheel/sky", Color::white(), Shading::Unlit);
    m->set_main_texture(sprites::vertical_gradient(Color::rgba8(214, 228, 255), Color::rgba8(112, 142, 230)));
    return m;
  }());
  Object& backdrop = engine.create_object("Sky");
  backdrop.set_rotation(cam.rotation());
  backdrop.set_position(cam.position() + cam.forward() * 300.0f);
  backdrop.add_component<MeshRenderer>(meshes::quad(vec2(900.0f, 520.0f)), *sky);

  Object& sun = engine.create_object("Light");
  sun.set_angles(vec3(58.0f, 24.0f, 0.0f));
  sun.add_component<Light>().ambient = Color{0.62f, 0.64f, 0.72f, 1.0f};

  static auto* cannon = new std::shared_ptr<Material>(std::make_shared<Material>("wheel/cannon", kInk));
  static auto* trim = new std::shared_ptr<Material>(std::make_shared<Material>("wheel/trim", kSoft));
  static auto* aim = new std::shared_ptr<Material>([] {
    auto m = std::make_shared<Material>("wheel/aim", Color{1.0f, 1.0f, 1.0f, 0.35f}, Shading::Unlit);
    m->set_transparent(true);
    return m;
  }());
  static auto* ball_look = new std::shared_ptr<Material>(std::make_shared<Material>("wheel/dummy", Color::white()));

  Object& base = engine.create_object("Cannon");
  base.set_position(vec3(0.0f, -0.9f, -9.0f));
  base.add_component<MeshRenderer>(meshes::cylinder(1.8f, 0.6f, 40), *cannon);
  Object& rim = engine.create_object("CannonRim", &base);
  rim.set_local_position(vec3(0.0f, 0.35f, 0.0f));
  rim.add_component<MeshRenderer>(meshes::torus(1.45f, 0.16f, 40, 10), *trim);
  Object& barrel = engine.create_object("Barrel", &base);
  barrel.set_local_position(vec3(0.0f, 0.9f, -0.7f));
  barrel.set_local_angles(vec3(90.0f, 0.0f, 0.0f));
  barrel.add_component<MeshRenderer>(meshes::cylinder(0.75f, 2.0f, 32), *cannon);

  Object& glow = engine.create_object("CannonGlow");
  glow.set_position(vec3(0.0f, -0.58f, -9.0f));
  glow.set_angles(vec3(90.0f, 0.0f, 0.0f));
  glow.set_local_scale(vec3(3.6f));
  w.glow = &glow.add_component<SpriteRenderer>(sprites::soft_dot(64), Color::white());

  Object& dummy = engine.create_object("Dummyball");
  dummy.set_position(vec3(0.0f, 0.0f, -8.0f));
  dummy.add_component<MeshRenderer>(meshes::sphere(kBallRadius, 20, 14), *ball_look);
  w.dummy_ball = &dummy;

  Object& line = engine.create_object("AimLine");
  line.set_position(vec3(0.0f, -0.2f, 6.5f));
  line.add_component<MeshRenderer>(meshes::box(vec3(0.12f, 0.02f, 25.0f)), *aim);

  // A paint burst and a gem burst the balls move and fire; pooled, so hits allocate nothing.
  Object& hit = engine.create_object("HitBurst");
  ParticleSystem& hp = burst(hit, 160);
  hp.lifetime = 0.55f;
  hp.lifetime_spread = 0.3f;
  hp.speed = 9.0f;
  hp.speed_spread = 0.5f;
  hp.spread_degrees = 180.0f;
  hp.birth_size = 0.8f;
  hp.end_size = 0.1f;
  hp.gravity_scale = 1.2f;
  Object& gem = engine.create_object("GemBurst");
  ParticleSystem& gp = burst(gem, 80);
  gp.lifetime = 0.7f;
  gp.speed = 5.0f;
  gp.spread_degrees = 60.0f;
  gp.birth_size = 0.7f;
  gp.end_size = 0.0f;
  gp.gravity_scale = -0.4f;

  Object& muzzle = engine.create_object("MuzzleBurst");
  muzzle.set_position(vec3(0.0f, 0.0f, -7.6f));
  muzzle.set_angles(vec3(90.0f, 0.0f, 0.0f));
  ParticleSystem& mp = burst(muzzle, 60);
  mp.lifetime = 0.3f;
  mp.speed = 6.0f;
  mp.speed_spread = 0.5f;
  mp.spread_degrees = 35.0f;
  mp.birth_size = 0.45f;
  mp.end_size = 0.0f;
  mp.birth_color = Color{1.0f, 1.0f, 1.0f, 0.9f};

  // A ring of sparks round the new wheel's place.
  Object& circle = engine.create_object("CircleEffect");
  circle.set_position(vec3(0.0f, 0.4f, 23.0f));
  ParticleSystem& cp = circle.add_component<ParticleSystem>();
  cp.rate = 90.0f;
  cp.lifetime = 0.6f;
  cp.speed = 2.5f;
  cp.spread_degrees = 20.0f;
  cp.emit_radius = kWheelRadius;
  cp.birth_size = 0.3f;
  cp.end_size = 0.0f;
  cp.birth_color = Color::white();
  cp.max_particles = 120;
  circle.set_active(false);
  w.circle_effect = &circle;

  // Confetti at the level's end, over the stack of finished wheels.
  Object& complete = engine.create_object("CompleteEffect");
  const std::array<Color, 4> confetti{kPrimary, kGold, kSecondary, kGreen};
  for (std::size_t i = 0; i < confetti.size(); ++i) {
    Object& c = engine.create_object("Confetti", &complete);
    c.set_local_position(vec3(-4.5f + 3.0f * static_cast<float>(i), 1.0f, -2.0f));
    ParticleSystem& p = c.add_component<ParticleSystem>();
    p.rate = 40.0f;
    p.lifetime = 1.8f;
    p.speed = 17.0f;
    p.speed_spread = 0.4f;
    p.spread_degrees = 28.0f;
    p.birth_size = 1.1f;
    p.end_size = 0.7f;
    p.birth_color = confetti[i];
    p.end_color = confetti[i].with_alpha(0.0f);
    p.gravity_scale = 1.0f;
    p.max_particles = 120;
  }
  complete.set_active(false);
  w.complete_effect = &complete;

  // Slow motion: pale motes drifting round the ball's path.
  Object& boost = engine.create_object("BoostParticles");
  boost.set_position(vec3(0.0f, 0.0f, 6.0f));
  ParticleSystem& bp = boost.add_component<ParticleSystem>();
  bp.rate = 40.0f;
  bp.lifetime = 1.6f;
  bp.speed = 0.8f;
  bp.spread_degrees = 180.0f;
  bp.emit_radius = 9.0f;
  bp.birth_size = 0.25f;
  bp.end_size = 0.0f;
  bp.birth_color = Color::rgba8(150, 220, 255, 220);
  bp.max_particles = 120;
  boost.set_active(false);
  w.boost_particles = &boost;
  return w;
}

}  // namespace

void build_game_scene(Engine& engine) {
  // The controllers that store the first-run values and choose the colours come first, so
  // they are enabled before anything reads what they set.
  Object& levels = engine.create_object("LevelsHandler");
  levels.add_component<LevelsHandlerScript>();
  Object& colours = engine.create_object("ColorManager");
  colours.add_component<ColorScript>();
  engine.create_object("GAds").add_component<GAds>();

  const World world = build_world(engine);

  AudioSource& music = sound(engine, "gameplaySound", "audio/music/music_bright", 0.7f);
  music.set_loop(true);
  // "sound" governs every effect and the interface's click; "music" the music alone.
  hub::SoundSetting& sound_setting = engine.create_object("SoundSetting").add_component<hub::SoundSetting>();
  const auto effect = [&](const std::string& name, const char* clip, float volume = 1.0f) -> AudioSource& {
    AudioSource& s = sound(engine, name, clip, volume);
    sound_setting.effects.emplace_back(&s);
    return s;
  };
  effect("hitSound", "audio/sfx/hit");
  effect("gemSound", "audio/sfx/coin");
  effect("missSound", "audio/sfx/bounce");
  effect("wheelSound", "audio/sfx/pop", 0.8f);
  AudioSource& complete_sound = effect("completeSound", "audio/sfx/level_complete");
  AudioSource& fail_sound = effect("gamefailSound", "audio/sfx/game_over");
  AudioSource& shot_sound = effect("shotSound", "audio/sfx/whoosh", 0.6f);

  // --- interface
  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();

  // The menu's behaviour sits on an object of its own that stays active, so the back key and the
  // pause controls work whether or not the menu screen is up.
  Object& menu_object = engine.create_object("MainMenu");
  MainMenuScript& menu = menu_object.add_component<MainMenuScript>();
  const Ref<MainMenuScript> menu_ref(&menu);
  auto on_menu = [menu_ref](void (MainMenuScript::*op)()) {
    return [menu_ref, op] {
      if (MainMenuScript* m = menu_ref.get()) (m->*op)();
    };
  };

  // The round controller comes after the menu so the back key reaches it first.
  Object& round_object = engine.create_object("BallScript");
  BallScript& round = round_object.add_component<BallScript>();
  const Ref<BallScript> round_ref(&round);
  auto on_round = [round_ref](void (BallScript::*op)()) {
    return [round_ref, op] {
      if (BallScript* b = round_ref.get()) (b->*op)();
    };
  };

  // The shoot control: the whole play area, under everything else.
  Object& shoot = fill(canvas, "ShootArea");
  shoot.add_component<Image>().color = Color::clear();
  shoot.add_component<Button>().bind("HitBall", on_round(&BallScript::HitBall));

  // --- game screen
  Object& hud = fill(canvas, "GameScreen");
  hud.add_component<UiGroup>();
  Object& bar = at(hud, "TopBar", {0.5f, 1.0f}, {0.0f, -40.0f}, {1000.0f, 150.0f}, {0.5f, 1.0f});
  std::vector<Ref<Object>> hearts;
  for (int i = 0; i < 2; ++i) {
    Object& slot = at(bar, "HeartSlot" + std::to_string(i), {0.0f, 0.5f}, {70.0f + 105.0f * i, 0.0f}, {96.0f, 96.0f});
    Image& empty = slot.add_component<Image>();
    empty.sprite = "icon/heart";
    empty.color = Color::rgba8(255, 255, 255, 120);
    empty.raycast_target = false;
    hearts.emplace_back(&icon(slot, "Heart", {0.5f, 0.5f}, {0.0f, 0.0f}, 96.0f, "icon/heart", kHeart).object());
  }
  Object& gem_pill = at(bar, "Gems", {0.5f, 0.5f}, {0.0f, 0.0f}, {250.0f, 104.0f});
  plate(gem_pill, {250.0f, 104.0f}, Color::rgba8(255, 255, 255, 220), 52.0f, false);
  icon(gem_pill, "GemIcon", {0.0f, 0.5f}, {58.0f, 0.0f}, 72.0f, "icon/gem", kGemBlue);
  Text& gems_text = text(gem_pill, "GemsText", {0.5f, 0.5f}, {35.0f, 0.0f}, {150.0f, 100.0f}, "0", 58);
  follow_store(gems_text, "Gems");
  button(bar, "PauseButton", {1.0f, 0.5f}, {-70.0f, 0.0f}, {110.0f, 110.0f}, Color::rgba8(255, 255, 255, 230), "",
         "icon/pause", "PauseCliced", on_menu(&MainMenuScript::PauseCliced));

  Text& level_text = text(hud, "HudLevel", {0.5f, 1.0f}, {0.0f, -215.0f}, {700.0f, 80.0f}, "LEVEL 1", 60);
  Object& wheel_pill = at(hud, "WheelCount", {0.5f, 0.0f}, {0.0f, 400.0f}, {330.0f, 80.0f});
  plate(wheel_pill, {330.0f, 80.0f}, Color::rgba8(40, 44, 72, 150), 40.0f, false);
  Text& count_text =
      text(wheel_pill, "count_balls_text", {0.5f, 0.5f}, {-60.0f, 0.0f}, {90.0f, 80.0f}, "1", 50, Color::white());
  text(wheel_pill, "Of", {0.5f, 0.5f}, {0.0f, 0.0f}, {40.0f, 80.0f}, "/", 50, Color::white());
  Text& total_text =
      text(wheel_pill, "total_balls_text", {0.5f, 0.5f}, {55.0f, 0.0f}, {90.0f, 80.0f}, "2", 50, Color::white());

  // The balls left for this wheel, in a row above the cannon.
  std::array<Ref<Image>, 10> ball_icons;
  Object& ball_row = at(hud, "Balls", {0.5f, 0.0f}, {0.0f, 300.0f}, {800.0f, 70.0f});
  for (int i = 0; i < 10; ++i) {
    ball_icons[static_cast<std::size_t>(i)] = &icon(ball_row, "Ball" + std::to_string(i), {0.5f, 0.5f},
                                                    {-337.5f + 75.0f * i, 0.0f}, 60.0f, "icon/circle", Color::white());
  }

  Object& boost_button = at(hud, "boostButton", {1.0f, 0.0f}, {-120.0f, 130.0f}, {170.0f, 170.0f});
  plate(boost_button, {170.0f, 170.0f}, kSecondary, 85.0f);
  boost_button.add_component<Button>().bind("SLowDownTime", on_round(&BallScript::SLowDownTime));
  text(boost_button, "Slow", {0.5f, 0.5f}, {0.0f, 22.0f}, {170.0f, 70.0f}, "SLOW", 40, Color::white());
  Text& tries_text =
      text(boost_button, "TriesText", {0.5f, 0.5f}, {0.0f, -32.0f}, {170.0f, 70.0f}, "5", 52, Color::white());
  follow_store(tries_text, "SlowTries");
  Object& update_boost = at(hud, "UpdateBoost", {1.0f, 0.0f}, {-120.0f, 130.0f}, {170.0f, 170.0f});
  plate(update_boost, {170.0f, 170.0f}, kGold, 85.0f);
  text(update_boost, "Plus", {0.5f, 0.5f}, {0.0f, 10.0f}, {170.0f, 100.0f}, "+5", 64, kInk);
  text(update_boost, "Slow", {0.5f, 0.5f}, {0.0f, -45.0f}, {170.0f, 50.0f}, "SLOW", 32, kInk);

  // --- level intro
  Object* card = nullptr;
  Object& intro =
      banner(canvas, "StartGameScreen", {0.5f, 0.62f}, {760.0f, 300.0f}, Color::rgba8(40, 44, 72, 225), card);
  StartGameScript& intro_script = intro.add_component<StartGameScript>();
  intro_script.LevelNo =
      &text(*card, "LevelNo", {0.5f, 0.5f}, {0.0f, 50.0f}, {700.0f, 130.0f}, "LEVEL 1", 104, Color::white());
  intro_script.TargetText = &text(*card, "TargetText", {0.5f, 0.5f}, {0.0f, -75.0f}, {700.0f, 80.0f}, "Fill 2 wheels",
                                  56, Color::rgba8(200, 210, 255), false);
  intro.set_active(false);

  // --- level complete
  Object& complete = banner(canvas, "LevelComplete", {0.5f, 0.6f}, {820.0f, 480.0f}, kCard, card);
  icon(*card, "Star", {0.5f, 1.0f}, {0.0f, -10.0f}, 190.0f, "icon/star", kGold);
  text(*card, "Title", {0.5f, 0.5f}, {0.0f, 60.0f}, {780.0f, 90.0f}, "LEVEL", 60, kSoftInk);
  Text& complete_text = text(*card, "LevelCompleteText", {0.5f, 0.5f}, {0.0f, -40.0f}, {780.0f, 130.0f}, "1", 120);
  text(*card, "Done", {0.5f, 0.0f}, {0.0f, 70.0f}, {780.0f, 70.0f}, "COMPLETE!", 60, kGreen);
  complete.set_active(false);

  // --- failed, with the free revive
  Object& failed = dialog(canvas, "FailedScreen", {860.0f, 760.0f}, card);
  icon(*card, "BrokenHeart", {0.5f, 1.0f}, {0.0f, -130.0f}, 170.0f, "icon/heart", Color::rgba8(200, 204, 220));
  text(*card, "Title", {0.5f, 1.0f}, {0.0f, -290.0f}, {800.0f, 100.0f}, "Out of hearts", 76);
  text(*card, "Hint", {0.5f, 1.0f}, {0.0f, -370.0f}, {800.0f, 70.0f}, "Try this wheel again?", 48, kSoftInk, false);
  button(*card, "ReviveButton", {0.5f, 0.0f}, {0.0f, 250.0f}, {620.0f, 140.0f}, kGreen, "REVIVE", "icon/play",
         "ReviveFun", on_round(&BallScript::ReviveFun));
  button(*card, "RestartButton", {0.5f, 0.0f}, {0.0f, 90.0f}, {620.0f, 120.0f}, kSoft, "RESTART LEVEL", "",
         "DelAllCircles", on_round(&BallScript::DelAllCircles));
  ReviveScript& revive = failed.add_component<ReviveScript>();
  Object* notice = nullptr;
  Object& revive_no_ads = banner(failed, "NoAds", {0.5f, 0.2f}, {700.0f, 110.0f}, kInk, notice);
  text(*notice, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 100.0f}, "No video right now", 44, Color::white());
  revive.NoAds = &revive_no_ads;
  failed.set_active(false);

  // --- more slow-motion tries
  Object& boost_screen = dialog(canvas, "BoostScreen", {820.0f, 640.0f}, card);
  boost_screen.add_component<BackClosable>();
  text(*card, "Title", {0.5f, 1.0f}, {0.0f, -110.0f}, {780.0f, 100.0f}, "Slow motion", 76);
  text(*card, "Hint", {0.5f, 1.0f}, {0.0f, -210.0f}, {780.0f, 140.0f}, "Half speed until your next ball lands", 42,
       kSoftInk, false);
  button(*card, "GetTries", {0.5f, 0.0f}, {0.0f, 230.0f}, {600.0f, 140.0f}, kSecondary, "+5 TRIES", "icon/star",
         "updateBoostButtonClicked", on_round(&BallScript::updateBoostButtonClicked));
  const Ref<Object> boost_ref(&boost_screen);
  button(*card, "Close", {1.0f, 1.0f}, {-60.0f, -60.0f}, {90.0f, 90.0f}, kSoft, "", "icon/close", "CloseBoostScreen",
         [boost_ref] {
           if (Object* o = boost_ref.get()) o->set_active(false);
         });
  boost_screen.set_active(false);
  update_boost.add_component<Button>().bind("OpenBoostScreen", [boost_ref] {
    if (Object* o = boost_ref.get()) o->set_active(true);
  });

  // --- main menu screen
  Object& menu_screen = fill(canvas, "MainMenuScreen");
  TextureImage& bg = menu_screen.add_component<TextureImage>();
  bg.color = Color{1.0f, 1.0f, 1.0f, 0.9f};
  text(menu_screen, "Title", {0.5f, 0.78f}, {0.0f, 0.0f}, {1000.0f, 200.0f}, "Zintaro", 170, Color::white());
  text(menu_screen, "Tagline", {0.5f, 0.78f}, {0.0f, -130.0f}, {1000.0f, 80.0f}, "Paint every wheel", 56,
       Color::rgba8(255, 255, 255, 230), false);
  Text& menu_level = text(menu_screen, "LevelText", {0.5f, 0.5f}, {0.0f, 130.0f}, {800.0f, 110.0f}, "LEVEL 1", 88);
  button(menu_screen, "PlayButton", {0.5f, 0.5f}, {0.0f, -40.0f}, {600.0f, 180.0f}, kPrimary, "PLAY", "icon/play",
         "StartPlaying", on_menu(&MainMenuScript::StartPlaying));
  Object& menu_row = at(menu_screen, "Row", {0.5f, 0.5f}, {0.0f, -250.0f}, {700.0f, 150.0f});

  // --- pause
  Object& pause = dialog(canvas, "PausePanel", {780.0f, 720.0f}, card);
  pause.add_component<BackClosable>().close = on_menu(&MainMenuScript::ResumeClicked);
  text(*card, "Title", {0.5f, 1.0f}, {0.0f, -120.0f}, {740.0f, 110.0f}, "Paused", 86);
  button(*card, "Resume", {0.5f, 0.5f}, {0.0f, 30.0f}, {560.0f, 140.0f}, kGreen, "RESUME", "icon/play", "ResumeClicked",
         on_menu(&MainMenuScript::ResumeClicked));
  button(*card, "QuitPause", {0.5f, 0.5f}, {0.0f, -140.0f}, {560.0f, 120.0f}, kSoft, "MENU", "", "QuitPauseDial",
         on_menu(&MainMenuScript::QuitPauseDial));
  home_button(*card, {0.5f, 0.0f}, {0.0f, 100.0f}, 110.0f);
  pause.set_active(false);

  // --- settings
  Object& settings = dialog(canvas, "SettingsPanel", {820.0f, 640.0f}, card);
  settings.add_component<BackClosable>();
  text(*card, "Title", {0.5f, 1.0f}, {0.0f, -100.0f}, {780.0f, 110.0f}, "Settings", 80);
  SettingScript& setting = settings.add_component<SettingScript>();
  const Ref<SettingScript> setting_ref(&setting);
  Object& music_switch = switch_row(*card, "Music", 40.0f, "Music", "icon/music", "MusicChange", [setting_ref] {
    if (SettingScript* s = setting_ref.get()) s->MusicChange();
  });
  Object& sound_switch = switch_row(*card, "Sound", -110.0f, "Sound", "icon/sound", "SoundChange", [setting_ref] {
    if (SettingScript* s = setting_ref.get()) s->SoundChange();
  });
  setting.musicPointer = &music_switch;
  setting.soundPointer = &sound_switch;
  setting.gameplaySound = &music;
  const Ref<Object> settings_ref(&settings);
  button(*card, "Close", {0.5f, 0.0f}, {0.0f, 90.0f}, {400.0f, 110.0f}, kSecondary, "DONE", "", "CloseSettings",
         [settings_ref] {
           if (Object* o = settings_ref.get()) o->set_active(false);
         });
  settings.set_active(false);

  // --- colour-card shop
  Object& shop = dialog(canvas, "ColorCards", {960.0f, 1380.0f}, card);
  BackClosable& shop_back = shop.add_component<BackClosable>();
  text(*card, "Title", {0.5f, 1.0f}, {0.0f, -90.0f}, {900.0f, 110.0f}, "Colour cards", 78);
  Object& shop_gems = at(*card, "Gems", {0.5f, 1.0f}, {0.0f, -190.0f}, {250.0f, 90.0f});
  plate(shop_gems, {250.0f, 90.0f}, kSoft, 45.0f, false);
  icon(shop_gems, "GemIcon", {0.0f, 0.5f}, {52.0f, 0.0f}, 64.0f, "icon/gem", kGemBlue);
  ColorCardsScript& cards = shop.add_component<ColorCardsScript>();
  cards.gemsText = &text(shop_gems, "gemsText", {0.5f, 0.5f}, {30.0f, 0.0f}, {150.0f, 90.0f}, "0", 52);
  follow_store(*cards.gemsText, "Gems");
  Object& grid = at(*card, "LocksParent", {0.5f, 0.5f}, {0.0f, 10.0f}, {870.0f, 870.0f});
  const Ref<ColorCardsScript> cards_ref(&cards);
  for (int i = 0; i < kColorListCount; ++i) {
    const vec2 pos{-290.0f + 290.0f * static_cast<float>(i % 3), 290.0f - 290.0f * static_cast<float>(i / 3)};
    Object& c = at(grid, "Card" + std::to_string(i), {0.5f, 0.5f}, pos, {260.0f, 260.0f});
    plate(c, {260.0f, 260.0f}, kSoft, 40.0f);
    c.add_component<Button>().bind("SelectColorCard" + std::to_string(i), [cards_ref, i] {
      if (ColorCardsScript* s = cards_ref.get()) s->SelectColorCard(i);
    });
    Object& swatches = at(c, "Swatches", {0.5f, 0.5f}, {0.0f, 20.0f}, {200.0f, 100.0f});
    const ColorList& list = color_lists()[static_cast<std::size_t>(i)];
    for (int k = 0; k < kColorsPerList; ++k) {
      Object& sw =
          at(swatches, "Swatch", {0.5f, 0.5f},
             {-75.0f + 50.0f * static_cast<float>(k % 4), 25.0f - 50.0f * static_cast<float>(k / 4)}, {44.0f, 44.0f});
      plate(sw, {44.0f, 44.0f}, list.colors[static_cast<std::size_t>(k)], 12.0f, false);
    }
    Object& lock = at(c, "Padlock", {0.5f, 0.5f}, {0.0f, 0.0f}, {260.0f, 260.0f});
    plate(lock, {260.0f, 260.0f}, Color::rgba8(40, 44, 72, 170), 40.0f, false);
    icon(lock, "Icon", {0.5f, 0.5f}, {0.0f, 10.0f}, 110.0f, "icon/padlock", Color::white());
    Image& lock_image = lock.add_component<Image>();
    lock_image.color = Color::clear();
    lock_image.raycast_target = false;
    text(c, "Name", {0.5f, 0.0f}, {0.0f, 38.0f}, {250.0f, 50.0f}, list.title, 36, kInk);
    Object& hover = at(c, "Hover", {0.5f, 0.5f}, {0.0f, 0.0f}, {280.0f, 280.0f});
    plate(hover, {280.0f, 280.0f}, kPrimary.with_alpha(0.3f), 48.0f, false);
    icon(hover, "Check", {1.0f, 1.0f}, {-36.0f, -36.0f}, 64.0f, "icon/check", Color::white());
    cards.HoverEffect.emplace_back(&hover);
  }
  cards.LocksParent = &grid;
  button(*card, "BuyButton", {0.5f, 0.0f}, {-150.0f, 110.0f}, {470.0f, 140.0f}, kPrimary, "BUY 100", "icon/gem",
         "BuyClicked", [cards_ref] {
           if (ColorCardsScript* s = cards_ref.get()) s->BuyClicked();
         });
  const Ref<Object> shop_ref(&shop);
  auto close_shop = [shop_ref, round_ref] {
    if (Object* o = shop_ref.get()) o->set_active(false);
    // A new colour list is taken for the next wheel.
    if (BallScript* b = round_ref.get()) b->UpdateColors();
  };
  shop_back.close = close_shop;
  button(*card, "Close", {0.5f, 0.0f}, {250.0f, 110.0f}, {260.0f, 140.0f}, kSoft, "DONE", "", "CloseShop", close_shop);
  shop.set_active(false);

  // The menu's row: shop, settings, extra heart, home.
  const Ref<Object> open_shop(&shop);
  button(menu_row, "ShopButton", {0.5f, 0.5f}, {-255.0f, 0.0f}, {150.0f, 150.0f}, Color::white(), "", "icon/gem",
         "OpenShop", [open_shop] {
           if (Object* o = open_shop.get()) o->set_active(true);
         });
  button(menu_row, "SettingsButton", {0.5f, 0.5f}, {-85.0f, 0.0f}, {150.0f, 150.0f}, Color::white(), "",
         "icon/settings", "OpenSettings", [settings_ref] {
           if (Object* o = settings_ref.get()) o->set_active(true);
         });
  button(menu_row, "AddHeart", {0.5f, 0.5f}, {85.0f, 0.0f}, {150.0f, 150.0f}, Color::white(), "", "icon/heart",
         "aDddasdasdad", on_menu(&MainMenuScript::aDddasdasdad));
  home_button(menu_row, {0.5f, 0.5f}, {255.0f, 0.0f}, 150.0f);
  Object& life_text = banner(menu_screen, "LifeText", {0.5f, 0.3f}, {600.0f, 110.0f}, kHeart, notice);
  text(*notice, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {580.0f, 100.0f}, "+1 heart", 56, Color::white());
  life_text.set_active(false);
  Object& menu_no_ads = banner(menu_screen, "NoAds", {0.5f, 0.2f}, {700.0f, 110.0f}, kInk, notice);
  text(*notice, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 100.0f}, "No video right now", 44, Color::white());
  menu_no_ads.set_active(false);

  // --- privacy notice, on the first run only
  Object& privacy = dialog(canvas, "Privacydial", {880.0f, 820.0f}, card);
  text(*card, "Title", {0.5f, 1.0f}, {0.0f, -110.0f}, {820.0f, 100.0f}, "Your privacy", 76);
  text(*card, "Line1", {0.5f, 1.0f}, {0.0f, -230.0f}, {820.0f, 60.0f}, "This game shows no ads and", 44, kSoftInk,
       false);
  text(*card, "Line2", {0.5f, 1.0f}, {0.0f, -290.0f}, {820.0f, 60.0f}, "keeps your progress on this", 44, kSoftInk,
       false);
  text(*card, "Line3", {0.5f, 1.0f}, {0.0f, -350.0f}, {820.0f, 60.0f}, "device only.", 44, kSoftInk, false);
  button(*card, "Policy", {0.5f, 0.0f}, {0.0f, 260.0f}, {600.0f, 110.0f}, kSoft, "READ THE POLICY", "",
         "PrivacyCLicked", on_menu(&MainMenuScript::PrivacyCLicked));
  button(*card, "Ok", {0.5f, 0.0f}, {0.0f, 110.0f}, {600.0f, 130.0f}, kPrimary, "GOT IT", "", "ClosePrivacy",
         on_menu(&MainMenuScript::ClosePrivacy));

  // --- exit dialog: the one panel the back key opens, whoever hears it; on top of every other
  Object& exit_dial = dialog(canvas, "ExitDial", {820.0f, 560.0f}, card);
  text(*card, "Title", {0.5f, 1.0f}, {0.0f, -120.0f}, {780.0f, 110.0f}, "Leave the game?", 74);
  button(*card, "Quit", {0.5f, 0.0f}, {-190.0f, 120.0f}, {330.0f, 140.0f}, kPrimary, "QUIT", "", "ExitClciked",
         on_menu(&MainMenuScript::ExitClciked));
  button(*card, "Stay", {0.5f, 0.0f}, {190.0f, 120.0f}, {330.0f, 140.0f}, kGreen, "STAY", "", "CancleExit",
         on_menu(&MainMenuScript::CancleExit));
  exit_dial.set_active(false);

  // --- wiring
  menu.Bg = &bg;
  menu.LevelText = &menu_level;
  menu.spr = backgrounds();
  menu.NoAds = &menu_no_ads;
  menu.LifeText = &life_text;
  menu.ExitDial = &exit_dial;
  menu.Privacydial = &privacy;
  menu.menuScreen = &menu_screen;
  menu.gameScreen = &hud;
  menu.startGameScreen = &intro;
  menu.pausePanel = &pause;

  round.Dummyball = world.dummy_ball;
  round.ball = engine.registry().find_template(kBallTemplate);
  round.speed = 140;
  round.total_balls_text = &total_text;
  round.count_balls_text = &count_text;
  round.LevelCompleteText = &complete_text;
  round.GemsText = &gems_text;
  round.TriesText = &tries_text;
  round.btn = &shoot;
  round.spr = world.glow;
  round.splashMat = splash_material();
  round.CircleEffect = world.circle_effect;
  round.balls = ball_icons;
  round.Hearts = hearts;
  round.levelCompleteDial = &complete;
  round.StartGameScreen = &intro;
  round.CompleteEffect = world.complete_effect;
  round.FailedScreen = &failed;
  round.boostButton = &boost_button;
  round.UpdateBoost = &update_boost;
  round.BoostScreen = &boost_screen;
  round.NoAds = &revive_no_ads;
  round.boostParti = world.boost_particles;
  round.completeSound = &complete_sound;
  round.gamefailSound = &fail_sound;
  round.GameExitPanel = &exit_dial;
  round.levelText = &level_text;
  round.shotSound = &shot_sound;
  if (round.ball == nullptr) Log::error("_game: the ball template is not registered; shots make no ball.");
}

void register_wheel_shooting(Registry& registry) {
  register_templates(registry);
  registry.add_scene(kGameScene, build_game_scene);
}

}  // namespace pb::wheel
