// BackToHomeButton: every game's way back to the hub. It lives below the games and the hub, which
// both place it; the hub's back-key rule sends the key home through it too.
#pragma once

#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"

namespace pb::device {

// The collection's paper colour: the hub's background, and the cover a change between the hub and
// a game fades away from.
inline constexpr Color kPaper{0.97f, 0.95f, 0.91f, 1.0f};

// Loads `scene` under the paper cover (no delay: the cover only fades off the new scene).
void open_covered(Engine& engine, std::string_view scene);

class BackToHomeButton : public Behaviour {
 public:
  // Loads "MainGameMenu", then logs the app event "BackToHome".
  void ClickBackToHomeButton();
  // The same, for callers without a button (the back key, a game's own home control).
  static void go_home(Engine& engine);
};

}  // namespace pb::device
