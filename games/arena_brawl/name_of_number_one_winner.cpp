// NameOfNumberOneWinner.
#include "games/arena_brawl/name_of_number_one_winner.h"

#include "games/arena_brawl/pref_label.h"

namespace pb::arena {

// Finds its label once, then each frame shows "1. " and the stored "Name", or kDefaultName without
// one.
void NameOfNumberOneWinner::on_create() { txt = object().get_component<Text>(); }

void NameOfNumberOneWinner::on_frame() { show(*txt, "1. ", stored_string(engine().prefs(), "Name", kDefaultName)); }

}  // namespace pb::arena
