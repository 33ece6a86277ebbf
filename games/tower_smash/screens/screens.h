// The tower game's screens and panels, one builder each, made on the "Game" scene's canvas (and
// the advertising root of "Init"). Each returns what the controllers are wired to.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace pb::tower {
class VorlixGameController;
class VorlixPlayerController;
class VorlixSettingsWindow;
class VorlixUIController;
}  // namespace pb::tower

namespace pb::tower::screens {

// The level bar, the score, the tap-to-play hint and the combo bar.
struct Hud {
  Text* currentLevel = nullptr;
  Text* nextLevel = nullptr;
  Image* progress = nullptr;
  Text* score = nullptr;
  Object* tapToPlay = nullptr;
  Object* combo = nullptr;
  Image* comboFill = nullptr;
  Object* comboWarning = nullptr;
};
Hud build_hud(Object& canvas);

// The settings window (music, sound, vibration, home, close) and the gear that opens it.
VorlixSettingsWindow& build_settings(Engine& engine, Object& canvas);

// The revive offer and the final result under one shade.
struct GameOverPanels {
  Object* root = nullptr;
  Object* revive = nullptr;
  Object* summary = nullptr;  // the final result
  Text* reviveTimer = nullptr;
  Object* skipRevive = nullptr;
  Text* result = nullptr;
  Text* best = nullptr;
};
GameOverPanels build_game_over(Object& canvas, const Ref<VorlixGameController>& game,
                               const Ref<VorlixUIController>& ui);

// The won level, Next, Share, home, the confetti in front of the shade.
struct WinPanel {
  Object* root = nullptr;
  Text* level = nullptr;
  Object* confetti = nullptr;
};
WinPanel build_win(Object& canvas, const Ref<VorlixGameController>& game, const Ref<VorlixUIController>& ui);

// A short note over everything (what a share did).
Text& build_toast(Object& canvas);

// "Init"'s advertising root, kept across loads: the manager, the cross-promotion module, its card
// and banner.
void build_advertising(Engine& engine);

}  // namespace pb::tower::screens
