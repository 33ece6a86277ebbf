// Word tables, the language chosen at creation, lookups and the shipped tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "services/vorlix_lang_utils.h"
#include "services/vorlix_multilanguage.h"
#include "tests/support/test_world.h"

namespace pb::services {
namespace {

using Words = std::map<std::string, std::string, std::less<>>;

// Covers the path from a text table to a word on screen: parsing, choosing a language when the
// service is created, lookup with fallbacks, and the tables that ship. The parser tests pass text
// in directly. The service tests set the device locale through an environment variable, then
// create the service, which picks a language, stores its number, loads the words and announces the
// change. The service is reached through static calls, so the event subscriptions are removed by
// hand at the end of a test.
TEST(WordTable, LineEndingsParseAlike) {
  const std::string lines[] = {"header=ignored", "game.level=Level {0}", "a = b", "", "x=1=2"};
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::string text;
    // The ending follows the last line too, so the parser also has to cope with an empty final
    // piece.
    for (const auto& l : lines) text += l + eol;
    const Words words = VorlixMultilanguage::parse_words(text);
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    // The first line is dropped as a header and the blank one ignored. The rest split at the first
    // equals sign with spaces kept, so "a = b" gives the key "a " and "x=1=2" the value "1=2".
    EXPECT_EQ(words, (Words{{"game.level", "Level {0}"}, {"a ", " b"}, {"x", "1=2"}}));
  }
}

TEST(WordTable, FirstPieceIsSkippedEvenWithoutALineBreakAfterIt) {
  // A text of one line is all header, so even a well-formed pair in it is dropped.
  EXPECT_TRUE(VorlixMultilanguage::parse_words("only=line").empty());
  // A CR LF pair leaves an empty piece; the first piece is still only what precedes the first break.
  EXPECT_EQ(VorlixMultilanguage::parse_words("\r\nk=v"), (Words{{"k", "v"}}));
}

TEST(WordTable, TwoEqualsSignsKeepTheSecondInTheValue) {
  const Words words = VorlixMultilanguage::parse_words("h\nkey = a=b \n");
  ASSERT_EQ(words.size(), 1u);
  // Nothing is trimmed on either side, so a lookup has to use the key with its trailing space.
  EXPECT_EQ(words.at("key "), " a=b ");
}

TEST(WordTable, LineWithoutEqualsAndRepeatedKeyAreReportedAndSkipped) {
  LogCapture log;
  const Words words = VorlixMultilanguage::parse_words("h\nk=first\nno separator\nk=second\n", "T.txt");
  EXPECT_EQ(words, (Words{{"k", "first"}}));
  // One warning for the line without a separator and one for the repeated key, whose first value
  // stays.
  EXPECT_EQ(log.count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.contains("no separator"));
}

// Environment locale for one test; the previous value comes back afterwards.
class LocaleScope {
 public:
  // The old value is copied into a string because the pointer from getenv may no longer be valid
  // after setenv. The variable belongs to the whole process, so it must be put back.
  explicit LocaleScope(const char* locale) {
    if (const char* old = std::getenv("LC_ALL")) old_ = old;
    ::setenv("LC_ALL", locale, 1);
  }
  ~LocaleScope() {
    if (old_)
      ::setenv("LC_ALL", old_->c_str(), 1);
    else
      ::unsetenv("LC_ALL");
  }

 private:
  // Empty means the variable was not set before, which differs from set to an empty text: the
  // destructor then removes it.
  std::optional<std::string> old_;
};

struct Service {
  test::TestWorld world;
  VorlixMultilanguage* service = nullptr;

  // The locale and any stored language must be set before this call, since the choice is made
  // while the service comes up. The preset language list is cleared so that just the given ones
  // are offered.
  void create(std::vector<ProjectLanguages> offered, ProjectLanguages fallback = ProjectLanguages::English) {
    auto settings = std::make_shared<VorlixMultilanguageSettings>();
    settings->activeLanguages.clear();
    for (auto l : offered) settings->activeLanguages.push_back({l});
    settings->defaultLanguage = fallback;
    world.load("Lang", [this, settings](Engine& e) {
      service = &e.create_object("Multilanguage").add_component<VorlixMultilanguage>();
      service->multilanguageSettings = settings;
    });
  }
  // -1 stands for nothing stored.
  int stored() { return world->prefs().get_int("settings.Language", -1); }
};

// An empty stored value is a first start, where the device locale decides.
struct ChoiceCase {
  const char* name;
  const char* locale;
  std::optional<int> stored;
  std::vector<ProjectLanguages> offered;
  ProjectLanguages expected;
};

// A stored number that names a language is used if offered; if not, the default is taken without
// asking the device, as with 21 above a German locale. Without a usable number the device language
// decides, after related languages are mapped, and then the default. The mapping is for the device
// alone: the stored 5 stays Catalan although Spanish is offered.
TEST(Multilanguage, LanguageChosenAtCreation) {
  using L = ProjectLanguages;
  const ChoiceCase cases[] = {
      {"catalan device maps to offered spanish", "ca_ES.UTF-8", std::nullopt, {L::English, L::Spanish}, L::Spanish},
      {"belarusian device maps to russian", "be_BY", std::nullopt, {L::English, L::Russian}, L::Russian},
      {"device language offered", "de_DE.UTF-8", std::nullopt, {L::English, L::German}, L::German},
      {"device language not offered", "ja_JP.UTF-8", std::nullopt, {L::English, L::Spanish}, L::English},
      {"locale naming no language", "C", std::nullopt, {L::English, L::Spanish}, L::English},
      {"stored choice wins over the device", "de_DE", 34, {L::English, L::Spanish, L::German}, L::Spanish},
      {"stored choice no longer offered", "de_DE", 21, {L::English, L::German}, L::English},
      {"stored value is not linked", "de_DE", 5, {L::English, L::Spanish, L::Catalan}, L::Catalan},
      {"stored number outside the languages", "de_DE", 999, {L::English, L::German}, L::German},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocaleScope locale(c.locale);
    // A new world for each row, so the number stored by one case can't decide the next.
    Service s;
    if (c.stored) s.world->prefs().set_int("settings.Language", *c.stored);
    s.create(c.offered);
    EXPECT_EQ(VorlixMultilanguage::CurrentLanguage(), c.expected);
    // The choice is written back whatever led to it, so the unusable 999 is replaced by the number
    // of German.
    EXPECT_EQ(s.stored(), static_cast<int>(c.expected));
  }
}

TEST(Multilanguage, CreationLoadsTheTableAndAnnounces) {
  LocaleScope locale("en_US");
  int announced = 0;
  const EventToken token = VorlixMultilanguage::onLanguageChanged.subscribe([&] {
    ++announced;
    EXPECT_EQ(VorlixMultilanguage::GetWord("game.replay"), "Replay");  // the new words are already in place
  });
  LogCapture log;
  {
    // The inner block destroys the world before the last check, which expects the static instance
    // to be cleared with it.
    Service s;
    s.create({ProjectLanguages::English});
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(log.contains("[Multilanguage]: Selected language - English"));
    EXPECT_TRUE(log.contains("[Multilanguage]: Loaded 17 words!"));
    EXPECT_TRUE(log.contains("[Multilanguage]: Loaded 0 audio files!"));
    EXPECT_EQ(VorlixMultilanguage::GetWord("game.level"), "Level {0} completed!");
    ASSERT_NE(VorlixMultilanguage::GetFont("default"), nullptr);
    EXPECT_EQ(VorlixMultilanguage::GetFont("default")->name(), "DejaVuSans");
  }
  // The event is static and the callback holds references to local variables, so it must be
  // removed before the test returns.
  VorlixMultilanguage::onLanguageChanged.unsubscribe(token);
  EXPECT_EQ(VorlixMultilanguage::instance, nullptr);
}

TEST(Multilanguage, SetLanguageIgnoresUnofferedAndRepeatsTheSame) {
  LocaleScope locale("en_US");
  Service s;
  s.create({ProjectLanguages::English, ProjectLanguages::German});
  int announced = 0;
  const EventToken token = VorlixMultilanguage::onLanguageChanged.subscribe([&] { ++announced; });
  LogCapture log;
  // A language that is not offered is ignored without a change, an event or even a log line.
  VorlixMultilanguage::ChangeLanguage(ProjectLanguages::French);
  EXPECT_EQ(VorlixMultilanguage::CurrentLanguage(), ProjectLanguages::English);
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(log.lines().empty());

  VorlixMultilanguage::SetCurrentLanguage(ProjectLanguages::German);
  EXPECT_EQ(VorlixMultilanguage::GetWord("game.share"), "Teilen");
  EXPECT_EQ(s.stored(), 15);
  VorlixMultilanguage::ChangeLanguage(ProjectLanguages::German);
  // Choosing the current language again is not filtered out: German was set twice and announced
  // twice.
  EXPECT_EQ(announced, 2);
  VorlixMultilanguage::onLanguageChanged.unsubscribe(token);
}

TEST(Multilanguage, MissingWordShowsTheKeyAndWarnsOncePerKey) {
  LocaleScope locale("en_US");
  Service s;
  s.create({ProjectLanguages::English});
  LogCapture log;
  EXPECT_EQ(VorlixMultilanguage::GetWord(""), "");
  EXPECT_EQ(VorlixMultilanguage::GetWord("no.such"), "no.such");
  EXPECT_EQ(VorlixMultilanguage::GetWord("no.such"), "no.such");
  EXPECT_EQ(VorlixMultilanguage::GetWord("other"), "other");
  // Four lookups, two warnings: the empty key is silent, "no.such" warns the first time alone, and
  // "other" has a warning of its own.
  EXPECT_EQ(log.count(LogLevel::Warning), 2u);
  EXPECT_EQ(VorlixMultilanguage::GetAudio("no.clip"), nullptr);
  EXPECT_EQ(VorlixMultilanguage::GetFont("no.font"), nullptr);
}

TEST(Multilanguage, FormatWordFillsEveryPlaceholderZeroAndNothingElse) {
  LocaleScope locale("en_US");
  Service s;
  s.create({ProjectLanguages::English});
  // Put straight into the loaded table, because these cases test the filling and not the parsing.
  s.service->loadedWords.insert({{"twice", "{0}/{0}"}, {"others", "{1} {0} {}"}, {"self", "{0}"}});
  EXPECT_EQ(VorlixMultilanguage::FormatWord("game.level", 12), "Level 12 completed!");
  EXPECT_EQ(VorlixMultilanguage::FormatWord("twice", "a"), "a/a");
  EXPECT_EQ(VorlixMultilanguage::FormatWord("others", "x"), "{1} x {}");
  // An argument holding the placeholder itself is not filled again.
  EXPECT_EQ(VorlixMultilanguage::FormatWord("self", "{0}{0}"), "{0}{0}");
  // With no word to fill, the key comes back unchanged and the argument is dropped.
  EXPECT_EQ(VorlixMultilanguage::FormatWord("no.such", 3), "no.such");
}

TEST(Multilanguage, MissingTableAndFontFallBack) {
  LocaleScope locale("ja_JP");
  Service s;
  LogCapture log;
  s.create({ProjectLanguages::English, ProjectLanguages::Japanese});
  EXPECT_EQ(VorlixMultilanguage::CurrentLanguage(), ProjectLanguages::Japanese);
  EXPECT_TRUE(s.service->loadedWords.empty());
  EXPECT_TRUE(log.contains("[Multilanguage]: Loaded 0 words!"));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);  // a missing table is not an error
  // Japanese has no fonts of its own: the default language's font serves.
  ASSERT_NE(VorlixMultilanguage::GetFont("default"), nullptr);
  // This overload takes the language as an argument and falls back in the same way, without regard
  // to the current language. A font name unknown to the default language as well gives null.
  EXPECT_NE(VorlixMultilanguage::GetFont(s.world->resources(), "default", ProjectLanguages::Thai), nullptr);
  EXPECT_EQ(VorlixMultilanguage::GetFont(s.world->resources(), "none", ProjectLanguages::Thai), nullptr);
}

// Neither the device language nor the default is offered, so the current language stays Unknown
// and no number is stored.
TEST(Multilanguage, DefaultThatIsNotOfferedSelectsNothing) {
  LocaleScope locale("ja_JP");
  Service s;
  s.create({ProjectLanguages::German}, ProjectLanguages::English);
  EXPECT_EQ(VorlixMultilanguage::CurrentLanguage(), ProjectLanguages::Unknown);
  EXPECT_EQ(s.stored(), -1);
}

TEST(Multilanguage, ShippedTablesHaveEveryKeyAndAPlaceholderedLevelCaption) {
  test::TestWorld world;
  const Words english = VorlixMultilanguage::GetWords(world->resources(), ProjectLanguages::English);
  ASSERT_FALSE(english.empty());
  using L = ProjectLanguages;
  for (L l : {L::English, L::Spanish, L::German, L::French, L::Portuguese, L::Italian, L::Russian, L::Turkish}) {
    SCOPED_TRACE(std::string(language_name(l)));
    const Words words = VorlixMultilanguage::GetWords(world->resources(), l);
    // Equal sizes together with the key check below mean that both tables have the same keys; an
    // extra key would otherwise go unnoticed.
    ASSERT_EQ(words.size(), english.size());
    for (const auto& [key, value] : english) {
      // Stops here on a missing key, because at() on the next line would throw.
      ASSERT_TRUE(words.contains(key)) << key;
      EXPECT_FALSE(words.at(key).empty()) << key;
    }
    EXPECT_NE(words.at("game.level").find("{0}"), std::string::npos);
    Font* font = VorlixMultilanguage::GetFont(world->resources(), "default", l);
    ASSERT_NE(font, nullptr);
    // Every character of every word is in the face, so nothing draws as '?'.
    for (const auto& [key, value] : words) {
      std::string_view rest = value;
      while (!rest.empty()) {
        // Takes one code point off the front of `rest`, which is what ends the loop, so characters
        // of several bytes are looked up whole.
        const char32_t cp = next_code_point(rest);
        EXPECT_TRUE(font->has_glyph(cp)) << key << " U+" << std::hex << static_cast<unsigned>(cp);
      }
    }
  }
}

TEST(LangUtils, LanguageNamesAndMuslimList) {
  ProjectLanguages l{};
  ASSERT_TRUE(parse_language("hUnGaRiAn", l));
  EXPECT_EQ(l, ProjectLanguages::Hungarian);
  // Both spellings are accepted and case does not matter; the odd one gives number 18, which is
  // printed back as "Hungarian".
  ASSERT_TRUE(parse_language("Hugarian", l));
  EXPECT_EQ(static_cast<int>(l), 18);
  EXPECT_EQ(language_name(ProjectLanguages::Hugarian), "Hungarian");
  EXPECT_FALSE(parse_language("Klingon", l));
  EXPECT_TRUE(VorlixLangUtils::IsMuslim("Turkish"));
  // Unlike parse_language, the check by name is case-sensitive.
  EXPECT_FALSE(VorlixLangUtils::IsMuslim("turkish"));
  EXPECT_TRUE(VorlixLangUtils::IsMuslim(ProjectLanguages::Indonesian));
  EXPECT_FALSE(VorlixLangUtils::IsMuslim(ProjectLanguages::German));
}

// The region and encoding in the locale are ignored: "pt_BR.UTF-8" gives Portuguese both as a
// display name and as a language value.
TEST(LangUtils, DisplayLanguageComesThroughTheBridge) {
  LocaleScope locale("pt_BR.UTF-8");
  LogCapture log;
  EXPECT_EQ(VorlixLangUtils::GetDeviceDisplayLanguage(), "Portuguese");
  EXPECT_TRUE(log.contains("Android language is Portuguese detected as Portuguese"));
  EXPECT_EQ(VorlixLangUtils::GetSystemLanguage(), ProjectLanguages::Portuguese);
}

}  // namespace
}  // namespace pb::services
