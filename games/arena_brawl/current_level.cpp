// CurrentLevel.
#include "games/arena_brawl/current_level.h"

#include <string>

#include "engine/core/engine.h"

namespace pb::arena {

void CurrentLevel::on_create() { txt = object().get_component<Text>(); }

void CurrentLevel::on_frame() {
  const int level = engine().prefs().get_int("OurLevel", 1);
  // set_ forces the first write: a stored level of 0 would otherwise match shown_'s initial value
  // and never reach the text.
  if (set_ && level == shown_) return;
  set_ = true;
  shown_ = level;
  txt->set_text(std::to_string(level));
}

}  // namespace pb::arena
