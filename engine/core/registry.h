// Scenes by name in build order, and object templates by resource name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class Engine;
class Object;

// A scene builder creates the scene's objects; their hooks run after it returns.
using SceneBuilder = std::function<void(Engine&)>;

// An object template: its builder fills in the root object (its children, components and stored pose).
struct Template {
  std::string name;
  std::function<void(Object& root)> build;
};

class Registry {
 public:
  // The build index of a scene is its position in registration order. A second scene of the same
  // name replaces the builder and keeps the index.
  void add_scene(std::string name, SceneBuilder builder);
  // Scenes that automation and benchmarks reach by name but players never see listed.
  void add_hidden_scene(std::string name, SceneBuilder builder);
  const Template& add_template(std::string name, std::function<void(Object&)> build);

  // What the back key does where nothing in the scene uses it; unset, the press is ignored.
  void set_back_default(std::function<void(Engine&)> action) { back_default_ = std::move(action); }
  [[nodiscard]] const std::function<void(Engine&)>& back_default() const { return back_default_; }

  // -1 when no scene has that name.
  [[nodiscard]] int scene_index(std::string_view name) const;
  [[nodiscard]] const std::string& scene_name(int index) const;
  [[nodiscard]] const SceneBuilder* scene_builder(std::string_view name) const;
  [[nodiscard]] std::size_t scene_count() const { return scenes_.size(); }
  [[nodiscard]] bool scene_hidden(int index) const;
  // nullptr when absent.
  [[nodiscard]] const Template* find_template(std::string_view name) const;

 private:
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
    bool hidden;
  };
  std::vector<SceneEntry> scenes_;
  std::map<std::string, Template, std::less<>> templates_;
  std::function<void(Engine&)> back_default_;
};

}  // namespace pb
