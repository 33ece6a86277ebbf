// Pointer events as the UI routes them to components, and the interface that receives them.
#pragma once

#include "engine/core/object.h"

namespace pb {

struct PointerEvent {
  int pointer_id = 0;
  vec2 position{0.0f};        // window pixels, y down
  vec2 press_position{0.0f};  // where this pointer went down
  vec2 delta{0.0f};           // movement since the last event of this pointer
  // The top receiving object under the finger now (nullptr over nothing), and the one it went
  // down on. A release whose `current` differs from `pressed` is a cancelled click.
  Object* current = nullptr;
  Object* pressed = nullptr;
};

// Implemented by components that react to the pointer. The UI finds the handler by walking up
// from the top receiving object under the finger to the first object with a handler component.
// Up and drag go to the handler that took the down, wherever the finger is; click follows an up
// only when the finger is released over the same handler's object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void on_pointer_down(const PointerEvent& /*e*/) {}
  virtual void on_pointer_up(const PointerEvent& /*e*/) {}
  virtual void on_pointer_click(const PointerEvent& /*e*/) {}
  virtual void on_pointer_drag(const PointerEvent& /*e*/) {}
};

}  // namespace pb
