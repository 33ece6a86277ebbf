// --fps and --frame-jitter: what the command line takes, and headless runs at 20 frames a second
// and with jitter that play the same again with the same seed.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/host/host.h"
#include "tests/support/test_world.h"

namespace pb::host {
namespace {

// Checks what the options become when a command line is parsed, then plays short headless runs and
// measures how long their frames last. parse() turns an argument list into Options or an exit
// status. play() runs an app whose one object carries a ClockProbe, which writes the numbers of
// each frame into the prefs. The run dumps those prefs to stdout, where play() captures and parses
// them, and deltas_of() unpacks the frame lengths for the tests. A capture must be closed before
// the same stream is captured again.
std::variant<Options, int> parse(std::vector<std::string> args) {
  args.insert(args.begin(), "playbox");
  std::vector<const char*> argv;
  // The pointers borrow from the strings in args, so args must not change after this loop. That is
  // why the program name is inserted first.
  for (const auto& a : args) argv.push_back(a.c_str());
  testing::internal::CaptureStderr();
  auto parsed = parse_command_line(static_cast<int>(argv.size()), argv.data());
  (void)testing::internal::GetCapturedStderr();
  return parsed;
}

TEST(FrameClockOptions, GoodValuesAreTakenAndBadOnesExitWith2) {
  // A field left out of a row stays 0, which for fps means the option is expected to be absent.
  // Jitter is expected to be absent when both bounds are 0, so an accepted "0..0" can't be written
  // as a row here.
  struct Case {
    std::vector<std::string> args;
    bool ok;
    double fps = 0;
    double min_ms = 0;
    double max_ms = 0;
  } cases[] = {
      {{"--fps", "20"}, true, 20},
      {{"--fps", "12.5"}, true, 12.5},
      {{"--frame-jitter", "0..30"}, true, 0, 0, 30},
      {{"--frame-jitter=-5..5"}, true, 0, -5, 5},
      {{"--fps", "20", "--frame-jitter", "2.5..2.5"}, true, 20, 2.5, 2.5},
      {{"--fps", "0"}, false},
      {{"--fps", "-3"}, false},
      {{"--fps", "5000"}, false},
      {{"--fps", "fast"}, false},
      {{"--frame-jitter", "5"}, false},
      {{"--frame-jitter", "10..5"}, false},
      {{"--frame-jitter", "a..3"}, false},
      {{"--frame-jitter", "1..2..3"}, false},
      {{"--frame-jitter", "..3"}, false},
      {{"--frame-jitter", "nan..1"}, false},
      {{"--frame-jitter", "0..inf"}, false},
      {{"--frame-jitter", "0..5000"}, false},
      {{"--fps", "20", "--frame-jitter=-50..0"}, false},  // a frame of 50 ms would last no time
      {{"--frame-jitter=-16..0"}, true, 0, -16, 0},       // at 60 fps a frame still lasts 0.67 ms
  };
  for (const Case& c : cases) {
    const auto parsed = parse(c.args);
    const std::string what = fmt::format("{}", fmt::join(c.args, " "));
    if (!c.ok) {
      ASSERT_TRUE(std::holds_alternative<int>(parsed)) << what;
      EXPECT_EQ(std::get<int>(parsed), 2) << what;
      continue;
    }
    // std::get throws on the wrong alternative, so a mismatch has to end the test here, before the
    // values are read.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << what;
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.fps.value_or(0.0), c.fps) << what;
    EXPECT_EQ(o.frame_jitter.has_value(), c.min_ms != 0 || c.max_ms != 0) << what;
    if (o.frame_jitter) {
      EXPECT_EQ(o.frame_jitter->min_ms, c.min_ms) << what;
      EXPECT_EQ(o.frame_jitter->max_ms, c.max_ms) << what;
    }
  }
}

// Captures stderr itself because parse() throws the text away. The value is refused because its
// lower bound, 9, is above its upper bound, 1.
TEST(FrameClockOptions, MessageNamesTheOptionAndTheValue) {
  std::vector<const char*> argv = {"playbox", "--frame-jitter", "9..1"};
  testing::internal::CaptureStderr();
  (void)parse_command_line(static_cast<int>(argv.size()), argv.data());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("--frame-jitter"), std::string::npos) << err;
  EXPECT_NE(err.find("'9..1'"), std::string::npos) << err;
}

// Keeps every frame's length (in microseconds), the game time and the physics steps in the prefs.
class ClockProbe : public Behaviour {
 public:
  void on_frame() override {
    // Seconds become whole microseconds, so a 0.05 s frame adds "50000,". The comma after the last
    // number matters to deltas_of().
    deltas_ += fmt::format("{},", std::lround(engine().time().delta() * 1e6));
    engine().prefs().set_string("deltas", deltas_);
    engine().prefs().set_int("frames", engine().prefs().get_int("frames") + 1);
    engine().prefs().set_float("time", static_cast<float>(engine().time().time()));
    engine().prefs().set_int("steps", static_cast<int>(engine().physics_steps()));
  }

 private:
  std::string deltas_;
};

struct Played {
  int status;
  nlohmann::json prefs;
};

Played play(Options options, std::uint64_t seed = 7) {
  // Each run has a data directory of its own. ClockProbe adds to the stored "frames", so a count
  // left by an earlier run would be carried on.
  test::TempDir dir;
  App app;
  app.first_scene = "Probe";
  app.register_content = [](Registry& r) {
    r.add_scene("Probe", [](Engine& e) { e.create_object("probe").add_component<ClockProbe>(); });
  };
  options.headless = true;
  options.dump_prefs = true;
  options.seed = seed;
  options.data_dir = dir.path().string();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = run(options, app);
  const std::string out = testing::internal::GetCapturedStdout();
  (void)testing::internal::GetCapturedStderr();
  // With exceptions off, output that is not JSON gives a discarded value, which fails the
  // is_object() check in the test instead of throwing.
  return {status, nlohmann::json::parse(out, nullptr, false)};
}

std::vector<long> deltas_of(const nlohmann::json& prefs) {
  std::vector<long> out;
  const std::string s = prefs.value("deltas", std::string{});
  // For "50000,62000," the first comma is at 5, so 50000 is read and the search resumes at 6. Each
  // number must end in a comma: without one, find() returns npos, npos + 1 wraps to 0 and the loop
  // starts over without end.
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t comma = s.find(',', at);
    out.push_back(std::stol(s.substr(at, comma - at)));
    at = comma + 1;
  }
  return out;
}

TEST(FrameClockRun, TwentyFramesASecondPlayFiftyMillisecondFrames) {
  Options o;
  o.fps = 20.0;
  o.frames = 40;
  const Played p = play(o);
  ASSERT_EQ(p.status, 0);
  ASSERT_TRUE(p.prefs.is_object());
  EXPECT_EQ(p.prefs.value("frames", 0), 40);
  // 40 frames of 0.05 s make 2 s, and 2 / 0.02 gives the 100 steps below. The probe stores the
  // time as a float, hence the tolerance.
  EXPECT_NEAR(p.prefs.value("time", 0.0), 2.0, 1e-4);
  EXPECT_EQ(p.prefs.value("steps", 0), 100) << "two seconds of 0.02 s physics steps, two or three a frame";
  for (const long d : deltas_of(p.prefs)) EXPECT_EQ(d, 50000);

  Options by_time;
  by_time.fps = 20.0;
  by_time.seconds = 1.5;
  // 1.5 s at 0.05 s a frame is 30 frames.
  EXPECT_EQ(play(by_time).prefs.value("frames", 0), 30) << "--seconds counts game time at the chosen rate";
}

TEST(FrameClockRun, JitterIsDrawnFromTheSeedAndPlaysTheSameAgain) {
  Options o;
  o.fps = 20.0;
  o.frame_jitter = FrameJitter{0.0, 30.0};
  o.frames = 60;
  const Played first = play(o);
  const Played again = play(o);
  const Played other_seed = play(o, 8);
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.prefs, again.prefs) << "the same seed plays the same frames";
  EXPECT_NE(first.prefs.value("deltas", ""), other_seed.prefs.value("deltas", ""));
  const auto deltas = deltas_of(first.prefs);
  ASSERT_EQ(deltas.size(), 60u);
  long shortest = deltas[0];
  long longest = deltas[0];
  for (const long d : deltas) {
    // A 50 ms frame plus a jitter of 0 to 30 ms lasts 50000 to 80000 microseconds.
    EXPECT_GE(d, 50000);
    EXPECT_LE(d, 80000);
    shortest = std::min(shortest, d);
    longest = std::max(longest, d);
  }
  // Half of the 30000 microsecond range, enough to tell a real spread from a nearly constant
  // offset.
  EXPECT_GT(longest - shortest, 15000) << "the lengths spread over the range";

  Options timed = o;
  // The copy still carries the 60 frames, which are cleared so that only the game time limits the
  // run.
  timed.frames.reset();
  timed.seconds = 2.0;
  const Played t = play(timed);
  EXPECT_GE(t.prefs.value("time", 0.0), 2.0 - 1e-4) << "a jittered run with --seconds plays that much game time";
  // The frame that reaches 2 s may overshoot it by less than its own length, at most 80 ms.
  EXPECT_LT(t.prefs.value("time", 0.0), 2.08);
}

}  // namespace
}  // namespace pb::host
