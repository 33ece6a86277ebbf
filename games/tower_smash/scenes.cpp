// "Init" (the level database resolved, the loader and the advertising root kept alive) and "Game"
// (tower, ball, camera, background, splashes, HUD, settings, game-over and win panels).
#include <array>
#include <cmath>
#include <string>

#include "device/vorlix_ads_manager.h"
#include "device/vorlix_share_controller.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/motion/tween.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/build.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "games/tower_smash/cross_promo_card.h"
#include "games/tower_smash/cross_promo_module.h"
#include "games/tower_smash/templates.h"
#include "games/tower_smash/tower_smash.h"
#include "games/tower_smash/vorlix_camera_follow.h"
#include "games/tower_smash/vorlix_game_controller.h"
#include "games/tower_smash/vorlix_gradient_background.h"
#include "games/tower_smash/vorlix_initialiser.h"
#include "games/tower_smash/vorlix_level_controller.h"
#include "games/tower_smash/vorlix_level_database.h"
#include "games/tower_smash/vorlix_mouse_down_zone.h"
#include "games/tower_smash/vorlix_player_controller.h"
#include "games/tower_smash/vorlix_player_hit_particle.h"
#include "games/tower_smash/vorlix_settings_window.h"
#include "games/tower_smash/vorlix_ui_controller.h"
#include "hub/back_to_home_button.h"
#include "services/vorlix_audio_controller.h"
#include "services/vorlix_multilanguage.h"
#include "services/vorlix_multilanguage_text.h"
#include "services/vorlix_music_toggle_button.h"
#include "services/vorlix_scene_loader.h"
#include "services/vorlix_sound_toggle_button.h"
#include "services/vorlix_vibration_toggle_button.h"

namespace pb::tower {

namespace {

constexpr Color kInk{0.16f, 0.17f, 0.26f, 1.0f};
constexpr Color kWhite = Color::white();
constexpr Color kCard{1.0f, 0.99f, 0.97f, 0.97f};
constexpr Color kShade{0.06f, 0.06f, 0.14f, 0.55f};
constexpr Color kAccent{0.98f, 0.29f, 0.44f, 1.0f};
constexpr Color kGood{0.24f, 0.74f, 0.52f, 1.0f};
constexpr Color kSoft{0.91f, 0.92f, 0.96f, 1.0f};
constexpr Color kGold{1.0f, 0.76f, 0.24f, 1.0f};
constexpr Color kOff{0.62f, 0.64f, 0.72f, 1.0f};

// --- interface helpers (fractions of the parent, y up)

using ui::span;

// A square of `size` canvas units centred at a point of the parent given as fractions.
Object& square(Object& parent, const std::string& name, vec2 at, float size) {
  return span(parent, name, at, at, {size, size});
}

Image& image(Object& o, const Color& colour, const char* sprite = "", bool receives = false) {
  Image& img = o.add_component<Image>();
  img.color = colour;
  img.sprite = sprite;
  img.raycast_target = receives;
  return img;
}

Text& text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size,
           const Color& colour = kInk, bool bold = true) {
  return ui::text(parent, name, lo, hi, s, size, bold, colour);
}

// A text filled from the word tables at the first frame.
Text& word(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view key, int size,
           const Color& colour = kInk, bool bold = true) {
  Text& t = text(parent, name, lo, hi, key, size, colour, bold);
  t.object().add_component<services::VorlixMultilanguageText>().key = std::string(key);
  return t;
}

template <class Fn>
Button& button(Object& o, const Color& colour, const std::string& operation, Fn fn) {
  image(o, colour, "", true);
  Button& b = o.add_component<Button>();
  b.bind(operation, std::move(fn));
  return b;
}

// A wide button with an optional icon and a caption from the word tables.
template <class Fn>
Button& wide_button(Object& parent, const std::string& name, vec2 lo, vec2 hi, const Color& colour,
                    std::string_view key, const char* icon, const std::string& operation, Fn fn) {
  Object& o = span(parent, name, lo, hi);
  Button& b = button(o, colour, operation, std::move(fn));
  const float left = *icon != '\0' ? 0.26f : 0.05f;
  if (*icon != '\0') {
    Object& i = span(o, "Icon", {0.08f, 0.5f}, {0.08f, 0.5f});
    i.get_component<UiRect>()->size_offset = {84.0f, 84.0f};
    image(i, kWhite, icon);
  }
  word(o, "Label", {left, 0.0f}, {0.95f, 1.0f}, key, 56, kWhite);
  return b;
}

template <class Fn>
Button& round_button(Object& parent, const std::string& name, vec2 at, float size, const Color& colour,
                     const char* icon, const Color& ink, const std::string& operation, Fn fn) {
  Object& o = square(parent, name, at, size);
  image(o, colour, "icon/circle", true);
  Button& b = o.add_component<Button>();
  b.bind(operation, std::move(fn));
  image(span(o, "Icon", {0.22f, 0.22f}, {0.78f, 0.78f}), ink, icon);
  return b;
}

void home_button(Object& parent, vec2 at, float size) {
  Object& o = square(parent, "BackToHomeButton", at, size);
  image(o, kSoft, "icon/circle", true);
  hub::BackToHomeButton& home = o.add_component<hub::BackToHomeButton>();
  const Ref<hub::BackToHomeButton> ref(&home);
  o.add_component<Button>().bind("ClickBackToHomeButton", [ref] {
    if (hub::BackToHomeButton* h = ref.get()) h->ClickBackToHomeButton();
  });
  image(span(o, "Icon", {0.24f, 0.24f}, {0.76f, 0.76f}), kInk, "icon/home");
}

// A full-screen shade that takes every touch, with a card in the given band.
Object& panel(Object& canvas, const std::string& name, vec2 lo, vec2 hi, Object*& card) {
  Object& root = span(canvas, name, {0.0f, 0.0f}, {1.0f, 1.0f});
  image(root, kShade, "", true);
  card = &span(root, "Card", lo, hi);
  image(*card, kCard, "", true);  // a touch on the card is the card's, never the shade's
  return root;
}

// --- world

std::shared_ptr<AnimatorGraph> bounce_graph() {
  static const std::shared_ptr<AnimatorGraph> graph = [] {
    constexpr float kLoop = 0.56f;
    constexpr float kLand = 0.28f;
    constexpr float kTop = 0.95f;
    constexpr float kFloor = -0.14f;
    auto bounce = std::make_shared<AnimationClip>();
    bounce->name = "Bounce";
    bounce->length = kLoop;
    bounce->loop = true;
    auto& track = bounce->track();
    for (int i = 0; i <= 14; ++i) {
      const float t = kLoop * static_cast<float>(i) / 14.0f;
      const float u = (t - kLand) / kLand;
      track.position.push_back({t, vec3(0.0f, kFloor + (kTop - kFloor) * u * u, 0.0f)});
    }
    track.scale = {{0.0f, vec3(0.92f, 1.1f, 0.92f)},   {kLand - 0.04f, vec3(0.94f, 1.1f, 0.94f)},
                   {kLand, vec3(1.28f, 0.72f, 1.28f)}, {kLand + 0.06f, vec3(0.96f, 1.06f, 0.96f)},
                   {kLand + 0.14f, vec3(1.0f)},        {kLoop, vec3(0.92f, 1.1f, 0.92f)}};
    bounce->event(kLand, "Hit");
    auto down = std::make_shared<AnimationClip>();
    down->name = "Smash";
    down->length = 0.1f;
    down->track().position = {{0.0f, vec3(0.0f, -0.05f, 0.0f)}};
    down->track().scale = {{0.0f, vec3(0.78f, 1.32f, 0.78f)}};
    auto g = std::make_shared<AnimatorGraph>();
    g->add_bool("Down");
    const int idle = g->add_state("Bounce", bounce);
    const int smash = g->add_state("Smash", down);
    g->add_transition(idle, smash, {{"Down", ConditionMode::If}});
    g->add_transition(smash, idle, {{"Down", ConditionMode::IfNot}});
    return g;
  }();
  return graph;
}

ParticleSystem& trail(Object& parent, const char* name, const Color& from, const Color& to, float size, int rate) {
  Object& o = pb::engine().create_object(name, &parent);
  ParticleSystem& p = o.add_component<ParticleSystem>();
  p.rate = static_cast<float>(rate);
  p.lifetime = 0.35f;
  p.speed = 0.4f;
  p.spread_degrees = 180.0f;
  p.emit_radius = kBallRadius * 0.6f;
  p.birth_size = size;
  p.end_size = size * 0.2f;
  p.birth_color = from;
  p.end_color = to;
  p.max_particles = 96;
  return p;
}

struct Ball {
  Object* ball = nullptr;
  Animator* animator = nullptr;
  MeshRenderer* renderer = nullptr;
  ParticleSystem* trail = nullptr;
  ParticleSystem* fire = nullptr;
  Object* broken = nullptr;
};

Ball build_ball(Engine& engine) {
  Ball b;
  const vec3 start(0.0f, 10.0f, -kBallDistance);
  b.ball = &engine.create_object("Ball");
  b.ball->set_tag("Player");
  b.ball->set_position(start);
  // A soft shadow on the ring under the ball: where it will land reads at a glance.
  Object& shadow = engine.create_object("Shadow", b.ball);
  shadow.set_local_position(vec3(0.0f, -0.3f, 0.0f));
  static const std::shared_ptr<Mesh> blob = meshes::disc_sector(kBallRadius * 0.9f, 0.004f, 0.0f, 360.0f, 24);
  static const std::shared_ptr<Material> dark = [] {
    auto m = std::make_shared<Material>("tower/shadow", Color{0.05f, 0.04f, 0.12f, 0.32f}, Shading::Unlit);
    m->set_transparent(true);
    return m;
  }();
  shadow.add_component<MeshRenderer>(blob, dark);
  Object& model = engine.create_object("Model", b.ball);
  static const std::shared_ptr<Mesh> sphere = meshes::sphere(kBallRadius, 24, 16);
  b.renderer = &model.add_component<MeshRenderer>(sphere, tower_look().ball);
  b.animator = &model.add_component<Animator>(bounce_graph());
  b.trail = &trail(*b.ball, "Trail", Color{1.0f, 0.55f, 0.66f, 0.7f}, Color{1.0f, 0.8f, 0.85f, 0.0f}, 0.32f, 40);
  b.fire = &trail(*b.ball, "Fireball", Color{1.0f, 0.7f, 0.2f, 1.0f}, Color{1.0f, 0.15f, 0.05f, 0.0f}, 0.85f, 140);
  b.fire->autoplay = false;
  b.fire->speed = 1.6f;
  b.fire->gravity = vec3(0.0f, 9.81f, 0.0f);
  b.fire->gravity_scale = 0.4f;

  // The broken ball: small pieces that an explosion throws apart.
  b.broken = &engine.create_object("BrokenBall");
  static const std::shared_ptr<Mesh> piece = meshes::sphere(0.1f, 10, 8);
  for (int i = 0; i < 8; ++i) {
    const float a = glm::radians(45.0f * static_cast<float>(i));
    Object& p = engine.create_object("Piece", b.broken);
    p.set_local_position(vec3(std::cos(a) * 0.12f, (i % 2 == 0 ? 0.06f : -0.06f), std::sin(a) * 0.12f));
    p.add_component<MeshRenderer>(piece, tower_look().ball);
    p.add_component<SphereCollider>(0.1f);
    Rigidbody& body = p.add_component<Rigidbody>();
    body.set_mass(1.0f);
    body.set_drag(0.4f);
    p.set_active(false);
  }
  b.broken->set_active(false);
  return b;
}

// --- the advertising root of "Init": the manager, our module and its card, kept across loads

void build_advertising(Engine& engine) {
  Object& root = engine.create_object("Advertising");
  root.set_survives_loads(true);
  root.add_component<UiRect>();
  // Above the scene loader's fade (100): a card shown as a replay starts the fade takes its taps at once.
  root.add_component<Canvas>().sort_order = 150;
  auto settings = std::make_shared<device::VorlixAdsData>();
  auto& s = *settings;
  s.bannerType = s.interstitialType = s.rewardedVideoType = device::AdvertisingModules::CrossPromo;
  s.enableGDPR = false;  // the module tracks nobody, so there is no consent to ask for

  Object& card = span(root, "CrossPromoCard", {0.0f, 0.0f}, {1.0f, 1.0f});
  image(card, Color{0.07f, 0.08f, 0.16f, 0.96f}, "", true);
  CrossPromoCard& promo = root.add_component<CrossPromoCard>();
  const Ref<CrossPromoCard> promo_ref(&promo);
  card.add_component<Button>().bind("CloseCrossPromo", [promo_ref] {
    // A tap anywhere closes an interstitial; a rewarded card waits for its countdown or close button.
    if (CrossPromoCard* c = promo_ref.get(); c != nullptr && !(c->closeButton && c->closeButton->own_active())) {
      c->Close();
    }
  });
  Object& art = span(card, "Picture", {0.2f, 0.52f}, {0.8f, 0.8f});
  image(art, Color{0.98f, 0.78f, 0.3f, 1.0f}, "icon/star");
  text(card, "Sponsored", {0.05f, 0.86f}, {0.95f, 0.9f}, "More from playbox", 44, kSoft, false);
  Text& title = text(card, "Title", {0.05f, 0.42f}, {0.95f, 0.5f}, "", 96, kWhite);
  Text& tagline = text(card, "Tagline", {0.05f, 0.36f}, {0.95f, 0.41f}, "", 46, kSoft, false);
  Text& countdown = text(card, "Countdown", {0.05f, 0.2f}, {0.95f, 0.26f}, "", 52, kGold);
  Button& close =
      round_button(card, "CloseButton", {0.9f, 0.94f}, 110.0f, kSoft, "icon/close", kInk, "CloseRewarded", [promo_ref] {
        if (CrossPromoCard* c = promo_ref.get()) c->Close();
      });
  Object& banner = span(root, "Banner", {0.0f, 0.0f}, {1.0f, 0.0f});
  banner.get_component<UiRect>()->size_offset = {0.0f, 110.0f};
  banner.get_component<UiRect>()->pivot = {0.5f, 0.0f};
  image(banner, Color{0.1f, 0.11f, 0.2f, 0.9f});
  Text& banner_text = text(banner, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "", 40, kWhite, false);
  promo.card = &card;
  promo.title = &title;
  promo.tagline = &tagline;
  promo.countdownText = &countdown;
  promo.closeButton = &close.object();
  promo.banner = &banner;
  promo.bannerText = &banner_text;

  auto& ads = root.add_component<device::VorlixAdsManager>();
  ads.settings = settings;
  ads.advertisingModules.push_back(std::make_shared<CrossPromoModule>(promo_ref));
}

const std::shared_ptr<device::VorlixAdsData>& game_ads_settings() {
  static const auto settings = [] {
    auto s = std::make_shared<device::VorlixAdsData>();
    s->bannerType = s->interstitialType = s->rewardedVideoType = device::AdvertisingModules::CrossPromo;
    return s;
  }();
  return settings;
}

}  // namespace

void build_init(Engine& engine) {
  Object& cam = engine.create_object("Main Camera");
  cam.add_component<Camera>().background = Color::rgba8(34, 36, 84);

  Object& init = engine.create_object("Initialiser");
  init.add_component<VorlixInitialiser>().m_InitObjects.push_back(VorlixLevelDatabase::shipped());

  Object& loader_root = engine.create_object("SceneLoader");
  loader_root.add_component<UiRect>();
  loader_root.add_component<Canvas>().sort_order = 100;
  Object& fade = span(loader_root, "FadePanel", {0.0f, 0.0f}, {1.0f, 1.0f});
  Image& fade_image = image(fade, Color{0.07f, 0.08f, 0.18f, 0.0f});
  fade.set_active(false);
  // The advertising root first: the loader's creation starts the switch to "Game".
  build_advertising(engine);
  auto& loader = loader_root.add_component<services::VorlixSceneLoader>();
  loader.firstScene = services::Scenes::Game;
  loader.fadePanel = &fade_image;

  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  image(span(canvas, "Background", {0.0f, 0.0f}, {1.0f, 1.0f}), Color::rgba8(34, 36, 84));
  text(canvas, "Title", {0.05f, 0.5f}, {0.95f, 0.6f}, "Vorlix", 110, kWhite);
}

void build_game(Engine& engine) {
  auto database = VorlixLevelDatabase::shipped();
  auto audio = services::VorlixAudioSettings::shipped();
  TowerLook& look = tower_look();

  // The controller first: it reads the stored scores before anything else is created.
  Object& controller_object = engine.create_object("GameController");
  VorlixGameController& game = controller_object.add_component<VorlixGameController>();
  Object& services_object = engine.create_object("Services");
  services_object.add_component<services::VorlixAudioController>().audioSettings = audio;
  auto languages = std::make_shared<services::VorlixMultilanguageSettings>();
  languages->activeLanguages.clear();
  for (auto l : {services::ProjectLanguages::English, services::ProjectLanguages::French,
                 services::ProjectLanguages::German, services::ProjectLanguages::Italian,
                 services::ProjectLanguages::Portuguese, services::ProjectLanguages::Russian,
                 services::ProjectLanguages::Spanish, services::ProjectLanguages::Turkish}) {
    languages->activeLanguages.push_back({l});
  }
  services_object.add_component<services::VorlixMultilanguage>().multilanguageSettings = languages;
  auto share = std::make_shared<device::VorlixShareSettings>();
  share->isShareEnabled = true;
  services_object.add_component<device::VorlixShareController>().shareData = share;

  // --- camera, light, background
  Object& cam = engine.create_object("Main Camera");
  cam.set_position(vec3(0.0f, 12.0f, -10.8f));
  cam.set_angles(vec3(27.0f, 0.0f, 0.0f));
  Camera& camera = cam.add_component<Camera>();
  camera.field_of_view = 58.0f;
  cam.add_component<AudioEar>();
  VorlixCameraFollow& follow = cam.add_component<VorlixCameraFollow>();
  follow.offsetY = 4.6f;
  Object& backdrop = engine.create_object("Background", &cam);
  backdrop.set_local_position(vec3(0.0f, 0.0f, 60.0f));
  backdrop.set_local_scale(vec3(140.0f, 80.0f, 1.0f));
  static const std::shared_ptr<Mesh> quad = meshes::quad(vec2(1.0f));
  auto backdrop_material = std::make_shared<Material>("tower/background", kWhite, Shading::Unlit);
  MeshRenderer& backdrop_renderer = backdrop.add_component<MeshRenderer>(quad, backdrop_material);
  VorlixGradientBackground& gradient = backdrop.add_component<VorlixGradientBackground>();
  gradient.backgroundImage = &backdrop_renderer;

  Object& sun = engine.create_object("Light");
  sun.set_angles(vec3(50.0f, 30.0f, 0.0f));
  Light& light = sun.add_component<Light>();
  light.ambient = Color{0.62f, 0.62f, 0.7f, 1.0f};

  // --- tower: the turning container (a root of its own, so its segments move as one) and the pillar
  Object& tower = engine.create_object("Tower");
  Object& pillar_frame = engine.create_object("PillarFrame");
  pillar_frame.set_position(vec3(0.0f, -0.2f, 0.0f));
  pillar_frame.set_local_scale(vec3(1.0f, 0.25f, 1.0f));
  Object& pillar = engine.create_object("Pillar", &pillar_frame);
  Object& pillar_mesh = engine.create_object("PillarMesh", &pillar);
  static const std::shared_ptr<Mesh> column = meshes::cylinder(kRingInnerRadius, 2.0f, 28);
  pillar_mesh.add_component<MeshRenderer>(column, look.pillar);
  Object& level_object = engine.create_object("LevelController");
  VorlixLevelController& level = level_object.add_component<VorlixLevelController>();
  level.platformsContainer = &tower;
  level.pillarTransform = &pillar;

  // --- ball
  Ball ball = build_ball(engine);
  Object& player_object = engine.create_object("Player");
  VorlixPlayerController& player = player_object.add_component<VorlixPlayerController>();
  player.playerTransform = ball.ball;
  player.playerAnimator = ball.animator;
  player.playerDestructedModel = ball.broken;
  player.playerTrailParticleSystem = ball.trail;
  player.comboParticleSystem = ball.fire;
  player.ballRenderer = ball.renderer;
  player.audioSettings = audio;
  player.levelController = &level;
  follow.target = ball.ball;

  Object& hits = engine.create_object("HitParticle");
  VorlixPlayerHitParticle& hit = hits.add_component<VorlixPlayerHitParticle>();
  hit.playerController = &player;
  hit.levelController = &level;
  hit.playerPosition = ball.ball;
  hit.audioSettings = audio;
  hit.hitParticleTemplate = engine.registry().find_template(kSplashTemplate);
  hit.particleOffset = vec3(0.0f, -0.32f, 0.0f);
  const Ref<VorlixPlayerHitParticle> hit_ref(&hit);
  ball.animator->clip_event.subscribe([hit_ref](const std::string& name) {
    if (VorlixPlayerHitParticle* h = hit_ref.get(); h != nullptr && name == "Hit") h->OnHit();
  });

  Object& confetti = engine.create_object("WinParticle", &cam);
  confetti.set_local_position(vec3(0.0f, -4.5f, 7.0f));
  ParticleSystem& win = confetti.add_component<ParticleSystem>();
  win.autoplay = false;
  win.looping = false;
  win.duration = 0.6f;
  win.rate = 120.0f;
  win.burst = 40;
  win.lifetime = 2.0f;
  win.speed = 9.0f;
  win.speed_spread = 0.4f;
  win.spread_degrees = 35.0f;
  win.birth_size = 0.3f;
  win.end_size = 0.2f;
  win.birth_color = kGold;
  win.end_color = kAccent.with_alpha(0.0f);
  win.gravity_scale = 0.8f;
  win.max_particles = 200;

  // --- interface
  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  const Ref<VorlixGameController> game_ref(&game);

  Object& zone_object = span(canvas, "PlayArea", {0.0f, 0.0f}, {1.0f, 1.0f});
  image(zone_object, Color::clear(), "", true);
  VorlixMouseDownZone& zone = zone_object.add_component<VorlixMouseDownZone>();
  zone.playerController = &player;

  // The level bar: current level, progress, next level.
  Object& bar = span(canvas, "LevelBar", {0.14f, 0.915f}, {0.86f, 0.955f});
  Object& track = span(bar, "Track", {0.1f, 0.25f}, {0.9f, 0.75f});
  image(track, Color{1.0f, 1.0f, 1.0f, 0.45f});
  Object& fill_object = span(track, "Fill", {0.0f, 0.0f}, {1.0f, 1.0f});
  Image& fill = image(fill_object, kWhite);
  fill.type = Image::Type::Filled;
  fill.fill_method = FillMethod::Horizontal;
  Object& current = square(bar, "CurrentLevel", {0.04f, 0.5f}, 120.0f);
  image(current, kAccent, "icon/circle");
  Text& current_text = text(current, "Number", {0.0f, 0.0f}, {1.0f, 1.0f}, "1", 54, kWhite);
  Object& next = square(bar, "NextLevel", {0.96f, 0.5f}, 120.0f);
  image(next, kWhite, "icon/circle");
  Text& next_text = text(next, "Number", {0.0f, 0.0f}, {1.0f, 1.0f}, "2", 54, kInk);
  Text& score_text = text(canvas, "Score", {0.2f, 0.82f}, {0.8f, 0.9f}, "0", 120, kWhite);

  Object& tap = span(canvas, "TapToPlay", {0.2f, 0.1f}, {0.8f, 0.16f});
  image(tap, Color{0.08f, 0.08f, 0.18f, 0.55f});
  word(tap, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "game.tap_to_play", 60, kWhite);
  tweens().scale(tap, vec3(1.08f, 1.08f, 1.0f), 0.6f).ease(Ease::QuadInOut).loops(-1, LoopType::PingPong);

  // The combo bar, shown while a streak counts, and its running-out warning.
  Object& combo = span(canvas, "Combo", {0.25f, 0.765f}, {0.75f, 0.785f});
  image(combo, Color{0.0f, 0.0f, 0.0f, 0.25f});
  Object& combo_fill_object = span(combo, "Fill", {0.0f, 0.0f}, {1.0f, 1.0f});
  Image& combo_fill = image(combo_fill_object, kWhite);
  combo_fill.type = Image::Type::Filled;
  combo_fill.set_fill_amount(0.0f);
  Object& warning = span(combo, "ComboWarning", {0.0f, 1.2f}, {1.0f, 3.2f});
  text(warning, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "FIRE!", 48, kGold);
  tweens().scale(warning, vec3(1.25f, 1.25f, 1.0f), 0.18f).loops(-1, LoopType::PingPong);
  warning.set_active(false);
  combo.set_active(false);
  player.comboObject = &combo;
  player.comboFillbarImage = &combo_fill;
  player.comboWarningObject = &warning;

  // --- settings window
  Object* card = nullptr;
  Object& settings_panel = panel(canvas, "SettingsWindow", {0.1f, 0.22f}, {0.9f, 0.78f}, card);
  Object& settings_object = engine.create_object("Settings");
  VorlixSettingsWindow& settings = settings_object.add_component<VorlixSettingsWindow>();
  settings.panel = &settings_panel;
  settings_panel.add_component<VorlixSettingsShade>().window = &settings;
  zone.settingsWindow = &settings;
  const Ref<VorlixSettingsWindow> settings_ref(&settings);
  word(*card, "Title", {0.05f, 0.84f}, {0.95f, 0.96f}, "game.settings", 72);
  // Rows a fixed step apart with toggles a size smaller than the step, so each control keeps a gap
  // to its neighbours however the card's height comes out (the canvas keeps it in the same units).
  struct Row {
    const char* name;
    const char* key;
    const char* icon;
    float y;
  };
  constexpr std::array<Row, 3> rows{Row{"Music", "game.music", "icon/music", 0.68f},
                                    Row{"Sound", "game.sound", "icon/sound", 0.52f},
                                    Row{"Vibration", "game.vibration", "icon/vibration", 0.36f}};
  for (const Row& row : rows) {
    word(*card, std::string(row.name) + "Label", {0.08f, row.y - 0.06f}, {0.6f, row.y + 0.06f}, row.key, 56, kInk,
         false)
        .alignment = TextAlign::MiddleLeft;
    Object& toggle = square(*card, std::string(row.name) + "Toggle", {0.8f, row.y}, 120.0f);
    Image& face = image(toggle, kGood, "icon/circle", true);
    image(span(toggle, "Icon", {0.22f, 0.22f}, {0.78f, 0.78f}), kWhite, row.icon);
    Button& b = toggle.add_component<Button>();
    if (row.key == rows[0].key) {
      auto& t = toggle.add_component<services::VorlixMusicToggleButton>();
      t.graphic = &face;
      t.musicOnIcon = t.musicOffIcon = "icon/circle";
      t.activeColor = kGood;
      t.disableColor = kOff;
      const Ref<services::VorlixMusicToggleButton> r(&t);
      b.bind("MusicToggle", [r] {
        if (r) r->SwitchState();
      });
    } else if (row.key == rows[1].key) {
      auto& t = toggle.add_component<services::VorlixSoundToggleButton>();
      t.graphic = &face;
      t.audioOnIcon = t.audioOffIcon = "icon/circle";
      t.activeColor = kGood;
      t.disableColor = kOff;
      const Ref<services::VorlixSoundToggleButton> r(&t);
      b.bind("SoundToggle", [r] {
        if (r) r->SwitchState();
      });
    } else {
      auto& t = toggle.add_component<services::VorlixVibrationToggleButton>();
      t.graphic = &face;
      t.activeColor = kGood;
      t.disableColor = kOff;
      const Ref<services::VorlixVibrationToggleButton> r(&t);
      b.bind("VibrationToggle", [r] {
        if (r) r->SwitchState();
      });
    }
  }
  home_button(*card, {0.3f, 0.14f}, 130.0f);
  round_button(*card, "CloseButton", {0.7f, 0.14f}, 130.0f, kAccent, "icon/check", kWhite, "CloseSettings",
               [settings_ref] {
                 if (settings_ref) settings_ref->SetState(false);
               });
  round_button(canvas, "SettingsButton", {0.92f, 0.965f}, 120.0f, Color{1.0f, 1.0f, 1.0f, 0.9f}, "icon/settings", kInk,
               "SettingsButton", [settings_ref] {
                 if (settings_ref) settings_ref->SetState(!settings_ref->IsOpened());
               });

  // --- game over: the revive offer and the final result
  Object& over = span(canvas, "GameOverPanel", {0.0f, 0.0f}, {1.0f, 1.0f});
  image(over, kShade, "", true);
  Object& revive = span(over, "ReviveGameOverPanel", {0.1f, 0.3f}, {0.9f, 0.7f});
  image(revive, kCard);
  word(revive, "Title", {0.05f, 0.8f}, {0.95f, 0.95f}, "game.continue", 72);
  Object& timer_ring = square(revive, "Timer", {0.5f, 0.58f}, 220.0f);
  image(timer_ring, kAccent, "icon/circle");
  Text& revive_timer = text(timer_ring, "Number", {0.0f, 0.0f}, {1.0f, 1.0f}, "5", 110, kWhite);
  wide_button(revive, "ReviveButton", {0.12f, 0.2f}, {0.88f, 0.36f}, kGood, "game.revive", "icon/play",
              "ReviveAdsButton", [game_ref] {
                if (game_ref) game_ref->ReviveAdsButton();
              });
  Object& skip = span(revive, "SkipReviveButton", {0.3f, 0.04f}, {0.7f, 0.16f});
  Text& skip_label = word(skip, "Label", {0.0f, 0.0f}, {1.0f, 1.0f}, "game.skip", 48, kInk);
  (void)skip_label;
  skip.set_active(false);

  Object& final_panel = span(over, "DefaultGameOverPanel", {0.1f, 0.28f}, {0.9f, 0.72f});
  image(final_panel, kCard);
  word(final_panel, "Title", {0.05f, 0.82f}, {0.95f, 0.96f}, "game.game_over", 80, kAccent);
  word(final_panel, "ScoreLabel", {0.05f, 0.7f}, {0.95f, 0.78f}, "game.score", 44, kOff, false);
  Text& result = text(final_panel, "ResultScore", {0.05f, 0.5f}, {0.95f, 0.7f}, "0", 140, kInk);
  word(final_panel, "BestLabel", {0.05f, 0.42f}, {0.6f, 0.5f}, "game.best_score", 44, kOff, false);
  Text& best = text(final_panel, "BestScore", {0.6f, 0.42f}, {0.9f, 0.5f}, "0", 56, kGold);
  wide_button(final_panel, "ReplayButton", {0.25f, 0.1f}, {0.9f, 0.3f}, kAccent, "game.replay", "icon/play",
              "ReplayLevelButton", [game_ref] {
                if (game_ref) game_ref->ReplayLevelButton();
              });
  home_button(final_panel, {0.13f, 0.2f}, 140.0f);

  // --- win
  Object* win_card = nullptr;
  Object& win_panel = panel(canvas, "WinPanel", {0.1f, 0.3f}, {0.9f, 0.7f}, win_card);
  image(square(*win_card, "Star", {0.5f, 0.8f}, 220.0f), kGold, "icon/star");
  Text& level_text = text(*win_card, "LevelText", {0.05f, 0.5f}, {0.95f, 0.64f}, "", 68, kInk);
  wide_button(*win_card, "NextButton", {0.25f, 0.26f}, {0.9f, 0.44f}, kGood, "game.next_level", "icon/play",
              "ReplayLevelButton", [game_ref] {
                if (game_ref) game_ref->ReplayLevelButton();
              });
  home_button(*win_card, {0.13f, 0.35f}, 140.0f);

  Object& ui_object = engine.create_object("UIController");
  VorlixUIController& ui = ui_object.add_component<VorlixUIController>();
  const Ref<VorlixUIController> ui_ref(&ui);
  button(skip, kSoft, "SkipRevive", [ui_ref] {
    if (ui_ref) ui_ref->SkipRevive();
  });
  wide_button(*win_card, "ShareButton", {0.25f, 0.06f}, {0.9f, 0.22f}, Color{0.35f, 0.55f, 0.95f, 1.0f}, "game.share",
              "", "ShareButton", [ui_ref] {
                if (ui_ref) ui_ref->ShareButton();
              });
  ui.playerController = &player;
  ui.currentLevelText = &current_text;
  ui.nextLevelText = &next_text;
  ui.levelProgressImage = &fill;
  ui.scoreText = &score_text;
  ui.tapToPlayObject = &tap;
  ui.gameOverPanel = &over;
  ui.defaultGameOverPanel = &final_panel;
  ui.reviveGameOverPanel = &revive;
  ui.resultScoreText = &result;
  ui.bestScoreText = &best;
  ui.winPanel = &win_panel;
  ui.levelText = &level_text;
  ui.reviveTimer = &revive_timer;
  ui.skipReviveButton = &skip;

  // --- wiring of the controller
  game.playerController = &player;
  game.levelController = &level;
  game.cameraFollow = &follow;
  game.gradientBackground = &gradient;
  game.uiController = &ui;
  game.audioSettings = audio;
  game.adsSettings = game_ads_settings();
  game.levelDatabase = database;
  game.defaultPlatformMaterial = look.safe;
  game.obstaclePlatformMaterial = look.obstacle;
  game.winParticle = &win;
}

void register_tower_smash(Registry& registry) {
  register_templates(registry);
  registry.add_scene("Init", build_init);
  registry.add_scene("Game", build_game);
}

}  // namespace pb::tower
