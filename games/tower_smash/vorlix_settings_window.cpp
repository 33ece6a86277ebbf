// Opening and closing the settings window.
#include "games/tower_smash/vorlix_settings_window.h"

namespace pb::tower {

void VorlixSettingsWindow::SetState(bool state) {
  isOpened = state;
  if (Object* p = panel.get()) p->set_active(state);
}

bool VorlixSettingsWindow::on_back() {
  if (!isOpened) return false;
  SetState(false);
  return true;
}

}  // namespace pb::tower
