// The four settings: defaults on a fresh install, text form in the store, restarts, unknown keys.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "services/vorlix_game_settings_prefs.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

using Settings = VorlixGameSettingsPrefs;

// Checks the settings at two levels: through typed Get and Set calls, and as the text they leave
// in the engine's store. The fixture gives each test a fresh world and reloads the settings from
// it before the body runs. The parameterised test makes its own two engines over one folder
// instead, to show that a value written by the first is read by the second.
class GameSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Settings::Reload(engine()); }
  Engine& engine() { return world->engine(); }
  // What a new process sees: the same store file, a fresh start of the settings.
  void restart() {
    world.reset();
    world = std::make_unique<test::TestWorld>(options);
    Settings::Reload(engine());
  }
  // Declared before the world because members are initialised in this order and the world is built
  // from these options.
  test::TestWorldOptions options{.seed = 1, .persistent_prefs = false};
  std::unique_ptr<test::TestWorld> world = std::make_unique<test::TestWorld>(options);
};

TEST_F(GameSettingsTest, FreshInstallDefaults) {
  EXPECT_EQ(Settings::Get<float>(engine(), "music"), 1.0f);
  EXPECT_EQ(Settings::Get<float>(engine(), "sound"), 1.0f);
  EXPECT_TRUE(Settings::Get<bool>(engine(), "vibration"));
  EXPECT_FALSE(Settings::Get<bool>(engine(), "no_ads"));
}

// The key is written without the "settings_" prefix that the store uses, and the text is what the
// store must hold after the write.
struct WriteCase {
  const char* key;
  Settings::Value value;
  const char* stored;
};

class SettingsWriteTest : public ::testing::TestWithParam<WriteCase> {};

// The first engine lives in an inner block, so it is gone before the second opens the same folder.
// The folder is declared outside and outlasts both.
TEST_P(SettingsWriteTest, IsStoredAsTextAndSurvivesARestart) {
  const WriteCase c = GetParam();
  test::TempDir data;
  {
    EngineConfig config;
    config.data_dir = data.path();
    Engine engine(config);
    Settings::Reload(engine);
    Settings::Set(engine, c.key, c.value);
    EXPECT_EQ(engine.prefs().get_string(std::string("settings_") + c.key), c.stored);
    engine.step();
  }
  EngineConfig config;
  config.data_dir = data.path();
  Engine engine(config);
  Settings::Reload(engine);
  // The type held by the value picks the matching Get, since reading a setting as the other type
  // yields an error and a zero value.
  if (std::holds_alternative<float>(c.value)) {
    EXPECT_EQ(Settings::Get<float>(engine, c.key), std::get<float>(c.value));
  } else {
    EXPECT_EQ(Settings::Get<bool>(engine, c.key), std::get<bool>(c.value));
  }
}

// Whole numbers are stored without a decimal part, so 1.0f becomes "1", and flags are stored with
// a capital letter.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsWriteTest,
                         ::testing::Values(WriteCase{"music", 0.0f, "0"}, WriteCase{"sound", 1.0f, "1"},
                                           WriteCase{"sound", 0.5f, "0.5"}, WriteCase{"vibration", false, "False"},
                                           WriteCase{"no_ads", true, "True"}));

TEST_F(GameSettingsTest, EmptyOrUnreadableStoredTextKeepsTheDefault) {
  (*world)->prefs().set_string("settings_sound", "");
  (*world)->prefs().set_string("settings_music", "0,5");  // another locale's decimal comma
  (*world)->prefs().set_string("settings_vibration", "maybe");
  // The texts were put into the store directly, past Set, so they take effect only when the
  // settings are read again. "0,5" is refused as a whole and not cut to 0.
  Settings::Reload(engine());
  EXPECT_EQ(Settings::Get<float>(engine(), "sound"), 1.0f);
  EXPECT_EQ(Settings::Get<float>(engine(), "music"), 1.0f);
  EXPECT_TRUE(Settings::Get<bool>(engine(), "vibration"));
}

TEST_F(GameSettingsTest, UnknownKeyIsOneErrorAndNoWrite) {
  LogCapture log;
  Settings::Set(engine(), "volume", 0.0f);
  EXPECT_EQ(Settings::Get<float>(engine(), "volume"), 0.0f);
  // The third argument does not rescue an unknown key: the answer is false although true was
  // passed. The three calls so far log one error each.
  EXPECT_EQ(Settings::Get<bool>(engine(), "volume", true), false);
  EXPECT_EQ(log.count_containing("[GameSettings]: Unknown setting key!"), 3u);
  EXPECT_FALSE((*world)->prefs().has_key("settings_volume"));
}

// Values are not converted between types: the music volume of 1 reads as false, and the vibration
// flag, which is on, reads as 0.
TEST_F(GameSettingsTest, ReadingAnotherTypeIsAnErrorAndTheZeroValue) {
  LogCapture log;
  EXPECT_FALSE(Settings::Get<bool>(engine(), "music"));
  EXPECT_EQ(Settings::Get<float>(engine(), "vibration"), 0.0f);
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

// There is no reload between writing and reading, so Set must update the values in memory as well
// as the store.
TEST_F(GameSettingsTest, AWriteIsReadBackAtOnce) {
  Settings::Set(engine(), "music", 0.0f);
  EXPECT_EQ(Settings::Get<float>(engine(), "music"), 0.0f);
  Settings::Set(engine(), "music", 1.0f);
  EXPECT_EQ(Settings::Get<float>(engine(), "music"), 1.0f);
}

}  // namespace
}  // namespace pb::services
