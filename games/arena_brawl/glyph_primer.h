// GlyphPrimer: draws, once and all but invisibly, the texts a match only shows later (the kill
// counter's digits, "CAUGHT!", "SIZE UP!"), so their glyphs are in the font atlas before play and
// showing them allocates nothing. It switches itself off after its first frames.
#pragma once

#include "engine/core/behaviour.h"

namespace pb::arena {

class GlyphPrimer : public Behaviour {
 public:
  static constexpr int kFrames = 2;
  void on_late_frame() override;

 private:
  int frames_ = 0;
};

}  // namespace pb::arena
