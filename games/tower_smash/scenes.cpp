// "Init" (the level database resolved, the loader and the advertising root kept alive) and "Game"
// (the world: tower, ball, camera, background, splashes; the screens come from screens/).
#include <cmath>
#include <string>

#include "device/sound_setting.h"
#include "device/vorlix_ads_manager.h"
#include "device/vorlix_share_controller.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/build.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "games/tower_smash/screens/look.h"
#include "games/tower_smash/screens/screens.h"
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
#include "services/vorlix_audio_controller.h"
#include "services/vorlix_multilanguage.h"
#include "services/vorlix_scene_loader.h"

namespace pb::tower {

namespace {

using screens::kWhite;

// --- world

struct BounceGraph {
  // A type of its own, so the engine's cache keeps the bounce graph in a separate slot; the
  // pointer stays null until bounce_graph first fills it.
  std::shared_ptr<AnimatorGraph> graph;
};

// Builds the ball's two-state animation graph on the first call and returns the cached one
// afterwards, so a reload of "Game" within the same engine reuses it. Since the graph is shared, a
// change made to it through one animator's pointer would reach the others.
std::shared_ptr<AnimatorGraph> bounce_graph(Engine& engine) {
  // Taken by reference, because the assignment below has to land in the cache; with a copy the
  // graph would be rebuilt on each call.
  std::shared_ptr<AnimatorGraph>& graph = engine.cache<BounceGraph>().graph;
  if (graph) return graph;
  graph = [] {
    constexpr float kLoop = 0.56f;
    constexpr float kLand = 0.28f;
    constexpr float kTop = 0.95f;
    constexpr float kFloor = -0.14f;
    auto bounce = std::make_shared<AnimationClip>();
    bounce->name = "Bounce";
    bounce->length = kLoop;
    bounce->loop = true;
    auto& track = bounce->track();
    // Fifteen keys sample a parabola with its lowest point at the landing. u runs from -1 through
    // 0 to 1: i = 0 gives t = 0 and height -0.14 + 1.09 = 0.95, i = 7 gives t = 0.28 and height
    // -0.14, and i = 14 is back at 0.95. Equal first and last heights keep the loop free of a
    // jump.
    for (int i = 0; i <= 14; ++i) {
      const float t = kLoop * static_cast<float>(i) / 14.0f;
      const float u = (t - kLand) / kLand;
      track.position.push_back({t, vec3(0.0f, kFloor + (kTop - kFloor) * u * u, 0.0f)});
    }
    // The squash sits on the landing key, at the same moment as the lowest position. The first and
    // last keys are equal for the same reason as in the height track, so change them together.
    track.scale = {{0.0f, vec3(0.92f, 1.1f, 0.92f)},   {kLand - 0.04f, vec3(0.94f, 1.1f, 0.94f)},
                   {kLand, vec3(1.28f, 0.72f, 1.28f)}, {kLand + 0.06f, vec3(0.96f, 1.06f, 0.96f)},
                   {kLand + 0.14f, vec3(1.0f)},        {kLoop, vec3(0.92f, 1.1f, 0.92f)}};
    // The subscription in build_player compares against this exact name; renaming it on one side
    // alone would end the OnHit calls. It fires at the bottom of the arc, once per loop, and
    // "Smash" carries no such event.
    bounce->event(kLand, "Hit");
    auto down = std::make_shared<AnimationClip>();
    down->name = "Smash";
    down->length = 0.1f;
    // A single key per track makes a fixed pose, slightly lowered, narrow and tall, held as long
    // as the state lasts.
    down->track().position = {{0.0f, vec3(0.0f, -0.05f, 0.0f)}};
    down->track().scale = {{0.0f, vec3(0.78f, 1.32f, 0.78f)}};
    auto g = std::make_shared<AnimatorGraph>();
    // One bool drives both transitions with opposite conditions, so the graph goes to "Smash" when
    // it is set and returns to "Bounce" when it is cleared.
    g->add_bool("Down");
    const int idle = g->add_state("Bounce", bounce);
    const int smash = g->add_state("Smash", down);
    g->add_transition(idle, smash, {{"Down", ConditionMode::If}});
    g->add_transition(smash, idle, {{"Down", ConditionMode::IfNot}});
    return g;
  }();
  return graph;
}

// Makes a child object with a particle system and sets what the ball's two effects have in common.
// Callers adjust the returned system afterwards, as build_ball does for the fire.
ParticleSystem& trail(Object& parent, const char* name, const Color& from, const Color& to, float size, int rate) {
  Object& o = parent.engine()->create_object(name, &parent);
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
  // Live particles settle near rate times lifetime: 140 * 0.35 = 49 for the fire and 40 * 0.35 =
  // 14 for the trail, both under this cap. Raise it when either factor grows past that.
  p.max_particles = 96;
  return p;
}

// Plain pointers to what build_ball created, passed on to the camera and the player's controller;
// the struct owns none of it.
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
  // The ball stands off the tower's axis on the negative z side, which is also where the camera is
  // placed.
  const vec3 start(0.0f, 10.0f, -kBallDistance);
  b.ball = &engine.create_object("Ball");
  b.ball->set_tag("Player");
  b.ball->set_position(start);
  const TowerLook& look = tower_look(engine);
  Object& shadow = engine.create_object("Shadow", b.ball);
  shadow.set_local_position(vec3(0.0f, -0.3f, 0.0f));
  shadow.add_component<MeshRenderer>(look.shadow_disc, look.shadow);
  // The animator sits on this child and not on the ball itself, so the bounce and squash move only
  // the model. The ball's own position stays free for game logic, and the shadow and particles,
  // being siblings of the model, do not hop with it.
  Object& model = engine.create_object("Model", b.ball);
  b.renderer = &model.add_component<MeshRenderer>(look.ball_sphere, look.ball);
  b.animator = &model.add_component<Animator>(bounce_graph(engine));
  b.trail = &trail(*b.ball, "Trail", Color{1.0f, 0.55f, 0.66f, 0.7f}, Color{1.0f, 0.8f, 0.85f, 0.0f}, 0.32f, 40);
  b.fire = &trail(*b.ball, "Fireball", Color{1.0f, 0.7f, 0.2f, 1.0f}, Color{1.0f, 0.15f, 0.05f, 0.0f}, 0.85f, 140);
  // Must not burn from the start: this system becomes the player's comboParticleSystem and waits
  // to be played.
  b.fire->autoplay = false;
  b.fire->speed = 1.6f;
  // Gravity points upwards here, so the flames rise, at 9.81 * 0.4 = about 3.9 units per second
  // squared.
  b.fire->gravity = vec3(0.0f, 9.81f, 0.0f);
  b.fire->gravity_scale = 0.4f;

  // The broken ball: small pieces that an explosion throws apart.
  b.broken = &engine.create_object("BrokenBall");
  // Eight pieces stand 45 degrees apart on a circle of radius 0.12, alternately 0.06 above and
  // below its centre: piece 2 is at 90 degrees, so at (0, 0.06, 0.12). The offsets keep their
  // centres apart before the explosion.
  for (int i = 0; i < 8; ++i) {
    const float a = glm::radians(45.0f * static_cast<float>(i));
    Object& p = engine.create_object("Piece", b.broken);
    p.set_local_position(vec3(std::cos(a) * 0.12f, (i % 2 == 0 ? 0.06f : -0.06f), std::sin(a) * 0.12f));
    p.add_component<MeshRenderer>(look.piece_sphere, look.ball);
    p.add_component<SphereCollider>(0.1f);
    Rigidbody& body = p.add_component<Rigidbody>();
    body.set_mass(1.0f);
    body.set_drag(0.4f);
    // Each piece is switched off by itself, in addition to the root below, so showing the broken
    // ball takes both switches.
    p.set_active(false);
  }
  b.broken->set_active(false);
  return b;
}

// Names the same module for all three kinds of advertisement. build_advertising fills a settings
// object of its own with the same choice, so a change of module has to be made in both places.
std::shared_ptr<device::VorlixAdsData> game_ads_settings() {
  auto s = std::make_shared<device::VorlixAdsData>();
  s->bannerType = s->interstitialType = s->rewardedVideoType = device::AdvertisingModules::CrossPromo;
  return s;
}

// The game's services: audio, languages, sharing.
void build_services(Engine& engine, const std::shared_ptr<services::VorlixAudioSettings>& audio) {
  Object& services_object = engine.create_object("Services");
  // The same settings object also goes to the player, the hit effect and the game controller, so
  // all of them refer to one set of sounds.
  services_object.add_component<services::VorlixAudioController>().audioSettings = audio;
  // The effects go through the audio controller, which reads the "sound" setting itself; the
  // interface's click follows the same switch.
  services_object.add_component<device::SoundSetting>().stored = [](Engine& e) {
    // The comparison is exact: only a volume of 1 reads as on, and 0.5 would read as off. The
    // volume is fetched on each call, so a later change of the setting is picked up.
    return services::VorlixAudioController::GetSoundVolume(e) == 1.0f;
  };
  auto languages = std::make_shared<services::VorlixMultilanguageSettings>();
  // Drops whatever entries the settings start with, so the list ends up as exactly the eight
  // below, in this order.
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
}

// The two camera parts that build_game still needs: the follower gets its target only once the
// ball exists, and both are handed to the game controller.
struct Stage {
  VorlixCameraFollow* follow = nullptr;
  VorlixGradientBackground* gradient = nullptr;
};

// The camera that follows the ball, the gradient behind the tower, the light.
Stage build_stage(Engine& engine) {
  Stage stage;
  Object& cam = engine.create_object("Main Camera");
  cam.set_position(vec3(0.0f, 12.0f, -10.8f));
  cam.set_angles(vec3(27.0f, 0.0f, 0.0f));
  Camera& camera = cam.add_component<Camera>();
  camera.field_of_view = 58.0f;
  cam.add_component<AudioEar>();
  stage.follow = &cam.add_component<VorlixCameraFollow>();
  stage.follow->offsetY = 4.6f;
  // As a child of the camera the backdrop moves and turns with it, staying 60 units ahead however
  // far the tower is climbed or descended.
  Object& backdrop = engine.create_object("Background", &cam);
  backdrop.set_local_position(vec3(0.0f, 0.0f, 60.0f));
  backdrop.set_local_scale(vec3(140.0f, 80.0f, 1.0f));
  // Created for this renderer alone, unlike the shared materials from tower_look, and unlit, so
  // the scene's light does not tint the gradient.
  auto backdrop_material = std::make_shared<Material>("tower/background", kWhite, Shading::Unlit);
  MeshRenderer& backdrop_renderer = backdrop.add_component<MeshRenderer>(tower_look(engine).quad, backdrop_material);
  stage.gradient = &backdrop.add_component<VorlixGradientBackground>();
  stage.gradient->backgroundImage = &backdrop_renderer;

  Object& sun = engine.create_object("Light");
  sun.set_angles(vec3(50.0f, 30.0f, 0.0f));
  Light& light = sun.add_component<Light>();
  light.ambient = Color{0.62f, 0.62f, 0.7f, 1.0f};
  return stage;
}

// The turning container (a root of its own, so its segments move as one) and the pillar.
VorlixLevelController& build_tower(Engine& engine) {
  Object& tower = engine.create_object("Tower");
  // The frame holds a fixed offset and scale, while the level controller receives only the pillar
  // inside it and can change that without losing them. The frame's y scale of 0.25 applies on top:
  // a local height of 40 on the pillar comes out as 10 in the world.
  Object& pillar_frame = engine.create_object("PillarFrame");
  pillar_frame.set_position(vec3(0.0f, -0.2f, 0.0f));
  pillar_frame.set_local_scale(vec3(1.0f, 0.25f, 1.0f));
  Object& pillar = engine.create_object("Pillar", &pillar_frame);
  Object& pillar_mesh = engine.create_object("PillarMesh", &pillar);
  const TowerLook& look = tower_look(engine);
  pillar_mesh.add_component<MeshRenderer>(look.column, look.pillar);
  VorlixLevelController& level = engine.create_object("LevelController").add_component<VorlixLevelController>();
  level.platformsContainer = &tower;
  level.pillarTransform = &pillar;
  return level;
}

// The ball's controller and the splashes of its bounces.
VorlixPlayerController& build_player(Engine& engine, const Ball& ball, VorlixLevelController& level,
                                     const std::shared_ptr<services::VorlixAudioSettings>& audio) {
  VorlixPlayerController& player = engine.create_object("Player").add_component<VorlixPlayerController>();
  player.playerTransform = ball.ball;
  player.playerAnimator = ball.animator;
  player.playerDestructedModel = ball.broken;
  player.playerTrailParticleSystem = ball.trail;
  player.comboParticleSystem = ball.fire;
  player.ballRenderer = ball.renderer;
  player.audioSettings = audio;
  player.levelController = &level;

  VorlixPlayerHitParticle& hit = engine.create_object("HitParticle").add_component<VorlixPlayerHitParticle>();
  hit.playerController = &player;
  hit.levelController = &level;
  hit.playerPosition = ball.ball;
  hit.audioSettings = audio;
  // Looked up while the scene is being built, so the template has to be registered by then.
  hit.hitParticleTemplate = engine.registry().find_template(kSplashTemplate);
  hit.particleOffset = vec3(0.0f, -0.32f, 0.0f);
  // The handler holds a checked reference instead of the raw pointer, because the animator and
  // this component are on different objects and an event may arrive after the component is gone.
  const Ref<VorlixPlayerHitParticle> hit_ref(&hit);
  ball.animator->clip_event.subscribe([hit_ref](const std::string& name) {
    if (VorlixPlayerHitParticle* h = hit_ref.get(); h != nullptr && name == "Hit") h->OnHit();
  });
  return player;
}

// The interface: the play area's touch zone, then the screens, then the controller they feed.
VorlixUIController& build_interface(Engine& engine, VorlixGameController& game, VorlixPlayerController& player) {
  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  // A transparent image over the whole canvas that gives the zone its area. It is created before
  // the screens and so comes first among the canvas's children; moving it after them would put it
  // in front of their buttons.
  VorlixMouseDownZone& zone = ui::image(canvas, "PlayArea", {0.0f, 0.0f}, {1.0f, 1.0f}, Color::clear(), "", true)
                                  .object()
                                  .add_component<VorlixMouseDownZone>();
  zone.playerController = &player;
  const screens::Hud hud = screens::build_hud(canvas);
  // The player exists before the display does, so its combo objects can only be filled in here.
  player.comboObject = hud.combo;
  player.comboFillbarImage = hud.comboFill;
  player.comboWarningObject = hud.comboWarning;
  zone.settingsWindow = &screens::build_settings(engine, canvas);

  // The controller and its panels need each other: the panels' buttons capture a reference to it,
  // and it points back at their parts. It is therefore created first, and its fields are set once
  // the panels are built.
  VorlixUIController& ui = engine.create_object("UIController").add_component<VorlixUIController>();
  const Ref<VorlixGameController> game_ref(&game);
  const Ref<VorlixUIController> ui_ref(&ui);
  const screens::GameOverPanels over = screens::build_game_over(canvas, game_ref, ui_ref);
  const screens::WinPanel win = screens::build_win(canvas, game_ref, ui_ref);
  ui.playerController = &player;
  ui.currentLevelText = hud.currentLevel;
  ui.nextLevelText = hud.nextLevel;
  ui.levelProgressImage = hud.progress;
  ui.scoreText = hud.score;
  ui.tapToPlayObject = hud.tapToPlay;
  ui.gameOverPanel = over.root;
  ui.defaultGameOverPanel = over.summary;
  ui.reviveGameOverPanel = over.revive;
  ui.resultScoreText = over.result;
  ui.bestScoreText = over.best;
  ui.reviveTimer = over.reviveTimer;
  ui.skipReviveButton = over.skipRevive;
  ui.winPanel = win.root;
  ui.levelText = win.level;
  ui.confetti = win.confetti;
  Text& toast = screens::build_toast(canvas);
  // build_toast returns the label, while the thing to show and hide is the backing image around
  // it, the label's parent.
  ui.toast = toast.object().parent();
  ui.toastText = &toast;
  return ui;
}

}  // namespace

void build_init(Engine& engine) {
  Object& cam = engine.create_object("Main Camera");
  // The same colour as the full-canvas "Background" image below, so change the two together.
  cam.add_component<Camera>().background = Color::rgba8(34, 36, 84);

  Object& init = engine.create_object("Initialiser");
  init.add_component<VorlixInitialiser>().m_InitObjects.push_back(VorlixLevelDatabase::shipped(engine));

  Object& loader_root = engine.create_object("SceneLoader");
  loader_root.add_component<UiRect>();
  // Above the title's canvas, so the fade covers it, and below the advertising canvas at 150.
  loader_root.add_component<Canvas>().sort_order = 100;
  Image& fade_image = ui::image(loader_root, "FadePanel", {0.0f, 0.0f}, {1.0f, 1.0f}, Color{0.07f, 0.08f, 0.18f, 0.0f});
  fade_image.object().set_active(false);
  // The advertising root first: the loader's creation starts the switch to "Game".
  screens::build_advertising(engine);
  auto& loader = loader_root.add_component<services::VorlixSceneLoader>();
  loader.firstScene = services::Scenes::Game;
  loader.fadePanel = &fade_image;

  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  ui::image(canvas, "Background", {0.0f, 0.0f}, {1.0f, 1.0f}, Color::rgba8(34, 36, 84));
  // Made with text and not word, so the title stays the same in every language.
  screens::text(canvas, "Title", {0.05f, 0.5f}, {0.95f, 0.6f}, "Vorlix", 110, kWhite);
}

// Creates the game controller first and wires it last: the builders in between only keep
// references to it, and its own fields can be set only when the objects they point to exist.
void build_game(Engine& engine) {
  auto audio = services::VorlixAudioSettings::shipped(engine.resources());
  // The controller first: it reads the stored scores before anything else is created.
  VorlixGameController& game = engine.create_object("GameController").add_component<VorlixGameController>();
  build_services(engine, audio);
  const Stage stage = build_stage(engine);
  VorlixLevelController& level = build_tower(engine);
  const Ball ball = build_ball(engine);
  // Set here because the stage is built before the ball.
  stage.follow->target = ball.ball;
  VorlixPlayerController& player = build_player(engine, ball, level, audio);
  VorlixUIController& ui = build_interface(engine, game, player);

  game.playerController = &player;
  game.levelController = &level;
  game.cameraFollow = stage.follow;
  game.gradientBackground = stage.gradient;
  game.uiController = &ui;
  game.audioSettings = audio;
  game.adsSettings = game_ads_settings();
  game.levelDatabase = VorlixLevelDatabase::shipped(engine);
  game.defaultPlatformMaterial = tower_look(engine).safe;
  game.obstaclePlatformMaterial = tower_look(engine).obstacle;
}

// Stores the two builder functions under their scene names without running them. The templates are
// registered alongside, so build_player finds the splash when "Game" is built.
void register_tower_smash(Registry& registry) {
  register_templates(registry);
  registry.add_scene("Init", build_init);
  registry.add_scene("Game", build_game);
}

}  // namespace pb::tower
