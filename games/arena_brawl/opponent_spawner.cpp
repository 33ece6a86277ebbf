// OpponentSpawner.
#include "games/arena_brawl/opponent_spawner.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "games/arena_brawl/generate_name.h"
#include "games/arena_brawl/templates.h"
#include "games/arena_brawl/track_scene_object.h"
#include "games/arena_brawl/tuning.h"

namespace pb::arena {

// A fighter keeps a few routines running all match (its walking style, its carry timer) and may be
// carrying, throwing and being thrown on top of those.
constexpr std::size_t kRoutinesPerFighter = 6;

void OpponentSpawner::on_create() {
  reserve_routine_frames(kRoutinesPerFighter * (spots.size() + 1));  // the opponents and the player
  Object* canvas = labels.get();
  for (std::size_t i = 0; i < spots.size() && i < characters.size(); ++i) {
    const vec2 at = spots[i];
    const quat facing = quat_from_euler(vec3(0.0f, Random::range(0.0f, 360.0f), 0.0f));
    Object* o =
        engine().instantiate(opponent_template(characters[i]), vec3(at.x, kBodyHalfHeight + 0.05f, at.y), facing);
    if (!o || !canvas) continue;
    Object& label = make_name_label(*canvas, "NameLabel" + std::to_string(i + 1), o->find_child("NameHandler"));
    label.add_component<GenerateName>();
  }
}

}  // namespace pb::arena
