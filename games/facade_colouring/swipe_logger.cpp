// SwipeLogger's swipe handler and frame step.
#include "games/facade_colouring/swipe_logger.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace pb::facade {

void SwipeLogger::on_create() { asd = object().get_component<AudioSource>(); }

// Subscribed while enabled: a roller kept switched off for a later face hears no swipes meant for
// the one in play.
void SwipeLogger::on_enable() {
  if (subscribed_) return;
  subscription_ = input(engine()).swipes().swiped.subscribe([this](const Swipe& s) { HandleSwipe(s); });
  subscribed_ = true;
}

void SwipeLogger::on_disable() {
  if (subscribed_) input(engine()).swipes().swiped.unsubscribe(subscription_);
  subscribed_ = false;
}

void SwipeLogger::on_destroy() { on_disable(); }

void SwipeLogger::HandleSwipe(const Swipe& swipe) {
  // A drag that began on a control or a panel belongs to the interface, not to the roller behind it.
  if (const UiSystem* ui = engine().system<UiSystem>();
      ui != nullptr && (ui->hit_test(swipe.start) != nullptr || ui->pointer_on_ui(swipe.touch_id)))
    return;
  const std::string_view name = to_string(swipe.direction);
  Log::info(std::string("Swipe in Direction: ").append(name));
  if (name == "Up") {
    choose(up);
  } else if (name == "Down") {
    choose(down);
  } else if (name == "Right") {
    choose(right);
  } else if (name == "Left") {
    choose(left);
  }
}

void SwipeLogger::on_frame() {
  if (cast_forward()) {
    moving = hit->object->has_tag("Complete") && started;
  } else if (started) {
    moving = true;
    PlayerTrail();
  }
  face_flagged_direction();
  MovePlayer();
}

}  // namespace pb::facade
