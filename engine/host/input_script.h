// Input scripts: parsing the automation language and playing it into the input module frame by frame.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/host/command_line.h"
#include "engine/host/recorder.h"
#include "engine/input/input.h"

namespace pb::host {

// The screen scripts and recordings are written for, whatever the window's size.
inline constexpr vec2 kReferenceScreen{1080.0f, 1920.0f};

// One line of a script. Coordinates are in the 1080x1920 reference space, y down from the top.
struct ScriptCommand {
  enum class Kind { Wait, Frames, Tap, Down, Move, Up, Hold, Swipe, KeyDown, KeyUp, KeyTap, Type, Press, Steer };
  Kind kind = Kind::Frames;
  int line = 0;
  vec2 position{0.0f};
  double seconds = 0.0;
  int frames = 0;
  std::string text;        // Type: the text; Press: the operation; Key*: the key name; Swipe: the direction;
                           // Steer: the object steered
  std::string target;      // Steer: the tag of the objects steered towards
  float reach = 0.0f;      // Steer: how far from its point the finger is held
  bool in_pixels = false;  // position is already in window pixels (the taps a `press` expands to)
};

struct ScriptError {
  int line = 0;  // 0: not tied to a line (an unreadable file)
  std::string message;
};

// The whole script, or the first line it could not read.
[[nodiscard]] std::variant<std::vector<ScriptCommand>, ScriptError> parse_input_script(std::string_view text);

// Feeds a parsed script into the input module before each frame.
//
// Timing: before_frame() runs at the start of each frame. It carries out commands until one takes
// time: `frames N` makes this frame the first of N (the next commands run N frames later), `wait S`
// makes this frame the first of those that start within S seconds of it on the run's clock (30
// frames at 60 per second, 72 at 144; with jitter, however many fit). `tap` is down, one frame, up; `hold X Y S` is
// down, `wait S`, up; `key tap` is down, one frame, up; `swipe` goes 400 units from the middle of the screen over 6
// frames; `press OP` taps the centre of the active, visible control bound to OP (as found at that moment). Each of
// these compound commands gives its release a frame of its own, so the next command sees what the release did (a `type`
// after the tap that focused a field). Events fed before a frame are seen by that frame's input step.
//
// `steer X Y R NAME TAG S` plays by looking at the scene rather than by the clock alone: a finger goes
// down at X Y and, every frame for S seconds, is held R units from there in the direction, as the
// primary camera shows them, from the object named NAME to the nearest object tagged TAG (not one
// NAME carries), or away from it when R is negative; then it comes up, unless the next command is a
// steer from the same point, which carries on the same drag. With no TAG in sight the finger rests
// at X Y; with no NAME (it is out, or the scene changed) nothing is touched, or a finger already
// down is taken away without a click, and the S seconds are waited out. A player of a game of
// chance scripted this way keeps to its plan whatever the simulation does, where fixed moves
// replay only on the arithmetic they were written on.
class ScriptPlayer {
 public:
  ScriptPlayer(std::vector<ScriptCommand> commands, Engine& engine, Input& input);

  // False when a command cannot be carried out; error() then says why, naming its line.
  [[nodiscard]] bool before_frame();
  // Every command has been carried out.
  [[nodiscard]] bool finished() const { return queue_.empty() && wait_ == 0 && wait_until_ < 0.0 && !steering_; }
  // Finished, and the last before_frame fed nothing: the frame about to run needs no script, so a
  // run that lasts as long as its script ends before it. (`frames 10` alone plays 10 frames.)
  [[nodiscard]] bool over() const { return finished() && !fed_; }
  [[nodiscard]] const ScriptError& error() const { return error_; }

 private:
  bool execute(const ScriptCommand& c);
  void start_steer(const ScriptCommand& c, double now);
  // At the end of a steer: the next command carries on the same drag (true), or the finger comes up.
  bool steer_on(double now);
  // Moves the steering finger for this frame; false once its object is gone.
  bool steer();
  [[nodiscard]] Object* nearest_target(const Object& from);
  [[nodiscard]] vec2 to_screen(vec2 reference) const;
  void push_front_frames(int line, int frames);

  Engine& engine_;
  Input& feed_;
  std::deque<ScriptCommand> queue_;
  int wait_ = 0;              // frames left of a `frames`
  double wait_until_ = -1.0;  // the clock time a `wait` ends at; negative: no wait
  bool fed_ = false;
  ScriptError error_;
  struct Steering {
    ScriptCommand command;
    double until = 0.0;
    vec2 finger{0.0f};  // in reference units
  };
  std::optional<Steering> steering_;
  std::vector<Object*> candidates_;  // kept, so a steered frame allocates nothing
};

// --input and --record for a host's run loop.
class Automation {
 public:
  // Reads and checks the script of --input and the file of --record, before anything is made: false
  // (the reason printed) when the script cannot be read or has bad syntax, or the recording could
  // not be written.
  [[nodiscard]] static bool check(const Options& options, std::vector<ScriptCommand>& script);
  // Plays the checked `script` and prepares --record. nullptr when neither is asked for; sets
  // `failed` (the reason printed) when the engine cannot take them.
  [[nodiscard]] static std::unique_ptr<Automation> start(const Options& options, std::vector<ScriptCommand> script,
                                                         Engine& engine, bool& failed);
  // check() and start() in one.
  [[nodiscard]] static std::unique_ptr<Automation> start(const Options& options, Engine& engine, bool& failed);

  // Before each frame. False: a command could not be carried out (printed); exit with status 2.
  [[nodiscard]] bool before_frame();
  // Checked after before_frame: the script has been played out and this frame needs none of it;
  // a run without --frames or --seconds ends here, before the frame.
  [[nodiscard]] bool script_over() const { return player_ && player_->over(); }
  [[nodiscard]] bool has_script() const { return player_ != nullptr; }
  // Writes the recording (of every frame run so far); false (printed) when it cannot be written.
  [[nodiscard]] bool finish();

 private:
  Automation() = default;
  std::string script_name_;
  std::string record_file_;
  Recorder* recorder_ = nullptr;  // a system of the engine
  std::unique_ptr<ScriptPlayer> player_;
};

}  // namespace pb::host
