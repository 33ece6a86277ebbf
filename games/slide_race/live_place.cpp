/*
 * Ranks the player each frame by comparing its distance along the path with each rival's, and
 * rewrites the label only when the place or field size changes. Once the player has finished, the
 * stored finishing place replaces the live count.
 */
#include "games/slide_race/live_place.h"

#include <fmt/format.h>

#include "engine/motion/spline_follower.h"
#include "engine/ui/graphic.h"
#include "games/slide_race/ai_behaviour.h"
#include "games/slide_race/finish_point_trigger.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

std::string ordinal(int n) {
  const int tens = n % 100;
  const int last = n % 10;
  const char* suffix = "th";
  // 112 leaves 12 and takes "th", while 21 leaves 21 and takes "st" from its last digit.
  if (tens < 11 || tens > 13) suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
  return fmt::format("{}{}", n, suffix);
}

void LivePlace::on_frame() {
  Object* me = player.get();
  if (me == nullptr) return;
  const auto* my_finish = me->get_component<FinishPointTrigger>();
  if (const auto* f = me->get_component<SplineFollower>()) player_progress_ = f->distance();
  int ahead = 0;
  int field = 1;
  for (const Rival& r : rivals) {
    const Object* body = r.body.get();
    if (body == nullptr) continue;
    const auto* finish = body->get_component<FinishPointTrigger>();
    const bool finished = finish != nullptr && finish->finished();
    const auto* ai = body->get_component<AiBehaviour>();
    // Finishing sets Shooted too, so without the second test finishers would drop out of the
    // field.
    if (ai != nullptr && ai->Shooted && !finished) continue;  // knocked out
    ++field;
    const auto* f = body->get_component<SplineFollower>();
    // A lane starting at 5 with 20 ridden counts as 25, ahead of a player at 24 but not of one at
    // 25.
    if (finished || (f != nullptr && r.start + f->distance() > player_progress_)) ++ahead;
  }
  if (my_finish != nullptr && my_finish->finished()) {
    show(RaveluneGlobal::OurPlayerFinishLvl, field);
    return;
  }
  show(ahead + 1, field);
}

void LivePlace::show(int place, int field) {
  if (place == place_ && field == field_) return;
  place_ = place;
  field_ = field;
  if (Text* t = object().get_component<Text>()) t->set_text(fmt::format("{} / {}", ordinal(place), field));
}

}  // namespace pb::slide
