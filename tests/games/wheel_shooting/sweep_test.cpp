// Whole plays, seeded, pressed through the screen as a player would: a patient player who taps once
// a second and a half and a busy one who taps in quick bursts and reaches for slow motion, more
// tries, pause and the back key, at several levels, at 60 and 20 frames a second and with uneven
// frames. Every play must reach an end (the level won, the play lost, or home) and along the way the
// shoot area is never gone with nothing in front of it, no ball outlives its flight, no wheel hangs
// short of its place and time never stands still with no pause panel up.
// WHEEL_SWEEP_SEEDS=N plays N seeds of every kind instead of the lean set (scripts/wheel_sweep.sh).
#include "tests/support/sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "tests/games/wheel_shooting/wheel_fixture.h"

namespace pb::wheel::test {
namespace {

enum class Player { Patient, Busy };

// What the player does about the end of a play: stops at a lost play with one heart, revives or
// restarts once and plays on, leaves for home a moment into the play, or plays with hearts to spare.
enum class Side { OneHeart, Revive, Restart, Home, SpareHearts };

struct Kind {
  Player player;
  Side side;
  int level;
  int fps;
  bool jitter;
};

using End = pb::test::PlayEnd;

struct Outcome {
  End end = End::Running;
  float seconds = 0.0f;
  int shots = 0;
  // The longest spell of each fault, in seconds.
  float no_shooting = 0.0f;    // the shoot area gone with no panel or sequence to explain it
  float ball_flying = 0.0f;    // one ball active
  float wheel_hanging = 0.0f;  // the wheel in play off its place
  float frozen = 0.0f;         // time scale 0 with no pause panel up
};

const char* name_of(Side s) {
  switch (s) {
    case Side::OneHeart:
      return "one-heart";
    case Side::Revive:
      return "revive";
    case Side::Restart:
      return "restart";
    case Side::Home:
      return "home";
    case Side::SpareHearts:
      return "spare-hearts";
  }
  return "?";
}

bool shown(const Ref<Object>& o) { return o.get() != nullptr && o->effective_active(); }

// A finger on the screen: a press is a touch down at a control's centre in one frame and up in the
// next, as the input scripts press.
class Finger {
 public:
  explicit Finger(Engine& engine) : engine_(engine) {}
  // Whether the control bound to `operation` could be pressed now (and is, from this frame).
  bool press(std::string_view operation) {
    if (down_) return false;
    const auto found = engine_.system<UiSystem>()->find_control(operation);
    if (found.result != UiSystem::Lookup::Found) return false;
    at_ = found.center;
    engine_.system<Input>()->touch_down(0, at_);
    down_ = true;
    return true;
  }
  void back() {
    engine_.system<Input>()->key_down(Key::Escape);
    back_ = true;
  }
  // Before a frame: lifts what went down in the last one.
  void before_frame() {
    if (back_) {
      engine_.system<Input>()->key_up(Key::Escape);
      back_ = false;
    }
    if (lift_) {
      engine_.system<Input>()->touch_up(0, at_);
      lift_ = down_ = false;
    } else if (down_) {
      lift_ = true;
    }
  }
  [[nodiscard]] bool busy() const { return down_; }

 private:
  Engine& engine_;
  vec2 at_{0.0f};
  bool down_ = false;
  bool lift_ = false;
  bool back_ = false;
};

class Play {
 public:
  Play(std::uint64_t seed, const Kind& kind) : world_({.seed = seed}), kind_(kind), rng_(seed * 7919u + 17u) {
    BallScript::reset_class_state();
    LevelsHandlerScript::reset_class_state();
    ColorScript::ColorArray.clear();
    Engine& engine = world_.engine();
    host::install_systems(engine, true);
    register_wheel_shooting(engine.registry());
    engine.registry().add_scene("MainGameMenu", [](Engine&) {});
    PrefStore& prefs = engine.prefs();
    for (const auto& [key, value] : Prefs{{"firstTime1234", 1},
                                          {"p12", 1},
                                          {"sound", 1},
                                          {"music", 1},
                                          {"SlowTries", 5},
                                          {"Gems", 100},
                                          {"C_Level", kind.level}})
      prefs.set_int(key, value);
    prefs.set_int("hearts", kind.side == Side::SpareHearts ? 60 : 1);
    engine.load_scene(kGameScene);
    engine.step(1);
    round_ = engine.find_first<BallScript>();
    menu_ = engine.find_first<MainMenuScript>();
    home_at_ = std::uniform_real_distribution<float>(2.0f, 12.0f)(rng_);
  }

  Outcome run(float limit) {
    Engine& engine = world_.engine();
    Finger finger(engine);
    const float base = 1.0f / static_cast<float>(kind_.fps);
    std::uniform_real_distribution<float> jitter(0.0f, 0.03f);
    while (out_.seconds < limit) {
      finger.before_frame();
      const float dt = base + (kind_.jitter ? jitter(rng_) : 0.0f);
      act(finger, dt);
      engine.step(1, dt);
      out_.seconds += dt;
      if (engine.active_scene_name() != kGameScene) {
        out_.end = End::Home;
        break;
      }
      if (engine.prefs().get_int("C_Level") > kind_.level && shown(round_->StartGameScreen)) {
        out_.end = End::Won;
        break;
      }
      // A lost play ends it, unless this player revives or restarts once (pressed in the next acts).
      const bool failed = shown(round_->FailedScreen);
      if (failed && !failed_before_) ++losses_;
      failed_before_ = failed;
      if (failed && losses_ > (plays_on_once() ? 1 : 0)) {
        out_.end = End::Lost;
        break;
      }
      watch(dt);
    }
    return out_;
  }

 private:
  [[nodiscard]] bool plays_on_once() const { return kind_.side == Side::Revive || kind_.side == Side::Restart; }

  void act(Finger& finger, float dt) {
    clock_ += dt;
    if (finger.busy()) return;
    if (!started_) {
      started_ = finger.press("StartPlaying");
      return;
    }
    if (shown(round_->FailedScreen)) {
      finger.press(kind_.side == Side::Revive ? "ReviveFun" : "DelAllCircles");
      return;
    }
    if (kind_.side == Side::Home && out_.seconds > home_at_) {
      if (!shown(menu_->pausePanel)) {
        finger.press("PauseCliced");
      } else {
        finger.press("ClickBackToHomeButton");
      }
      return;
    }
    if (kind_.player == Player::Patient) {
      if (clock_ >= 1.5f && finger.press("HitBall")) {
        clock_ = 0.0f;
        ++out_.shots;
      }
      return;
    }
    busy_act(finger);
  }

  // Quick bursts of taps, and now and then another control: slow motion, more tries, a pause and
  // the back key, each answered the way a player would.
  void busy_act(Finger& finger) {
    if (shown(menu_->ExitDial)) {
      finger.press("CancleExit");
      return;
    }
    if (shown(menu_->pausePanel)) {
      if (clock_ > 0.4f) finger.press("ResumeClicked");
      return;
    }
    if (shown(round_->BoostScreen)) {
      finger.press("updateBoostButtonClicked");
      return;
    }
    if (clock_ < gap_) return;
    clock_ = 0.0f;
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
    gap_ = roll < 30 ? 0.05f : std::uniform_real_distribution<float>(0.1f, 0.5f)(rng_);
    if (roll < 4) {
      finger.press("SLowDownTime") || finger.press("OpenBoostScreen");
    } else if (roll < 6) {
      finger.press("PauseCliced");
    } else if (roll < 7) {
      finger.back();
    } else if (finger.press("HitBall")) {
      ++out_.shots;
    }
  }

  // Spells are counted in game seconds: slow motion rightly doubles every wait.
  void watch(float frame) {
    Engine& engine = world_.engine();
    const float dt = frame * engine.time().time_scale();
    // The shoot area hides for a second after a wheel's last ball and while a sequence or a panel
    // stands in front of play; anything else leaves the player with nothing to do.
    const bool explained = !started_ || round_->game_fail() || shown(round_->FailedScreen) ||
                           shown(round_->levelCompleteDial) || shown(menu_->pausePanel) || shown(round_->BoostScreen);
    no_shooting_ = !shown(round_->btn) && !explained ? no_shooting_ + dt : 0.0f;
    out_.no_shooting = std::max(out_.no_shooting, no_shooting_);

    float longest = 0.0f;
    for (colorchanger* c : engine.find_all<colorchanger>()) {
      float& t = flying_[&c->object()];
      t += dt;
      longest = std::max(longest, t);
    }
    for (auto it = flying_.begin(); it != flying_.end();) {
      if (!it->first->effective_active() || it->first->destroy_pending()) {
        it = flying_.erase(it);
      } else {
        ++it;
      }
    }
    out_.ball_flying = std::max(out_.ball_flying, longest);

    const Object* wheel = find_wheel(engine, round_->circle_number());
    const bool off_place =
        wheel != nullptr && wheel->effective_active() && std::abs(wheel->position().y) > 0.01f && !round_->game_fail();
    hanging_ = off_place ? hanging_ + dt : 0.0f;
    out_.wheel_hanging = std::max(out_.wheel_hanging, hanging_);

    frozen_ = engine.time().time_scale() == 0.0f && !shown(menu_->pausePanel) ? frozen_ + frame : 0.0f;
    out_.frozen = std::max(out_.frozen, frozen_);
  }

  pb::test::TestWorld world_;
  Kind kind_;
  std::mt19937_64 rng_;
  BallScript* round_ = nullptr;
  MainMenuScript* menu_ = nullptr;
  Outcome out_;
  bool started_ = false;
  bool failed_before_ = false;
  int losses_ = 0;
  float clock_ = 0.0f;
  float gap_ = 0.2f;
  float home_at_ = 5.0f;
  float no_shooting_ = 0.0f;
  float hanging_ = 0.0f;
  float frozen_ = 0.0f;
  std::map<const Object*, float> flying_;
};

int sweep_seeds() { return pb::test::sweep_seeds("WHEEL_SWEEP_SEEDS"); }

void check(const Kind& kind, std::uint64_t seed) {
  Play play(seed, kind);
  const Outcome o = play.run(kind.side == Side::SpareHearts ? 240.0f : 150.0f);
  const std::string at = std::string(kind.player == Player::Busy ? "busy" : "patient") + " " + name_of(kind.side) +
                         " level " + std::to_string(kind.level) + " seed " + std::to_string(seed) + " at " +
                         std::to_string(kind.fps) + (kind.jitter ? " jittered" : "");
  if (sweep_seeds() > 0)
    std::printf("SWEEP %s: %s after %.1f s, %d shots; no-shooting %.2f flying %.2f hanging %.2f frozen %.2f\n",
                at.c_str(), name_of(o.end), o.seconds, o.shots, o.no_shooting, o.ball_flying, o.wheel_hanging,
                o.frozen);
  EXPECT_NE(o.end, End::Running) << at << ": still playing after " << o.seconds << " s";
  if (kind.side == Side::Home) {
    EXPECT_NE(o.end, End::Won) << at << ": a level won before the player left";
  }
  EXPECT_LT(o.no_shooting, 1.5f) << at;
  // A flight ends at a segment well within a second; two seconds in flight missed every wheel.
  EXPECT_LT(o.ball_flying, 2.0f) << at;
  EXPECT_LT(o.wheel_hanging, 1.5f) << at;
  EXPECT_LT(o.frozen, 0.5f) << at;
}

TEST(WholePlay, EndsWithNothingStuck) {
  // The lean set: each side once, both players, the three paces, four levels.
  std::vector<std::pair<Kind, std::uint64_t>> plays{
      {{Player::Patient, Side::OneHeart, 1, 60, false}, 1},   {{Player::Busy, Side::OneHeart, 3, 20, false}, 2},
      {{Player::Busy, Side::Revive, 7, 60, true}, 3},         {{Player::Patient, Side::Restart, 12, 20, true}, 4},
      {{Player::Busy, Side::Home, 21, 60, false}, 5},         {{Player::Busy, Side::SpareHearts, 1, 20, true}, 6},
      {{Player::Patient, Side::SpareHearts, 7, 60, false}, 7}};
  if (const int seeds = sweep_seeds()) {
    plays.clear();
    for (int s = 1; s <= seeds; ++s) {
      for (const Player p : {Player::Patient, Player::Busy}) {
        for (const Side side : {Side::OneHeart, Side::Revive, Side::Restart, Side::Home, Side::SpareHearts}) {
          for (const int level : {1, 3, 7, 12, 21}) {
            const int pace = (s + level) % 3;  // 60, 20 and 60 with uneven frames, in turn
            plays.push_back({{p, side, level, pace == 1 ? 20 : 60, pace == 2}, static_cast<std::uint64_t>(s)});
          }
        }
      }
    }
  }
  for (const auto& [kind, seed] : plays) check(kind, seed);
}

}  // namespace
}  // namespace pb::wheel::test
