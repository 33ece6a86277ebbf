// MainMenuScript: the menu around play: level number, background, pause, the exit dialog, the
// privacy notice of the first run and the extra heart.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"

namespace pb::wheel {

class MainMenuScript : public Behaviour {
 public:
  std::string PartnerAdID;
  Ref<TextureImage> Bg;
  Ref<Text> LevelText;
  std::array<std::shared_ptr<Texture>, 6> spr;
  Ref<Object> NoAds;
  Ref<Object> LifeText;
  Ref<Object> ExitDial;

 private:
  bool ExitStatus = false;

 public:
  Ref<Object> Privacydial;
  // Not among the fields above: the menu screen that Play hides, the game screen and level intro it shows, the
  // pause panel, and the page the privacy control opens (a setting).
  Ref<Object> menuScreen;
  Ref<Object> gameScreen;
  Ref<Object> startGameScreen;
  Ref<Object> pausePanel;
  std::string privacyUrl = "https://playbox.games/privacy";

  void on_enable() override;
  // Leaving the scene (home from the pause panel, say) never leaves the game paused or slowed.
  void on_destroy() override;
  bool on_back() override;

  void PrivacyCLicked();
  void ClosePrivacy();
  void StartPlaying();
  void PauseCliced();
  void ResumeClicked();
  void QuitPauseDial();
  void ExitClciked();
  void CancleExit();
  void aDddasdasdad();
  void NoAdsfun();

  [[nodiscard]] bool exit_status() const { return ExitStatus; }

 private:
  Routine lifeAdded();
  Routine NoAdsRoutine();
};

}  // namespace pb::wheel
