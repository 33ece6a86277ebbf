// The hub's scenes: "MainGameMenu" and the cards of games still to come (built in screens/).
#include <string>

#include "device/game_catalogue.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "hub/hub.h"
#include "hub/screens/screens.h"

namespace pb::hub {

void install_back_default(Registry& registry) {
  registry.set_back_default([](Engine& engine) {
    if (engine.active_scene_name() == "MainGameMenu") {
      Platform::quit(engine);
    } else {
      device::BackToHomeButton::go_home(engine);
    }
  });
}

void register_hub(Registry& registry) {
  install_back_default(registry);
  registry.add_scene("MainGameMenu", screens::build_main_menu);
  const auto games = device::game_catalogue();
  for (std::size_t i = 0; i < games.size(); ++i) {
    if (games[i].scene == "Level 1") continue;  // the facade game registers its own levels
    registry.add_stand_in_scene(std::string(games[i].scene),
                                [i](Engine& engine) { screens::build_coming_soon(engine, i); });
  }
}

}  // namespace pb::hub
