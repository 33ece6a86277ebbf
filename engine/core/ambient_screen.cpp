// The count of ambient screens the windowed host paces by.
#include "engine/core/ambient_screen.h"

#include "engine/core/engine.h"

namespace pb {

void AmbientScreen::on_enable() {
  counted_in_ = object().engine();
  if (counted_in_) ++counted_in_->time().ambient_screens_;
}

void AmbientScreen::on_disable() {
  if (counted_in_) --counted_in_->time().ambient_screens_;
  counted_in_ = nullptr;
}

}  // namespace pb
