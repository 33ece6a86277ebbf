// BallScript: the round controller. It builds the wheels of a level one after another, shoots the
// balls, keeps hearts, gems and slow-motion tries in the store, and runs level completion and
// failure. Whether a ball hit a free or a painted segment is decided by the ball (colorchanger).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/registry.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderers.h"
#include "engine/ui/graphic.h"
#include "games/wheel_shooting/templates.h"
#include "services/vorlix_pool_simple.h"

namespace pb::wheel {

class GAds;

class BallScript : public Behaviour {
 public:
  // --- class-wide state shared with the level handler, the ball and the menus
  inline static Color oneColor = Color::clear();
  inline static int rotationSpeed = 130;
  inline static float rotationTime = 3.0f;
  inline static int currentCircleNo = 0;

  // --- scene wiring, in the order the scene sets it
  Ref<Object> Dummyball;
  const Template* ball = nullptr;
  int speed = 0;

 private:
  int ballscount = 0;

 public:
  Ref<Text> total_balls_text;
  Ref<Text> count_balls_text;
  Ref<Text> LevelCompleteText;
  Ref<Text> GemsText;
  Ref<Text> TriesText;
  Ref<Object> newPatch;
  Ref<Object> btn;

 private:
  std::vector<Color> ChangingColors;
  Ref<Object> newCircle;

 public:
  Ref<SpriteRenderer> spr;

 private:
  int circleno = 0;
  int heartsno = 0;

 public:
  std::shared_ptr<Material> splashMat;
  Ref<Object> CircleEffect;
  std::array<Ref<Image>, 10> balls;
  std::vector<Ref<Object>> Hearts;
  Ref<Object> levelCompleteDial;
  Ref<Object> StartGameScreen;
  Ref<Object> CompleteEffect;
  Ref<Object> FailedScreen;
  Ref<Object> boostButton;
  Ref<Object> UpdateBoost;
  Ref<Object> BoostScreen;
  Ref<Object> NoAds;
  Ref<Object> boostParti;

 private:
  bool GameFail = false;

 public:
  Ref<AudioSource> completeSound;
  Ref<AudioSource> gamefailSound;

 private:
  Ref<GAds> googlaAds;

 public:
  Ref<Object> GameExitPanel;

 private:
  int lastBallsCount = 0;

 public:
  // Not among the fields above: the level shown on the game screen, and the shot sound.
  Ref<Text> levelText;
  Ref<AudioSource> shotSound;
  // A heart that goes floats up and fades from its place: one such icon per heart, hidden between.
  std::vector<Ref<Image>> LeavingHearts;
  // The notice after a revive saying how many hearts are left, and its text.
  Ref<Object> HeartsLeft;
  Ref<Text> HeartsLeftText;

  void on_start() override;
  bool on_back() override;

  // --- controls
  void HitBall();
  void SLowDownTime();
  void updateBoostButtonClicked();
  void ReviveFun();
  void DelAllCircles();
  void UpdateColors();
  void NoAdsfun();
  // --- called by the ball
  void AddOneGem();
  void FailGame();
  void HeartsLow();
  // --- delayed by name
  void MakeNewCircle();
  void Faill();

  // --- internal steps, public for the tests that drive them
  void ResetGame();
  void changeballsCount();
  void MakeHurdles();
  void CheckCompleteStatus();
  void StopCircle();
  void MakeNewCircleOnRevive();

  [[nodiscard]] static int circle_count() { return CircleCount; }
  [[nodiscard]] int balls_left() const { return ballscount; }
  [[nodiscard]] int circle_number() const { return circleno; }
  [[nodiscard]] int hearts_shown() const { return heartsno; }
  [[nodiscard]] bool game_fail() const { return GameFail; }
  // The play has failed and not been revived or restarted: no ball is judged any more.
  [[nodiscard]] bool failed() const { return failed_; }
  [[nodiscard]] const std::vector<Color>& changing_colors() const { return ChangingColors; }

  // Shot balls, splashes and wheels are taken from pools filled when the scene starts, and go back
  // to them instead of being destroyed, so steady play makes no new objects.
  void release_wheel(Object& wheel);
  // A splash on `segment` at the impact; nullptr when the scene has no splash template.
  Object* take_splash(const vec3& at, const quat& rotation, Object& segment);
  void release_splash(Object& splash);
  [[nodiscard]] const services::VorlixPoolSimple& ball_pool() const { return *ball_pool_; }
  [[nodiscard]] const services::VorlixPoolSimple& wheel_pool(int kind) const {
    return *wheel_pools_[static_cast<std::size_t>(kind)];
  }

  // Back to the values a fresh process starts with (tests start every case from here).
  static void reset_class_state();

 private:
  inline static int CircleCount = 0;

  Routine CircleEffectFun();
  Routine HideBtn();
  Routine LevelCompleScreen();
  Routine NoAdsRoutine();
  // Hides the shoot area until the wheel in play has dropped into its place.
  Routine HoldShotsTillTheWheelArrives();
  Routine HeartLeaves(int heart);
  Routine SayHeartsLeft();

  // Hides the segments (or, for the level-end, only their renderers), shows the disc in the
  // wheel's colour, and stops it turning.
  void finish_wheel(Object& wheel, bool hide_segments);
  Object* make_wheel(int template_number, const vec3& at);
  // oneColor becomes entry `index` of the colour list; apply_colour tints the cannon, the
  // splash and the obstacles' colour with it.
  void take_wheel_colour(int index);
  void apply_colour();
  void show_gems();
  void show_tries(int tries);
  void show_boost_button(bool on);
  void play_music(bool on);

  void fill_pools();
  // Whether the wheel in play has dropped into its place (true with no wheel at all).
  [[nodiscard]] bool wheel_in_place() const;
  // The balls still about from a failed play go back to their pool: a fresh wheel starts clean.
  void clear_balls();
  // A free object of the pool, still switched off; nullptr when none (or before fill_pools made it).
  static Object* take_from(std::optional<services::VorlixPoolSimple>& pool);

  bool failed_ = false;
  int colour_index_ = 0;  // the entry of the colour list the current wheel wears
  std::vector<Object*> scratch_;
  // Made in fill_pools, in this behaviour's engine.
  std::optional<services::VorlixPoolSimple> ball_pool_;
  std::optional<services::VorlixPoolSimple> splash_pool_;
  vec3 splash_scale_{1.0f};  // a splash's local scale as its template builds it
  std::array<std::optional<services::VorlixPoolSimple>, kWheelKinds> wheel_pools_;
};

}  // namespace pb::wheel
