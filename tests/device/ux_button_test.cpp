// Press-animated buttons, the sliding toggle and the frame-rate readout.
#include <gtest/gtest.h>

#include "device/vorlix_fps_counter.h"
#include "device/vorlix_smart_toggle.h"
#include "device/vorlix_ux_button.h"
#include "device/vorlix_ux_button_animator.h"
#include "engine/core/log.h"
#include "tests/ui/ui_fixture.h"

namespace pb::device {
namespace {

// Elements are placed with y counted upwards and touches with y counted downwards on a screen 1920
// high. The button at 960 is in the middle and reads the same both ways, while an element at 1500
// is touched at 1920 - 1500 = 420.
class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    Log::set_echo(false);
    // The press and slide animations are tweens, so this system has to be in the engine for step()
    // to move them.
    ui.world.engine().add_system<TweenSystem>();
    Object& canvas = ui.canvas();
    Object& b = ui.element(canvas, "Button", {540, 960}, {400, 200});
    image = &b.add_component<Image>();
    button = &b.add_component<VorlixUXButton>();
    button->graphic = image;
    button->bind("Play", [this] { ++fired; });
    ui.element(canvas, "Elsewhere", {540, 200}, {400, 200}).add_component<Image>();
  }
  void TearDown() override { Log::set_echo(true); }
  float scale() const { return image->object().local_scale().x; }

  test::UiWorld ui;
  Image* image = nullptr;
  VorlixUXButton* button = nullptr;
  int fired = 0;
  const vec2 on{540, 960};
  // This point lies on "Elsewhere", which sits at y = 200: 1920 - 200 = 1720.
  const vec2 off{540, 1720};
};

// The press tween is done within four steps and leaves the scale at 0.9. The click is tied to the
// end of the release tween: nothing after one step, fired once after 1 + 3 = 4.
TEST_F(ControlsTest, ClickFiresAfterTheReleaseAnimation) {
  ui.input().touch_down(0, on);
  ui.world.step(4);
  EXPECT_NEAR(scale(), 0.9f, 1e-4f);
  ui.input().touch_up(0, on);
  ui.world.step();
  EXPECT_EQ(fired, 0);
  ui.world.step(3);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(scale(), 1.0f, 1e-4f);
}

// The press starts on the button and ends on another element. The button still grows back to full
// size, otherwise it would stay shrunk.
TEST_F(ControlsTest, SlidingOffCancelsTheClickButNotTheAnimation) {
  ui.tap(on, off);
  ui.world.step(4);
  EXPECT_EQ(fired, 0);
  EXPECT_NEAR(scale(), 1.0f, 1e-4f);
}

TEST_F(ControlsTest, NotInteractableNeitherAnimatesNorFires) {
  auto& group = image->object().add_component<UiGroup>();
  // The group and the colour are set before SetInteractable, because that call applies them. The
  // group takes its alpha from the disabled colour, 0.4, and returns to 1 when the button is
  // enabled again.
  button->canvasGroup = &group;
  button->disabledColor = Color{1, 0, 0, 0.4f};
  button->SetInteractable(false);
  EXPECT_EQ(image->color, button->disabledColor);
  EXPECT_FLOAT_EQ(group.alpha, 0.4f);
  ui.input().touch_down(0, on);
  ui.world.step(4);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  ui.input().touch_up(0, on);
  ui.world.step(4);
  EXPECT_EQ(fired, 0);
  button->SetInteractable(true);
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);
}

// A quick second press must not lose the first click. The running release tween is brought to its
// end at once, which fires the click, and then the new press starts shrinking the button from full
// size.
TEST_F(ControlsTest, ASecondPressCompletesTheRunningTweenFirst) {
  ui.input().touch_down(0, on);
  ui.world.step();
  ui.input().touch_up(0, on);
  ui.world.step();  // release tween under way
  EXPECT_EQ(fired, 0);
  ui.input().touch_down(0, on);
  ui.world.step();
  EXPECT_EQ(fired, 1);  // completing the release tween ran its click
  EXPECT_LT(scale(), 1.0f);
}

// In this style the trigger changes the state by the next step, but the click waits for a delay of
// its own: none after one step, one after five more.
TEST_F(ControlsTest, AnimatorStyleFiresTriggersAndClicksAfterADelay) {
  auto controller = std::make_shared<AnimatorGraph>();
  controller->add_trigger("PointerDown").add_trigger("PointerUp");
  const int idle = controller->add_state("Idle");
  const int pressed = controller->add_state("Pressed");
  controller->add_transition(idle, pressed, {{"PointerDown"}});
  controller->add_transition(pressed, idle, {{"PointerUp"}});
  Object& o = ui.element(*ui.world->find("Canvas"), "AnimatedButton", {540, 1500}, {300, 100});
  o.add_component<Image>();
  Animator& animator = o.add_component<Animator>(controller);
  auto& b = o.add_component<VorlixUXButtonAnimator>();
  b.animationType = VorlixBaseButton::AnimationType::Animator;
  b.animator = &animator;
  b.on_create();  // the trigger ids depend on the style chosen after creation
  int clicks = 0;
  b.bind("Animated", [&] { ++clicks; });
  ui.input().touch_down(0, {540, 420});
  ui.world.step();
  EXPECT_TRUE(animator.is_in_state("Pressed"));
  ui.input().touch_up(0, {540, 420});
  ui.world.step();
  EXPECT_TRUE(animator.is_in_state("Idle"));
  EXPECT_EQ(clicks, 0);
  ui.world.step(5);
  EXPECT_EQ(clicks, 1);
  LogCapture log;
  b.SetEnableAnimator(false);
  EXPECT_FALSE(b.EnableAnimator());
  EXPECT_TRUE(log.contains("Enable property: False"));
}

// Adds a toggle to the canvas made by ControlsTest, so the base SetUp has to run first.
class ToggleTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Object& t = ui.element(*ui.world->find("Canvas"), "Toggle", {540, 1500}, {200, 80});
    Object& knob = ui.element(t, "Knob", {100, 40}, {80, 80});
    knob.add_component<Image>();
    on_text = &ui.element(t, "On", {0, 0}, {10, 10}).add_component<Text>();
    off_text = &ui.element(t, "Off", {0, 0}, {10, 10}).add_component<Text>();
    toggle = &t.add_component<VorlixSmartToggle>();
    toggle->movableElement = knob.get_component<UiRect>();
    toggle->enableText = on_text;
    toggle->disableText = off_text;
    toggle->activeOnTextColor = green;
    toggle->activeOffTextColor = red;
    toggle->disabledTextColor = grey;
    // Init comes after the fields are filled in, since it places the knob and colours the texts
    // through them. The subscription follows it, so raised collects the changes a test makes
    // itself.
    toggle->Init(true);
    toggle->OnStateChanged.subscribe([this](bool s) { raised.push_back(s); });
  }
  float knob_x() const { return toggle->movableElement->anchored_position.x; }

  VorlixSmartToggle* toggle = nullptr;
  Text* on_text = nullptr;
  Text* off_text = nullptr;
  std::vector<bool> raised;
  const Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
};

TEST_F(ToggleTest, InitPlacesAndColoursWithoutAnEvent) {
  // The toggle is 200 wide and its knob 80, which leaves (200 - 80) / 2 = 60 on either side of the
  // middle: +60 is on and -60 is off.
  EXPECT_FLOAT_EQ(toggle->offsetValue, 60.0f);
  EXPECT_FLOAT_EQ(knob_x(), 60.0f);
  EXPECT_EQ(on_text->color, green);
  EXPECT_EQ(off_text->color, grey);
  // The fixture never sets movableElementGraphic, so the toggle has found the knob's Image by
  // itself.
  EXPECT_EQ(toggle->movableElementGraphic->color, green);
  EXPECT_TRUE(raised.empty());
}

// At rest SetState does not compare the new state with the current one: it raises the event and
// runs a slide even though the knob ends where it began.
TEST_F(ToggleTest, SettingTheCurrentStateStillRaisesAndSlides) {
  toggle->SetState(true);
  EXPECT_EQ(raised, std::vector<bool>{true});
  EXPECT_TRUE(toggle->isBusy);
  ui.world.step(8);
  EXPECT_FALSE(toggle->isBusy);
  EXPECT_FLOAT_EQ(knob_x(), 60.0f);
}

TEST_F(ToggleTest, DuringASlideTheSameStateIsIgnoredAndTheOtherTurnsBack) {
  // The event is raised as the slide starts, not when it ends, so listeners hear of the new state
  // while the knob is still moving.
  toggle->SetState(false);
  ui.world.step(2);
  const float midway = knob_x();
  EXPECT_LT(midway, 60.0f);
  EXPECT_GT(midway, -60.0f);
  // The slide is already heading for this state, so the call is dropped and raised keeps its
  // single entry.
  toggle->SetState(false);
  EXPECT_EQ(raised, std::vector<bool>{false});
  // The opposite state is accepted halfway: the knob turns round where it is and ends at +60
  // again.
  toggle->SetState(true);
  EXPECT_EQ(raised, (std::vector<bool>{false, true}));
  ui.world.step(8);
  EXPECT_FLOAT_EQ(knob_x(), 60.0f);
  EXPECT_EQ(on_text->color, green);
  toggle->Toggle();
  ui.world.step(8);
  EXPECT_FLOAT_EQ(knob_x(), -60.0f);
  EXPECT_EQ(on_text->color, grey);
  EXPECT_EQ(off_text->color, red);
  EXPECT_EQ(toggle->movableElementGraphic->color, red);
}

// Unlike SetState, the immediate change does compare first and stays silent when nothing changes.
// A real change moves the knob and the colours within the call, so no step is needed before the
// checks.
TEST_F(ToggleTest, ImmediateChangeWithTheCurrentStateRaisesNothing) {
  toggle->SetStateImmediately(true);
  EXPECT_TRUE(raised.empty());
  toggle->SetStateImmediately(false);
  EXPECT_EQ(raised, std::vector<bool>{false});
  EXPECT_FLOAT_EQ(knob_x(), -60.0f);
  EXPECT_EQ(off_text->color, red);
}

TEST_F(ToggleTest, ReleaseOnTheToggleFlipsIt) {
  ui.tap({540, 420});
  EXPECT_EQ(raised, std::vector<bool>{false});
}

TEST(FPSCounter, WholeFramesPerSecondWithTwoDigits) {
  test::TestWorld world;
  VorlixFPSCounter* counter = nullptr;
  world.load("Fps", [&](Engine& e) { counter = &e.create_object("Fps").add_component<VorlixFPSCounter>(); });
  // Frames of 0.3 s give 1 / 0.3 = 3.33 frames per second, cut to the whole number 3 and shown as
  // "03".
  world->step(2, 0.3f);
  EXPECT_FLOAT_EQ(counter->fps, 3.0f);
  Gui gui;
  gui.label_style.font_size = 18;
  gui.begin_pass({1000.0f, 800.0f}, false, {}, {});
  counter->on_gui(gui);
  ASSERT_EQ(gui.items().size(), 1u);
  const auto& item = gui.items()[0];
  EXPECT_EQ(item.text, "03");
  // The label's right edge is at 790 + 200 = 990, 10 short of the 1000 wide screen.
  EXPECT_EQ(item.rect, (Rect{790.0f, 0.0f, 200.0f, 20.0f}));
  EXPECT_EQ(item.style.align, Gui::Align::Right);
  EXPECT_TRUE(item.style.bold);
  EXPECT_EQ(item.style.font_size, 18);
}

}  // namespace
}  // namespace pb::device
