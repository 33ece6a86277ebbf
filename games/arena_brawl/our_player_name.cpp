// OurPlayerName.
#include "games/arena_brawl/our_player_name.h"

#include "games/arena_brawl/pref_label.h"

namespace pb::arena {

// Finds its label once, then each frame shows the stored "Name" unprefixed, or kDefaultName
// without one.
void OurPlayerName::on_create() { name = object().get_component<Text>(); }

void OurPlayerName::on_frame() { show(*name, "", stored_string(engine().prefs(), "Name", kDefaultName)); }

}  // namespace pb::arena
