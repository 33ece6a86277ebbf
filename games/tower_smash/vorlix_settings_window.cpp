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

void VorlixSettingsShade::on_pointer_down(const PointerEvent& e) {
  // A touch on the card (or anything on it) walks up to here too; only the shade's own closes.
  if (e.current != &object()) return;
  if (VorlixSettingsWindow* w = window.get()) w->SetState(false);
}

}  // namespace pb::tower
