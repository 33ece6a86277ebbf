// GlyphPrimer.
#include "games/arena_brawl/glyph_primer.h"

namespace pb::arena {

void GlyphPrimer::on_late_frame() {
  // Late, so the texts have been drawn in the frames before.
  if (++frames_ > kFrames) object().set_active(false);
}

}  // namespace pb::arena
