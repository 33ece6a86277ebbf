// The three phone sizes: texts fit their boxes with the longest names the menu takes (the podium
// names stay whole and on screen, the lost-match caption stays on its card), and the match's view
// frames the arena (its width in the picture, the player mid-screen, clouds rather than empty sky).
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/font.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "games/arena_brawl/camera_follow.h"
#include "games/arena_brawl/fit_text.h"
#include "tests/games/arena_brawl/brawl_fixture.h"

namespace pb::arena {
namespace {

// Sixteen of the widest letter, the name field's limit.
const std::string kLongest(16, 'W');

using test::kPhoneSizes;
using test::use_screen;

// The text, at the size it is drawn, inside its own rect, and that rect inside the screen.
void expect_fits(const Object& o, const std::string& where) {
  const Text* t = o.get_component<Text>();
  const UiRect* r = o.get_component<UiRect>();
  ASSERT_TRUE(t && r) << where;
  const Resources& resources = o.engine()->resources();
  const Font* font = t->bold ? Font::bold(resources) : Font::regular(resources);
  ASSERT_NE(font, nullptr);
  const vec2 need = font->measure(t->text(), static_cast<float>(t->font_size));
  const vec2 box = r->size();
  EXPECT_LE(need.x, box.x + 0.5f) << where << ": \"" << t->text() << "\" at " << t->font_size;
  EXPECT_LE(need.y, box.y + 0.5f) << where << ": \"" << t->text() << "\" at " << t->font_size;
  const Rect on = r->layout_rect();
  const vec2 screen = r->canvas()->size();
  EXPECT_GE(on.x, 0.0f) << where;
  EXPECT_LE(on.x + on.w, screen.x) << where;
}

TEST(TextFit, PodiumNamesFitAndStayOnScreen) {
  for (const test::PhoneSize s : kPhoneSizes) {
    test::BrawlWorld brawl;
    Engine& engine = brawl.world.engine();
    use_screen(engine, s);
    engine.prefs().set_string("Name", kLongest);
    engine.prefs().set_string("secondplace", kLongest);
    engine.prefs().set_string("thirdplace", kLongest);
    engine.load_scene("Paudium");
    brawl.world.step(3);
    const std::string at = s.name();
    for (const char* label :
         {"Canvas/NameOfNumberOneWinner", "Canvas/NameOfNumberTwoWinner", "Canvas/NameOfNumberThreeWinner"}) {
      const Object* box = engine.find(label);
      ASSERT_NE(box, nullptr) << label;
      expect_fits(*box->find_child("Label"), at + " " + label);
      const Rect whole = box->get_component<UiRect>()->layout_rect();
      EXPECT_GE(whole.x, 0.0f) << at << " " << label;
      EXPECT_LE(whole.x + whole.w, box->get_component<UiRect>()->canvas()->size().x) << at << " " << label;
    }
  }
}

TEST(TextFit, TheLostCaptionStaysOnItsCard) {
  for (const test::PhoneSize s : kPhoneSizes) {
    test::BrawlWorld brawl;
    Engine& engine = brawl.world.engine();
    use_screen(engine, s);
    engine.prefs().set_string("Name", kLongest);
    brawl.load_square({{10.0f, 10.0f}});
    brawl.world.advance(1.0);  // the opponents counted
    Object* panel = CameraFollow::of(engine)->Continuebutton.get();
    ASSERT_NE(panel, nullptr);
    panel->set_active(true);
    brawl.world.step(2);
    const Object* caption = engine.find("Canvas/Continuebutton/Card/WinnerText");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->get_component<Text>()->text(), kLongest + " Have Been Eliminated");
    expect_fits(*caption, s.name());
  }
}

TEST(Framing, TheArenaFillsTheViewAtEveryAspect) {
  for (const test::PhoneSize s : kPhoneSizes) {
    test::BrawlWorld brawl;
    Engine& engine = brawl.world.engine();
    use_screen(engine, s);
    ASSERT_TRUE(brawl.world->load_scene_now("s4"));
    brawl.world.step(3);
    const std::string at = s.name();
    const Camera* cam = Camera::primary(engine);
    ASSERT_NE(cam, nullptr);
    const vec3 player = brawl.player().position();
    const vec3 on_screen = cam->world_to_screen(player);
    EXPECT_GT(on_screen.y, 0.35f * static_cast<float>(s.h)) << at;
    EXPECT_LT(on_screen.y, 0.65f * static_cast<float>(s.h)) << at;
    // As much of the width round the player as a 9:16 screen shows, however tall the phone.
    for (const float side : {-5.5f, 5.5f}) {
      const vec3 p = cam->world_to_screen(vec3(player.x + side, 0.0f, player.z));
      EXPECT_GT(p.x, 0.0f) << at << " the arena's side is cut";
      EXPECT_LT(p.x, static_cast<float>(s.w)) << at << " the arena's side is cut";
    }
    // Beyond the arena's far side the top of the screen looks down on clouds.
    const CameraRay top =
        cam->screen_to_world_ray(vec2(0.5f * static_cast<float>(s.w), static_cast<float>(s.h) - 1.0f));
    ASSERT_LT(top.direction.y, 0.0f) << at;
    const vec3 below = top.point((-20.0f - top.origin.y) / top.direction.y);
    float nearest = 1e9f;
    for (Object* o : engine.roots()) {
      if (o->name() == "Cloud")
        nearest = std::min(nearest, glm::length(vec2(o->position().x - below.x, o->position().z - below.z)));
    }
    EXPECT_LT(nearest, 16.0f) << at << ": empty sky at the top of the screen";
  }
  Screen::set_size(540, 960);
}

TEST(TextFit, AShortTextKeepsItsSizeAndALongOneShrinksNoFurtherThanNeeded) {
  pb::test::TestWorld world;
  const Resources& resources = world->resources();
  const vec2 box(400.0f, 80.0f);
  EXPECT_EQ(fitting_size(resources, "Ann", true, box, 46, 22), 46);
  const int shrunk = fitting_size(resources, kLongest, true, box, 46, 22);
  EXPECT_LT(shrunk, 46);
  EXPECT_LE(Font::bold(resources)->measure(kLongest, static_cast<float>(shrunk)).x, box.x);
  EXPECT_GT(Font::bold(resources)->measure(kLongest, static_cast<float>(shrunk + 1)).x, box.x)
      << "the largest size that fits";
  EXPECT_EQ(fitting_size(resources, kLongest + kLongest + kLongest, true, box, 46, 22), 22) << "never below the floor";
}

}  // namespace
}  // namespace pb::arena
