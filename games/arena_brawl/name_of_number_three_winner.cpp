// NameOfNumberThreeWinner.
#include "games/arena_brawl/name_of_number_three_winner.h"

#include "games/arena_brawl/pref_label.h"

namespace pb::arena {

// Finds its label once, then each frame shows "3. " and the stored "thirdplace", or the bare
// prefix without one.
void NameOfNumberThreeWinner::on_create() { txt = object().get_component<Text>(); }

void NameOfNumberThreeWinner::on_frame() { show(*txt, "3. ", stored_string(engine().prefs(), "thirdplace", "")); }

}  // namespace pb::arena
