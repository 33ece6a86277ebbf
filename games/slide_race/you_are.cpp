#include "games/slide_race/you_are.h"

#include <string>

#include "engine/ui/graphic.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

void YouAre::SetText() {
  // Each arrival counts once, so the finish counter at the player's finish is the place itself:
  // 1 for the first to arrive, one more for every racer that arrived before.
  const int place = RaveluneGlobal::OurPlayerFinishLvl;
  if (Text* t = object().component_in_subtree<Text>(true)) t->set_text("You Are Number :" + std::to_string(place));
  // The star is for the podium only; the card says what the race earned besides.
  if (Object* star = object().find_child("Card/Star")) star->set_active(place >= 1 && place <= 3);
  if (Object* kills = object().find_child("Card/Kills")) {
    if (Text* t = kills->get_component<Text>()) t->set_text("Kill : " + std::to_string(RaveluneGlobal::Killed));
  }
}

}  // namespace pb::slide
