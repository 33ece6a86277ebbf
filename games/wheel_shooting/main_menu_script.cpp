// The main menu's steps and controls.
#include "games/wheel_shooting/main_menu_script.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/motion/juice.h"
#include "engine/platform/platform.h"
#include "games/wheel_shooting/levels_handler_script.h"

namespace pb::wheel {

namespace {

void set_shown(const Ref<Object>& o, bool on) {
  if (Object* p = o.get()) p->set_active(on);
}

}  // namespace

void MainMenuScript::on_enable() {
  PrefStore& prefs = engine().prefs();
  if (prefs.get_int("p12") != 0) {
    set_shown(Privacydial, false);
  } else {
    prefs.set_int("p12", 1);
    set_shown(Privacydial, true);
    prefs.set_int("music", 1);
  }
  if (Object* music = engine().find("gameplaySound")) {
    if (AudioSource* s = music->get_component<AudioSource>()) s->set_volume(prefs.get_int("music") != 0 ? 0.7f : 0.0f);
  }
  if (TextureImage* bg = Bg.get()) bg->texture = spr[static_cast<std::size_t>(Random::range(0, 6))].get();
  ExitStatus = false;
  set_shown(gameScreen, false);
  set_shown(menuScreen, true);
  if (Text* t = LevelText.get()) t->set_text("LEVEL " + std::to_string(LevelsHandlerScript::currentLevel));
}

void MainMenuScript::on_destroy() { engine().time().set_time_scale(1.0f); }

bool MainMenuScript::on_back() {
  if (!ExitStatus) {
    ExitStatus = true;
    Log::info("EXITT");
    set_shown(ExitDial, true);
    if (Object* dial = ExitDial.get()) juice::punch_scale(*dial, 0.08f, 0.25f);
  }
  // The game gives the back key its own meaning everywhere in this scene.
  return true;
}

void MainMenuScript::PrivacyCLicked() { Platform::browser().open_url(privacyUrl); }

void MainMenuScript::ClosePrivacy() { set_shown(Privacydial, false); }

void MainMenuScript::StartPlaying() {
  set_shown(menuScreen, false);
  set_shown(gameScreen, true);
  set_shown(startGameScreen, true);
}

void MainMenuScript::PauseCliced() {
  engine().time().set_time_scale(0.0f);
  set_shown(pausePanel, true);
}

void MainMenuScript::ResumeClicked() {
  engine().time().set_time_scale(1.0f);
  set_shown(pausePanel, false);
}

void MainMenuScript::QuitPauseDial() {
  engine().time().set_time_scale(1.0f);
  engine().load_scene(engine().active_scene_name());
}

void MainMenuScript::ExitClciked() {
  ExitStatus = false;
  Platform::quit(engine());
}

void MainMenuScript::CancleExit() {
  ExitStatus = false;
  set_shown(ExitDial, false);
}

void MainMenuScript::aDddasdasdad() { start_routine(lifeAdded()); }

Routine MainMenuScript::lifeAdded() {
  set_shown(LifeText, true);
  const int h = engine().prefs().get_int("hearts");
  Log::info("Current Hearts Life Added: {}", h);
  if (h <= 1) engine().prefs().set_int("hearts", h + 1);
  co_await seconds(1.0f);
  set_shown(LifeText, false);
}

void MainMenuScript::NoAdsfun() { start_routine(NoAdsRoutine()); }

Routine MainMenuScript::NoAdsRoutine() {
  set_shown(NoAds, true);
  co_await seconds(1.0f);
  set_shown(NoAds, false);
}

}  // namespace pb::wheel
