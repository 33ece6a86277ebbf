// Input scripts and recordings: parsing, presses by operation, failures that stop the run, and a
// recorded session replaying to the same dumps.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/host/dumps.h"
#include "engine/host/host.h"
#include "engine/host/input_script.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "tests/support/expected_errors.h"
#include "tests/support/test_world.h"

namespace pb::host {
namespace {

// A menu with a counter button ("AddOne"), a hidden button ("Secret"), a name field ("GetInput")
// and a behaviour that keeps every press position and a random draw per press in the prefs.
class Tracker : public Behaviour {
 public:
  // The count kept in the prefs numbers each press, so the first one is stored under "press1" and
  // the next under "press2". A random number is drawn only when a press begins. A replay with a
  // press too many or too few therefore shifts the later draws as well, and the prefs dumps no
  // longer match.
  void on_frame() override {
    const Input& in = input(engine());
    if (in.press().began) {
      const int n = engine().prefs().get_int("presses") + 1;
      engine().prefs().set_int("presses", n);
      engine().prefs().set_string(
          "press" + std::to_string(n),
          fmt::format("{:.2f},{:.2f},{}", in.press().position.x, in.press().position.y, Random::range(0, 1000)));
    }
    if (in.key_pressed(Key::Space)) engine().prefs().set_int("spaces", engine().prefs().get_int("spaces") + 1);
  }
};

// Positions here are in reference units counted from the bottom left, while input scripts count y
// from the top of a 1920-unit-high screen. "Add" at y 1400 is thus hit by a script's y of 1920 -
// 1400 = 520, and the name field at 900 by 1020. Moving a control means changing the taps in the
// tests below too.
void build_menu(Engine& e) {
  Object& canvas = e.create_object("Canvas");
  canvas.add_component<Canvas>();
  auto button = [&](const char* name, vec2 at) -> Object& {
    Object& o = e.create_object(name, &canvas);
    o.add_component<UiRect>().place({0, 0}, {0, 0}, {0.5f, 0.5f}, at, {300, 150});
    o.add_component<Image>();
    return o;
  };
  button("Add", {540, 1400}).add_component<Button>().bind("AddOne", [&e] {
    e.prefs().set_int("count", e.prefs().get_int("count") + 1);
  });
  Object& secret = button("Secret", {540, 400});
  secret.add_component<Button>().bind("Secret", [&e] { e.prefs().set_int("secret", 1); });
  // The object and its binding stay in the scene while it is inactive, so a script naming Secret
  // gets the "inactive" message and not the one for an operation that no control has.
  secret.set_active(false);
  Object& field = button("Name", {540, 900});
  field.add_component<TextField>().bind("GetInput", [&e](const std::string& s) { e.prefs().set_string("Name", s); });
  e.create_object("Tracker").add_component<Tracker>();
}

// The status is 0 or 2, as the host would exit. The frame count holds only frames that were
// stepped to their end, and both dumps are filled in even when the run failed.
struct RunResult {
  int status = 0;
  int frames = 0;
  std::string err;
  std::string scene;
  std::string prefs;
};

// The host's run loop in small: a fresh engine, the menu scene, the script, then the dumps.
RunResult run_script(const std::string& script_text, int frame_limit = -1, const std::string& record = {},
                     vec2 screen = {540, 960}, float frame_seconds = 1.0f / 60.0f,
                     const std::function<void(Engine&)>& add_to_scene = {}) {
  test::TempDir dir;
  // The tests look for this file name in error messages such as "in.txt:2:", so renaming it breaks
  // them.
  const auto script = dir.path() / "in.txt";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the automation opens the file.
  std::ofstream(script) << script_text;
  test::TestWorld world;
  world->add_system<Input>().set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
  world->add_system<UiSystem>(world.engine());
  world.load("Menu", [&](Engine& e) {
    build_menu(e);
    if (add_to_scene) add_to_scene(e);
  });
  Options options;
  options.input_file = script.string();
  options.record_file = record;
  RunResult r;
  bool failed = false;
  // Capturing starts before the automation does, because a script can already be refused while it
  // is being loaded. Only one capture of stderr can be open at a time, so each run must collect
  // its own before the next one begins.
  testing::internal::CaptureStderr();
  auto automation = Automation::start(options, world.engine(), failed);
  if (failed) {
    r.status = 2;
  } else {
    // The order in the loop decides the frame count. Input is fed first, then the script is asked
    // whether it is over, and only then is the frame stepped, so a script with nothing but a
    // comment gives 0 frames. With a limit set, the end of the script is ignored and the run goes
    // on idle until the limit is reached. A failing command breaks out before its frame is
    // counted.
    for (; frame_limit < 0 || r.frames < frame_limit; ++r.frames) {
      if (!automation->before_frame()) {
        r.status = 2;
        break;
      }
      if (frame_limit < 0 && automation->script_over()) break;
      world->step(1, frame_seconds);
    }
    // Finishing is tried only after a run without failure, and it can itself turn the result into
    // status 2.
    if (r.status == 0 && !automation->finish()) r.status = 2;
  }
  r.err = testing::internal::GetCapturedStderr();
  r.scene = dump_scene(world.engine());
  r.prefs = dump_prefs(world.engine().prefs());
  return r;
}

// A key that was never written reads as 0, which lets tests check that something did not happen
// without the key having to exist.
int pref_int(const RunResult& r, const std::string& key) {
  const auto j = nlohmann::json::parse(r.prefs);
  return j.contains(key) ? j[key].get<int>() : 0;
}

TEST(Automation, PressClicksTheControlBoundToTheOperation) {
  const RunResult r = run_script("# two presses\npress AddOne\nframes 3\npress AddOne\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pref_int(r, "count"), 2);
  EXPECT_EQ(pref_int(r, "presses"), 2) << "a press is a real touch the game sees too";
  EXPECT_EQ(r.frames, 2 + 3 + 2) << "press takes two frames (down; up); the run ends with the script";
}

TEST(Automation, ReferenceCoordinatesMapToTheWindow) {
  // The same script point is pixel (270, 260) in the small window and (540, 520) in the large one,
  // and it must hit "Add" in both.
  for (vec2 screen : {vec2{540, 960}, vec2{1080, 1920}}) {
    const RunResult r = run_script("tap 540 520\n", -1, {}, screen);
    EXPECT_EQ(pref_int(r, "count"), 1) << "the button centred at reference (540, 520) at " << screen.x;
  }
}

TEST(Automation, TypingIntoAFieldAndEnter) {
  const RunResult r = run_script("tap 540 1020\ntype Ann Lee\nkey tap return\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.prefs.find("\"Name\": \"Ann Lee\""), std::string::npos) << r.prefs;
}

TEST(Automation, CommandsThatCannotBeCarriedOutStopWithStatus2) {
  struct Case {
    const char* script;
    const char* message;  // part of what stderr must say
  } cases[] = {
      {"frames 2\npress Secret\n", "in.txt:2: press Secret: the control bound to it is inactive"},
      {"press NoSuchThing\n", "in.txt:1: press NoSuchThing: no control in scene \"Menu\""},
      {"wait 1\n\n# fine so far\ntap 10\n", "in.txt:4: tap takes a point"},
      {"jump 1 2\n", "in.txt:1: unknown command \"jump\""},
      {"key tap hyperspace\n", "in.txt:1: unknown key \"hyperspace\""},
      {"frames -3\n", "in.txt:1: frames takes a count"},
      {"swipe sideways\n", "in.txt:1: swipe takes up, down, left or right"},
      {"hold 1 2\n", "in.txt:1: hold takes a point and seconds"},
      {"wait nan\n", "in.txt:1: wait takes seconds"},
      {"steer 1 2 100 Me 0.5\n", "in.txt:1: steer takes a point, a reach"},
      {"steer 1 2 far Me Goal 0.5\n", "in.txt:1: steer takes a point, a reach"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_script(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "script:\n" << c.script << "stderr: " << r.err;
    EXPECT_EQ(pref_int(r, "secret"), 0);
  }
}

TEST(Automation, ParseKeepsLinesAndTypedTextAsWritten) {
  auto parsed = parse_input_script("  # c\n\nwait 0.5\r\nhold 1 2 0.25\ntype  two  blanks\nswipe left\nkey down A");
  const auto* cmds = std::get_if<std::vector<ScriptCommand>>(&parsed);
  ASSERT_NE(cmds, nullptr);
  ASSERT_EQ(cmds->size(), 5u);
  EXPECT_EQ((*cmds)[0].line, 3);
  EXPECT_DOUBLE_EQ((*cmds)[0].seconds, 0.5);
  EXPECT_EQ((*cmds)[1].position, vec2(1, 2));
  EXPECT_EQ((*cmds)[2].text, " two  blanks");
  EXPECT_EQ((*cmds)[3].text, "left");
  EXPECT_EQ((*cmds)[4].kind, ScriptCommand::Kind::KeyDown);
}

TEST(Automation, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows, and the "f" of "frames" would become part of the last byte.
  auto parsed = parse_input_script(
      "\xEF\xBB\xBF"
      "frames 3\npress AddOne\n");
  const auto* cmds = std::get_if<std::vector<ScriptCommand>>(&parsed);
  // The message is evaluated only when the check fails. That matters, as asking for the error
  // while the result holds commands would throw.
  ASSERT_NE(cmds, nullptr) << std::get<ScriptError>(parsed).message;
  ASSERT_EQ(cmds->size(), 2u);
  EXPECT_EQ((*cmds)[0].kind, ScriptCommand::Kind::Frames);
  EXPECT_EQ((*cmds)[0].frames, 3);
  EXPECT_EQ((*cmds)[0].line, 1);
  // Only at the very start: anywhere else the bytes are no command.
  EXPECT_TRUE(
      std::holds_alternative<ScriptError>(parse_input_script("frames 3\n\xEF\xBB\xBF"
                                                             "frames 3\n")));
}

TEST(Automation, TimingOfWaitsHoldsAndKeys) {
  // hold 0.5 s = 30 frames held; then a key tap (two frames, the second one is the wait's first).
  const RunResult r = run_script("hold 100 100 0.5\nkey tap space\nwait 0.1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.frames, 30 + 1 + 2 + 6);
  EXPECT_EQ(pref_int(r, "presses"), 1);
  EXPECT_EQ(pref_int(r, "spaces"), 1);
  EXPECT_EQ(run_script("frames 10\n").frames, 10);
  EXPECT_EQ(run_script("# nothing\n").frames, 0);
}

// `wait` and `hold` last seconds of the run's clock at any frame rate; `frames` counts frames.
TEST(Automation, WaitsLastTheirSecondsAtAnyFrameRate) {
  struct Case {
    int fps;
    int frames;  // hold 0.5 s, the release's frame, wait 0.25 s, frames 3
  };
  // The rates are chosen so that both times come to whole frames. At 144 fps, 0.5 s is 72 frames
  // and 0.25 s is 36, which with the release and the 3 counted frames makes 112; at 24 fps the sum
  // is 12 + 1 + 6 + 3 = 22.
  for (const Case c :
       {Case{60, 30 + 1 + 15 + 3}, Case{144, 72 + 1 + 36 + 3}, Case{20, 10 + 1 + 5 + 3}, Case{24, 12 + 1 + 6 + 3}}) {
    const RunResult r =
        run_script("hold 540 1400 0.5\nwait 0.25\nframes 3\n", -1, {}, {540, 960}, 1.0f / static_cast<float>(c.fps));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.frames, c.frames) << c.fps << " fps";
    EXPECT_EQ(pref_int(r, "presses"), 1) << c.fps << " fps";
  }
}

// A camera looking along +Z at "Me", with a near "Goal" above it and a far one below; on a given
// frame a stage hand takes one object away. The probe keeps the press's path and how it ended.
struct SteerStage {
  const char* taken = "";  // the object deactivated
  int taken_at = 0;        // on this frame
};
// The probe is destroyed along with the run's world and RunResult has no room for a path, so what
// it saw is kept outside both. steer_scene empties these when it is called, so call it anew for
// each run.
std::vector<vec2> g_press_path;
bool g_press_canceled = false;

class PressPath : public Behaviour {
 public:
  SteerStage stage;
  int frame = 0;
  void on_frame() override {
    const PrimaryPress& p = input(engine()).press();
    // A place is added for every held frame, repeats included; the test that compares paths folds
    // the repeats together.
    if (p.held) g_press_path.push_back(p.position);
    if (p.released) g_press_canceled = p.canceled;
    // The counter is raised before the comparison, so the first frame is 1 and a stage left at 0
    // takes nothing away. A stage that does set a frame must name an object of the scene, as the
    // result of the lookup is used directly.
    if (++frame == stage.taken_at) engine().find(stage.taken)->set_active(false);
  }
};

std::function<void(Engine&)> steer_scene(SteerStage stage) {
  g_press_path.clear();
  g_press_canceled = false;
  // The stage is captured by value because the scene is built later, inside run_script, when this
  // function's parameter is gone.
  return [stage](Engine& e) {
    Object& eye = e.create_object("Eye");
    eye.add_component<Camera>();
    Object& me = e.create_object("Me");
    me.set_position({0, 0, 10});
    auto goal = [&](const char* name, vec3 at, Object* parent) {
      Object& g = e.create_object(name, parent);
      g.set_tag("Goal");
      g.set_position(at);
    };
    // From "Me" this goal is 3 units away and the next one 6, so the upper is the nearest until it
    // is taken away. The carried one is only 1 unit off and to the side: if it counted, the finger
    // would move sideways and the expected paths would not match.
    goal("Near", {0, 3, 10}, nullptr);
    goal("Far", {0, -6, 10}, nullptr);
    goal("Carried", {1, 0, 10}, &me);  // what the steered object holds is no goal of its own
    e.create_object("Stage").add_component<PressPath>().stage = stage;
  };
}

TEST(Automation, SteerHoldsTheFingerTowardsTheNearestTaggedObjectAsTheSceneChanges) {
  // 540x960 pixels for 1080x1920 reference units: the finger's point (300, 1200) is (150, 600), and
  // 100 units up or down the screen are 50 pixels.
  struct Case {
    const char* name;
    const char* script;
    SteerStage stage;
    std::vector<vec2> path;  // the press's distinct places, in order
  } cases[] = {
      {"the near goal, then the far one once it is gone",
       "steer 300 1200 100 Me Goal 0.5\n",
       {"Near", 10},
       {{150, 600}, {150, 550}, {150, 650}}},
      {"towards, then away in the same drag",
       "steer 300 1200 100 Me Goal 0.25\nsteer 300 1200 -100 Me Goal 0.25\n",
       {},
       {{150, 600}, {150, 550}, {150, 650}}},
  };
  // A press starts at the finger's point and then moves by the reach. Towards the goal above, y
  // goes from 600 to 550, as pixels count downwards; towards the one below, or away from the upper
  // one with a negative reach, it goes to 650.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_script(c.script, -1, {}, {540, 960}, 1.0f / 60.0f, steer_scene(c.stage));
    ASSERT_EQ(r.status, 0) << r.err;
    // Two steers of 0.25 s are 15 + 15 frames with no release between them, so the second case
    // takes as long as the first and is still a single press.
    EXPECT_EQ(r.frames, 30 + 1) << "the seconds asked, then the release's frame";
    EXPECT_EQ(pref_int(r, "presses"), 1) << "one drag";
    std::vector<vec2> places;
    for (vec2 p : g_press_path) {
      // Only neighbouring repeats are dropped, so a finger returning to an earlier place would
      // show up as a further entry.
      if (places.empty() || places.back() != p) places.push_back(p);
    }
    EXPECT_EQ(places, c.path);
    EXPECT_FALSE(g_press_canceled);
  }
}

TEST(Automation, SteerWithoutItsObjectTouchesNothingAndWaitsItsSeconds) {
  struct Case {
    const char* name;
    SteerStage stage;
    const char* script;
    bool pressed;
  } cases[] = {
      // Gone mid-way: the finger is taken away, so whatever the screen shows now gets no click.
      {"gone on the way", {"Me", 10}, "steer 300 1200 100 Me Goal 0.5\nframes 5\n", true},
      {"never there", {}, "steer 300 1200 100 Nobody Goal 0.5\nframes 5\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_script(c.script, -1, {}, {540, 960}, 1.0f / 60.0f, steer_scene(c.stage));
    ASSERT_EQ(r.status, 0) << r.err;
    // There is no release frame here, unlike in a steer that ends normally: the finger was either
    // taken away earlier or never put down. That makes 35 frames and not 36.
    EXPECT_EQ(r.frames, 30 + 5);
    EXPECT_EQ(pref_int(r, "presses"), c.pressed ? 1 : 0);
    EXPECT_EQ(g_press_canceled, c.pressed);
  }
}

TEST(Automation, RecordedSessionReplaysToTheSameDumps) {
  test::TempDir dir;
  const std::string recording = (dir.path() / "rec.txt").string();
  const std::string session =
      "press AddOne\nframes 7\ndown 100 1700\nmove 300 1600\nframes 2\nup 300 1600\nswipe up\n"
      "tap 540 1020\ntype Zoë\nkey tap return\nhold 900 200 0.3\npress AddOne\n";
  // The limit is longer than the script needs, so the session ends with idle frames. The replay
  // below has no limit and stops with its script, so it reaches 120 frames only if the recording
  // covers that idle tail too.
  const RunResult first = run_script(session, 120, recording);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(pref_int(first, "count"), 2);
  EXPECT_NE(first.prefs.find("\"Name\": \"Zoë\""), std::string::npos) << first.prefs;
  std::ifstream in(recording);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(recorded.find("press"), std::string::npos) << "recordings hold the raw input";

  const RunResult replay = run_script(recorded);
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.frames, 120) << "a recording replays as long as the session ran";
  // The prefs hold every press position to two decimals and a random number for each, so equality
  // here means the same touches in the same order, drawing from the same random sequence.
  EXPECT_EQ(replay.prefs, first.prefs);
  EXPECT_EQ(replay.scene, first.scene);
}

}  // namespace
}  // namespace pb::host

namespace pb::host {
namespace {

// The same through the host's own run loop: the scene's dumps after a scripted run, a recording of
// it, and the replay of that recording.
struct HostRun {
  int status;
  std::string out;
  std::string err;
};

// The options come by value because the settings every run shares are overwritten here; the caller
// chooses the folder, script and recording. The fixed seed makes the tracker's random numbers
// repeat, without which two runs could not be compared by their output.
HostRun run_host(Options options) {
  App app;
  app.first_scene = "Menu";
  app.register_content = [](Registry& r) { r.add_scene("Menu", build_menu); };
  options.headless = true;
  options.dump_prefs = true;
  options.dump_scene = true;
  options.seed = 7;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = run(options, app);
  // The run's status is taken before the captures are closed, so everything printed while it ran
  // is in the two strings.
  return {status, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

TEST(HostAutomation, ScriptedRunRecordsAndReplaysToTheSameDumps) {
  test::TempDir dir;
  const auto script = dir.path() / "play.txt";
  const auto recording = dir.path() / "rec.txt";
  std::ofstream(script) << "press AddOne\nwait 0.2\ntap 540 1020\ntype Bo\nkey tap return\npress AddOne\n";
  Options first_options;
  first_options.data_dir = (dir.path() / "a").string();
  first_options.input_file = script.string();
  first_options.record_file = recording.string();
  const HostRun first = run_host(first_options);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("\"count\": 2"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("\"operation\": \"AddOne\""), std::string::npos) << "bound operations reach the scene dump";

  Options replay_options;
  // The replay gets a folder of its own, so nothing the first run may have left behind can add to
  // its counts.
  replay_options.data_dir = (dir.path() / "b").string();
  replay_options.input_file = recording.string();
  const HostRun replay = run_host(replay_options);
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, first.out);
}

TEST(HostAutomation, PressOfHiddenControlExitsWith2) {
  test::TempDir dir;
  const auto script = dir.path() / "play.txt";
  // The first press is valid and is carried out before the second one fails, so the missing count
  // in the output shows that the dumps were left out, not that nothing had happened. This differs
  // from run_script, which takes its dumps after a failure too.
  std::ofstream(script) << "press AddOne\npress Secret\npress AddOne\n";
  Options options;
  options.data_dir = dir.path().string();
  options.input_file = script.string();
  const HostRun r = run_host(options);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("play.txt:2: press Secret"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("\"count\""), std::string::npos) << "a failed run prints no dumps";
}

TEST(HostAutomation, ARefusedRunCreatesNoFiles) {
  struct Case {
    const char* what;
    // Makes one otherwise good set of options unusable. It is also given the test's folder, for
    // any file the case needs.
    std::function<void(Options&, const std::filesystem::path&)> spoil;
    const char* says;
    const char* logs = nullptr;  // the error logged on the way, when it words it otherwise
  };
  const Case cases[] = {
      {"an unknown scene", [](Options& o, const auto&) { o.scene = "Nowhere"; }, "no scene \"Nowhere\""},
      {"--bench-count on another scene", [](Options& o, const auto&) { o.bench_count = 5; }, "--bench-count"},
      {"a bad line late in the script",
       [](Options& o, const auto& dir) {
         // The two lines before the bad one are valid and would run for some frames, so this case
         // shows that a wording error anywhere in the script is found before the run creates its
         // data folder.
         std::ofstream(dir / "bad.txt") << "press AddOne\nframes 10\nfly away\n";
         o.input_file = (dir / "bad.txt").string();
       },
       "bad.txt:3"},
      {"a script that cannot be read", [](Options& o, const auto& dir) { o.input_file = (dir / "none.txt").string(); },
       "cannot read", "Could not read"},
      {"a recording into a missing folder",
       [](Options& o, const auto& dir) { o.record_file = (dir / "missing" / "rec.txt").string(); }, "no folder"},
      {"a recording onto a folder", [](Options& o, const auto& dir) { o.record_file = dir.string(); },
       "names a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases that give no separate log text expect the same words in the log as in the error
    // output.
    const test::ExpectedErrors refusal(c.logs != nullptr ? c.logs : c.says);  // the run's error output is read below
    test::TempDir dir;
    // This path is only named, not created, so if it exists after the run, the run made it. Files
    // written by a case go beside it, not into it.
    const auto data = dir.path() / "data";
    Options options;
    options.data_dir = data.string();
    c.spoil(options, dir.path());
    const HostRun r = run_host(options);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(data)) << "a refused run created its data folder";
  }
}

TEST(HostAutomation, AScriptSavedWithAByteOrderMarkRuns) {
  test::TempDir dir;
  const auto script = dir.path() / "bom.txt";
  // Binary mode writes the mark and the newline byte for byte on every platform.
  std::ofstream(script, std::ios::binary) << "\xEF\xBB\xBF"
                                             "press AddOne\n";
  Options options;
  options.data_dir = (dir.path() / "data").string();
  options.input_file = script.string();
  const HostRun r = run_host(options);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"count\": 1"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace pb::host
