// The play is framed for the screen it is on: the cannon just above the bottom edge, the far rim of
// the wheel just under the top bar, and the wheel as wide as the screen allows, on a tall phone, a
// common one and a tablet alike (a fixed camera left a tall phone's wheel small in its top third).
#include "games/wheel_shooting/view_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/games/wheel_shooting/wheel_fixture.h"

namespace pb::wheel::test {
namespace {

struct Screen3 {
  int w, h;
  float least_width;  // the share of the screen's width the wheel must at least fill
};

class ViewFitTest : public WheelGame, public ::testing::WithParamInterface<Screen3> {
 protected:
  void TearDown() override { use_screen(540, 960); }
  void use_screen(int w, int h) {
    Screen::set_size(w, h);
    world->system<UiSystem>()->set_screen_size(vec2(static_cast<float>(w), static_cast<float>(h)));
    world->system<Input>()->set_screen_size(w, h);
  }
};

TEST_P(ViewFitTest, TheCannonAndTheWheelFillTheScreen) {
  const Screen3 s = GetParam();
  use_screen(s.w, s.h);
  start();
  world.step();
  const Camera* camera = world->find("Main Camera")->get_component<Camera>();
  const ViewFit* fit = camera->object().get_component<ViewFit>();
  const float scale = world->find_first<Canvas>()->scale_factor();
  const float h = static_cast<float>(s.h);

  // Heights in pixels from the bottom.
  const float cannon = camera->world_to_screen(world->find("Cannon")->position()).y;
  EXPECT_NEAR(cannon, fit->cannon_from_bottom * scale, 1.0f);
  const vec3 far_rim(0.0f, 0.4f, 23.0f + kWheelRadius);
  EXPECT_NEAR(camera->world_to_screen(far_rim).y, h - fit->rim_from_top * scale, 1.0f);

  float left = 1e9f;
  float right = -1e9f;
  for (int i = 0; i < 72; ++i) {
    const float a = glm::radians(5.0f * static_cast<float>(i));
    const vec3 p(kWheelRadius * std::sin(a), 0.4f, 23.0f + kWheelRadius * std::cos(a));
    const float x = camera->world_to_viewport(p).x;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  EXPECT_GE(left, 0.5f - 0.5f * fit->width_share - 1e-3f) << "the wheel stays on screen";
  EXPECT_LE(right, 0.5f + 0.5f * fit->width_share + 1e-3f);
  EXPECT_GE(right - left, s.least_width) << "the wheel is as wide as the screen allows";
}

INSTANTIATE_TEST_SUITE_P(Phones, ViewFitTest,
                         ::testing::Values(Screen3{540, 960, 0.75f}, Screen3{720, 1560, 0.85f},
                                           Screen3{768, 1024, 0.5f}),
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

using ViewFitResize = WheelGame;

// A window that changes shape is framed again in its next frame.
TEST_F(ViewFitResize, AResizedWindowIsFramedAgain) {
  start();
  const Object& camera = *world->find("Main Camera");
  const vec3 tall_before = camera.position();
  Screen::set_size(768, 1024);
  world->system<UiSystem>()->set_screen_size(vec2(768.0f, 1024.0f));
  world.step();
  EXPECT_GT(glm::distance(camera.position(), tall_before), 0.1f);
  Screen::set_size(540, 960);
  world->system<UiSystem>()->set_screen_size(vec2(540.0f, 960.0f));
  world.step();
  EXPECT_LT(glm::distance(camera.position(), tall_before), 1e-3f);
}

}  // namespace
}  // namespace pb::wheel::test
