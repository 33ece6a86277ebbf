// NameOfNumberTwoWinner.
#include "games/arena_brawl/name_of_number_two_winner.h"

#include "games/arena_brawl/pref_label.h"

namespace pb::arena {

// Finds its label once, then each frame shows "2. " and the stored "secondplace", or the bare
// prefix without one.
void NameOfNumberTwoWinner::on_create() { txt = object().get_component<Text>(); }

void NameOfNumberTwoWinner::on_frame() { show(*txt, "2. ", stored_string(engine().prefs(), "secondplace", "")); }

}  // namespace pb::arena
