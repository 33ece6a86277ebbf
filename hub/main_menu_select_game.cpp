// The hub's analytics start-up and resume steps and the five game buttons.
#include "hub/main_menu_select_game.h"

#include "device/game_catalogue.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "hub/hub.h"

namespace pb::hub {

namespace {

// The completion callbacks of the two paths, made on first use and reused for every later entry.
std::function<void()> g_start_callback;
std::function<void()> g_resume_callback;

}  // namespace

void MainMenuSelectGame::start_analytics(std::function<void()>& cached) {
  AnalyticsService& analytics = Platform::analytics();
  if (analytics.is_initialised()) {
    analytics.activate_app();
    return;
  }
  // The callback looks the service up again: it may complete after the locator was given another.
  if (!cached) cached = [] { Platform::analytics().activate_app(); };
  analytics.initialise(cached);
}

void MainMenuSelectGame::on_create() { start_analytics(g_start_callback); }

void MainMenuSelectGame::on_pause(bool paused) {
  if (!paused) start_analytics(g_resume_callback);
}

void MainMenuSelectGame::open(std::size_t index) {
  const device::CatalogueGame& game = device::game_catalogue()[index];
  // The load replaces the hub at the end of this frame; the event goes out now, from the hub.
  open_covered(engine(), game.scene);
  Platform::analytics().log_app_event(game.event);
}

void MainMenuSelectGame::ClickOnGame1() { open(0); }
void MainMenuSelectGame::ClickOnGame2() { open(1); }
void MainMenuSelectGame::ClickOnGame3() { open(2); }
void MainMenuSelectGame::ClickOnGame4() { open(3); }
void MainMenuSelectGame::ClickOnGame5() { open(4); }

}  // namespace pb::hub
