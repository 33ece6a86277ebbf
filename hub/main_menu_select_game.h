// MainMenuSelectGame: the hub's controller, keeping analytics started and starting the chosen game
// (the games it starts are `device::game_catalogue()`, in button order).
#pragma once

#include <cstddef>
#include <functional>

#include "engine/core/behaviour.h"

namespace pb::hub {

class MainMenuSelectGame : public Behaviour {
 public:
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
