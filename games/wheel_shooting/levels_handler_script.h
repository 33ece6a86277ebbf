// LevelsHandlerScript: first-run defaults, the level table and the obstacles pre-painted on a wheel.
#pragma once

#include <array>
#include <span>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"

namespace pb::wheel {

// The values one level plays with; a field left unset keeps the class-wide value it had.
struct LevelRow {
  int ballsCount = 0;
  int totolCircles = 0;
  int rotationSpeed = 0;      // 0: unchanged
  float rotationTime = 0.0f;  // 0: unchanged
};

// The row of level n; an all-zero row for a level below 1 (nothing changes).
[[nodiscard]] LevelRow level_row(int level);

// The neighbouring segment pairs of obstacle maker n (1..7); one segment is drawn from each.
[[nodiscard]] std::span<const std::array<int, 2>> hurdle_pairs(int maker);

class LevelsHandlerScript : public Behaviour {
 public:
  // Class-wide: they outlive the scene and are reloaded whenever a level starts.
  inline static int currentLevel = 0;
  inline static int ballsCount = 0;
  inline static Color CurrentColor = Color::clear();
  inline static int totolCircles = 0;

  void on_enable() override;

  void UpgradeLevel();
  void MakeHurdles1() { make_hurdles(1); }
  void MakeHurdles2() { make_hurdles(2); }
  void MakeHurdles3() { make_hurdles(3); }
  void MakeHurdles4() { make_hurdles(4); }
  void MakeHurdles5() { make_hurdles(5); }
  void MakeHurdles6() { make_hurdles(6); }
  void MakeHurdles7() { make_hurdles(7); }
  // MakeHurdles1 ... MakeHurdles7 by number; other numbers do nothing.
  void make_hurdles(int maker);

  // Back to the values a fresh process starts with (tests start every case from here).
  static void reset_class_state();
};

}  // namespace pb::wheel
