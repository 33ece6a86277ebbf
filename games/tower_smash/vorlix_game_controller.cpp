// Start-up of a play, the three ends of it, and the replay with its interstitial pacing.
#include "games/tower_smash/vorlix_game_controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "device/vorlix_ads_manager.h"
#include "device/vorlix_vibration.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/motion/juice.h"
#include "engine/motion/tween.h"
#include "games/tower_smash/vorlix_camera_follow.h"
#include "games/tower_smash/vorlix_gradient_background.h"
#include "games/tower_smash/vorlix_level_controller.h"
#include "games/tower_smash/vorlix_level_database.h"
#include "games/tower_smash/vorlix_player_controller.h"
#include "games/tower_smash/vorlix_ui_controller.h"
#include "services/vorlix_audio_controller.h"
#include "services/vorlix_game_settings_prefs.h"
#include "services/vorlix_scene_loader.h"

namespace pb::tower {

using device::VorlixAdsManager;
using services::AudioType;
using services::VorlixAudioController;

// Runs one play of a level. Start-up reads the stored score and level, builds the tower from a
// ring pool, then sets up the ball, interface, background and camera. The static functions forward
// to the current instance, and without one they do nothing or return null or zero. A win stores
// the score and the next level, a game over clears the stored score, and a replay loads the game
// scene again, so the next controller starts from those stored values.
std::shared_ptr<Material> VorlixGameController::DefaultPlatformMaterial() {
  return instance != nullptr ? instance->defaultPlatformMaterial : nullptr;
}

std::shared_ptr<Material> VorlixGameController::ObstaclePlatformMaterial() {
  return instance != nullptr ? instance->obstaclePlatformMaterial : nullptr;
}

void VorlixGameController::AddScore(int points) {
  if (instance == nullptr) return;
  // Added in 64 bits because the int sum could overflow before the clamp: 2147483647 + 5 stays at
  // 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(instance->score) + points;
  instance->score =
      static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void VorlixGameController::on_create() {
  instance = this;
  // The score carries over from a won level; after a game over the stored value is 0.
  score = engine().prefs().get_int(CURRENT_SCORE_PREFS_NAME, 0);
  bestScore = engine().prefs().get_int(BEST_SCORE_PREFS_NAME, 0);
}

void VorlixGameController::on_destroy() {
  if (adsSettings) VorlixAdsManager::DestroyBanner(adsSettings->bannerType);
  // Another controller may already have taken the slot, and clearing it then would cut the static
  // functions off from the live play.
  if (instance == this) instance = nullptr;
}

void VorlixGameController::on_start() {
  VorlixAudioController::PlayRandomMusic();
  if (!levelDatabase) {
    Log::error("The game has no level database; nothing can be played.");
    return;
  }
  if (!levelDatabase->initialized()) levelDatabase->Init();
  currentLevelIndex = engine().prefs().get_int(LAST_LEVEL_PREFS_NAME, 0);
  // A negative number (a damaged store) is treated like one past the last level.
  VorlixLevel* level = currentLevelIndex >= 0 ? levelDatabase->GetLevel(currentLevelIndex) : nullptr;
  // Winning the last level stores an index with no level behind it, so play wraps to the first.
  // With ten levels, winning index 9 stores 10, and the next start falls back to 0 and stores
  // that.
  if (level == nullptr) {
    currentLevelIndex = 0;
    level = levelDatabase->GetLevel(0);
    engine().prefs().set_int(LAST_LEVEL_PREFS_NAME, 0);
  }
  if (level == nullptr || level->levelPlatformType == nullptr) {
    Log::error("Level {} cannot be built: it has no ring shape.", currentLevelIndex + 1);
    return;
  }
  // Room for the rings on the tower and as many again still flying apart (a smashed ring frees itself
  // after 1 s, and a held ball smashes about 17 a second), so a long streak never grows the pool.
  pool_ = std::make_unique<services::VorlixPoolSimple>(engine(), "Platform", level->levelPlatformType->platformTemplate,
                                                       2 * PLATFORMS_ON_START, true);
  if (VorlixLevelController* tower = levelController.get()) {
    // The controller owns the pool and lends a raw pointer here. The tower needs the pool and
    // level before it can spawn rings.
    tower->Init(pool_.get(), level);
    tower->SpawnPlatforms(PLATFORMS_ON_START);
  }
  if (VorlixPlayerController* ball = playerController.get()) ball->Init();
  if (VorlixUIController* ui = uiController.get()) {
    // The index counts from 0 and the displayed level from 1.
    ui->Init(currentLevelIndex + 1, static_cast<int>(level->levelPlatformsData.size()), score);
  }
  Camera* camera = Camera::primary(engine());
  if (projectData->isOrthographicCamera && camera != nullptr) camera->set_orthographic(true);
  if (const VorlixLevelColorPreset* preset = level->levelColorPreset) {
    if (VorlixGradientBackground* bg = gradientBackground.get()) {
      bg->SetColor(preset->cameraStartColor, preset->cameraEndColor);
    }
    if (camera != nullptr) camera->background = preset->cameraStartColor;
  }
  // Reads the ball's height, so it runs after the ball's Init.
  if (VorlixCameraFollow* follow = cameraFollow.get()) follow->Init();
  VorlixAdsManager::RequestInterstitial(adsSettings->interstitialType);
  VorlixAdsManager::RequestRewardBasedVideo(adsSettings->rewardedVideoType);
  VorlixAdsManager::ShowBanner(adsSettings->bannerType);
}

void VorlixGameController::WinGame() {
  if (instance != nullptr) instance->win_game();
}

void VorlixGameController::win_game() {
  if (audioSettings) VorlixAudioController::PlaySound(audioSettings->gameWinAudioClip, AudioType::Sound, 1.0f);
  engine().prefs().set_int(CURRENT_SCORE_PREFS_NAME, score);
  // Stored at once, so the win counts even if the player leaves before pressing Next.
  engine().prefs().set_int(LAST_LEVEL_PREFS_NAME, currentLevelIndex + 1);
  if (ParticleSystem* p = winParticle.get()) p->play();
  juice::shake(engine(), 0.12f, 0.3f);
  if (audioSettings && services::VorlixGameSettingsPrefs::Get<bool>(engine(), "vibration")) {
    device::VorlixVibration::Vibrate(audioSettings->shortVibration);
  }
  if (VorlixUIController* ui = uiController.get()) ui->ShowWinPanel();
}

void VorlixGameController::GameOver() {
  if (instance != nullptr) instance->game_over();
}

void VorlixGameController::game_over() {
  ++game_overs_;
  if (score > bestScore) {
    bestScore = score;
    engine().prefs().set_int(BEST_SCORE_PREFS_NAME, bestScore);
  }
  // Only the stored score is cleared. The score field keeps its value, so a revived play continues
  // from it and a later win stores it again.
  engine().prefs().set_int(CURRENT_SCORE_PREFS_NAME, 0);
  // The offer needs a high enough score, no revive so far in this play, and a rewarded video that
  // is already loaded.
  const bool showRevive = score >= adsSettings->adsFrequensy.minReviveScore && !revived &&
                          VorlixAdsManager::IsRewardBasedVideoLoaded(adsSettings->rewardedVideoType);
  if (VorlixUIController* ui = uiController.get()) ui->OnGameOver(showRevive);
}

void VorlixGameController::Revive() {
  if (instance == nullptr) return;
  if (VorlixUIController* ui = instance->uiController.get()) ui->DisableGameOverPanel();
  // Blocks a second offer in this play; the next play's controller starts with it false.
  instance->revived = true;
}

void VorlixGameController::ReviveAdsButton() {
  // The video can outlast the scene, so the callback holds a Ref and checks it instead of
  // capturing this.
  const Ref<VorlixGameController> self(this);
  VorlixAdsManager::ShowRewardBasedVideo(adsSettings->rewardedVideoType, [self](bool hasReward) {
    VorlixGameController* controller = self.get();
    if (controller == nullptr) return;
    if (hasReward) {
      if (VorlixPlayerController* ball = controller->playerController.get()) ball->Revive();
      if (VorlixUIController* ui = controller->uiController.get()) ui->DisableReviveCountdown();
      return;
    }
    // Without a reward the game over runs again from the tween queue, outside the video's
    // callback. It raises game_over_count once more and decides afresh whether to offer a revive.
    tweens(controller->engine())
        .call_after(
            0.0f,
            [self] {
              if (self) GameOver();
            },
            controller);
  });
}

void VorlixGameController::ReplayLevelButton() {
  const auto now = static_cast<float>(engine().time().real_time_since_startup());
  // With a delay of 60 and the last attempt at 100 s, a replay at 150 s skips the interstitial and
  // one at 161 s shows it. lastAddsTime is static, so the pacing holds across scene loads.
  if (!services::VorlixGameSettingsPrefs::Get<bool>(engine(), "no_ads") &&
      now > lastAddsTime + static_cast<float>(adsSettings->adsFrequensy.showInterstitialDelay)) {
    VorlixAdsManager::ShowInterstitial(adsSettings->interstitialType);
    lastAddsTime = now;
  }
  if (services::VorlixSceneLoader::instance == nullptr) {
    // Started straight into "Game" (automation, benchmarks): no loader was made in "Init".
    engine().load_scene("Game");
    return;
  }
  services::VorlixSceneLoader::LoadScene(services::Scenes::Game, services::SceneTransition::Fade);
}

}  // namespace pb::tower
