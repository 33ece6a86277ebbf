// The play's interface: level bar, score, tap-to-play hint, game-over, revive and win panels.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace pb::tower {

class VorlixPlayerController;
class VorlixPlatform;

// Showing a game-over panel first stops a revive countdown still running, so an old countdown can
// never put the final panel over a ball that has been revived. A death lets the ball's break play
// before its panel covers it, and every panel takes presses only once it has finished appearing,
// so the finger still down from the play never presses Revive or Replay by accident.
class VorlixUIController : public Behaviour {
 public:
  static constexpr float BREAK_SECONDS = 0.6f;
  static constexpr float APPEAR_SECONDS = 0.35f;
  static constexpr float TOAST_SECONDS = 1.6f;

  Ref<VorlixPlayerController> playerController;
  Ref<Text> currentLevelText;
  Ref<Text> nextLevelText;
  Ref<Image> levelProgressImage;
  Ref<Text> scoreText;
  Ref<Object> tapToPlayObject;
  Ref<Object> gameOverPanel;
  Ref<Object> defaultGameOverPanel;
  Ref<Object> reviveGameOverPanel;
  Ref<Text> resultScoreText;
  Ref<Text> bestScoreText;
  Ref<Object> winPanel;
  Ref<Text> levelText;
  Ref<Text> reviveTimer;
  Ref<Object> skipReviveButton;
  Ref<Object> confetti;  // the win's confetti, in front of the shade
  Ref<Object> toast;     // a short note of what a share did ("Link copied")
  Ref<Text> toastText;
  int totalPlatformsCount = 0;
  RoutineHandle reviveCountdown;

  // The panels are built shown, so their words are filled at the first frame; they hide here.
  void on_start() override;
  void on_enable() override;
  void on_disable() override;

  void Init(int levelID, int totalPlatforms, int score);
  void OnGameStarted();
  void OnPlayerDestructPlatform(VorlixPlatform& platform);
  void ShowGameOverPanel(bool showRevive);
  // A death's panel: after the break when no game-over panel is up yet, at once otherwise.
  void OnGameOver(bool showRevive);
  Routine ShowRevivePanel();
  void DisableReviveCountdown();
  void SkipRevive();
  void DisableGameOverPanel();
  void ShowWinPanel();
  Routine FillTextSmooth(int value, float seconds);
  void ShareButton();
  void ShowToast(std::string_view message);

 private:
  // A panel's card grows in; its buttons take presses once it has.
  void appear(Object& panel, float punch);
  Routine show_after_break(bool showRevive);
  Routine settle(Ref<UiGroup> group);
  Routine hide_toast();

  RoutineHandle fill_;
  RoutineHandle pending_panel_;
  RoutineHandle settle_;
  RoutineHandle toast_;
  EventToken share_token_ = 0;
  EventToken destruct_token_ = 0;
  EventToken started_token_ = 0;
  Ref<VorlixPlayerController> subscribed_to_;
};

// Writes a whole number into a text without building a string on the heap.
void set_number(Text& text, int value);

}  // namespace pb::tower
