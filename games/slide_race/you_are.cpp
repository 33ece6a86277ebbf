#include "games/slide_race/you_are.h"

#include <string>

#include "engine/ui/graphic.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

void YouAre::SetText() {
  // Each arrival counts once, so the finish counter at the player's finish is the place itself:
  // 1 for the first to arrive, one more for every racer that arrived before.
  if (Text* t = object().component_in_subtree<Text>(true)) {
    t->set_text("You Are Number :" + std::to_string(RaveluneGlobal::OurPlayerFinishLvl));
  }
}

}  // namespace pb::slide
