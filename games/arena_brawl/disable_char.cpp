// DisableChar.
#include "games/arena_brawl/disable_char.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/gfx/renderers.h"
#include "engine/motion/juice.h"

namespace pb::arena {

void DisableChar::on_frame() {
  const int current = engine().prefs().get_int("CurrentChar", 1);
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, current);
  const Object* parent = object().parent();
  const bool want =
      ec == std::errc() && parent && parent->name() == std::string_view(digits, static_cast<std::size_t>(end - digits));
  if (shown_ == static_cast<int>(want)) return;
  const bool appeared = shown_ == 0 && want;
  shown_ = want ? 1 : 0;
  // The figure is rigid parts: every renderer under the model goes on or off together.
  for (MeshRenderer* r : object().components_in_subtree<MeshRenderer>(true)) r->set_enabled(want);
  if (appeared) juice::squash_stretch(object(), -0.18f, 0.35f);
}

}  // namespace pb::arena
