// GetTheName.
#include "games/arena_brawl/get_the_name.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/controls.h"
#include "games/arena_brawl/arena_layouts.h"
#include "games/arena_brawl/pref_label.h"

namespace pb::arena {

void GetTheName::GetInput(const std::string& name) {
  PrefStore& prefs = engine().prefs();
  // An empty entry keeps the stored name, or takes the default if there is none; either way "Name"
  // is written back.
  const std::string chosen = name.empty() ? prefs.get_string("Name", kDefaultName) : name;
  prefs.set_string("Name", chosen);
  if (Object* ui = Ui.get()) {
    if (auto* field = ui->get_component<TextField>()) field->set_text("");
  }
  Log::info("{}", prefs.get_string("Name"));
}

void GetTheName::gotomainmenu() { engine().load_scene("MainMenu"); }

void GetTheName::StartButton() {
  // Kept in a member so last_stage() can report which arena was asked for.
  randomstage = Random::range(1, 13);
  engine().load_scene(arena_scene_name(randomstage));
}

void GetTheName::RightButtonPlus() {
  PrefStore& prefs = engine().prefs();
  const int c = prefs.get_int("CurrentChar", 1);
  // Wraps at the top: with 11 characters, 10 gives 11 and 11 gives 1.
  prefs.set_int("CurrentChar", c < OurCharacterNumber ? c + 1 : 1);
}

void GetTheName::LeftButtonMinus() {
  PrefStore& prefs = engine().prefs();
  const int c = prefs.get_int("CurrentChar", 1);
  // Wraps at the bottom: 2 gives 1, while 1 or anything lower gives the last character.
  prefs.set_int("CurrentChar", c < 2 ? OurCharacterNumber : c - 1);
}

}  // namespace pb::arena
