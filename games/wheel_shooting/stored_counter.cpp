// The counter's text, rewritten only when the stored value moved.
#include "games/wheel_shooting/stored_counter.h"

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"

namespace pb::wheel {

void StoredCounter::follow() {
  const int value = engine().prefs().get_int(key);
  if (shown_ == value) return;
  Text* text = object().get_component<Text>();
  if (text == nullptr) return;
  text->set_text(std::to_string(value));
  shown_ = value;
}

}  // namespace pb::wheel
