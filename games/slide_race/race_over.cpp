/*
 * Punches the card's scale once at the start, if the card is found, and loads the race scene on
 * request.
 */
#include "games/slide_race/race_over.h"

#include "engine/core/engine.h"
#include "engine/motion/juice.h"

namespace pb::slide {

void RaceOver::on_start() {
  if (Object* card = object().find_child("RaceOverCard/Card")) juice::punch_scale(*card, 0.12f, 0.4f);
}

void RaceOver::RaceAgain() { engine().load_scene("RaveluneScene"); }

}  // namespace pb::slide
