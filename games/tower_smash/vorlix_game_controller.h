// One play of a level: builds it from the stored progress, keeps the score, wins, dies, revives.
#pragma once

#include <limits>
#include <memory>
#include <string_view>

#include "device/vorlix_ads_data.h"
#include "engine/core/behaviour.h"
#include "engine/gfx/material.h"
#include "engine/gfx/particles.h"
#include "games/tower_smash/vorlix_project_data.h"
#include "services/vorlix_audio_settings.h"
#include "services/vorlix_pool_simple.h"

namespace pb::tower {

class VorlixPlayerController;
class VorlixLevelController;
class VorlixCameraFollow;
class VorlixGradientBackground;
class VorlixUIController;
class VorlixLevelDatabase;

class VorlixGameController : public Behaviour {
 public:
  static inline VorlixGameController* instance = nullptr;
  static constexpr int PLATFORMS_ON_START = 20;
  static constexpr std::string_view CURRENT_SCORE_PREFS_NAME = "playerScore";
  static constexpr std::string_view BEST_SCORE_PREFS_NAME = "playerBestScore";
  static constexpr std::string_view LAST_LEVEL_PREFS_NAME = "lastLevel";
  // Real time of the last interstitial attempt; the lowest float so the first is never held back.
  static inline float lastAddsTime = std::numeric_limits<float>::lowest();

  Ref<VorlixPlayerController> playerController;
  Ref<VorlixLevelController> levelController;
  Ref<VorlixCameraFollow> cameraFollow;
  Ref<VorlixGradientBackground> gradientBackground;
  Ref<VorlixUIController> uiController;
  const VorlixProjectData* projectData = &VorlixProjectData::shipped();
  std::shared_ptr<services::VorlixAudioSettings> audioSettings;
  std::shared_ptr<const device::VorlixAdsData> adsSettings = std::make_shared<device::VorlixAdsData>();
  std::shared_ptr<VorlixLevelDatabase> levelDatabase;
  std::shared_ptr<Material> defaultPlatformMaterial;
  std::shared_ptr<Material> obstaclePlatformMaterial;
  Ref<ParticleSystem> winParticle;
  bool revived = false;
  int score = 0;
  int bestScore = 0;
  int currentLevelIndex = 0;

  [[nodiscard]] static int Score() { return instance != nullptr ? instance->score : 0; }
  static void SetScore(int value) {
    if (instance != nullptr) instance->score = value;
  }
  // Stops at the int's limits, as the store's add_int does: a huge stored score never wraps negative.
  static void AddScore(int points);
  [[nodiscard]] static int BestScore() { return instance != nullptr ? instance->bestScore : 0; }
  [[nodiscard]] static int CurrentLevelIndex() { return instance != nullptr ? instance->currentLevelIndex : 0; }
  [[nodiscard]] static std::shared_ptr<Material> DefaultPlatformMaterial();
  [[nodiscard]] static std::shared_ptr<Material> ObstaclePlatformMaterial();

  static void GameOver();
  static void WinGame();
  static void Revive();
  void InitializeInstance() { instance = this; }

  void ReplayLevelButton();
  void ReviveAdsButton();

  void on_create() override;
  void on_start() override;
  void on_destroy() override;

  // How many times this play ended in a game over (a revive lets it happen again).
  [[nodiscard]] int game_over_count() const { return game_overs_; }
  // The ring pool of this play (made at start-up).
  [[nodiscard]] services::VorlixPoolSimple* ring_pool() const { return pool_.get(); }

 private:
  void game_over();
  void win_game();
  std::unique_ptr<services::VorlixPoolSimple> pool_;
  int game_overs_ = 0;
};

}  // namespace pb::tower
