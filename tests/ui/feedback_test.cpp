// Press feedback and the scene cover: a held button shrinks and darkens and comes back exactly to
// how the game left it, a click is heard unless silenced, and a covered scene change fades away.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/motion/tween.h"
#include "tests/ui/ui_fixture.h"

namespace pb::test {
namespace {

// Drives a button and the UI system frame by frame and checks what the player sees and hears
// around a press. The press tests build a fresh FeedbackWorld, whose constructor places a coloured
// button at the centre and runs a frame, then call hold() and release() or send the touches
// themselves. Results are read from the button's scale, the image's colour, the click counter and
// a sound source looked up by name. The cover test needs no button: it follows cover_alpha() in a
// plain UiWorld through two scene loads.
struct FeedbackWorld : UiWorld {
  FeedbackWorld() {
    world->add_system<TweenSystem>();
    world->add_system<AudioSystem>();
    Object& root = canvas();
    Object& o = element(root, "Play", {540, 960}, {300, 120});
    face = &o.add_component<Image>();
    face->color = Color{0.8f, 0.6f, 0.4f, 1.0f};
    button = &o.add_component<Button>();
    button->bind("Play", [this] { ++clicks; });
    world.step();
  }
  void hold() {
    input().touch_down(0, px(540, 960));
    world.step(10);
  }
  void release() {
    // Lifts at the point where hold() pressed, so the release counts as a click; the 30 steps let
    // the spring back end before exact values are compared.
    input().touch_up(0, px(540, 960));
    world.step(30);
  }
  // Null means that no click has been heard so far, which the silent cases rely on; look it up
  // again after each press instead of keeping the pointer.
  [[nodiscard]] AudioSource* click_source() {
    Object* o = world.engine().find("UiClick");
    return o ? o->get_component<AudioSource>() : nullptr;
  }
  Image* face = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST(PressFeedback, AHeldButtonShrinksAndDarkensThenComesBackExactly) {
  FeedbackWorld w;
  w.hold();
  EXPECT_LT(w.button->object().local_scale().x, 0.97f);
  EXPECT_LT(w.face->color.r, 0.8f);
  w.input().touch_up(0, px(540, 960));
  // A single step, because the click and its sound must come with the release and not after the
  // animation.
  w.world.step();
  EXPECT_EQ(w.clicks, 1);
  ASSERT_NE(w.click_source(), nullptr);
  EXPECT_TRUE(w.click_source()->is_playing());
  ASSERT_NE(w.click_source()->clip(), nullptr) << "the shipped click sound";
  w.world.step(30);
  EXPECT_EQ(w.button->object().local_scale(), vec3(1.0f));
  EXPECT_EQ(w.face->color, (Color{0.8f, 0.6f, 0.4f, 1.0f}));
}

TEST(PressFeedback, QuickPressesNeverShrinkTheRestScale) {
  FeedbackWorld w;
  // A rest scale other than 1 matters here: a press that took the half-sprung scale as its rest
  // would end below 1.5, lower with each round.
  w.button->object().set_local_scale(vec3(1.5f));
  for (int i = 0; i < 4; ++i) {
    w.input().touch_down(0, px(540, 960));
    w.world.step(2);
    w.input().touch_up(0, px(540, 960));
    w.world.step(2);  // released before the spring back ended
  }
  w.world.step(30);
  EXPECT_EQ(w.button->object().local_scale(), vec3(1.5f));
  EXPECT_EQ(w.clicks, 4);
}

TEST(PressFeedback, AControlThatOptsOutKeepsItsLookAndIsSilent) {
  FeedbackWorld w;
  w.button->press_feedback = false;
  w.hold();
  EXPECT_EQ(w.button->object().local_scale(), vec3(1.0f));
  EXPECT_FLOAT_EQ(w.face->color.r, 0.8f);
  w.release();
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(w.click_source(), nullptr);
}

TEST(PressFeedback, AColourTheGameSetsWhileHeldIsKept) {
  FeedbackWorld w;
  w.hold();
  w.face->color = Color{0.1f, 0.9f, 0.1f, 1.0f};  // the game marks the choice as taken
  // The release must not put back the 0.8, 0.6, 0.4 it found at the press, since the colour has
  // been written since then.
  w.release();
  EXPECT_EQ(w.face->color, (Color{0.1f, 0.9f, 0.1f, 1.0f}));
}

TEST(PressFeedback, ClickVolumeSilencesUntilTheNextScene) {
  FeedbackWorld w;
  w.ui->set_click_volume(0.0f);
  w.hold();
  w.release();
  EXPECT_EQ(w.click_source(), nullptr);
  // Loading a scene puts the volume back to 1, so a silenced scene cannot mute the next one.
  w.world.load("next", [](Engine&) {});
  EXPECT_FLOAT_EQ(w.ui->click_volume(), 1.0f);
}

TEST(SceneCover, ANewSceneOpensCoveredAndTheCoverFadesAway) {
  UiWorld w;
  EXPECT_FLOAT_EQ(w.ui->cover_alpha(), 0.0f);
  w.ui->cover_next_scene(Color::white(), 0.5f);
  w.world.step(5);
  EXPECT_FLOAT_EQ(w.ui->cover_alpha(), 0.0f) << "the cover waits for the scene change";
  w.world.load("next", [](Engine&) {});
  EXPECT_FLOAT_EQ(w.ui->cover_alpha(), 1.0f);
  // 15 steps land well inside the half-second fade, hence the loose bounds; the 20 after them
  // carry it past its end.
  w.world.step(15);
  EXPECT_GT(w.ui->cover_alpha(), 0.2f);
  EXPECT_LT(w.ui->cover_alpha(), 0.8f);
  w.world.step(20);
  EXPECT_FLOAT_EQ(w.ui->cover_alpha(), 0.0f);
  w.world.load("again", [](Engine&) {});
  EXPECT_FLOAT_EQ(w.ui->cover_alpha(), 0.0f) << "one cover, one scene change";
}

}  // namespace
}  // namespace pb::test
