/*
 * Runs `close` when set, else deactivates the object; returns true either way.
 */
#include "engine/ui/back_closable.h"

namespace pb {

bool BackClosable::on_back() {
  if (close) {
    close();
  } else {
    object().set_active(false);
  }
  return true;
}

}  // namespace pb
