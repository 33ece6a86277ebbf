// RaveluneGlobal: the race's shared state, the start menu's operations and the start of the race.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/registry.h"

namespace pb::slide {

inline constexpr const char* kDefaultName = "Player6042";
// The name field's length. Names from the store or the name list are cut to it, so a stored name of
// megabytes costs no frame anything.
inline constexpr std::size_t kNameCharacters = 16;

// One per race scene, on the main camera. The statics are race-wide and outlive the scene object;
// on_create resets all of them but OurPlayerFinishLvl, which keeps the previous race's place.
class RaveluneGlobal : public Behaviour {
 public:
  static inline int Killed = 0;
  Ref<Object> KillText;
  Ref<Object> mam;
  static inline bool PlayerInsideTheSlide = true;
  static inline bool applyforce = false;
  static inline float fallingSpeed = 0.0f;
  float SlidingSpeed = 10.0f;
  static inline int PlayerFinished = 0;
  static inline int OurPlayerFinishLvl = 0;
  static inline bool GameStarted = false;
  Ref<Object> SplineFollowerObject;
  Ref<Object> UiObject;
  Ref<Object> newCamPos;
  const Template* Women = nullptr;
  const Template* Man = nullptr;
  Ref<Object> OurPlayerName;
  std::vector<Color> BuoyColor;
  Ref<Object> FinishedPos;

  void on_create() override;

  void SwitchToWomen();
  void SwitchToMan();
  void GetInput(const std::string& name);
  void StartTheGame();
  void mm();
  // The finish card's way on: the race from its start menu.
  void RaceAgain();

  // The RaveluneGlobal on the main camera; nullptr (and a logged error) when there is none.
  [[nodiscard]] static RaveluneGlobal* on_main_camera(Engine& engine);

 private:
  void switch_rider(const Template* model);
};

}  // namespace pb::slide
