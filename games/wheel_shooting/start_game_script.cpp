// The level intro.
#include "games/wheel_shooting/start_game_script.h"

#include <string>

#include "engine/motion/juice.h"
#include "games/wheel_shooting/levels_handler_script.h"

namespace pb::wheel {

// Fills in the level number and wheel target, gives the panel a punch and starts Fun1, which hides
// it. Both numbers are read once per activation from LevelsHandlerScript, so they must be set
// beforehand.
void StartGameScript::on_enable() {
  if (Text* t = LevelNo.get()) t->set_text("LEVEL " + std::to_string(LevelsHandlerScript::currentLevel));
  if (Text* t = TargetText.get()) {
    const int wheels = LevelsHandlerScript::totolCircles;
    t->set_text("Fill " + std::to_string(wheels) + (wheels == 1 ? " wheel" : " wheels"));
  }
  juice::punch_scale(object(), 0.15f, 0.35f);
  start_routine(Fun1());
}

Routine StartGameScript::Fun1() {
  co_await seconds(1.0f);
  object().set_active(false);
}

}  // namespace pb::wheel
