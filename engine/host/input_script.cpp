// The input script language: one command a line, '#' comments, and its player.
#include "engine/host/input_script.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/number_text.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace pb::host {

namespace {
// Measured in reference units from the middle of the screen, and covered in kSwipeSteps equal
// moves of about 66.7 each.
constexpr float kSwipeLength = 400.0f;
constexpr int kSwipeSteps = 6;
// The longest wait or hold a script may ask for: a day of play, whose frame count fits an int.
constexpr double kMaxSeconds = 24.0 * 60.0 * 60.0;
// Points may lie off the screen, but not so far that window pixels stop being exact.
constexpr float kMaxCoordinate = 100000.0f;
// A bad line is quoted up to this many bytes, so a line of megabytes gives a readable message.
constexpr std::size_t kQuoteBytes = 60;

// The carriage return is dropped at the back only, which lets scripts with Windows line ends
// parse. The result is a view into the caller's text, not a copy.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Takes the word off the front of `s`, so calls in a row read the arguments in order. At the end
// of the line it gives an empty word, which the number readers refuse, so a missing argument fails
// just like a bad one.
std::string_view next_word(std::string_view& s) {
  s = trim(s);
  std::size_t n = 0;
  while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  return w;
}

// Succeeds only when the whole word is a number that fits T. For an int, "1.5" stops at the dot
// and is refused, as is a count too large for the type; for floating point, infinities and NaN are
// refused too.
template <class T>
bool number(std::string_view w, T& out) {
  if (w.empty()) return false;
  const char* end = w.data() + w.size();
  std::from_chars_result read{};
  if constexpr (std::is_floating_point_v<T>) {
    read = read_float(w.data(), end, out);
  } else {
    read = std::from_chars(w.data(), end, out);
  }
  const auto [p, ec] = read;
  if (ec != std::errc() || p != end) return false;
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

bool duration(std::string_view w, double& out) { return number(w, out) && out >= 0.0 && out <= kMaxSeconds; }

bool coordinate(std::string_view w, float& out) { return number(w, out) && std::abs(out) <= kMaxCoordinate; }

std::string cut_for_quote(std::string_view line) {
  if (line.size() <= kQuoteBytes) return std::string(line);
  // If a two-byte character fills bytes 59 and 60, byte 60 is a continuation byte, so the cut
  // moves back to 59 and the character is left out whole. Reading line[60] is in range because the
  // line is longer than that.
  std::size_t cut = kQuoteBytes;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("{}... ({} bytes)", line.substr(0, cut), line.size());
}

// A wait is over once its seconds have passed, give or take float rounding of the frame lengths.
constexpr double kWaitSlack = 1e-6;
}  // namespace

// Reads the text line by line and stops at the first bad one, so the caller gets either the
// complete list or one error, never a partial script. Blank and comment lines give no command but
// still count, which keeps the reported line numbers those of the file.
std::variant<std::vector<ScriptCommand>, ScriptError> parse_input_script(std::string_view text) {
  using Kind = ScriptCommand::Kind;
  // An editor may save the script with a UTF-8 byte-order mark; it is no part of the first command.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<ScriptCommand> out;
  int line_no = 0;
  while (!text.empty() || line_no == 0) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Without a final newline the search gives npos: the line then takes all that is left and the
    // text becomes empty, which ends the loop after this line.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    line = trim(line);
    if (line.empty() || line.front() == '#') {
      if (text.empty()) break;
      continue;
    }
    ScriptCommand c;
    c.line = line_no;
    std::string_view rest = line;
    const std::string_view verb = next_word(rest);
    auto fail = [&](std::string_view what) {
      return ScriptError{line_no, fmt::format("{} (in \"{}\")", what, cut_for_quote(line))};
    };
    // Reads x, then y, off the front of `rest`, and sets the position only when both are good.
    auto point = [&](ScriptCommand& cmd) {
      float x = 0, y = 0;
      if (!coordinate(next_word(rest), x) || !coordinate(next_word(rest), y)) return false;
      cmd.position = {x, y};
      return true;
    };
    // Each verb ends with this check, so surplus words such as the 2 in "wait 1 2" make the line
    // an error instead of being dropped.
    auto done = [&] { return trim(rest).empty(); };

    if (verb == "wait") {
      c.kind = Kind::Wait;
      if (!duration(next_word(rest), c.seconds) || !done()) {
        return fail(fmt::format("wait takes seconds from 0 to {}: wait 1.5", kMaxSeconds));
      }
    } else if (verb == "frames") {
      c.kind = Kind::Frames;
      if (!number(next_word(rest), c.frames) || c.frames < 0 || !done()) return fail("frames takes a count: frames 30");
    } else if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
      c.kind = verb == "tap" ? Kind::Tap : verb == "down" ? Kind::Down : verb == "move" ? Kind::Move : Kind::Up;
      if (!point(c) || !done()) {
        return fail(fmt::format("{} takes a point within +-{}: {} 540 960", verb, kMaxCoordinate, verb));
      }
    } else if (verb == "hold") {
      c.kind = Kind::Hold;
      if (!point(c) || !duration(next_word(rest), c.seconds) || !done()) {
        return fail(fmt::format("hold takes a point and seconds from 0 to {}: hold 540 960 2", kMaxSeconds));
      }
    } else if (verb == "swipe") {
      c.kind = Kind::Swipe;
      c.text = next_word(rest);
      if ((c.text != "up" && c.text != "down" && c.text != "left" && c.text != "right") || !done()) {
        return fail("swipe takes up, down, left or right");
      }
    } else if (verb == "key") {
      const std::string_view action = next_word(rest);
      // An unknown action passes as KeyTap for a moment; the test below refuses it before the
      // command can be stored.
      c.kind = action == "down" ? Kind::KeyDown : action == "up" ? Kind::KeyUp : Kind::KeyTap;
      c.text = next_word(rest);
      if ((action != "down" && action != "up" && action != "tap") || !done()) {
        return fail("key takes down, up or tap and a key name: key tap escape");
      }
      // Key names are settled here, which is what lets execute dereference key_from_name without a
      // test of its own.
      if (!key_from_name(c.text)) {
        return fail(fmt::format("unknown key \"{}\" (escape, back, up, down, left, right, a, space, return, backspace)",
                                cut_for_quote(c.text)));
      }
    } else if (verb == "type") {
      c.kind = Kind::Type;
      // The rest of the line after one separating blank, kept as written.
      std::string_view after = line.substr(verb.size());
      // Only one blank goes, so "type" followed by two blanks and a name types the name with a
      // blank before it. Blanks at the end of the line are already gone with the trim above.
      if (!after.empty()) after.remove_prefix(1);
      c.text = after;
      if (c.text.empty()) return fail("type takes the text to type: type Player");
    } else if (verb == "steer") {
      c.kind = Kind::Steer;
      float reach = 0;
      // Read into a flag first because the words must be taken in order: point, reach, name, tag,
      // seconds. A negative reach is accepted and pushes the finger away from the target.
      const bool ok = point(c) && coordinate(next_word(rest), reach);
      c.reach = reach;
      c.text = next_word(rest);
      c.target = next_word(rest);
      // Testing the tag alone covers the name as well: when the name is missing, no word is left
      // for the tag.
      if (!ok || c.target.empty() || !duration(next_word(rest), c.seconds) || !done()) {
        return fail(
            fmt::format("steer takes a point, a reach, an object's name, a tag and seconds from 0 to {}: "
                        "steer 540 1632 110 Player Target 1.5",
                        kMaxSeconds));
      }
    } else if (verb == "press") {
      c.kind = Kind::Press;
      c.text = next_word(rest);
      if (c.text.empty() || !done()) return fail("press takes one operation name: press ClickOnGame1");
    } else {
      return fail(fmt::format("unknown command \"{}\"", cut_for_quote(verb)));
    }
    out.push_back(std::move(c));
    if (text.empty()) break;
  }
  return out;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, Engine& engine, Input& feed)
    : engine_(engine), feed_(feed), queue_(commands.begin(), commands.end()) {}

// Scales each axis on its own, so the middle of the reference screen lands on the middle of any
// window: at 540x960 that is 270, 480.
vec2 ScriptPlayer::to_screen(vec2 reference) const { return reference * feed_.screen_size() / kReferenceScreen; }

void ScriptPlayer::push_front_frames(int line, int frames) {
  ScriptCommand f;
  f.kind = ScriptCommand::Kind::Frames;
  f.line = line;
  f.frames = frames;
  queue_.push_front(f);
}

// Called at the start of a frame, it first lets a frame count, a timed wait or a steer in progress
// finish, then runs commands until one of them takes time. Commands with nothing between them
// therefore share a frame. False means a command failed and error_ says why; an empty queue is no
// failure.
bool ScriptPlayer::before_frame() {
  fed_ = false;
  // The run's own clock: at the start of a frame, the time all frames before it lasted, at
  // whatever rate and jitter they ran.
  const double now = engine_.time().real_time_since_startup();
  // The frame that read the command was the first one counted. With "frames 3" read in frame 10,
  // the count goes 3 to 2 in frame 11 and 2 to 1 in frame 12, and the next command runs in frame
  // 13.
  if (wait_ > 0) {
    --wait_;
    if (wait_ > 0) return true;
  }
  // A negative value means no timed wait is pending.
  if (wait_until_ >= 0.0) {
    if (now < wait_until_ - kWaitSlack) return true;
    wait_until_ = -1.0;
  }
  if (steering_) {
    // The order of the two tests matters: steer_on takes the next command off the queue, so it may
    // run only once the time is up. When it takes over, control falls through to steer, and the
    // new command already guides the finger in this frame.
    if (now >= steering_->until - kWaitSlack && !steer_on(now)) {
      feed_.touch_up(0, to_screen(steering_->finger));
      fed_ = true;
      steering_.reset();
      wait_ = 1;  // the release has a frame of its own
      return true;
    }
    if (steer()) return true;
    // What was steered is gone: the finger is taken away, so it lands no click on what is there now.
    feed_.touch_cancel(0);
    // The rest of the steer's time is still waited out, so the commands after it keep their
    // timing.
    wait_until_ = steering_->until;
    steering_.reset();
    return true;
  }
  while (!queue_.empty()) {
    // Moved out before the pop, because execute may insert steps at the front of this queue and a
    // reference into it would no longer hold.
    ScriptCommand c = std::move(queue_.front());
    queue_.pop_front();
    if (c.kind == ScriptCommand::Kind::Frames) {
      // A count of zero takes no frame: the next command runs in this same one.
      if (c.frames <= 0) continue;
      // This frame is the first of the n.
      wait_ = c.frames;
      return true;
    }
    if (c.kind == ScriptCommand::Kind::Wait) {
      if (c.seconds <= kWaitSlack) continue;
      // This frame is the first of those the wait lasts.
      wait_until_ = now + c.seconds;
      return true;
    }
    if (c.kind == ScriptCommand::Kind::Steer) {
      start_steer(c, now);
      return true;
    }
    if (!execute(c)) return false;
  }
  return true;
}

// Puts the finger down at the steer's own point; the first pull toward a target comes from steer
// in the next frame, so the touch begins at the centre of the drag.
void ScriptPlayer::start_steer(const ScriptCommand& c, double now) {
  if (c.seconds <= kWaitSlack) return;
  if (!engine_.find(c.text)) {
    // With nothing to steer, no touch is made but the time still passes, which keeps later
    // commands on schedule.
    wait_until_ = now + c.seconds;
    return;
  }
  steering_ = Steering{c, now + c.seconds, c.position};
  feed_.touch_down(0, to_screen(c.position));
  fed_ = true;
}

// Takes over the next queued command if it can continue the current drag. Only the point must
// match exactly; reach, object, tag and length may differ.
bool ScriptPlayer::steer_on(double now) {
  // Steers in a row from the same point are one drag: the finger stays down into the next.
  if (queue_.empty()) return false;
  const ScriptCommand& next = queue_.front();
  if (next.kind != ScriptCommand::Kind::Steer || next.position != steering_->command.position ||
      next.seconds <= kWaitSlack) {
    return false;
  }
  steering_->command = std::move(queue_.front());
  queue_.pop_front();
  // Counted from the present frame, not from the old end, so a steer that ended late does not
  // shorten the next one.
  steering_->until = now + steering_->command.seconds;
  return true;
}

// Gives false only when the steered object is gone. Without a target or a camera the finger goes
// back to the steer's point and stays down.
bool ScriptPlayer::steer() {
  const ScriptCommand& c = steering_->command;
  const Object* from = engine_.find(c.text);
  if (!from) return false;
  const Object* to = nearest_target(*from);
  Camera* camera = Camera::primary(engine_);
  vec2 finger = c.position;
  if (to && camera) {
    // Viewport y is up the screen; the script's is down.
    const vec3 a = camera->world_to_viewport(from->position());
    const vec3 b = camera->world_to_viewport(to->position());
    // Scaling by the reference screen puts both axes in the units the reach uses. From 0.5, 0.5 to
    // 0.7, 0.8 in the viewport, y becomes 0.5 - 0.8 = -0.3, which is upward in script coordinates.
    const vec2 toward = vec2(b.x - a.x, a.y - b.y) * kReferenceScreen;
    const float length = glm::length(toward);
    // When the two nearly coincide on screen there is no direction to normalise, and the finger
    // rests at its centre. Otherwise a target straight to the right with a reach of 110 moves a
    // finger at 540, 1632 to 650, 1632.
    if (length > 1e-3f) finger += toward / length * c.reach;
  }
  // A move is fed only when the finger's place changes, so a steady direction sends no repeated
  // events.
  if (finger != steering_->finger) {
    steering_->finger = finger;
    feed_.touch_move(0, to_screen(finger));
    fed_ = true;
  }
  return true;
}

// Compares straight-line distances in world space, not on the screen. On a tie the first one found
// stays, and null comes back when nothing suitable has the tag.
Object* ScriptPlayer::nearest_target(const Object& from) {
  engine_.find_all_with_tag(steering_->command.target, candidates_);
  Object* best = nullptr;
  float best_distance = 0.0f;
  for (Object* o : candidates_) {
    // The object's own parts may carry the tag too, and being so close they could win over every
    // real target.
    if (o == &from || o->is_descendant_of(from)) continue;
    const float d = glm::distance(o->position(), from.position());
    if (!best || d < best_distance) {
      best = o;
      best_distance = d;
    }
  }
  return best;
}

// Simple commands feed the input at once. Tap, hold, swipe, key tap and press instead put simple
// steps at the front of the queue, and the loop in before_frame runs those next. Only press can
// fail.
bool ScriptPlayer::execute(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  // Compound commands are left out because their steps pass through here themselves. The flag is
  // kept once set, since several commands may run in one frame.
  fed_ = fed_ || c.kind == Kind::Down || c.kind == Kind::Move || c.kind == Kind::Up || c.kind == Kind::KeyDown ||
         c.kind == Kind::KeyUp || c.kind == Kind::Type;
  // Inserted ahead of the remaining script and in the order listed, so the steps finish before the
  // next scripted command.
  auto expand = [&](std::initializer_list<ScriptCommand> steps) { queue_.insert(queue_.begin(), steps); };
  auto step = [&](Kind k, vec2 p = {}, int frames = 0, double seconds = 0.0, std::string text = {}) {
    ScriptCommand s;
    s.kind = k;
    s.line = c.line;
    s.position = p;
    s.frames = frames;
    s.seconds = seconds;
    s.text = std::move(text);
    return s;
  };
  switch (c.kind) {
    case Kind::Down:
      // Pixel positions come from press alone; points written in a script are in reference units
      // and need converting.
      feed_.touch_down(0, c.in_pixels ? c.position : to_screen(c.position));
      return true;
    case Kind::Move:
      feed_.touch_move(0, c.in_pixels ? c.position : to_screen(c.position));
      return true;
    case Kind::Up:
      feed_.touch_up(0, c.in_pixels ? c.position : to_screen(c.position));
      return true;
    case Kind::Tap:
      // A tap read in frame 10 goes down in frame 10 and up in frame 11, and the next command runs
      // in frame 12. Without the last step, a second tap would press again in the very frame of
      // the release.
      expand({step(Kind::Down, c.position), step(Kind::Frames, {}, 1), step(Kind::Up, c.position),
              step(Kind::Frames, {}, 1)});
      return true;
    case Kind::Hold:
      expand({step(Kind::Down, c.position), step(Kind::Wait, {}, 0, c.seconds), step(Kind::Up, c.position),
              step(Kind::Frames, {}, 1)});
      return true;
    case Kind::Swipe: {
      const vec2 from = kReferenceScreen * 0.5f;
      const vec2 dir = c.text == "up"     ? vec2(0, -1)
                       : c.text == "down" ? vec2(0, 1)
                       : c.text == "left" ? vec2(-1, 0)
                                          : vec2(1, 0);
      std::vector<ScriptCommand> steps;
      steps.push_back(step(Kind::Down, from));
      for (int i = 1; i <= kSwipeSteps; ++i) {
        steps.push_back(step(Kind::Frames, {}, 1));
        // The finger is 66.7 units out after the first move, 200 after the third and 400 after the
        // sixth. With the press in frame 1, the moves fall in frames 2 to 7 and the release in
        // frame 8.
        steps.push_back(step(Kind::Move, from + dir * (kSwipeLength * static_cast<float>(i) / kSwipeSteps)));
      }
      steps.push_back(step(Kind::Frames, {}, 1));
      steps.push_back(step(Kind::Up, from + dir * kSwipeLength));
      steps.push_back(step(Kind::Frames, {}, 1));
      queue_.insert(queue_.begin(), steps.begin(), steps.end());
      return true;
    }
    case Kind::KeyDown:
      feed_.key_down(*key_from_name(c.text));
      return true;
    case Kind::KeyUp:
      feed_.key_up(*key_from_name(c.text));
      return true;
    case Kind::KeyTap:
      expand({step(Kind::KeyDown, {}, 0, 0.0, c.text), step(Kind::Frames, {}, 1), step(Kind::KeyUp, {}, 0, 0.0, c.text),
              step(Kind::Frames, {}, 1)});
      return true;
    case Kind::Type:
      feed_.text(c.text);
      return true;
    case Kind::Press: {
      const UiSystem* ui = engine_.system<UiSystem>();
      if (!ui) {
        error_ = {c.line, fmt::format("press {}: this engine has no UI system", c.text)};
        return false;
      }
      // Looked up when the command runs rather than when the script is read, because the control
      // depends on the scene active at that moment.
      const auto found = ui->find_control(c.text);
      if (found.result == UiSystem::Lookup::Missing) {
        error_ = {c.line, fmt::format("press {}: no control in scene \"{}\" is bound to that operation", c.text,
                                      engine_.active_scene_name())};
        return false;
      }
      if (found.result == UiSystem::Lookup::Hidden) {
        error_ = {c.line, fmt::format("press {}: the control bound to it is inactive, not interactable, invisible or "
                                      "covered",
                                      c.text)};
        return false;
      }
      // The centre is in window pixels already; converting it through the reference space could
      // round it off a one-pixel-wide control.
      ScriptCommand down = step(Kind::Down, found.center);
      ScriptCommand up = step(Kind::Up, found.center);
      down.in_pixels = up.in_pixels = true;
      expand({down, step(Kind::Frames, {}, 1), up, step(Kind::Frames, {}, 1)});
      return true;
    }
    case Kind::Wait:
    case Kind::Frames:
    case Kind::Steer:
      return true;  // handled by before_frame
  }
  return true;
}

// Prints the reason for a refusal itself. `script` is replaced only after the whole input file has
// parsed, and stays untouched when no input file was given.
bool Automation::check(const Options& options, std::vector<ScriptCommand>& script) {
  if (!options.record_file.empty()) {
    // Checked before the run, so a run that could not keep its recording fails before playing.
    namespace fs = std::filesystem;
    const fs::path file(options.record_file);
    const fs::path folder = file.parent_path();
    std::error_code ec;
    // The error-code overload does not throw, and a path that does not exist yet simply counts as
    // no folder.
    if (fs::is_directory(file, ec)) {
      std::fprintf(stderr, "playbox: --record %s names a folder; give the file to write\n", file.c_str());
      return false;
    }
    // A bare file name has an empty parent path and means the current folder, so there is nothing
    // to look up.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
      std::fprintf(stderr, "playbox: --record %s: there is no folder %s\n", file.c_str(), folder.c_str());
      return false;
    }
  }
  if (options.input_file.empty()) return true;
  const auto text = Resources::read_file(options.input_file);
  if (!text) {
    std::fprintf(stderr, "playbox: cannot read the input script %s\n", options.input_file.c_str());
    return false;
  }
  auto parsed = parse_input_script(*text);
  if (const auto* err = std::get_if<ScriptError>(&parsed)) {
    std::fprintf(stderr, "playbox: %s:%d: %s\n", options.input_file.c_str(), err->line, err->message.c_str());
    return false;
  }
  script = std::move(std::get<std::vector<ScriptCommand>>(parsed));
  return true;
}

// For callers that have not run check themselves. Null alone does not mean failure; `failed` tells
// a refusal from a run that asked for no automation.
std::unique_ptr<Automation> Automation::start(const Options& options, Engine& engine, bool& failed) {
  std::vector<ScriptCommand> script;
  failed = !check(options, script);
  return failed ? nullptr : start(options, std::move(script), engine, failed);
}

// Trusts that check has already passed on these options, since it parses and tests nothing again.
std::unique_ptr<Automation> Automation::start(const Options& options, std::vector<ScriptCommand> script, Engine& engine,
                                              bool& failed) {
  failed = false;
  if (options.input_file.empty() && options.record_file.empty()) return nullptr;
  Input* input = engine.system<Input>();
  if (!input) {
    std::fprintf(stderr, "playbox: --input and --record need the input system, which this engine lacks\n");
    failed = true;
    return nullptr;
  }
  std::unique_ptr<Automation> a(new Automation());
  if (!options.record_file.empty()) {
    a->record_file_ = options.record_file;
    // Added last, so it reads each frame's input after the input system applied it.
    a->recorder_ = &engine.add_system<Recorder>(*input);
  }
  if (!options.input_file.empty()) {
    a->script_name_ = options.input_file;
    a->player_ = std::make_unique<ScriptPlayer>(std::move(script), engine, *input);
  }
  return a;
}

bool Automation::before_frame() {
  // A run that only records has no player, and its frames go on without any script to fail.
  if (!player_ || player_->before_frame()) return true;
  const ScriptError& e = player_->error();
  std::fprintf(stderr, "playbox: %s:%d: %s\n", script_name_.c_str(), e.line, e.message.c_str());
  return false;
}

// The recording is written here in one go, along with the number of frames seen. Without a
// recorder this counts as success; a failed write gives false, which the host turns into exit
// status 2.
bool Automation::finish() { return !recorder_ || recorder_->write(record_file_, recorder_->frames_seen()); }

}  // namespace pb::host
