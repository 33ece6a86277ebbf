// A panel or dialog that the back key closes while it is open.
#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace pb {

// Put it on the panel's root object. While the panel is shown, the back key closes it: through
// `close` when set (the game's own close operation, which may animate or save), else by hiding
// the panel. The panel opened last closes first.
class BackClosable : public Behaviour {
 public:
  std::function<void()> close;

  bool on_back() override;
};

}  // namespace pb
