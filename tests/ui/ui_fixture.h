// A headless world with input and UI systems and helpers to build canvases and press on them.
#pragma once

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace pb::test {

// A point given in screen pixels from the top left of the default 1080x1920 screen.
inline vec2 px(float x, float y) { return {x, 1920.0f - y}; }

// Records every pointer event it receives, with the identity of the objects involved.
class PointerProbe : public Behaviour, public PointerHandler {
 public:
  struct Seen {
    std::string kind;
    std::string current;  // object under the finger, "" over nothing
    std::string pressed;
  };
  std::vector<Seen> seen;

  void on_pointer_down(const PointerEvent& e) override { note("down", e); }
  void on_pointer_up(const PointerEvent& e) override { note("up", e); }
  void on_pointer_click(const PointerEvent& e) override { note("click", e); }
  [[nodiscard]] int count(const std::string& kind) const {
    int n = 0;
    for (const auto& s : seen) n += s.kind == kind ? 1 : 0;
    return n;
  }

 private:
  void note(const char* kind, const PointerEvent& e) {
    seen.push_back({kind, e.current ? e.current->name() : "", e.pressed ? e.pressed->name() : ""});
  }
};

class UiWorld {
 public:
  explicit UiWorld(vec2 screen = {1080.0f, 1920.0f}) {
    world.engine().add_system<Input>();
    ui = &world.engine().add_system<UiSystem>(world.engine());
    resize(screen);
    world.load("ui", [](Engine&) {});
  }

  void resize(vec2 screen) {
    input().set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
    ui->set_screen_size(screen);
  }

  Input& input() { return *world.engine().system<Input>(); }

  Object& canvas(int sort_order = 0) {
    Object& o = world.engine().create_object("Canvas");
    o.add_component<Canvas>().sort_order = sort_order;
    return o;
  }

  // An element centred at `center` (canvas units, y up from the bottom-left) of size `size`.
  Object& element(Object& parent, const std::string& name, vec2 center, vec2 size) {
    Object& o = world.engine().create_object(name, &parent);
    o.add_component<UiRect>().place({0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
    return o;
  }
  Image& image(Object& parent, const std::string& name, vec2 center, vec2 size) {
    return element(parent, name, center, size).add_component<Image>();
  }

  // Screen pixels, y down.
  void tap(vec2 down, vec2 up) {
    input().touch_down(0, down);
    world.step();
    if (up != down) {
      input().touch_move(0, up);
      world.step();
    }
    input().touch_up(0, up);
    world.step();
  }
  void tap(vec2 at) { tap(at, at); }

  TestWorld world;
  UiSystem* ui = nullptr;
};

}  // namespace pb::test
