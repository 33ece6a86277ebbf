// What the rider sees at the three phone sizes: the clouds keep clear of the counters, the racers'
// names stay whole on the screen and off the home button, and the finish card's lines stand
// evenly with room either side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/font.h"
#include "engine/gfx/renderers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "games/slide_race/name_tag.h"
#include "tests/games/slide_race/race_fixture.h"

namespace pb::slide {
namespace {

// Lays the race scene out at several window sizes and compares rectangles in window pixels, y
// down. Clouds get their rectangle by projection through the camera, text by measuring its
// letters, and other interface elements from their screen rects. ViewTest::use sets the size and
// reloads the scene, so it comes before start() and before any lookup. The tests that skip hidden
// items also count what they examined, so that an empty scene can't pass.
struct Phone {
  int w, h;
  [[nodiscard]] std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
constexpr Phone kPhones[] = {{540, 960}, {720, 1560}, {768, 1024}};

// Edges that only touch don't count as meeting: a box from 0 to 10 and one starting at 10 give
// false.
bool rects_meet(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Window pixels, y down, as the interface's screen rects.
Rect on_screen(const Camera& cam, const Object& puff, float screen_h, bool& in_front) {
  // Starts inside out, so the first corner sets both limits.
  vec2 lo(1e9f), hi(-1e9f);
  in_front = true;
  for (const float x : {-0.5f, 0.5f}) {
    for (const float y : {-0.5f, 0.5f}) {
      for (const float z : {-0.5f, 0.5f}) {
        const vec3 s = cam.world_to_screen(puff.local_to_world(vec3(x, y, z)));
        // One corner at or behind the camera is enough to clear the flag. Its projected position
        // would mean nothing, so the caller must drop the whole rectangle.
        in_front = in_front && s.z > 0.0f;
        // The camera's screen y runs upwards, so it is flipped for each corner before the limits
        // are taken.
        lo = glm::min(lo, vec2(s.x, screen_h - s.y));
        hi = glm::max(hi, vec2(s.x, screen_h - s.y));
      }
    }
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A label's drawn letters, centred on its box.
Rect letters(const Object& label) {
  const Text* t = label.get_component<Text>();
  const UiRect* r = label.get_component<UiRect>();
  const Resources& files = label.engine()->resources();
  const Font* font = t->bold ? Font::bold(files) : Font::regular(files);
  // The font measures in the canvas's units; the scale factor turns them into window pixels, to
  // match the label's screen rect.
  const vec2 need = font->measure(t->text(), static_cast<float>(t->font_size)) * r->canvas()->scale_factor();
  const Rect box = r->screen_rect();
  // Letters can be wider than their box, so the box alone would hide an overflow. With its centre
  // at x 100 and letters 60 wide, they run from 70 to 130.
  return {box.center().x - need.x * 0.5f, box.center().y - need.y * 0.5f, need.x, need.y};
}

class ViewTest : public RaceTest {
 protected:
  void use(Phone p) {
    // The screen, the interface and the input each hold the size, so all three are set, and before
    // the reload, so that the new scene is laid out for it.
    Screen::set_size(p.w, p.h);
    world->system<UiSystem>()->set_screen_size(vec2(static_cast<float>(p.w), static_cast<float>(p.h)));
    in().set_screen_size(p.w, p.h);
    reload();
  }
  // The screen size is static and would otherwise carry over into later tests.
  void TearDown() override { Screen::set_size(540, 960); }
};

TEST_F(ViewTest, CloudsShowUnderTheCountersAtEveryMoment) {
  for (const Phone p : kPhones) {
    use(p);
    start();
    int seen = 0;
    // These are steps, not times: the sky is checked at 1.5, 4.5, 7.5, 10.5 and 13.5 s after the
    // start.
    for (const double moment : {1.5, 3.0, 3.0, 3.0, 3.0}) {
      world.advance(moment);
      const Camera& cam = *Camera::primary(world.engine());
      const Object& kills = *global->KillText;
      const Rect counters[] = {kills.get_component<UiRect>()->screen_rect(),
                               kills.find_child("PlaceBadge")->get_component<UiRect>()->screen_rect()};
      for (const MeshRenderer* puff : world->find("Sky")->components_in_subtree<MeshRenderer>()) {
        bool in_front = false;
        const Rect r = on_screen(cam, puff->object(), static_cast<float>(p.h), in_front);
        // A cloud partly behind the camera or wholly outside the window is not visible under a
        // counter and is not counted as seen.
        if (!in_front || !rects_meet(r, {0.0f, 0.0f, static_cast<float>(p.w), static_cast<float>(p.h)})) continue;
        ++seen;
        for (const Rect& c : counters)
          EXPECT_FALSE(rects_meet(r, c)) << p.name() << " at " << moment << " s: a cloud behind the counters at " << r.x
                                         << "," << r.y;
      }
    }
    EXPECT_GT(seen, 0) << p.name() << ": no cloud in the sky at all";
  }
}

TEST_F(ViewTest, TheMenusNamesAreWholeOnScreenAndOffTheHomeButton) {
  for (const Phone p : kPhones) {
    use(p);
    world.step(30);
    // A missing button gives an empty rectangle, which fails the width check below instead of
    // following a null pointer.
    const Rect home = world->find("Canvas/UiObject/BackToHomeButton") != nullptr
                          ? world->find("Canvas/UiObject/BackToHomeButton")->get_component<UiRect>()->screen_rect()
                          : Rect{};
    ASSERT_GT(home.w, 0.0f) << "the menu's home button";
    int shown = 0;
    for (NameTag* tag : world->find_all<NameTag>()) {
      const Text* t = tag->object().get_component<Text>();
      // Tags that are fully transparent or empty draw nothing, so their position doesn't matter.
      if (t->color.a <= 0.0f || t->text().empty()) continue;
      ++shown;
      const Rect r = letters(tag->object());
      const std::string what = p.name() + " \"" + t->text() + "\"";
      EXPECT_GE(r.x, 0.0f) << what;
      EXPECT_LE(r.x + r.w, static_cast<float>(p.w)) << what;
      EXPECT_GE(r.y, 0.0f) << what;
      EXPECT_LE(r.y + r.h, static_cast<float>(p.h)) << what;
      EXPECT_FALSE(rects_meet(r, home)) << what << " under the home button";
    }
    EXPECT_GE(shown, 1) << p.name() << ": the rider's own name shows";
  }
}

TEST_F(ViewTest, TheFinishCardsLinesStandEvenlyWithRoomEitherSide) {
  for (const Phone p : kPhones) {
    for (const int before : {0, 11}) {  // a star for the podium, none for twelfth
      SCOPED_TRACE(testing::Message() << p.name() << ", " << before << " in before the player");
      use(p);
      start();
      // Set directly because the scene has just six racers and could not bring 11 in. It must
      // follow use(), whose reload clears the count; the player's arrival then makes place 12.
      RaveluneGlobal::PlayerFinished = before;
      near_end(*follower());
      world.step(2);
      const Object& card = *global->FinishedPos->find_child("Card");
      const Rect whole = card.get_component<UiRect>()->screen_rect();
      const Rect place = letters(*card.find_child("Place"));
      // The margin scales with the card: one 400 pixels wide needs 24 on each side.
      EXPECT_GE(place.x - whole.x, 0.06f * whole.w) << "the place runs to the card's left edge";
      EXPECT_GE(whole.x + whole.w - (place.x + place.w), 0.06f * whole.w) << "and to its right edge";
      const float title = card.find_child("Title")->get_component<UiRect>()->screen_rect().center().y;
      const float kills = card.find_child("Kills")->get_component<UiRect>()->screen_rect().center().y;
      const float above = place.center().y - title;
      const float below = kills - place.center().y;
      EXPECT_GT(above, 0.0f);
      EXPECT_GT(below, 0.0f);
      // The larger gap must stay below 1.3 times the smaller: 50 and 60 pass, as 60 is under 65,
      // while 50 and 70 fail.
      EXPECT_LT(std::max(above, below), 1.3f * std::min(above, below)) << "the place sits midway";
    }
  }
}

}  // namespace
}  // namespace pb::slide
