// Fingers and the mouse from SDL's events to touches: several fingers at once, the first the press,
// and SDL's copies of one as the other never counted twice.
#include "engine/host/pointer_feed.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace pb {
namespace {

constexpr vec2 kWindowToPixels{2.0f, 2.0f};  // a HiDPI window: 540x960 units, 1080x1920 pixels
constexpr vec2 kDrawable{1080.0f, 1920.0f};
constexpr SDL_TouchID kScreen = 7;

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = kScreen) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

struct Feed {
  Input input;
  host::PointerFeed pointers;
  // The events of one frame, then the frame's input step.
  void frame(const std::vector<SDL_Event>& events) {
    for (const SDL_Event& e : events) pointers.feed(e, input, kWindowToPixels, kDrawable);
    input.on_input();
  }
};

TEST(PointerFeed, EachFingerIsATouchAndTheFirstDownIsThePress) {
  Feed f;
  f.frame({finger(SDL_FINGERDOWN, 100, 0.25f, 0.5f)});
  ASSERT_EQ(f.input.touch_count(), 1u);
  EXPECT_TRUE(f.input.press().began);
  const int first = f.input.press().touch_id;
  EXPECT_EQ(f.input.touches()[0].position, vec2(270.0f, 960.0f)) << "a finger's 0..1 spans the drawable";

  // A second finger joins and moves: a touch of its own; the press stays with the first.
  f.frame({finger(SDL_FINGERDOWN, 200, 0.75f, 0.5f)});
  f.frame({finger(SDL_FINGERMOTION, 200, 0.75f, 0.25f)});
  ASSERT_EQ(f.input.touch_count(), 2u);
  EXPECT_NE(f.input.touches()[1].id, first);
  EXPECT_EQ(f.input.touches()[1].phase, TouchPhase::Moved);
  EXPECT_EQ(f.input.touches()[1].position, vec2(810.0f, 480.0f));
  EXPECT_EQ(f.input.touches()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(f.input.press().touch_id, first);
  EXPECT_EQ(f.input.press().position, vec2(270.0f, 960.0f)) << "the second finger does not drag the press";

  // The first lifts: the press is released where it was; the second finger is no press of its own.
  f.frame({finger(SDL_FINGERUP, 100, 0.3f, 0.5f)});
  EXPECT_TRUE(f.input.press().released);
  EXPECT_EQ(f.input.press().position, vec2(324.0f, 960.0f));
  f.frame({});
  ASSERT_EQ(f.input.touch_count(), 1u);
  EXPECT_FALSE(f.input.press().held);

  // With every finger up, the next finger down is the press again.
  f.frame({finger(SDL_FINGERUP, 200, 0.75f, 0.25f)});
  f.frame({});
  f.frame({finger(SDL_FINGERDOWN, 300, 0.5f, 0.5f)});
  EXPECT_TRUE(f.input.press().began);
  EXPECT_EQ(f.input.touch_count(), 1u);
}

TEST(PointerFeed, SdlsCopiesOfAFingerAsTheMouseAndOfTheMouseAsAFingerAreNotCountedTwice) {
  Feed f;
  // One finger, with the mouse events SDL makes of it, and the real mouse, with the finger SDL
  // makes of that.
  f.frame({finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f), mouse_button(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(f.input.touch_count(), 1u);
  f.frame({finger(SDL_FINGERMOTION, 100, 0.5f, 0.25f), mouse_motion(270, 240, SDL_TOUCH_MOUSEID),
           finger(SDL_FINGERUP, 100, 0.5f, 0.25f), mouse_button(SDL_MOUSEBUTTONUP, 270, 240, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(f.input.touch_count(), 1u);
  EXPECT_TRUE(f.input.press().released);
  f.frame({});
  EXPECT_EQ(f.input.touch_count(), 0u);

  f.frame({mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200), finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)});
  ASSERT_EQ(f.input.touch_count(), 1u);
  EXPECT_EQ(f.input.touches()[0].position, vec2(200.0f, 400.0f)) << "the mouse's window units in pixels";
  f.frame({mouse_motion(150, 200), finger(SDL_FINGERMOTION, 0, 0.2f, 0.1f, SDL_MOUSE_TOUCHID),
           mouse_button(SDL_MOUSEBUTTONUP, 150, 200), finger(SDL_FINGERUP, 0, 0.2f, 0.1f, SDL_MOUSE_TOUCHID)});
  EXPECT_EQ(f.input.touches()[0].position, vec2(300.0f, 400.0f));
  EXPECT_TRUE(f.input.press().released);
  f.frame({});
  EXPECT_EQ(f.input.touch_count(), 0u);
}

TEST(PointerFeed, TheMouseAndAFingerTogetherAreTwoTouches) {
  Feed f;
  f.frame({mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10), finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
  ASSERT_EQ(f.input.touch_count(), 2u);
  EXPECT_NE(f.input.touches()[0].id, f.input.touches()[1].id);
  // The right button and a second left down are no presses of their own.
  f.frame({mouse_button(SDL_MOUSEBUTTONDOWN, 20, 20, 0, SDL_BUTTON_RIGHT), mouse_button(SDL_MOUSEBUTTONDOWN, 20, 20)});
  EXPECT_EQ(f.input.touch_count(), 2u);
  EXPECT_FALSE(f.input.press().began);
}

TEST(PointerFeed, FingersThatWentDownUnseenOrWereCancelledMakeNoPress) {
  Feed f;
  // A finger already on the glass when the window came: its moves and lift are not a press.
  f.frame({finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f), finger(SDL_FINGERUP, 9, 0.5f, 0.5f)});
  EXPECT_EQ(f.input.touch_count(), 0u);
  EXPECT_FALSE(f.input.press().released);

  // Fingers and the mouse held as the app is sent away: cancelled, and their late lifts click nothing.
  f.frame({finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 2, 0.6f, 0.5f),
           mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10)});
  ASSERT_EQ(f.input.touch_count(), 3u);
  f.input.release_all();
  f.pointers.forget();
  f.frame({});
  EXPECT_TRUE(f.input.press().canceled);
  f.frame({finger(SDL_FINGERUP, 1, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 2, 0.7f, 0.5f),
           mouse_button(SDL_MOUSEBUTTONUP, 10, 10)});
  EXPECT_EQ(f.input.touch_count(), 0u);
  EXPECT_FALSE(f.input.press().released);
  // A finger down again afterwards is a fresh press, and its id is free for it.
  f.frame({finger(SDL_FINGERDOWN, 2, 0.7f, 0.5f)});
  EXPECT_TRUE(f.input.press().began);
  EXPECT_EQ(f.input.touch_count(), 1u);
}

TEST(PointerFeed, AFingerIdIsFreedForTheNextFingerAndOtherEventsAreNotTaken) {
  Feed f;
  f.frame({finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 2, 0.2f, 0.1f)});
  const int second = f.input.touches()[1].id;
  f.frame({finger(SDL_FINGERUP, 1, 0.1f, 0.1f)});
  f.frame({finger(SDL_FINGERDOWN, 3, 0.3f, 0.1f)});
  ASSERT_EQ(f.input.touch_count(), 2u);
  EXPECT_NE(f.input.touches()[1].id, second) << "two fingers down at once never share an id";
  // The same finger id on another touch device is another finger.
  f.frame({finger(SDL_FINGERDOWN, 3, 0.4f, 0.1f, kScreen + 1)});
  EXPECT_EQ(f.input.touch_count(), 3u);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(f.pointers.feed(key, f.input, kWindowToPixels, kDrawable));
}

}  // namespace
}  // namespace pb
