// The level table, first-run defaults and the obstacle makers.
#include "games/wheel_shooting/levels_handler_script.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "games/wheel_shooting/ball_script.h"
#include "games/wheel_shooting/wheel_objects.h"

namespace pb::wheel {

namespace {

using Pair = std::array<int, 2>;
// Makers 1, 5, 6 and 7 take the first 1, 5, 6 or 7 entries, so reordering this table changes which
// segments they can paint.
constexpr std::array<Pair, 7> kAllPairs{Pair{1, 2},   Pair{4, 5},   Pair{8, 9},  Pair{11, 12},
                                        Pair{15, 16}, Pair{18, 19}, Pair{22, 23}};
// Makers 2 to 4 have their own tables because their pairs are not the leading entries of
// kAllPairs: this one jumps from 1/2 to 15/16.
constexpr std::array<Pair, 2> kPairs2{Pair{1, 2}, Pair{15, 16}};
constexpr std::array<Pair, 3> kPairs3{Pair{1, 2}, Pair{4, 5}, Pair{18, 19}};
constexpr std::array<Pair, 4> kPairs4{Pair{1, 2}, Pair{4, 5}, Pair{15, 16}, Pair{22, 23}};

}  // namespace

// The bounds are tested in ascending order, so each test needs only its upper limit: level 9
// passes the tests up to 7 and stops at 11, giving ballsCount 4 and totolCircles 5. Rows up to
// level 11 leave both rotation fields at 0.
LevelRow level_row(int level) {
  if (level <= 0) return {};
  if (level == 1) return {3, 2, 0, 0.0f};
  if (level == 2) return {3, 3, 0, 0.0f};
  if (level == 3) return {3, 4, 0, 0.0f};
  if (level <= 7) return {3, 5, 0, 0.0f};
  if (level <= 11) return {4, 5, 0, 0.0f};
  if (level <= 20) return {4, 6, 120, 2.0f};
  return {4, 7, 110, 1.0f};
}

// The spans view constant tables that live as long as the program, so a caller may keep them.
std::span<const Pair> hurdle_pairs(int maker) {
  switch (maker) {
    case 1:
      return {kAllPairs.data(), 1};
    case 2:
      return kPairs2;
    case 3:
      return kPairs3;
    case 4:
      return kPairs4;
    case 5:
      return {kAllPairs.data(), 5};
    case 6:
      return {kAllPairs.data(), 6};
    case 7:
      return kAllPairs;
    default:
      return {};
  }
}

void LevelsHandlerScript::reset_class_state() {
  currentLevel = 0;
  ballsCount = 0;
  CurrentColor = Color::clear();
  totolCircles = 0;
}

// The defaults are stored before UpgradeLevel reads C_Level, so a first run loads the row of level
// 1. Later runs find the flag set and keep the saved values.
void LevelsHandlerScript::on_enable() {
  PrefStore& prefs = engine().prefs();
  if (prefs.get_int("firstTime1234") == 0) {
    prefs.set_int("firstTime1234", 1);
    prefs.set_int("C_Level", 1);
    prefs.set_int("hearts", 1);
    prefs.set_int("SlowTries", 5);
    prefs.set_int("sound", 1);
    prefs.set_int("Gems", 100);
    prefs.set_int("ColorSelect", 0);
  }
  UpgradeLevel();
}

void LevelsHandlerScript::UpgradeLevel() {
  const int level = engine().prefs().get_int("C_Level");
  currentLevel = level;
  Log::info("ASDASDASDASDD L {}", level);
  const LevelRow row = level_row(level);
  // Only a level below 1 has ballsCount 0. currentLevel has changed by now, but the counts and
  // rotation keep their old values.
  if (row.ballsCount == 0) return;
  ballsCount = row.ballsCount;
  totolCircles = row.totolCircles;
  if (row.rotationSpeed != 0) BallScript::rotationSpeed = row.rotationSpeed;
  if (row.rotationTime != 0.0f) BallScript::rotationTime = row.rotationTime;
  if (level >= 21) {
    Log::info("Current 21{}", level);
  } else if (level >= 12) {
    Log::info("Current 12 : {}", level);
  } else if (level >= 8) {
    Log::info("Current 8 : {}", level);
  }
}

void LevelsHandlerScript::make_hurdles(int maker) {
  const std::span<const Pair> pairs = hurdle_pairs(maker);
  if (pairs.empty()) return;
  const int number = BallScript::currentCircleNo;
  Object* wheel = find_wheel(engine(), number);
  if (maker == 1) Log::info("Current Circle : {}", number);
  if (wheel == nullptr) {
    Log::warning("MakeHurdles{}: no wheel named {}; no obstacles placed.", maker, wheel_name(number));
    return;
  }
  if (maker == 1) Log::info("Old Circle Name: {}", wheel->name());
  for (const Pair& pair : pairs) {
    // The draw must be 0 or 1, the two places of a pair: {4, 5} yields segment 4 or 5, so two
    // neighbours of one pair are not both painted by one call.
    const int index = pair[static_cast<std::size_t>(Random::range(0, 2))];
    Object* segment = segment_of(*wheel, index);
    if (segment == nullptr) continue;
    paint(*segment, CurrentColor);
    segment->set_tag(kPaintedTag);
    // The mark is optional: a segment without one is still painted and tagged.
    if (Object* mark = obstacle_mark(*wheel, index)) {
      mark->set_active(true);
      tint(*mark, obstacle_mark_colour(CurrentColor));
    }
    if (maker == 1) Log::info("Old Circle Tag{}", segment->tag());
  }
}

}  // namespace pb::wheel
