// Scene and preference dumps as JSON.
#include "engine/host/dumps.h"

#include <nlohmann/json.hpp>

namespace pb::host {

namespace {

// Names, texts and stored strings come from players and files: bytes that are not UTF-8 come out
// as U+FFFD instead of stopping the dump.
std::string to_text(const nlohmann::json& j) { return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace); }

class JsonFields final : public DumpFields {
 public:
  explicit JsonFields(nlohmann::json& out) : out_(out) {}
  void add(std::string_view key, std::string_view value) override {
    auto& slot = out_[std::string(key)];
    // A key given twice (two texts on one object) becomes a list.
    if (slot.is_null()) {
      slot = std::string(value);
    } else {
      if (!slot.is_array()) slot = nlohmann::json::array({slot});
      slot.push_back(std::string(value));
    }
  }

 private:
  nlohmann::json& out_;
};

void dump_object(const Object& o, nlohmann::json& list) {
  nlohmann::json j;
  j["name"] = o.name();
  j["path"] = o.path();
  j["tag"] = o.tag();
  j["own_active"] = o.own_active();
  j["active"] = o.effective_active();
  const vec3 p = o.position();
  j["position"] = {p.x, p.y, p.z};
  const vec3 scale = o.world_scale();
  j["scale"] = {scale.x, scale.y, scale.z};
  nlohmann::json fields = nlohmann::json::object();
  JsonFields writer(fields);
  for (const auto& c : o.components()) c->describe(writer);
  if (!fields.empty()) j["fields"] = std::move(fields);
  list.push_back(std::move(j));
  for (std::size_t i = 0; i < o.child_count(); ++i) dump_object(*o.child(i), list);
}
}  // namespace

std::string dump_prefs(const PrefStore& prefs) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& entry : prefs.values()) {
    std::visit([&](const auto& v) { j[entry.first] = v; }, entry.second);
  }
  return to_text(j);
}

std::string dump_scene(const Engine& engine) {
  nlohmann::json j;
  j["scene"] = engine.active_scene_name();
  j["build_index"] = engine.active_scene_index();
  nlohmann::json objects = nlohmann::json::array();
  for (const Object* root : engine.roots()) dump_object(*root, objects);
  j["objects"] = std::move(objects);
  return to_text(j);
}

}  // namespace pb::host
