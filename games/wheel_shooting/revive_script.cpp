// The revive screen's notice.
#include "games/wheel_shooting/revive_script.h"

namespace pb::wheel {

// Hides a notice left showing if the screen was closed during the wait.
void ReviveScript::on_enable() {
  if (Object* n = NoAds.get()) n->set_active(false);
}

void ReviveScript::NoAdsfun() { start_routine(NoAdsRoutine()); }

// The reference is resolved again after the wait, since the object may be gone.
Routine ReviveScript::NoAdsRoutine() {
  if (Object* n = NoAds.get()) n->set_active(true);
  co_await seconds(1.0f);
  if (Object* n = NoAds.get()) n->set_active(false);
}

}  // namespace pb::wheel
