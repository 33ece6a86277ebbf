// A fresh "_game" scene for each case: class-wide state back to a new process's, the store filled
// as the case says before the scene starts, helpers to find wheels and to strike segments.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/engine.h"
#include "engine/gfx/renderers.h"
#include "engine/host/host.h"
#include "engine/physics/collider.h"
#include "games/wheel_shooting/ball_script.h"
#include "games/wheel_shooting/color_script.h"
#include "games/wheel_shooting/colorchanger.h"
#include "games/wheel_shooting/levels_handler_script.h"
#include "games/wheel_shooting/main_menu_script.h"
#include "games/wheel_shooting/templates.h"
#include "games/wheel_shooting/wheel_objects.h"
#include "games/wheel_shooting/wheel_shooting.h"
#include "tests/support/test_world.h"

namespace pb::wheel::test {

using Prefs = std::map<std::string, int>;

class WheelGame : public ::testing::Test {
 protected:
  void SetUp() override {
    BallScript::reset_class_state();
    LevelsHandlerScript::reset_class_state();
    ColorScript::ColorArray.clear();
    host::install_systems(world.engine(), true);
    register_wheel_shooting(world->registry());
  }

  // A returning player: the first-run defaults are already stored, then `prefs` on top.
  void start(const Prefs& prefs = {}) {
    world->prefs().set_int("firstTime1234", 1);
    world->prefs().set_int("C_Level", 1);
    world->prefs().set_int("hearts", 1);
    world->prefs().set_int("p12", 1);
    world->prefs().set_int("sound", 1);
    world->prefs().set_int("music", 1);
    for (const auto& [key, value] : prefs) world->prefs().set_int(key, value);
    load();
  }

  // Loads the scene on whatever the store holds and runs its first frame.
  void load() {
    ASSERT_TRUE(world->load_scene_now(kGameScene));
    world.step();
    round = world->find_first<BallScript>();
    menu = world->find_first<MainMenuScript>();
    ASSERT_NE(round, nullptr);
    ASSERT_NE(menu, nullptr);
  }

  [[nodiscard]] Object* wheel(int number) const { return find_wheel(world.engine(), number); }

  [[nodiscard]] Object& segment(int wheel_number, int index) const {
    Object* w = wheel(wheel_number);
    EXPECT_NE(w, nullptr) << "no wheel " << wheel_number;
    return *w->child(static_cast<std::size_t>(index));
  }

  [[nodiscard]] static int painted(const Object& w) {
    int n = 0;
    for (int i = 0; i < kSegments; ++i) n += w.child(static_cast<std::size_t>(i))->has_tag(kPaintedTag) ? 1 : 0;
    return n;
  }

  [[nodiscard]] static bool renderer_on(const Object& o) {
    const MeshRenderer* r = o.get_component<MeshRenderer>();
    return r != nullptr && r->enabled();
  }

  [[nodiscard]] static Color drawn(const Object& o) { return o.get_component<MeshRenderer>()->color(); }

  // A ball that strikes `target` now. It is judged on the segment its centre is over: for a
  // segment that is straight out from the segment's middle, far beyond the rim so the physics
  // world adds no contact of its own; for anything else far from every wheel.
  colorchanger& strike(Object& target) {
    const vec3 centre =
        is_segment(target) ? target.local_to_world(vec3(0.0f, 0.0f, kWheelRadius + 30.0f)) : vec3(0.0f, 80.0f, -40.0f);
    return strike_from(target, centre);
  }

  // As strike, with the ball's centre `degrees` round the wheel of `target` from its segment 0,
  // beyond the rim: the contact says `target` whatever segment the centre is over.
  colorchanger& strike_at_angle(Object& target, float degrees) {
    const float r = glm::radians(degrees);
    const vec3 local(std::sin(r) * (kWheelRadius + 30.0f), 0.0f, std::cos(r) * (kWheelRadius + 30.0f));
    return strike_from(target, target.parent()->local_to_world(local));
  }

  colorchanger& strike_from(Object& target, const vec3& centre) {
    Object& b =
        world->instantiate(*world->registry().find_template(kBallTemplate), centre, quat(1.0f, 0.0f, 0.0f, 0.0f));
    colorchanger& c = *b.get_component<colorchanger>();
    Contact contact;
    contact.other = &target;
    contact.collider = b.get_component<Collider>();
    c.on_collision(contact);
    return c;
  }

  [[nodiscard]] int pref(const char* key) { return world->prefs().get_int(key); }

  pb::test::TestWorld world;
  BallScript* round = nullptr;
  MainMenuScript* menu = nullptr;
};

}  // namespace pb::wheel::test
