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
  // The build index of a scene is its position in registration order. A name already taken is
  // refused (one logged error, false, the first builder stays): two games choosing the same name
  // must not silently replace each other's scene.
  bool add_scene(std::string name, SceneBuilder builder);
  // Scenes that automation and benchmarks reach by name but players never see listed.
  bool add_hidden_scene(std::string name, SceneBuilder builder);
  // On purpose: the builder of a registered scene is replaced and its index kept (added when absent).
  void replace_scene(std::string name, SceneBuilder builder);
  // A scene that stands in for one the build may leave out (the hub's card for a game): a later
  // add_scene of the same name takes its place and its index without an error.
  void add_stand_in_scene(std::string name, SceneBuilder builder);
  // A name already taken is refused as for scenes: the first template stays and is returned.
  const Template& add_template(std::string name, std::function<void(Object&)> build);
  // On purpose: the template keeps its address, so those holding it see the new builder.
  const Template& replace_template(std::string name, std::function<void(Object&)> build);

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
    bool stand_in = false;
  };
  std::vector<SceneEntry> scenes_;
  std::map<std::string, Template, std::less<>> templates_;
  std::function<void(Engine&)> back_default_;
};

}  // namespace pb
