// The language text components: fills, font sizes per language, refresh rules.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"
#include "services/vorlix_multilanguage.h"
#include "services/vorlix_multilanguage_smart_text.h"
#include "services/vorlix_multilanguage_text.h"
#include "services/vorlix_multilanguage_text_properties.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

using L = ProjectLanguages;

// Builds one scene in which three kinds of language component each sit beside a Text of their own,
// then switches language through the static ChangeLanguage and reads the Text back. The component
// pointers are set by the scene builder and do not own what they point to.
class TextTest : public testing::Test {
 protected:
  void SetUp() override {
    Log::set_echo(false);
    ::setenv("LC_ALL", "en_US", 1);
    auto settings = std::make_shared<VorlixMultilanguageSettings>();
    settings->activeLanguages = {{L::English}, {L::German}, {L::French}};
    world.load("Texts", [this, settings](Engine& e) {
      e.create_object("Multilanguage").add_component<VorlixMultilanguage>().multilanguageSettings = settings;
      smart = &make<VorlixMultilanguageSmartText>(e, "Smart");
      smart->key = "game.replay";
      smart->font = "default";
      // English is listed twice, so the order of entries matters: 40 is found before 50. French
      // has no entry and falls back to the size the display had.
      smart->fontSizeOverrides = {{L::German, 30}, {L::English, 40}, {L::English, 50}};
      once = &make<VorlixMultilanguageText>(e, "Once");
      once->key = "game.share";
      props = &make<VorlixMultilanguageTextProperties>(e, "Props");
      props->fontSizeOverrides = {{L::French, 20}};
    });
    world.step();
  }
  void TearDown() override {
    ::unsetenv("LC_ALL");
    Log::set_echo(true);
  }

  // Adds the Text before T, so T joins an object that already has its display. Size 36 and
  // "SceneFont" are the values the tests expect back when no override or font applies.
  template <class T>
  T& make(Engine& e, const char* name) {
    Object& o = e.create_object(name);
    Text& t = o.add_component<Text>();
    t.font_size = 36;
    t.font = "SceneFont";
    return o.add_component<T>();
  }
  Text& text(const char* name) { return *world->find(name)->get_component<Text>(); }

  test::TestWorld world;
  VorlixMultilanguageSmartText* smart = nullptr;
  VorlixMultilanguageText* once = nullptr;
  VorlixMultilanguageTextProperties* props = nullptr;
};

TEST_F(TextTest, SmartTextFollowsTheLanguageWithItsFontSize) {
  EXPECT_EQ(text("Smart").text(), "Replay");
  EXPECT_EQ(text("Smart").font_size, 40);  // the first English override wins
  EXPECT_EQ(text("Smart").font, "DejaVuSans");
  VorlixMultilanguage::ChangeLanguage(L::German);
  EXPECT_EQ(text("Smart").text(), "Nochmal");
  EXPECT_EQ(text("Smart").font_size, 30);
  VorlixMultilanguage::ChangeLanguage(L::French);
  // The fallback is the scene's 36, not the German 30 that was applied last.
  EXPECT_EQ(text("Smart").font_size, 36);
}

TEST_F(TextTest, SmartTextDisabledDuringAChangeRefreshesWhenEnabled) {
  smart->textProcessor = [](const std::string& s) {
    std::string out = s;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF, which bytes outside ASCII can give.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  };
  // Fills the display again, this time through the processor.
  smart->InitWord();
  EXPECT_EQ(text("Smart").text(), "REPLAY");
  smart->set_enabled(false);
  VorlixMultilanguage::ChangeLanguage(L::German);
  // A disabled component misses the change and keeps the old word; enabling it is what catches up.
  EXPECT_EQ(text("Smart").text(), "REPLAY");
  smart->set_enabled(true);
  EXPECT_EQ(text("Smart").text(), "NOCHMAL");
  // Enabled again in the same language: not refilled.
  text("Smart").set_text("changed");
  // No language change falls between these two calls, so the hand-set text must survive them.
  smart->set_enabled(false);
  smart->set_enabled(true);
  EXPECT_EQ(text("Smart").text(), "changed");
}

TEST_F(TextTest, EmptyKeyShowsNothing) {
  smart->key.clear();
  smart->InitWord();
  EXPECT_EQ(text("Smart").text(), "");
}

TEST_F(TextTest, OneShotTextKeepsItsWordAndLeaves) {
  EXPECT_EQ(text("Once").text(), "Share");
  EXPECT_EQ(text("Once").font, "SceneFont");  // no font named: the display keeps its own
  world.step();
  // The component has removed itself by now, but its object and Text stay, so the later change
  // finds nothing to update.
  EXPECT_EQ(world->find("Once")->get_component<VorlixMultilanguageText>(), nullptr);
  VorlixMultilanguage::ChangeLanguage(L::German);
  EXPECT_EQ(text("Once").text(), "Share");
}

TEST_F(TextTest, PropertiesFillWhenAskedAndApplyTheProcessor) {
  EXPECT_EQ(text("Props").text(), "");
  props->textProcessor = [](const std::string& s) { return "[" + s + "]"; };
  VorlixMultilanguage::ChangeLanguage(L::French);
  EXPECT_EQ(text("Props").text(), "");  // not subscribed
  props->InitWord("game.share");
  EXPECT_EQ(text("Props").text(), "[Partager]");
  EXPECT_EQ(text("Props").font_size, 20);
  VorlixMultilanguage::ChangeLanguage(L::English);
  // English has no override here, so the size goes from the French 20 back to 36.
  props->InitWord("game.share");
  EXPECT_EQ(text("Props").font_size, 36);
}

}  // namespace
}  // namespace pb::services
