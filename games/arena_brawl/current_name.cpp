// CurrentName.
#include "games/arena_brawl/current_name.h"

#include "games/arena_brawl/pref_label.h"

namespace pb::arena {

void CurrentName::on_create() { txt = object().get_component<Text>(); }

// The stored name is asked for again each frame, so nothing has to announce a change.
void CurrentName::on_frame() { show(*txt, "", stored_string(engine().prefs(), "Name", kDefaultName)); }

}  // namespace pb::arena
