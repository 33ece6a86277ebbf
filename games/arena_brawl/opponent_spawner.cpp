// OpponentSpawner.
#include "games/arena_brawl/opponent_spawner.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "games/arena_brawl/generate_name.h"
#include "games/arena_brawl/templates.h"
#include "games/arena_brawl/track_scene_object.h"
#include "games/arena_brawl/tuning.h"

namespace pb::arena {

void OpponentSpawner::on_create() {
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
