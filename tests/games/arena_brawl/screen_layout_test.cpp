// What the player sees over play at the three phone sizes: the first hint covers no fighter and no
// name, the floating names stay apart when the fighters crowd, and each podium name fits its pillar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/font.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "games/arena_brawl/arena_layouts.h"
#include "games/arena_brawl/track_scene_object.h"
#include "games/arena_brawl/tuning.h"
#include "tests/games/arena_brawl/brawl_fixture.h"

namespace pb::arena {
namespace {

using test::kPhoneSizes;
using test::PhoneSize;
using test::use_screen;

// Window pixels, y down, as the UI's screen rects.
Rect bounds(const std::vector<vec2>& points) {
  vec2 lo(1e9f), hi(-1e9f);
  for (const vec2 p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float overlap_area(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// A character on screen: its body box, feet to the top of its head, projected.
Rect fighter_rect(const Camera& cam, const Object& fighter, float screen_h) {
  std::vector<vec2> corners;
  const vec3 c = fighter.position();
  for (const float dx : {-0.5f, 0.5f})
    for (const float dy : {-kBodyHalfHeight, kBodyHalfHeight + 0.2f})
      for (const float dz : {-0.5f, 0.5f}) {
        const vec3 s = cam.world_to_screen(c + vec3(dx, dy, dz));
        corners.emplace_back(s.x, screen_h - s.y);
      }
  return bounds(corners);
}

// A name label's drawn letters (not its whole box), on screen.
Rect name_rect(const Object& label) {
  const Text* t = label.get_component<Text>();
  const UiRect* r = label.get_component<UiRect>();
  const Rect box = r->screen_rect();
  const Resources& resources = label.engine()->resources();
  const Font* font = t->bold ? Font::bold(resources) : Font::regular(resources);
  const vec2 need = font->measure(t->text(), static_cast<float>(t->font_size)) * r->canvas()->scale_factor();
  const vec2 mid = box.center();
  return {mid.x - need.x * 0.5f, mid.y - need.y * 0.5f, need.x, need.y};
}

std::vector<Object*> fighters(const Engine& engine) {
  std::vector<Object*> out = engine.find_all_with_tag("Target");
  if (Object* p = engine.find_with_tag("Player")) out.push_back(p);
  return out;
}

std::vector<Object*> shown_names(const Engine& engine) {
  std::vector<Object*> out;
  const Object* layer = engine.find("Canvas/Names");
  if (!layer) return out;
  for (std::size_t i = 0; i < layer->child_count(); ++i) {
    Object* label = layer->child(i);
    const Text* t = label->get_component<Text>();
    if (label->effective_active() && t && !t->text().empty() && t->color.a > 0.05f) out.push_back(label);
  }
  return out;
}

class HintPlace : public ::testing::TestWithParam<int> {};

TEST_P(HintPlace, TheFirstHintCoversNoFighterAndNoName) {
  const int arena = GetParam();
  for (const PhoneSize s : kPhoneSizes) {
    test::BrawlWorld brawl;
    Engine& engine = brawl.world.engine();
    use_screen(engine, s);
    ASSERT_TRUE(engine.load_scene_now(arena_scene_name(arena)));
    brawl.world.advance(0.6);  // the player's name found, every label in place
    const std::string at = arena_scene_name(arena) + " at " + s.name();
    const Object* hint = engine.find("Canvas/TapHint/Hint");
    ASSERT_NE(hint, nullptr) << at;
    const Rect plate = hint->get_component<UiRect>()->screen_rect();
    const Camera* cam = Camera::primary(engine);
    ASSERT_NE(cam, nullptr);
    const auto all = fighters(engine);
    ASSERT_GE(all.size(), 2u) << at;
    for (const Object* f : all) {
      const Rect body = fighter_rect(*cam, *f, static_cast<float>(s.h));
      // Off screen it hides behind nothing.
      if (body.x > static_cast<float>(s.w) || body.x + body.w < 0.0f || body.y > static_cast<float>(s.h) ||
          body.y + body.h < 0.0f)
        continue;
      EXPECT_EQ(overlap_area(plate, body), 0.0f) << at << ": the hint covers a fighter at " << body.x << "," << body.y;
    }
    for (const Object* label : shown_names(engine))
      EXPECT_EQ(overlap_area(plate, name_rect(*label)), 0.0f)
          << at << ": the hint covers \"" << label->get_component<Text>()->text() << "\"";
  }
  Screen::set_size(540, 960);
}

INSTANTIATE_TEST_SUITE_P(Arenas, HintPlace, ::testing::Range(1, kArenaCount + 1),
                         [](const auto& arena) { return "arena" + std::to_string(arena.param); });

// Six opponents bunched round the player, as a crowd at a grab looks.
const std::vector<vec2> kCrowd{{0.0f, 1.0f}, {1.0f, 0.2f}, {-1.0f, 0.3f}, {0.3f, -1.0f}, {-0.6f, -0.9f}, {0.1f, 2.0f}};

TEST(NamePlace, CrowdedNamesStayApart) {
  for (const PhoneSize s : kPhoneSizes) {
    test::BrawlWorld brawl;
    Engine& engine = brawl.world.engine();
    use_screen(engine, s);
    brawl.load_square(kCrowd);
    brawl.world.advance(0.6);  // every name shown, the player's too
    const auto names = shown_names(engine);
    ASSERT_EQ(names.size(), kCrowd.size() + 1) << s.name();
    for (std::size_t i = 0; i < names.size(); ++i) {
      for (std::size_t j = i + 1; j < names.size(); ++j) {
        const Rect a = name_rect(*names[i]);
        const Rect b = name_rect(*names[j]);
        const float smaller = std::min(a.w * a.h, b.w * b.h);
        EXPECT_LE(overlap_area(a, b), 0.05f * smaller)
            << s.name() << ": \"" << names[i]->get_component<Text>()->text() << "\" over \""
            << names[j]->get_component<Text>()->text() << "\"";
      }
    }
  }
  Screen::set_size(540, 960);
}

TEST(NamePlace, ALabelRisesOnlyAsFarAsItMust) {
  const vec2 size(200.0f, 50.0f);
  const Rect below{400.0f, 975.0f, 200.0f, 50.0f};  // centred at 500, 1000
  const Rect above{400.0f, 1030.0f, 200.0f, 50.0f};
  const Rect aside{700.0f, 975.0f, 200.0f, 50.0f};
  struct Case {
    std::vector<Rect> placed;
    vec2 at;
    float lift;
  } const cases[] = {
      {{}, {500.0f, 1000.0f}, 0.0f},
      {{aside}, {500.0f, 1000.0f}, 0.0f},                                     // side by side is clear
      {{below}, {500.0f, 1010.0f}, 40.0f},                                    // just over the one it meets
      {{below, above}, {500.0f, 1000.0f}, 105.0f},                            // over both: no gap between them fits
      {{below, {400.0f, 1100.0f, 200.0f, 50.0f}}, {500.0f, 1000.0f}, 50.0f},  // into the gap between
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(clearing_lift(c.placed, c.at, size), c.lift) << c.at.y;
}

// Each step's front face on screen at the height of its plate, and the plate over it.
TEST(PodiumPlates, EachPlateFitsItsStepAndEveryStepIsWholeOnScreen) {
  const struct {
    const char* plate;
    const char* step;
  } kPlaces[] = {{"Canvas/NameOfNumberOneWinner", "First"},
                 {"Canvas/NameOfNumberTwoWinner", "Second"},
                 {"Canvas/NameOfNumberThreeWinner", "Third"}};
  for (const PhoneSize s : kPhoneSizes) {
    test::BrawlWorld brawl;
    Engine& engine = brawl.world.engine();
    use_screen(engine, s);
    engine.prefs().set_string("Name", std::string(16, 'W'));
    engine.prefs().set_string("secondplace", "Nilla");
    engine.load_scene("Paudium");
    brawl.world.step(3);
    const Camera* cam = Camera::primary(engine);
    ASSERT_NE(cam, nullptr);
    for (const auto& place : kPlaces) {
      const std::string at = s.name() + " " + place.step;
      const Object* plate = engine.find(place.plate);
      const Object* step = engine.find(place.step);
      ASSERT_TRUE(plate && step) << at;
      const Rect on = plate->get_component<UiRect>()->screen_rect();
      // The front face, where the plate's point is, at the plate's height on screen.
      const vec3 mid = step->position();
      const vec3 size = step->local_scale();
      const float front = mid.z - size.z * 0.5f;
      const CameraRay ray = cam->screen_to_world_ray(vec2(on.center().x, static_cast<float>(s.h) - on.center().y));
      const vec3 hit = ray.point((front - ray.origin.z) / ray.direction.z);
      const vec3 left = cam->world_to_screen(vec3(mid.x - size.x * 0.5f, hit.y, front));
      const vec3 right = cam->world_to_screen(vec3(mid.x + size.x * 0.5f, hit.y, front));
      EXPECT_GE(left.x, 0.0f) << at << ": the step runs off the screen";
      EXPECT_LE(right.x, static_cast<float>(s.w)) << at << ": the step runs off the screen";
      EXPECT_GE(on.x, left.x) << at << ": the plate sticks out on the left";
      EXPECT_LE(on.x + on.w, right.x) << at << ": the plate sticks out on the right";
      EXPECT_GT(on.w, 0.6f * (right.x - left.x)) << at << ": the plate is much narrower than its step";
    }
  }
  Screen::set_size(540, 960);
}

}  // namespace
}  // namespace pb::arena
