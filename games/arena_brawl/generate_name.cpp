// GenerateName.
#include "games/arena_brawl/generate_name.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/controls.h"
#include "games/arena_brawl/name_list.h"
#include "games/arena_brawl/pref_label.h"
#include "games/arena_brawl/track_scene_object.h"

namespace pb::arena {

namespace {
// The name list as this engine's assets hold it, read once.
struct NameList {
  std::vector<std::string> names;
};
}  // namespace

const std::vector<std::string>& GenerateName::name_list(Engine& engine) {
  // A reference into the engine's cache, so names filled in here are what later calls return
  // without loading again.
  std::vector<std::string>& n = engine.cache<NameList>().names;
  if (!n.empty()) return n;
  if (const auto text = engine.resources().load_text(kNameListResource)) n = split_names(*text);
  // Covers both a failed load and a list without names. The result is therefore never empty, which
  // on_create relies on when it indexes it.
  if (n.empty()) {
    Log::error("{}: no names; opponents are called \"Rival\"", kNameListResource);
    n.emplace_back("Rival");
  }
  return n;
}

void GenerateName::on_create() {
  name = object().get_component<Text>();
  const auto& list = name_list(engine());
  // Each label draws independently, so two may get the same name; it is cut to kNameCharacters.
  TheNameTodisplay = std::string(first_characters(
      list[static_cast<std::size_t>(Random::range(0, static_cast<int>(list.size())))], kNameCharacters));
}

void GenerateName::on_frame() {
  const auto* track = object().get_component<TrackSceneObject>();
  // The chosen name is kept while nothing is tracked; only the shown text goes empty.
  show(*name, "", track && track->TrackObject ? std::string_view(TheNameTodisplay) : std::string_view());
}

}  // namespace pb::arena
