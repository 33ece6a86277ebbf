// Pointer routing: the top receiving element takes the press; pass-through images, groups, sort
// order, cancelled clicks and handlers found on ancestors.
#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/ui_fixture.h"

namespace pb::test {
namespace {

// A probed square of 200 x 200 centred at `at`.
PointerProbe& probed(UiWorld& w, Object& parent, const char* name, vec2 at) {
  Object& o = w.element(parent, name, at, {200, 200});
  // The image gives the square something a touch can hit; the probe beside it receives the events.
  o.add_component<Image>();
  return o.add_component<PointerProbe>();
}

// Screen 1080x1920 makes the canvas scale 1, so canvas point (x, y) is pixel (x, 1920 - y).
struct Scene {
  // The pointers are borrowed from the running test's local world and are good only while setup
  // runs.
  UiWorld* w;
  Object* root;
  PointerProbe* a;  // on "A", centred at (540, 960), 200 x 200
  PointerProbe* b;  // on "B", centred at (840, 960), 200 x 200
};

struct RouteCase {
  const char* name;
  // Runs after A and B exist, so what it adds lies above them unless it says otherwise. A null
  // entry becomes an empty function and leaves the two squares as they are.
  std::function<void(Scene&)> setup;
  vec2 down;
  vec2 up;
  int a_clicks;
  int b_clicks;
  // An empty string differs from "-": A did get its up, but the finger was over nothing.
  const char* a_up_current;  // the object A's up reported under the finger ("-" when A got no up)
};

class Routing : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routing, PressGoesToTopReceivingElement) {
  const RouteCase& c = GetParam();
  UiWorld w;
  Object& root = w.canvas();
  PointerProbe& pa = probed(w, root, "A", {540, 960});
  PointerProbe& pb_ = probed(w, root, "B", {840, 960});
  Scene s{&w, &root, &pa, &pb_};
  if (c.setup) c.setup(s);
  // Setup has to come before this step, so that the frame ahead of the first touch already holds
  // the whole scene.
  w.world.step();

  w.tap(c.down, c.up);
  EXPECT_EQ(pa.count("click"), c.a_clicks);
  EXPECT_EQ(pb_.count("click"), c.b_clicks);
  // Starts as "-" and is overwritten by an up event, so the value survives only when A never heard
  // one.
  std::string up_current = "-";
  for (const auto& seen : pa.seen) {
    if (seen.kind == "up") up_current = seen.current;
  }
  EXPECT_EQ(up_current, c.a_up_current);
}

// A covers x 440 to 640 and y 860 to 1060, so the edge case at (445, 1055) is 5 units inside two
// of its sides. A click needs press and release on the same handler; the two cancelling cases
// still give A its up.
const RouteCase kRouteCases[] = {
    {"plain_click", nullptr, px(540, 960), px(540, 960), 1, 0, "A"},
    {"edge_of_rect_hits", nullptr, px(445, 1055), px(445, 1055), 1, 0, "A"},
    {"outside_everything", nullptr, px(100, 100), px(100, 100), 0, 0, "-"},
    {"covering_image_takes_it",
     [](Scene& s) {
       // Created last, so it lies over A. It has no handler and neither has the root, so the press
       // ends there and A does not even hear the up.
       s.w->image(*s.root, "Cover", {540, 960}, {400, 400});
     },
     px(540, 960), px(540, 960), 0, 0, "-"},
    {"image_not_receiving_lets_it_through",
     [](Scene& s) {
       s.w->image(*s.root, "Cover", {540, 960}, {400, 400}).raycast_target = false;
     },
     px(540, 960), px(540, 960), 1, 0, "A"},
    {"earlier_sibling_lies_below",
     [](Scene& s) {
       // Would cover A just as in the case above if the order were left as created.
       s.w->image(*s.root, "Under", {540, 960}, {400, 400});
       // Re-parenting puts A last again, above the image created after it.
       s.a->object().set_parent(nullptr, false);
       s.a->object().set_parent(s.root, false);
     },
     px(540, 960), px(540, 960), 1, 0, "A"},
    {"group_that_blocks_stops_it",
     [](Scene& s) {
       Object& panel = s.w->element(*s.root, "Panel", {540, 960}, {1080, 1920});
       // A group catches touches by default, and the image inside it covers the whole screen.
       panel.add_component<UiGroup>();
       s.w->image(panel, "PanelBg", {540, 960}, {1080, 1920});
     },
     px(540, 960), px(540, 960), 0, 0, "-"},
    {"group_not_blocking_lets_it_through",
     [](Scene& s) {
       Object& panel = s.w->element(*s.root, "Panel", {540, 960}, {1080, 1920});
       // Switching the flag off on the group is enough to let touches through the image below it,
       // whose own raycast_target is left alone.
       panel.add_component<UiGroup>().catches_touches = false;
       s.w->image(panel, "PanelBg", {540, 960}, {1080, 1920});
     },
     px(540, 960), px(540, 960), 1, 0, "A"},
    {"inactive_cover_is_ignored",
     [](Scene& s) {
       s.w->image(*s.root, "Cover", {540, 960}, {400, 400}).object().set_active(false);
     },
     px(540, 960), px(540, 960), 1, 0, "A"},
    {"release_over_other_object_cancels", nullptr, px(540, 960), px(840, 960), 0, 0, "B"},
    {"release_over_nothing_cancels", nullptr, px(540, 960), px(100, 100), 0, 0, ""},
    {"child_without_handler_bubbles_to_parent",
     [](Scene& s) {
       // The parent's child "A" is A itself, and (100, 100) is the middle of its 200 x 200 square.
       // The finger therefore lands on the icon, which has no handler, and the event climbs to A,
       // with "Icon" reported as the object under the finger.
       s.w->image(*s.a->object().parent()->find_child("A"), "Icon", {100, 100}, {50, 50});
     },
     px(540, 960), px(540, 960), 1, 0, "Icon"},
    {"higher_canvas_on_top",
     [](Scene& s) {
       // Order 5 beats the 0 of the first canvas, whichever objects they hold.
       Object& top = s.w->canvas(5);
       s.w->image(top, "Overlay", {540, 960}, {400, 400});
     },
     px(540, 960), px(540, 960), 0, 0, "-"},
    {"lower_canvas_below",
     [](Scene& s) {
       // Created after A and covering the whole screen, yet below it, because sort order counts
       // before creation order.
       Object& under = s.w->canvas(-5);
       s.w->image(under, "Backdrop", {540, 960}, {1080, 1920});
     },
     px(540, 960), px(540, 960), 1, 0, "A"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Routing, ::testing::ValuesIn(kRouteCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Routing, UpGoesToPressedHandlerAndNamesBothObjects) {
  UiWorld w;
  Object& root = w.canvas();
  PointerProbe& pa = probed(w, root, "A", {540, 960});
  PointerProbe& pb_ = probed(w, root, "B", {840, 960});
  w.world.step();

  w.input().touch_down(0, px(540, 960));
  w.world.step();
  // Which object lies under a finger is read after a step, once the touch has been processed.
  EXPECT_EQ(w.ui->pointer_over(0), &pa.object());
  EXPECT_TRUE(w.ui->pointer_on_ui(0));
  w.input().touch_move(0, px(840, 960));
  w.world.step();
  // Moving changes the object under the finger but not the one that was pressed, as the up event
  // below shows.
  EXPECT_EQ(w.ui->pointer_over(0), &pb_.object());
  w.input().touch_up(0, px(840, 960));
  w.world.step();
  // Down and up, with no third entry: sliding onto B cost A its click.
  ASSERT_EQ(pa.seen.size(), 2u);
  EXPECT_EQ(pa.seen[1].kind, "up");
  EXPECT_EQ(pa.seen[1].pressed, "A");
  EXPECT_EQ(pa.seen[1].current, "B");
  EXPECT_TRUE(pb_.seen.empty()) << "the object released over gets neither up nor click";
  EXPECT_EQ(w.ui->pointer_over(0), nullptr);
}

TEST(Routing, ButtonUnderNonInteractableGroupCatchesButDoesNotFire) {
  UiWorld w;
  Object& root = w.canvas();
  Object& panel = w.element(root, "Panel", {540, 960}, {1080, 1920});
  auto& group = panel.add_component<UiGroup>();
  // Blocks the button from firing but not from catching the touch; the two settings of a group are
  // separate.
  group.interactable = false;
  Object& a = w.element(panel, "A", {540, 960}, {200, 200});
  a.add_component<Image>();
  int clicks = 0;
  auto& button = a.add_component<Button>();
  button.bind("Go", [&] { ++clicks; });
  w.world.step();

  w.tap(px(540, 960));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.can_be_pressed());
  // Takes effect for the next tap with no rebuilding or rebinding of the button.
  group.interactable = true;
  w.tap(px(540, 960));
  EXPECT_EQ(clicks, 1);
}

TEST(Routing, HandlerDestroyedByItsOwnUpGetsNoClickAndNoCrash) {
  struct SelfDestroying : PointerProbe {
    // Removes itself in the very event after which a click on the same object would follow. The
    // base is called first, while the object is still whole, to record the event.
    void on_pointer_up(const PointerEvent& e) override {
      PointerProbe::on_pointer_up(e);
      set_enabled(false);
      destroy(object());
    }
  };
  UiWorld w;
  Object& root = w.canvas();
  Object& a = w.element(root, "A", {540, 960}, {200, 200});
  a.add_component<Image>();
  auto& probe = a.add_component<SelfDestroying>();
  w.world.step();
  w.input().touch_down(0, px(540, 960));
  w.world.step();
  w.input().touch_up(0, px(540, 960));
  w.world.step();
  // Looked up by path, because the object and the probe on it are gone by now and must not be
  // read.
  EXPECT_EQ(w.world->find("Canvas/A"), nullptr);
  (void)probe;
}

TEST(Routing, TwoFingersEachKeepTheirOwnPress) {
  UiWorld w;
  Object& root = w.canvas();
  PointerProbe& pa = probed(w, root, "A", {540, 960});
  PointerProbe& pb_ = probed(w, root, "B", {840, 960});
  w.world.step();
  // Both fingers go down in the same frame and lift in the opposite order, so a press kept in one
  // shared place would lose one of the clicks.
  w.input().touch_down(0, px(540, 960));
  w.input().touch_down(1, px(840, 960));
  w.world.step();
  w.input().touch_up(1, px(840, 960));
  w.world.step();
  w.input().touch_up(0, px(540, 960));
  w.world.step();
  EXPECT_EQ(pa.count("click"), 1);
  EXPECT_EQ(pb_.count("click"), 1);
}

}  // namespace
}  // namespace pb::test
