// The play's interface: level bar, score, tap-to-play hint, game-over, revive and win panels.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"

namespace pb::tower {

class VorlixPlayerController;
class VorlixPlatform;

// Showing a game-over panel first stops a revive countdown still running, so an old countdown can
// never put the final panel over a ball that has been revived.
class VorlixUIController : public Behaviour {
 public:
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
  Routine ShowRevivePanel();
  void DisableReviveCountdown();
  void SkipRevive();
  void DisableGameOverPanel();
  void ShowWinPanel();
  Routine FillTextSmooth(int value, float seconds);
  void ShareButton();

 private:
  RoutineHandle fill_;
  EventToken destruct_token_ = 0;
  EventToken started_token_ = 0;
  Ref<VorlixPlayerController> subscribed_to_;
};

// Writes a whole number into a text without building a string on the heap.
void set_number(Text& text, int value);

}  // namespace pb::tower
