// Platform services: analytics lines, the desktop bridge's share, vibration and locale, the browser's URL handling.
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

std::vector<nlohmann::json> read_lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  // A blank or malformed line makes parse throw, which fails the calling test; a file that can't
  // be opened gives an empty vector.
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(AnalyticsTest, LinesAreAppendedInOrderWithTheEventNames) {
  test::TestWorld world;
  FileAnalytics analytics(world->resources().data_dir());
  EXPECT_FALSE(analytics.is_initialised());
  int completed = 0;
  // activate_app runs inside the completion callback, so finding "initialise" ahead of
  // "activate_app" in the file shows that the first line was written before the callback ran.
  analytics.initialise([&] {
    ++completed;
    analytics.activate_app();
  });
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(analytics.is_initialised());
  analytics.log_app_event("Vorlix");
  analytics.log_app_event("BackToHome");
  analytics.initialise([&] { ++completed; });  // already initialised: completes, writes nothing
  EXPECT_EQ(completed, 2);

  const auto lines = read_lines(world.data_dir() / "analytics.jsonl");
  // Two lifecycle lines plus two named events; a line from the second initialise would make it
  // five.
  ASSERT_EQ(lines.size(), 4u);
  const char* expected[] = {"initialise", "activate_app", "Vorlix", "BackToHome"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["event"], expected[i]);
    EXPECT_EQ(lines[i]["app_id"], std::string(AnalyticsSettings::app_id));
    EXPECT_TRUE(lines[i]["time"].is_number());
    if (i > 0) {
      // Equal times are accepted, since neighbouring lines can fall within one tick of the clock.
      EXPECT_GE(lines[i]["time"].get<double>(), lines[i - 1]["time"].get<double>());
    }
  }
  EXPECT_EQ(lines[2]["kind"], "app_event");
  EXPECT_EQ(lines[1]["kind"], "lifecycle");
}

TEST(AnalyticsTest, UnwritableFolderIsALoggedError) {
  // Linux's /proc refuses new folders even to root, so the write fails whatever rights the test
  // runs with.
  FileAnalytics analytics("/proc/playbox-no-such-folder");
  LogCapture log;
  analytics.log_app_event("Zintaro");
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  // The error carries the event's name, so the log still tells which event was lost.
  EXPECT_TRUE(log.contains("Zintaro"));
}

// Keeps each text it is given rather than just the latest, so a test can tell one copy from two or
// from none. text() returns the newest, or an empty string before the first.
class RecordingClipboard final : public Clipboard {
 public:
  void set_text(std::string_view text) override { texts.emplace_back(text); }
  std::string text() const override { return texts.empty() ? "" : texts.back(); }
  std::vector<std::string> texts;
};

// The share steps as the share service makes them, through the bridge interface only.
void share(DeviceBridge& bridge, const std::string& content) {
  BridgeHandle intent = bridge.construct("android.content.Intent");
  bridge.call(intent, "setAction", {bridge.get_static("android.content.Intent", "ACTION_SEND")});
  // Text arguments are wrapped in std::string because a bare literal is a const char*, which some
  // standard libraries turn into a variant's bool alternative.
  bridge.call(intent, "setType", {std::string("text/plain")});
  bridge.call(intent, "putExtra", {bridge.get_static("android.content.Intent", "EXTRA_TEXT"), content});
  BridgeValue activity = bridge.get_static(DeviceBridge::player_class, "currentActivity");
  BridgeValue chooser = bridge.call_static("android.content.Intent", "createChooser", {intent, std::string("Share")});
  // startActivity receives the chooser, not the intent, so the bridge has to look through the
  // chooser to find the text. std::get throws if currentActivity came back as anything but a
  // handle.
  bridge.call(std::get<BridgeHandle>(activity), "startActivity", {chooser});
}

TEST(DeviceBridgeTest, ShareCopiesTheTextAndSaysSo) {
  RecordingClipboard clipboard;
  // The bridge is given a pointer to the clipboard, which is declared first and so outlives it.
  DesktopBridge bridge(&clipboard);
  LogCapture log;
  share(bridge, "Play with me! https://example.org/app?id=1&x=\"y\"");
  ASSERT_EQ(clipboard.texts.size(), 1u);
  EXPECT_EQ(clipboard.texts[0], "Play with me! https://example.org/app?id=1&x=\"y\"");
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  EXPECT_TRUE(log.contains("copied to the clipboard"));
}

TEST(DeviceBridgeTest, ShareWithoutTextOrUnknownMembersIsLoggedAndCopiesNothing) {
  RecordingClipboard clipboard;
  DesktopBridge bridge(&clipboard);
  LogCapture log;
  BridgeHandle intent = bridge.construct("android.content.Intent");
  bridge.call(intent, "setAction", {bridge.get_static("android.content.Intent", "ACTION_SEND")});
  auto activity = std::get<BridgeHandle>(bridge.get_static(DeviceBridge::player_class, "currentActivity"));
  // The intent goes in directly, with an action but no EXTRA_TEXT, so there is nothing to copy.
  bridge.call(activity, "startActivity", {intent});
  EXPECT_TRUE(clipboard.texts.empty());
  EXPECT_EQ(bridge.construct("android.no.Such"), nullptr);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.get_static("android.content.Intent", "NOPE")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.call(nullptr, "setType", {std::string("x")})));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(bridge.call(intent, "setType", {std::int32_t{3}})));
  // One for each failing call: the start without text, the unknown class, the unknown constant,
  // the call on a null handle and the integer given where setType takes a string. None of them
  // throws; they yield nullptr or monostate.
  EXPECT_EQ(log.count(LogLevel::Error), 5u);
}

TEST(DeviceBridgeTest, VibratorLogsAndHasNoVibratorOnTheDesktop) {
  DesktopBridge bridge;
  LogCapture log;
  auto activity = std::get<BridgeHandle>(bridge.get_static(DeviceBridge::player_class, "currentActivity"));
  auto vibrator = std::get<BridgeHandle>(bridge.call(activity, "getSystemService", {std::string("vibrator")}));
  bridge.call(vibrator, "vibrate", {std::int64_t{40}});
  // The same method name takes either a 64-bit duration or a pattern with a 32-bit repeat index,
  // so the exact integer types matter here.
  bridge.call(vibrator, "vibrate", {std::vector<std::int64_t>{0, 30, 60}, std::int32_t{-1}});
  bridge.call(vibrator, "cancel");
  EXPECT_TRUE(log.contains("vibrate 40 ms"));
  EXPECT_TRUE(log.contains("pattern [0, 30, 60] repeat -1"));
  auto context = std::get<BridgeHandle>(bridge.call(activity, "getApplicationContext"));
  auto service = bridge.get_static("android.content.Context", "VIBRATOR_SERVICE");
  // Reaches the service by a second route, through the application context and the
  // VIBRATOR_SERVICE constant instead of the activity and a literal name.
  auto from_context = std::get<BridgeHandle>(bridge.call(context, "getSystemService", {service}));
  EXPECT_EQ(std::get<bool>(bridge.call(from_context, "hasVibrator")), false);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// Sets a variable, or unsets it when given null, and puts the earlier state back on leaving the
// scope. The environment belongs to the whole process, so without this a change would leak into
// later tests.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // The pointer is kept, not the characters, so the name must outlive the object; string literals
  // do.
  const char* name_;
  // Empty means the variable did not exist, which differs from existing with an empty value.
  std::optional<std::string> old_;
};

TEST(DeviceBridgeTest, DefaultLocaleDisplaysItsLanguageInEnglish) {
  // LC_ALL and LC_MESSAGES outrank LANG, so both are cleared lest the machine's own settings
  // decide the result.
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "de_DE.UTF-8");
  DesktopBridge bridge;
  auto locale = std::get<BridgeHandle>(bridge.call_static("java.util.Locale", "getDefault"));
  auto us = bridge.get_static("java.util.Locale", "US");
  EXPECT_EQ(std::get<std::string>(bridge.call(locale, "getDisplayLanguage", {us})), "German");
  EXPECT_EQ(Platform::system_language(), "German");
  // Destroyed before `all`: it first unsets LC_ALL again, then `all` restores the value from
  // before the test.
  ScopedEnv over("LC_ALL", "ca_ES");
  EXPECT_EQ(Platform::system_language(), "Catalan") << "LC_ALL wins over LANG";
}

TEST(PlatformTest, LanguageNamesOfLocales) {
  // Encoding and modifier are dropped and case is ignored. The region matters for Chinese, where
  // TW and CN select the script and a bare "zh" selects neither.
  const std::pair<const char*, const char*> cases[] = {
      {"en_US.UTF-8", "English"},
      {"pt_BR", "Portuguese"},
      {"zh_TW.Big5", "ChineseTraditional"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh", "Chinese"},
      {"nb_NO", "Norwegian"},
      {"sr_RS@latin", "SerboCroatian"},
      {"C", "Unknown"},
      {"POSIX", "Unknown"},
      {"", "Unknown"},
      {"xx_YY", "Unknown"},
      {"DE", "German"},
  };
  for (const auto& [locale, name] : cases) EXPECT_EQ(language_name_of_locale(locale), name) << locale;
}

TEST(BrowserTest, ShellCharactersReachTheOpenerUntouched) {
  std::vector<std::string> opened;
  // Stands in for launching a browser; returning true reports success, which open_url passes on.
  SystemBrowser browser([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const std::string urls[] = {"https://example.org/a;rm -rf ~&b=$(x)", "http://example.org/|`id`'\"<>\\*?"};
  for (const std::string& url : urls) EXPECT_TRUE(browser.open_url(url)) << url;
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], urls[0]);
  EXPECT_EQ(opened[1], urls[1]);
}

TEST(BrowserTest, OnlyHttpAndHttpsAreOpened) {
  std::vector<std::string> opened;
  SystemBrowser browser([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"http://example.org", true},     {"HTTPS://example.org/privacy", true},
      {"file:///etc/passwd", false},    {"javascript:alert(1)", false},
      {"ftp://example.org", false},     {"https://", false},
      {"https:///path", false},         {"example.org", false},
      {"https://exa\nmple.org", false}, {"", false},
  };
  for (const Case& c : cases) {
    // A fresh capture for each URL, so the count belongs to that URL alone.
    LogCapture log;
    EXPECT_EQ(browser.open_url(c.url), c.opens) << c.url;
    EXPECT_EQ(log.count(LogLevel::Error), c.opens ? 0u : 1u) << c.url;
  }
  // Two of the ten cases open; a refused URL that still reached the opener would raise this.
  EXPECT_EQ(opened.size(), 2u);
}

TEST(PlatformTest, LocatorHandsOutInstalledFakesAndQuitReachesTheEngine) {
  class CountingAnalytics final : public AnalyticsService {
   public:
    bool is_initialised() const override { return false; }
    void initialise(std::function<void()>) override {}
    void activate_app() override {}
    void log_app_event(std::string_view name) override { names.emplace_back(name); }
    std::vector<std::string> names;
  };
  // The test keeps its own reference, so after the reset the fake is still alive and its address
  // can't have been reused by the service it is compared with.
  auto fake = std::make_shared<CountingAnalytics>();
  Platform::set_analytics(fake);
  Platform::analytics().log_app_event("Mukkado");
  EXPECT_EQ(fake->names, std::vector<std::string>{"Mukkado"});
  Platform::reset();
  EXPECT_NE(&Platform::analytics(), fake.get());

  test::TestWorld world;
  EXPECT_FALSE(world->quit_requested());
  // Quitting raises a request that the engine reports; it does not end the process, so the test
  // can go on.
  Platform::quit(world.engine());
  EXPECT_TRUE(world->quit_requested());
  EXPECT_FALSE(Platform::is_mobile());
}

}  // namespace
}  // namespace pb
