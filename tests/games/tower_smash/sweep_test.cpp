// Whole plays of the shipped levels from the game's first scene, seeded: a player who holds the
// screen and never lets go, and a busy one who presses while the ring under the ball is safe, lets go
// over an obstacle a reaction later (now and then too late), takes the revive offer and sometimes
// leaves for home through the settings. At 60 and 20 frames a second and with jittered frames, every
// play must reach an end (the win card, the final game-over card, or the hub), the ball must never
// hang under a held finger, and every smash must count once.
// TOWER_SWEEP_SEEDS=N plays every level with N seeds of every kind instead of the lean set
// (scripts/tower_sweep.sh).
#include "tests/support/sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "games/tower_smash/tower_smash.h"
#include "games/tower_smash/vorlix_game_controller.h"
#include "games/tower_smash/vorlix_level_controller.h"
#include "games/tower_smash/vorlix_level_database.h"
#include "games/tower_smash/vorlix_player_controller.h"
#include "games/tower_smash/vorlix_settings_window.h"
#include "hub/hub.h"
#include "tests/support/test_world.h"

namespace pb::tower {
namespace {

enum class Player { Holder, Busy };
using End = pb::test::PlayEnd;

struct Kind {
  Player player;
  float fps;  // 0: jittered frames, 8 to 90 a second
};

struct SweptPlay {
  int level;  // the stored level the play starts on
  std::uint64_t seed;
  Kind kind;
};

struct Outcome {
  End end = End::Running;
  float seconds = 0.0f;
  int smashes = 0;
  int deaths = 0;
  int revives = 0;
  float longest_hang = 0.0f;  // the longest held spell with the ball alive and nothing smashed
  int score_drift = 0;        // smashes counted beyond or short of the score's gain
};

constexpr const char* kWin = "Canvas/WinPanel/Card/NextButton";
constexpr const char* kSummary = "Canvas/GameOverPanel/DefaultGameOverPanel";
constexpr const char* kRevive = "Canvas/GameOverPanel/ReviveGameOverPanel/Card/ReviveButton";
constexpr const char* kGear = "Canvas/SettingsButton";
constexpr const char* kHome = "Canvas/SettingsWindow/Card/BackToHomeButton";

const Button* pressable(Engine& engine, const char* path) {
  const Object* o = engine.find(path);
  if (o == nullptr || !o->effective_active()) return nullptr;
  const Button* b = o->get_component<Button>();
  return b != nullptr && b->can_be_pressed() ? b : nullptr;
}

vec2 centre_of(const Button& b) {
  const Rect r = b.object().get_component<UiRect>()->screen_rect();
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Touches through the real input, one event a frame: a held finger on the play area (touch 0) and
// taps on buttons (touch 1: down one frame, up the next).
class Finger {
 public:
  explicit Finger(Engine& engine) : engine_(engine), input_(*engine.system<Input>()) {}
  // A thumb goes down once the play area shows under it (not on the fade between scenes).
  void hold(bool down) {
    if (down == held_) return;
    const vec2 play = input_.screen_size() * vec2(0.5f, 0.6f);
    if (down) {
      const Object* under = engine_.system<UiSystem>()->hit_test(play);
      if (under == nullptr || under->name() != "PlayArea") return;
      input_.touch_down(0, play);
    } else {
      input_.touch_up(0, play);
    }
    held_ = down;
  }
  [[nodiscard]] bool held() const { return held_; }
  // True when a tap went to the button at `path` this frame.
  bool tap(const char* path) {
    if (tapping_) return false;
    const Button* b = pressable(engine_, path);
    if (b == nullptr) return false;
    tap_at_ = centre_of(*b);
    input_.touch_down(1, tap_at_);
    tapping_ = true;
    return true;
  }
  // Lifts a tap made the frame before; true when it did (the next tap waits a frame, as a finger does).
  bool lift() {
    if (!tapping_) return false;
    input_.touch_up(1, tap_at_);
    tapping_ = false;
    return true;
  }
  [[nodiscard]] bool tapping() const { return tapping_; }

 private:
  Engine& engine_;
  Input& input_;
  bool held_ = false;
  bool tapping_ = false;
  vec2 tap_at_{0.0f};
};

// The busy player: sees whether the ring under the ball is an obstacle and answers a reaction later.
class BusyPlayer {
 public:
  BusyPlayer(Engine& engine, std::uint64_t seed) : finger_(engine), rng_(seed) {
    // Every third play leaves for home at some moment of it.
    if (seed % 3 == 0) home_at_ = std::uniform_real_distribution<float>(0.7f, 2.0f)(rng_);
  }
  void frame(Engine& engine, float t, float dt) {
    if (finger_.lift()) return;
    if (home_at_ > 0.0f && t >= home_at_) {
      finger_.hold(false);
      if (!finger_.tap(kHome)) finger_.tap(kGear);
      return;
    }
    if (finger_.tap(kRevive)) return;
    VorlixPlayerController* ball = VorlixPlayerController::instance;
    const VorlixLevelController* tower = engine.find_first<VorlixLevelController>();
    if (ball == nullptr || tower == nullptr || !ball->isEnabled) {
      finger_.hold(false);
      return;
    }
    VorlixPlatform* next = tower->NextPlatform();
    const bool danger = next != nullptr && ball->CheckPlatformGround(*next) && !ball->isComboReached;
    if (danger != seen_danger_) {
      seen_danger_ = danger;
      react_in_ = std::uniform_real_distribution<float>(0.02f, 0.09f)(rng_);
      // Now and then the thumb stays down a good while too long.
      if (danger && std::uniform_int_distribution<int>(0, 19)(rng_) == 0) react_in_ += 0.4f;
    }
    react_in_ -= dt;
    if (react_in_ <= 0.0f) finger_.hold(!danger);
  }

 private:
  Finger finger_;
  std::mt19937_64 rng_;
  float home_at_ = 0.0f;
  bool seen_danger_ = true;  // the first look is a reaction away too
  float react_in_ = 0.2f;
};

End end_of(Engine& engine) {
  if (engine.active_scene_name() == "MainGameMenu") return End::Home;
  const VorlixLevelController* tower = engine.find_first<VorlixLevelController>();
  if (tower == nullptr || engine.active_scene_name() != "Game") return End::Running;
  // The cards are built shown and hidden at their first frame: an end is read from a started play.
  const VorlixPlayerController* ball = VorlixPlayerController::instance;
  if (ball == nullptr || !ball->IsGameStarted()) return End::Running;
  if (tower->NextPlatform() == nullptr && pressable(engine, kWin) != nullptr) return End::Won;
  const Object* summary = engine.find(kSummary);
  if (summary != nullptr && summary->effective_active()) return End::Lost;
  return End::Running;
}

Outcome play(const SweptPlay& p, float limit) {
  test::TestWorld world({.seed = p.seed});
  Engine& engine = world.engine();
  host::install_systems(engine, true);
  hub::register_hub(engine.registry());
  register_tower_smash(engine.registry());
  engine.prefs().set_int("lastLevel", p.level);
  // Enough carried score for the revive offer from the first death.
  engine.prefs().set_int("playerScore", 12);
  engine.load_scene("Init");
  std::mt19937_64 jitter(p.seed * 7919u + 1u);
  std::uniform_real_distribution<float> frame_time(1.0f / 90.0f, 1.0f / 8.0f);
  BusyPlayer busy(engine, p.seed);
  Finger holder(engine);
  Outcome out;
  int deaths_seen = 0;
  int score_at_start = -1;
  float hang = 0.0f;
  VorlixPlayerController* subscribed = nullptr;
  for (float t = 0.0f; t < limit && out.end == End::Running;) {
    const float dt = p.kind.fps > 0.0f ? 1.0f / p.kind.fps : frame_time(jitter);
    VorlixPlayerController* ball = VorlixPlayerController::instance;
    VorlixGameController* game = VorlixGameController::instance;
    if (ball != nullptr && ball != subscribed && game != nullptr) {
      subscribed = ball;
      score_at_start = game->score;
      ball->onPlayerDestructPlatform.subscribe([&out](VorlixPlatform&) { ++out.smashes; });
    }
    if (p.kind.player == Player::Busy) {
      busy.frame(engine, t, dt);
    } else if (engine.active_scene_name() == "Game") {
      holder.hold(true);
    }
    const int smashed_before = out.smashes;
    engine.step(1, dt);
    t += dt;
    out.seconds = t;
    if (game != nullptr && VorlixGameController::instance == game) {
      if (game->game_over_count() > deaths_seen) deaths_seen = game->game_over_count();
      out.revives = game->revived ? 1 : 0;
    }
    // A finger down on a live ball with a ring left must smash or die within a moment.
    ball = VorlixPlayerController::instance;
    const bool held = ball != nullptr && ball->mouseDown && ball->isEnabled &&
                      engine.find_first<VorlixLevelController>() != nullptr &&
                      engine.find_first<VorlixLevelController>()->NextPlatform() != nullptr;
    hang = held && out.smashes == smashed_before ? hang + dt : 0.0f;
    out.longest_hang = std::max(out.longest_hang, hang);
    out.end = end_of(engine);
  }
  out.deaths = deaths_seen;
  if (VorlixGameController* game = VorlixGameController::instance; game != nullptr && score_at_start >= 0) {
    // A death zeroes the carried score only in the store; the play's own score keeps counting.
    out.score_drift = game->score - score_at_start - out.smashes;
  }
  return out;
}

int sweep_seeds() { return pb::test::sweep_seeds("TOWER_SWEEP_SEEDS"); }

std::vector<SweptPlay> plays() {
  const std::vector<Kind> kinds{{Player::Holder, 60.0f}, {Player::Holder, 20.0f}, {Player::Holder, 0.0f},
                                {Player::Busy, 60.0f},   {Player::Busy, 20.0f},   {Player::Busy, 0.0f}};
  std::vector<SweptPlay> out;
  if (const int seeds = sweep_seeds()) {
    const test::TestWorld world;  // the shipped levels are read through an engine
    const int levels = static_cast<int>(VorlixLevelDatabase::shipped(world.engine())->levels.size());
    for (int level = 0; level < levels; ++level) {
      for (int s = 1; s <= seeds; ++s) {
        for (const Kind& k : kinds) out.push_back({level, static_cast<std::uint64_t>(s), k});
      }
    }
    return out;
  }
  // The lean set: the first level, a middle one and the last, each kind once, the busy seeds
  // chosen so one of them goes home.
  for (const auto& [level, seed] : {std::pair{0, 3}, std::pair{20, 22}, std::pair{41, 43}}) {
    for (const Kind& k : kinds) out.push_back({level, static_cast<std::uint64_t>(seed), k});
  }
  return out;
}

TEST(WholePlay, EveryPlayEndsWithTheBallNeverHangingAndEverySmashCounted) {
  Log::set_echo(false);
  int ends[4] = {};
  for (const SweptPlay& p : plays()) {
    const Outcome o = play(p, 300.0f);
    ++ends[static_cast<int>(o.end)];
    const char* who = p.kind.player == Player::Busy ? "busy" : "holder";
    const std::string fps = p.kind.fps > 0.0f ? std::to_string(static_cast<int>(p.kind.fps)) : "jitter";
    if (sweep_seeds() > 0) {
      std::printf("SWEEP level %d seed %llu %s %s: %s after %.1f s; smashes %d deaths %d revived %d hang %.2f\n",
                  p.level + 1, static_cast<unsigned long long>(p.seed), who, fps.c_str(), name_of(o.end), o.seconds,
                  o.smashes, o.deaths, o.revives, o.longest_hang);
    }
    const std::string at =
        "level " + std::to_string(p.level + 1) + " seed " + std::to_string(p.seed) + " " + who + " at " + fps;
    EXPECT_NE(o.end, End::Running) << at << ": still playing after " << o.seconds << " s";
    EXPECT_LT(o.longest_hang, 1.0f) << at << ": the ball hung under a held finger";
    EXPECT_EQ(o.score_drift, 0) << at;
  }
  // The lean set reaches every kind of end.
  if (sweep_seeds() == 0) {
    EXPECT_GT(ends[static_cast<int>(End::Won)], 0);
    EXPECT_GT(ends[static_cast<int>(End::Lost)], 0);
    EXPECT_GT(ends[static_cast<int>(End::Home)], 0);
  }
  Log::set_echo(true);
}

}  // namespace
}  // namespace pb::tower
