// The JSON dumps finish whatever bytes the names, texts and stored strings hold.
#include "engine/host/dumps.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/graphic.h"
#include "tests/support/test_world.h"

namespace pb::host {
namespace {

TEST(Dumps, BytesThatAreNotUtf8ComeOutAsReplacementCharacters) {
  test::TestWorld world;
  // A lone continuation byte, a cut-off sequence and an overlong one, beside valid text.
  const std::string bad = "Mi\x80ra\xC3 \xE2\x82 \xC0\xAF \xC3\xA9";
  world->prefs().set_string("Name", bad);
  world.load("Scene", [&](Engine& e) { e.create_object(bad).add_component<Text>().set_text(bad); });

  const auto prefs = nlohmann::json::parse(dump_prefs(world->prefs()));
  const std::string name = prefs.at("Name").get<std::string>();
  EXPECT_TRUE(name.starts_with("Mi\xEF\xBF\xBDra")) << name;
  EXPECT_TRUE(name.ends_with("\xC3\xA9")) << "valid characters stay: " << name;

  const auto scene = nlohmann::json::parse(dump_scene(world.engine()));
  const auto& object = scene.at("objects").at(0);
  EXPECT_EQ(object.at("name").get<std::string>(), name);
  EXPECT_EQ(object.at("fields").at("text").get<std::string>(), name);
}

}  // namespace
}  // namespace pb::host
