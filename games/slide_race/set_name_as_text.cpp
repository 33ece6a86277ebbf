/*
 * Sets the caption once, at creation, from the saved name cut to kNameCharacters; a later change
 * of the name does not reach it.
 */
#include "games/slide_race/set_name_as_text.h"

#include "engine/core/engine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

void SetNameAsText::on_create() {
  const std::string stored(first_characters(engine().prefs().get_string("Name", kDefaultName), kNameCharacters));
  if (Text* t = object().get_component<Text>()) t->set_text(stored != kDefaultName ? stored : "Your Name");
}

}  // namespace pb::slide
