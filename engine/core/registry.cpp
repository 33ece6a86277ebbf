// Scene and template registration.
#include "engine/core/registry.h"

#include "engine/core/log.h"

namespace pb {

bool Registry::add_scene(std::string name, SceneBuilder builder) {
  if (const int i = scene_index(name); i >= 0 && scenes_[static_cast<std::size_t>(i)].stand_in) {
    SceneEntry& s = scenes_[static_cast<std::size_t>(i)];
    s.builder = std::move(builder);
    s.stand_in = false;
    return true;
  }
  if (scene_index(name) >= 0) {
    Log::error("Scene '{}' is registered already; the first one stays (replace_scene replaces it).", name);
    return false;
  }
  scenes_.push_back({std::move(name), std::move(builder), false});
  return true;
}

bool Registry::add_hidden_scene(std::string name, SceneBuilder builder) {
  if (!add_scene(name, std::move(builder))) return false;
  // add_scene got a copy of the name, so it can still be looked up here, and after a success the
  // index cannot be -1.
  scenes_[static_cast<std::size_t>(scene_index(name))].hidden = true;
  return true;
}

void Registry::add_stand_in_scene(std::string name, SceneBuilder builder) {
  if (add_scene(name, std::move(builder))) scenes_[static_cast<std::size_t>(scene_index(name))].stand_in = true;
}

void Registry::replace_scene(std::string name, SceneBuilder builder) {
  const int i = scene_index(name);
  if (i < 0) {
    scenes_.push_back({std::move(name), std::move(builder), false});
    return;
  }
  scenes_[static_cast<std::size_t>(i)].builder = std::move(builder);
}

const Template& Registry::add_template(std::string name, std::function<void(Object&)> build) {
  if (const Template* t = find_template(name)) {
    Log::error("Template '{}' is registered already; the first one stays (replace_template replaces it).", name);
    return *t;
  }
  return replace_template(std::move(name), std::move(build));
}

const Template& Registry::replace_template(std::string name, std::function<void(Object&)> build) {
  // Creates the entry or finds the existing one. The map has copied the key by now, so name can be
  // moved from below.
  Template& t = templates_[name];
  t.name = std::move(name);
  t.build = std::move(build);
  return t;
}

int Registry::scene_index(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& Registry::scene_name(int index) const {
  static const std::string none;
  if (index < 0 || index >= static_cast<int>(scenes_.size())) return none;
  return scenes_[static_cast<std::size_t>(index)].name;
}

const SceneBuilder* Registry::scene_builder(std::string_view name) const {
  const int i = scene_index(name);
  // Points into the vector, so a scene added later may leave the pointer dangling.
  return i < 0 ? nullptr : &scenes_[static_cast<std::size_t>(i)].builder;
}

bool Registry::scene_hidden(int index) const {
  return index >= 0 && index < static_cast<int>(scenes_.size()) && scenes_[static_cast<std::size_t>(index)].hidden;
}

const Template* Registry::find_template(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

}  // namespace pb
