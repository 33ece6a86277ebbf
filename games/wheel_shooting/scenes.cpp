// The scene "_game": the game's controllers, its sounds, the world (screens/world.cpp) and every
// screen around play (screens/), wired to the controllers' operations.
#include <string>

#include "device/sound_setting.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_rect.h"
#include "games/wheel_shooting/ball_script.h"
#include "games/wheel_shooting/color_script.h"
#include "games/wheel_shooting/gads.h"
#include "games/wheel_shooting/levels_handler_script.h"
#include "games/wheel_shooting/main_menu_script.h"
#include "games/wheel_shooting/screens/screens.h"
#include "games/wheel_shooting/templates.h"
#include "games/wheel_shooting/wheel_shooting.h"

namespace pb::wheel {

namespace screens {

std::function<void()> Context::on_menu(void (MainMenuScript::*op)()) const {
  return [ref = Ref<MainMenuScript>(&menu), op] {
    if (MainMenuScript* m = ref.get()) (m->*op)();
  };
}

std::function<void()> Context::on_round(void (BallScript::*op)()) const {
  return [ref = Ref<BallScript>(&round), op] {
    if (BallScript* b = ref.get()) (b->*op)();
  };
}

}  // namespace screens

namespace {

AudioSource& sound(Engine& engine, const std::string& name, const char* clip, float volume = 1.0f) {
  AudioSource& s = engine.create_object(name).add_component<AudioSource>();
  s.set_clip(AudioClip::load(engine.resources(), clip));
  s.set_volume(volume);
  return s;
}

// The effects; "sound" governs every one of them and the interface's click ("music" the music).
struct Effects {
  AudioSource* complete = nullptr;
  AudioSource* fail = nullptr;
  AudioSource* shot = nullptr;
};

Effects effects(Engine& engine) {
  device::SoundSetting& setting = engine.create_object("SoundSetting").add_component<device::SoundSetting>();
  const auto effect = [&](const std::string& name, const char* clip, float volume = 1.0f) {
    AudioSource& s = sound(engine, name, clip, volume);
    setting.effects.emplace_back(&s);
    return &s;
  };
  effect("hitSound", "audio/sfx/hit");
  effect("gemSound", "audio/sfx/coin");
  effect("missSound", "audio/sfx/bounce");
  effect("wheelSound", "audio/sfx/pop", 0.8f);
  Effects fx;
  fx.complete = effect("completeSound", "audio/sfx/level_complete");
  fx.fail = effect("gamefailSound", "audio/sfx/game_over");
  fx.shot = effect("shotSound", "audio/sfx/whoosh", 0.6f);
  return fx;
}

void interface(const screens::Context& c, AudioSource& music) {
  screens::shoot_area(c);
  screens::game_screen(c);
  screens::level_intro(c);
  screens::level_complete(c);
  screens::failed_screen(c);
  screens::boost_screen(c);
  Object& row = screens::menu_screen(c);
  screens::pause_panel(c);
  Object& settings = screens::settings_panel(c, music);
  Object& shop = screens::colour_shop(c);
  screens::menu_row(c, row, shop, settings);
  screens::privacy_notice(c);
  screens::exit_dialog(c);
}

}  // namespace

void build_game_scene(Engine& engine) {
  // The controllers that store the first-run values and choose the colours come first, so
  // they are enabled before anything reads what they set.
  engine.create_object("LevelsHandler").add_component<LevelsHandlerScript>();
  engine.create_object("ColorManager").add_component<ColorScript>();
  engine.create_object("GAds").add_component<GAds>();

  screens::World world;
  screens::camera_and_sky(engine);
  screens::cannon(engine, world);
  screens::bursts(engine);
  screens::effects(engine, world);
  AudioSource& music = sound(engine, "gameplaySound", "audio/music/music_bright", 0.7f);
  music.set_loop(true);
  const Effects fx = effects(engine);

  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  // The menu's behaviour sits on an object of its own that stays active, so the back key and the
  // pause controls work whether or not the menu screen is up.
  MainMenuScript& menu = engine.create_object("MainMenu").add_component<MainMenuScript>();
  // The round controller comes after the menu so the back key reaches it first.
  BallScript& round = engine.create_object("BallScript").add_component<BallScript>();
  interface(screens::Context{engine, canvas, menu, round}, music);

  round.Dummyball = world.dummy_ball;
  round.spr = world.glow;
  round.CircleEffect = world.circle_effect;
  round.CompleteEffect = world.complete_effect;
  round.boostParti = world.boost_particles;
  round.completeSound = fx.complete;
  round.gamefailSound = fx.fail;
  round.shotSound = fx.shot;
  round.ball = engine.registry().find_template(kBallTemplate);
  round.speed = 140;
  round.splashMat = splash_material(engine);
  if (round.ball == nullptr) Log::error("_game: the ball template is not registered; shots make no ball.");
}

void register_wheel_shooting(Registry& registry) {
  register_templates(registry);
  registry.add_scene(kGameScene, build_game_scene);
}

}  // namespace pb::wheel
