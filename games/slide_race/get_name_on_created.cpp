/*
 * Picks a label's name once at creation, from the shared list or the stored preference, cuts it to
 * kNameCharacters and puts it in the label's Text if there is one.
 */
#include "games/slide_race/get_name_on_created.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

void GetNameOnCreated::on_create() {
  if (object().name() == "PlayerAi") {
    const auto list = engine().resources().load_text(kNameList);
    const auto all = list ? split_lines(*list) : std::vector<std::string_view>{};
    if (all.empty()) {
      Log::error("GetNameOnCreated: the name list \"{}\" could not be read or holds no name; the racer stays unnamed.",
                 kNameList);
    } else {
      // The integer range excludes its upper bound, so three names give index 0 to 2. The result
      // is copied into a string because `all` holds only views.
      TheNameTodisplay = std::string(first_characters(
          all[static_cast<std::size_t>(Random::range(0, static_cast<int>(all.size())))], kNameCharacters));
    }
  } else {
    TheNameTodisplay =
        std::string(first_characters(engine().prefs().get_string("Name", kDefaultName), kNameCharacters));
  }
  name = TheNameTodisplay;
  if (Text* t = object().get_component<Text>()) t->set_text(name);
}

}  // namespace pb::slide
