// A screen whose only motion is slow ambience (a menu over a turning preview, a drifting sky, a
// wheel turning behind a dialog): drawn in fewer frames while nobody touches it, to spare the battery.
#pragma once

#include "engine/core/object.h"

namespace pb {

class Engine;

// Put on the object that is active exactly while such a screen shows (its panel, or any object
// of a scene that is all menu). While it is, the windowed host falls to Time::ambient_frame_rate
// frames a second until input comes, then keeps the full rate for a moment. What moves keeps its
// speed in seconds, only in fewer frames. Headless runs play every frame as before, so scripts
// counted in frames land where they always did.
class AmbientScreen : public Component {
 public:
  void on_enable() override;
  void on_disable() override;

 private:
  Engine* counted_in_ = nullptr;  // the engine whose count this screen holds up
};

}  // namespace pb
