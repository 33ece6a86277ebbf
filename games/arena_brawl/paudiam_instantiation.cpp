// PaudiamInstantiation.
#include "games/arena_brawl/paudiam_instantiation.h"

#include "engine/core/engine.h"
#include "games/arena_brawl/characters.h"
#include "games/arena_brawl/pref_label.h"

namespace pb::arena {

// Fills the podium once, on creation: three stored avatar names become indexes into `avatars`, and
// each template found is instantiated at its place.
void PaudiamInstantiation::on_create() {
  const quat backwards = quat_from_euler(vec3(0.0f, 180.0f, 0.0f));
  struct Place {
    const char* key;
    const vec3* position;  // nullptr: the template's own pose for avatars 001-006
  };
  const Place places[] = {{"OurPlayerAvatar", nullptr}, {"SecondPlaceAvatar", &kSecond}, {"ThirdPlaceAvatar", &kThird}};
  for (const Place& p : places) {
    const int index = avatar_index(stored_string(engine().prefs(), p.key));
    const Template* t = index >= 0 ? avatars[static_cast<std::size_t>(index)] : nullptr;
    if (!t) continue;  // an unknown or empty avatar name places nobody
    // Second and third place are turned around whatever the avatar. In first place only indexes 6
    // to 10 are, at kFirstBackwards; 0 to 5 keep the template's pose.
    if (p.position) {
      engine().instantiate(*t, *p.position, backwards);
    } else if (index < 6) {
      engine().instantiate(*t);
    } else {
      engine().instantiate(*t, kFirstBackwards, backwards);
    }
  }
}

}  // namespace pb::arena
