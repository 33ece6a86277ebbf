// MainMenuSelectGame: the hub's controller, keeping analytics started and starting the chosen game.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "engine/core/behaviour.h"

namespace pb::hub {

class MainMenuSelectGame : public Behaviour {
 public:
  // One row of the fixed catalogue: the button's operation, the scene it loads, the event it logs.
  struct Game {
    std::string_view operation;
    std::string_view scene;
    std::string_view event;
    std::string_view title;    // caption on the hub button
    std::string_view tagline;  // the small line under it
  };
  [[nodiscard]] static std::span<const Game> catalogue();

  void on_create() override;
  // On resume only (paused == false): the start-up steps again.
  void on_pause(bool paused) override;

  void ClickOnGame1();
  void ClickOnGame2();
  void ClickOnGame3();
  void ClickOnGame4();
  void ClickOnGame5();

 private:
  static void start_analytics(std::function<void()>& cached);
  void open(std::size_t index);
};

}  // namespace pb::hub
