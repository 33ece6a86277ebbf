#include "games/slide_race/get_name_on_created.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/graphic.h"
#include "games/slide_race/ravelune_global.h"

namespace pb::slide {

std::vector<std::string_view> GetNameOnCreated::split_lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

void GetNameOnCreated::on_create() {
  if (object().name() == "PlayerAi") {
    const auto list = engine().resources().load_text(kNameList);
    if (!list) {
      Log::error("GetNameOnCreated: the name list \"{}\" could not be read; the racer stays unnamed.", kNameList);
    } else {
      const auto all = split_lines(*list);
      TheNameTodisplay = std::string(all[static_cast<std::size_t>(Random::range(0, static_cast<int>(all.size())))]);
    }
  } else {
    TheNameTodisplay = prefs().get_string("Name", kDefaultName);
  }
  name = TheNameTodisplay;
  if (Text* t = object().get_component<Text>()) t->set_text(name);
}

}  // namespace pb::slide
