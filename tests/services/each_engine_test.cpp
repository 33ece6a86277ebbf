// Two engines side by side: the settings, the serializer and the pools each act on the store, the
// folders and the objects of the engine they are handed, whichever engine was made last.
#include <gtest/gtest.h>

#include <filesystem>

#include "services/vorlix_game_settings_prefs.h"
#include "services/vorlix_pool_manager.h"
#include "services/vorlix_pool_simple.h"
#include "services/vorlix_serializer.h"
#include "tests/support/expected_errors.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

struct Save {
  int level = 0;
  bool operator==(const Save&) const = default;
  template <class V>
  void visit(V& v) {
    v.field("level", level);
  }
};

class EachEngine : public ::testing::Test {
 protected:
  // `older` is made first, so `newer` is the most recent engine throughout.
  test::TestWorld older;
  test::TestWorld newer;
};

TEST_F(EachEngine, SettingsLiveInTheStoreOfTheirEngine) {
  newer->prefs().set_string("settings_sound", "0");
  VorlixGameSettingsPrefs::Set(older.engine(), "music", 0.0f);
  EXPECT_EQ(older->prefs().get_string("settings_music"), "0");
  EXPECT_FALSE(newer->prefs().has_key("settings_music"));
  EXPECT_EQ(VorlixGameSettingsPrefs::Get<float>(older.engine(), "music"), 0.0f);
  EXPECT_EQ(VorlixGameSettingsPrefs::Get<float>(newer.engine(), "music"), 1.0f);
  // Each engine read its own store at its first use: the newer one's stored "sound" is its alone.
  EXPECT_EQ(VorlixGameSettingsPrefs::Get<float>(newer.engine(), "sound"), 0.0f);
  EXPECT_EQ(VorlixGameSettingsPrefs::Get<float>(older.engine(), "sound"), 1.0f);
}

TEST_F(EachEngine, TheSerializerWritesAndReadsTheFolderOfTheResourcesItIsGiven) {
  VorlixSerializer::SerializeToPDP(older->resources(), Save{7}, "save.json", SerializeType::Json);
  EXPECT_TRUE(std::filesystem::exists(older.data_dir() / "save.json"));
  EXPECT_FALSE(std::filesystem::exists(newer.data_dir() / "save.json"));
  EXPECT_TRUE(VorlixSerializer::FileExistsAtPDP(older->resources(), "save.json"));
  EXPECT_FALSE(VorlixSerializer::FileExistsAtPDP(newer->resources(), "save.json"));
  EXPECT_EQ(VorlixSerializer::DeserializeFromPDP<Save>(older->resources(), "save.json", SerializeType::Json), Save{7});
  EXPECT_EQ(VorlixSerializer::userDataFolder(newer->resources()), newer.data_dir().string() + "/");
}

TEST_F(EachEngine, PoolsFillAndGrowInTheirOwnEngine) {
  const Template& ring = older->registry().add_template("Ring", [](Object&) {});
  older.load("Game", [](Engine&) {});
  newer.load("Other", [](Engine&) {});
  VorlixPoolSimple pool(older.engine(), "Platform", &ring, 2, true);
  for (int i = 0; i < 3; ++i) ASSERT_NE(pool.GetPooledObject(), nullptr);  // the third grows the pool
  ASSERT_EQ(pool.pooledObjects.size(), 3u);
  for (const Ref<Object>& o : pool.pooledObjects) EXPECT_EQ(o->engine(), &older.engine());
  EXPECT_EQ(newer->find("Ring"), nullptr);
}

TEST_F(EachEngine, APoolManagerIsLookedForAmongTheObjectsOfTheEngineAsked) {
  const Template& coin = older->registry().add_template("Coin", [](Object&) {});
  older.load("Game", [&coin](Engine& e) {
    VorlixPool pool;
    pool.name = "coins";
    pool.objectToPool = &coin;
    pool.poolSize = 1;
    e.create_object("PoolManager").add_component<VorlixPoolManager>().pools = {pool};
  });
  VorlixPoolManager::instance = nullptr;  // as if nothing had registered yet
  const test::ExpectedErrors missing("No pool manager exists");
  EXPECT_EQ(VorlixPoolManager::GetPoolByName(newer.engine(), "coins"), nullptr) << "the newer engine has no manager";
  VorlixPool* coins = VorlixPoolManager::GetPoolByName(older.engine(), "coins");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->pooledObjects.at(0)->engine(), &older.engine());
}

}  // namespace
}  // namespace pb::services
