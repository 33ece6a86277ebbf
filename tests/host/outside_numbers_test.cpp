// Numbers and paths from the command line and input scripts: what is out of range, or names a file
// that cannot be written, is a clear error and exit status 2 before anything runs.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/host/host.h"
#include "engine/host/input_script.h"
#include "tests/support/test_world.h"

namespace pb::host {
namespace {

// Feeds out-of-range numbers and unwritable paths through three entry points: the command-line
// parser, the input-script parser and a two-frame headless run. The tests are mostly tables of
// cases, with accepted values beside refused ones so that a limit set too tight fails as well.
// Both parsers return a variant, so a test first checks which alternative it holds and then reads
// the error. The two helpers capture the console streams around a call and hand back its outcome
// together with the error text.
struct Parsed {
  std::variant<Options, int> result;
  std::string err;
};

Parsed parse_options(std::vector<std::string> args) {
  // The program name takes slot 0, as in a real argv. It goes in before any pointer is taken,
  // because the insert may move the strings that argv borrows.
  args.insert(args.begin(), "playbox");
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const auto& a : args) argv.push_back(a.c_str());
  testing::internal::CaptureStderr();
  auto result = parse_command_line(static_cast<int>(argv.size()), argv.data());
  return {std::move(result), testing::internal::GetCapturedStderr()};
}

TEST(OutsideNumbers, SecondsOutOfRangeExitWith2) {
  // The limit falls on the product of seconds and frame rate: 2147483 * 1000 = 2147483000 fits a
  // 32-bit int, while 2147484 * 1000 = 2147484000 does not.
  struct Case {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{"--seconds", "nan"}, false},
      {{"--seconds", "1e300"}, false},
      {{"--seconds", "inf"}, false},
      {{"--seconds", "35791395"}, false},  // 60 a second: one frame more than an int counts
      {{"--seconds", "0"}, false},
      {{"--seconds", "-2"}, false},
      {{"--fps", "1000", "--seconds", "2147484"}, false},
      {{"--fps", "nan"}, false},
      {{"--seconds", "35791394"}, true},
      {{"--seconds", "0.001"}, true},
      {{"--fps", "1000", "--seconds", "2147483"}, true},
  };
  for (const Case& c : cases) {
    const std::string what = fmt::format("{}", fmt::join(c.args, " "));
    const Parsed p = parse_options(c.args);
    if (c.ok) {
      EXPECT_TRUE(std::holds_alternative<Options>(p.result)) << what << ": " << p.err;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<int>(p.result)) << what;
    EXPECT_EQ(std::get<int>(p.result), 2) << what;
    // The second-to-last argument is the option whose value is refused: in the four-argument row,
    // index 4 - 2 = 2 gives "--seconds", not "--fps". Every refused row must therefore end in an
    // option and its value.
    EXPECT_NE(p.err.find(c.args[c.args.size() - 2]), std::string::npos) << what << " should name the option: " << p.err;
  }
}

TEST(OutsideNumbers, ScriptNumbersOutOfRangeAreErrorsOfTheirLine) {
  struct Case {
    const char* script;
    int line;  // 0: the script is accepted
    const char* message = "";
  } cases[] = {
      {"frames 2\nwait 40000000\n", 2, "wait takes seconds from 0 to 86400"},
      {"hold 540 960 1e300\n", 1, "hold takes a point and seconds"},
      {"tap 1e30 5\n", 1, "tap takes a point within"},
      {"move 10 -200000\n", 1, "move takes a point within"},
      {"frames 99999999999\n", 1, "frames takes a count"},
      {"wait 86400\nhold 0 0 86400\ntap -100000 100000\n", 0},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_input_script(c.script);
    if (c.line == 0) {
      EXPECT_TRUE(std::holds_alternative<std::vector<ScriptCommand>>(parsed)) << c.script;
      continue;
    }
    // get_if gives null when the script was accepted, so the assertion has to come before the
    // error is read.
    const auto* error = std::get_if<ScriptError>(&parsed);
    ASSERT_NE(error, nullptr) << c.script;
    EXPECT_EQ(error->line, c.line) << c.script;
    EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
  }
}

TEST(OutsideNumbers, ABadScriptLineIsQuotedCutShort) {
  // "jump " is 5 bytes, so the line has 5 + 5000 = 5005; the message must state that full length
  // while quoting only the start.
  const std::string line = "jump " + std::string(5000, 'x');
  const auto parsed = parse_input_script("wait 1\n" + line + "\n");
  const auto* error = std::get_if<ScriptError>(&parsed);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->line, 2);
  EXPECT_LT(error->message.size(), 300u) << error->message;
  EXPECT_NE(error->message.find("jump xxx"), std::string::npos) << error->message;
  EXPECT_NE(error->message.find("5005 bytes"), std::string::npos) << error->message;
}

struct HeadlessRun {
  int status;
  std::string err;
};

HeadlessRun run_headless(Options options) {
  App app;
  app.first_scene = "Empty";
  app.register_content = [](Registry& r) { r.add_scene("Empty", [](Engine&) {}); };
  options.headless = true;
  options.frames = 2;
  // Both captures must be collected before returning, since googletest allows one open capture per
  // stream and this helper is called repeatedly.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = run(options, app);
  (void)testing::internal::GetCapturedStdout();
  return {status, testing::internal::GetCapturedStderr()};
}

TEST(OutsideNumbers, RecordingWhereNoFileCanBeWrittenExitsWith2AndCreatesNothing) {
  test::TempDir dir;
  struct Case {
    const char* what;
    std::filesystem::path record;
    const char* message;
  } cases[] = {
      {"a folder", dir.path(), "names a folder"},
      {"a file in a missing folder", dir.path() / "missing" / "rec.txt", "there is no folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options options;
    options.data_dir = (dir.path() / "data").string();
    options.record_file = c.record.string();
    const HeadlessRun r = run_headless(options);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing")) << "the missing folder was created";
  // This name is a sibling of the temporary folder, not inside it, so it is checked separately.
  EXPECT_FALSE(std::filesystem::exists(dir.path().string() + ".tmp"));

  // The same setup with a writable path must succeed, which ties the refusals above to the path
  // alone.
  Options fine;
  fine.data_dir = (dir.path() / "data").string();
  fine.record_file = (dir.path() / "rec.txt").string();
  EXPECT_EQ(run_headless(fine).status, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "rec.txt"));
}

}  // namespace
}  // namespace pb::host
