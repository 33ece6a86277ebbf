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

// On the first run the music setting must be stored before the volume is worked out below, so the
// game starts with music at 0.7 and not silent. The privacy notice is shown on that run only,
// since p12 is then set.
void MainMenuScript::on_enable() {
  PrefStore& prefs = engine().prefs();
  if (prefs.get_int("p12") != 0) {
    show(Privacydial, false);
  } else {
    prefs.set_int("p12", 1);
    show(Privacydial, true);
    prefs.set_int("music", 1);
  }
  if (Object* music = engine().find("gameplaySound")) {
    if (AudioSource* s = music->get_component<AudioSource>()) s->set_volume(prefs.get_int("music") != 0 ? 0.7f : 0.0f);
  }
  // The draw has to stay within the six entries of spr; both numbers change together.
  if (TextureImage* bg = Bg.get()) bg->texture = spr[static_cast<std::size_t>(Random::range(0, 6))].get();
  ExitStatus = false;
  show(gameScreen, false);
  show(menuScreen, true);
  // currentLevel is class-wide and filled by LevelsHandlerScript::on_enable, so that controller
  // has to be enabled before this one.
  if (Text* t = LevelText.get()) t->set_text("LEVEL " + std::to_string(LevelsHandlerScript::currentLevel));
}

void MainMenuScript::on_destroy() { engine().time().set_time_scale(1.0f); }

// ExitStatus keeps a repeated back press from reopening and punching the dialog again; the press
// is still consumed. CancleExit clears the flag, so the next press opens the dialog anew.
bool MainMenuScript::on_back() {
  if (!ExitStatus) {
    ExitStatus = true;
    Log::info("EXITT");
    show(ExitDial, true);
    if (Object* dial = ExitDial.get()) juice::punch_scale(*dial, 0.08f, 0.25f);
  }
  // The game gives the back key its own meaning everywhere in this scene.
  return true;
}

void MainMenuScript::PrivacyCLicked() { Platform::browser().open_url(privacyUrl); }

void MainMenuScript::ClosePrivacy() { show(Privacydial, false); }

void MainMenuScript::StartPlaying() {
  show(menuScreen, false);
  show(gameScreen, true);
  show(startGameScreen, true);
}

void MainMenuScript::PauseCliced() {
  engine().time().set_time_scale(0.0f);
  show(pausePanel, true);
}

void MainMenuScript::ResumeClicked() {
  engine().time().set_time_scale(1.0f);
  show(pausePanel, false);
}

// Restarts the current scene, with time back at full speed before the load is requested.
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
  show(ExitDial, false);
}

void MainMenuScript::aDddasdasdad() { start_routine(lifeAdded()); }

// Stored hearts are topped up to at most 2: 0 becomes 1, 1 becomes 2, and 2 stays 2. The notice
// appears in each case, even when nothing was added.
Routine MainMenuScript::lifeAdded() {
  show(LifeText, true);
  const int h = engine().prefs().get_int("hearts");
  Log::info("Current Hearts Life Added: {}", h);
  if (h <= 1) engine().prefs().set_int("hearts", h + 1);
  co_await seconds(1.0f);
  show(LifeText, false);
}

void MainMenuScript::NoAdsfun() { start_routine(NoAdsRoutine()); }

Routine MainMenuScript::NoAdsRoutine() {
  show(NoAds, true);
  co_await seconds(1.0f);
  show(NoAds, false);
}

}  // namespace pb::wheel
