// The tower-smash game's tuning values.
#pragma once

namespace pb::tower {

// Defaults are those of a new asset; shipped() holds the values the game plays with.
struct VorlixProjectData {
  bool isOrthographicCamera = false;
  int comboStartColums = 2;
  int comboRequireColums = 20;
  float comboActiveTime = 2.5f;
  float platformsRotationSpeed = 60.0f;
  float playerFallTime = 0.05f;
  float playerSafeTime = 0.05f;

  // The shipped tuning: a grace of five physics steps that a player can feel, and a combo bar that
  // fills on the eleventh ring of one streak, which the third level's long safe runs allow.
  [[nodiscard]] static const VorlixProjectData& shipped() {
    static const VorlixProjectData data = [] {
      VorlixProjectData d;
      d.comboRequireColums = 8;
      d.playerSafeTime = 0.1f;
      return d;
    }();
    return data;
  }
};

}  // namespace pb::tower
