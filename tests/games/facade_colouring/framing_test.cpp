// How a level shows its house on phones of every shape: the whole house on screen and clear of the
// panels at the start, through every turn and above the level-complete card; the outline the same
// on every face; and a finished level's screen going still.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/offscreen.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/screen.h"
#include "engine/host/host.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "games/facade_colouring/facade_colouring.h"
#include "games/facade_colouring/game_manager.h"
#include "games/facade_colouring/house.h"
#include "tests/support/test_world.h"

namespace pb::facade {
namespace {

// A rectangle of the screen in shares of its width and height, y up.
struct Box {
  vec2 lo{1e9f};
  vec2 hi{-1e9f};
  void add(vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  [[nodiscard]] vec2 size() const { return hi - lo; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.lo.x << ", " << b.lo.y << ")-(" << b.hi.x << ", " << b.hi.y << ")";
}

struct ScreenSize {
  int width, height;
};
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// Every drawn part of the house, as the main camera sees it.
Box house_on_screen(Engine& engine) {
  Box box;
  const Camera* cam = Camera::primary(engine);
  Object* house = engine.find_with_tag("House");
  if (cam == nullptr || house == nullptr) return box;
  for (const MeshRenderer* r : house->components_in_subtree<MeshRenderer>()) {
    const vec3 lo = r->mesh()->bounds_min();
    const vec3 hi = r->mesh()->bounds_max();
    const mat4 m = r->object().world_matrix();
    for (int c = 0; c < 8; ++c) {
      const vec3 local{(c & 1) != 0 ? hi.x : lo.x, (c & 2) != 0 ? hi.y : lo.y, (c & 4) != 0 ? hi.z : lo.z};
      const vec3 v = cam->world_to_viewport(vec3(m * vec4(local, 1.0f)));
      box.add(vec2(v));
    }
  }
  return box;
}

// A panel's rect in the same shares.
Box on_screen(const Object& o) {
  const Rect r = o.get_component<UiRect>()->screen_rect();
  const auto w = static_cast<float>(Screen::width());
  const auto h = static_cast<float>(Screen::height());
  Box box;
  box.add({r.x / w, 1.0f - (r.y + r.h) / h});
  box.add({(r.x + r.w) / w, 1.0f - r.y / h});
  return box;
}

constexpr float kEdge = 0.005f;  // what may touch an edge: a few pixels

void expect_on_screen(const Box& house, float top = 1.0f, float bottom = 0.0f) {
  EXPECT_GE(house.lo.x, -kEdge) << house;
  EXPECT_LE(house.hi.x, 1.0f + kEdge) << house;
  EXPECT_GE(house.lo.y, bottom - kEdge) << house;
  EXPECT_LE(house.hi.y, top + kEdge) << house;
}

class Framing : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    host::install_systems(world.engine(), true);
    register_facade_colouring(world->registry());
    Screen::set_size(GetParam().width, GetParam().height);
    world->system<Input>()->set_screen_size(GetParam().width, GetParam().height);
  }
  void TearDown() override { Screen::set_size(540, 960); }

  void open(int level) {
    ASSERT_TRUE(world->load_scene_now("Level " + std::to_string(level)));
    gm = world->find_first<GameManager>();
    house = world->find_first<House>();
    ASSERT_TRUE(gm && house);
    world.step(2);
  }
  void paint_current_face() {
    for (Object* marker : world->find_all_with_tag("Complete")) destroy(*marker);
  }
  Box house_box() { return house_on_screen(world.engine()); }

  test::TestWorld world;
  GameManager* gm = nullptr;
  House* house = nullptr;
};

TEST_P(Framing, StartMenuShowsTheWholeHouseBetweenTheLevelNumberAndTheCard) {
  for (int level = 1; level <= kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    open(level);
    const Box card = on_screen(*gm->menu->find_child("Card"));
    const Box number = on_screen(gm->levelText->object());
    const Box h = house_box();
    expect_on_screen(h, number.lo.y, card.hi.y);
    EXPECT_TRUE(h.size().x > 0.6f || h.size().y > 0.8f * (number.lo.y - card.hi.y))
        << "and fills the width or the height it is given " << h;
  }
}

TEST_P(Framing, EveryFaceAndEveryTurnKeepsTheWholeHouseInViewWithTheSameOutline) {
  open(7);  // four faces
  ASSERT_EQ(house->faces, 4);
  gm->GameStart();
  world.advance(1.5);
  const Box first = house_box();
  for (int face = 2; face <= house->faces; ++face) {
    SCOPED_TRACE("face " + std::to_string(face));
    paint_current_face();
    for (int frame = 0; frame < 200; ++frame) {
      world.step();
      const Box h = house_box();
      expect_on_screen(h, 0.86f);
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "frame " << frame;
        return;
      }
    }
    ASSERT_EQ(house->currentFace, face);
    const Box settled = house_box();
    EXPECT_NEAR(settled.size().x, first.size().x, 0.02f) << "no finished face's walls stick out " << settled;
    // The face on top lies in the plane y = 0; a wall drawn below it stands on a side of the house.
    int walls_on_sides = 0;
    for (const MeshRenderer* r : house->object().components_in_subtree<MeshRenderer>())
      walls_on_sides += r->object().has_tag("Obstacle") && r->object().position().y < 0.0f ? 1 : 0;
    EXPECT_EQ(walls_on_sides, 0);
  }
}

TEST_P(Framing, LevelCompleteCardLeavesTheFinishedHouseInSight) {
  for (const int level : {1, 7, 12}) {
    SCOPED_TRACE("level " + std::to_string(level));
    open(level);
    gm->GameStart();
    world.advance(1.5);
    for (int face = 1; face <= house->faces; ++face) {
      paint_current_face();
      world.advance(3.0);
    }
    ASSERT_TRUE(gm->gameOver->own_active());
    world.advance(1.0);
    const Box card = on_screen(*gm->gameOver->find_child("Card"));
    const Box number = on_screen(gm->levelText->object());
    const Box h = house_box();
    expect_on_screen(h, number.lo.y, card.hi.y);
    EXPECT_GT(h.size().y, 0.35f) << "the house is the reward: it is shown large " << h;
  }
}

// Every icon of the start menu, the controls and the settings card keeps its square shape inside
// its control, whatever the screen's shape (the sound switch's check was stretched into a bar).
TEST_P(Framing, IconsStaySquareInsideTheirControls) {
  open(1);
  gm->SettingsPressed();
  world.step();
  int icons = 0;
  for (Image* image : world->find("Canvas")->components_in_subtree<Image>()) {
    const Object& o = image->object();
    if (!o.effective_active() || image->sprite.rfind("icon/", 0) != 0 || o.parent() == nullptr) continue;
    ++icons;
    const Rect r = o.get_component<UiRect>()->screen_rect();
    const Rect p = o.parent()->get_component<UiRect>()->screen_rect();
    const std::string name = o.path() + " (" + image->sprite + ")";
    EXPECT_NEAR(r.w, r.h, 1.5f) << name;
    EXPECT_GE(r.x, p.x - 0.5f) << name;
    EXPECT_GE(r.y, p.y - 0.5f) << name;
    EXPECT_LE(r.x + r.w, p.x + p.w + 0.5f) << name;
    EXPECT_LE(r.y + r.h, p.y + p.h + 0.5f) << name;
  }
  EXPECT_GE(icons, 4) << "the play, home, settings and check icons at least";
}

INSTANTIATE_TEST_SUITE_P(Phones, Framing,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{720, 1560}, ScreenSize{768, 1024}),
                         [](const auto& p) {
                           return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

// Drawn for real, offscreen: once the confetti has fallen, a finished level's screen draws no frame
// until something changes.
TEST(FinishedLevel, GoesStillOnceItsEffectsEnd) {
  std::string error;
  auto ctx = gfx::OffscreenContext::create(270, 480, error);
  if (!ctx) GTEST_SKIP() << "no GL context: " << error;
  test::TestWorld world;
  host::install_systems(world.engine(), true);
  register_facade_colouring(world->registry());
  auto* renderer = world->system<gfx::Renderer>();
  ASSERT_TRUE(renderer->attach_context());
  renderer->set_target(ctx->framebuffer(), 270, 480);
  renderer->set_multisample(1);
  renderer->set_skip_unchanged(true);
  Screen::set_size(270, 480);
  ASSERT_TRUE(world->load_scene_now("Level 1"));
  auto* gm = world->find_first<GameManager>();
  ASSERT_NE(gm, nullptr);
  world.step(2);
  gm->GameStart();
  world.advance(1.5);
  for (int face = 1; face <= world->find_first<House>()->faces; ++face) {
    for (Object* marker : world->find_all_with_tag("Complete")) destroy(*marker);
    world.advance(3.0);
  }
  ASSERT_TRUE(gm->gameOver->own_active());
  const std::uint64_t at_card = renderer->frames_drawn();
  world.advance(1.0);
  EXPECT_GT(renderer->frames_drawn(), at_card + 30) << "the confetti plays";
  world.advance(5.0);
  const std::uint64_t settled = renderer->frames_drawn();
  world.step(120);
  EXPECT_EQ(renderer->frames_drawn(), settled) << "two still seconds draw nothing";
  renderer->detach_context();
}

}  // namespace
}  // namespace pb::facade
