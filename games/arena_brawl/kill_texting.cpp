// The kill counter; it pops when the count goes up.
#include "games/arena_brawl/kill_texting.h"

#include <fmt/format.h>

#include "engine/motion/juice.h"
#include "games/arena_brawl/global.h"

namespace pb::arena {

void KillTexting::on_create() { txt = object().get_component<Text>(); }

void KillTexting::on_frame() {
  if (shown_ == Global::KillsNumber) return;
  const bool grew = shown_ >= 0 && Global::KillsNumber > shown_;
  shown_ = Global::KillsNumber;
  txt->set_text(fmt::format("Kill : {}", shown_));
  if (grew) juice::punch_scale(object(), 0.35f, 0.3f);
}

}  // namespace pb::arena
