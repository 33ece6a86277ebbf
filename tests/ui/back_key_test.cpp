// The back key: the panel opened last closes first, a scene's own handler comes after its open
// panels, a field being edited loses its keyboard before anything closes, and an unused press
// falls through to the registry's default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/back_closable.h"
#include "tests/ui/ui_fixture.h"

namespace pb::test {
namespace {

std::vector<std::string> g_seen;

class SceneBack : public Behaviour {
 public:
  bool uses_key = true;
  bool on_back() override {
    g_seen.emplace_back("scene");
    return uses_key;
  }
};

class BackKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    ui.world->registry().set_back_default([](Engine&) { g_seen.emplace_back("default"); });
  }
  void press_escape() {
    ui.input().key_down(Key::Escape);
    ui.world.step();
    ui.input().key_up(Key::Escape);
    ui.world.step();
  }
  Object& panel(const std::string& name, bool open) {
    Object& o = ui.world->create_object(name);
    o.add_component<BackClosable>();
    o.set_active(open);
    return o;
  }
  UiWorld ui;
};

TEST_F(BackKeyTest, PanelOpenedLastClosesFirstThenTheSceneThenTheDefault) {
  SceneBack& scene = ui.world->create_object("Scene").add_component<SceneBack>();
  scene.uses_key = false;
  Object& settings = panel("Settings", false);
  Object& dialog = panel("Dialog", false);
  ui.world.step();
  // Opened in the other order than created: the one on top is the one opened last.
  dialog.set_active(true);
  ui.world.step();
  settings.set_active(true);
  ui.world.step();

  press_escape();
  EXPECT_FALSE(settings.own_active());
  EXPECT_TRUE(dialog.own_active());
  press_escape();
  EXPECT_FALSE(dialog.own_active());
  EXPECT_TRUE(g_seen.empty()) << "closing a panel uses the press";
  press_escape();
  EXPECT_EQ(g_seen, (std::vector<std::string>{"scene", "default"}));
}

TEST_F(BackKeyTest, ASceneThatUsesTheKeyKeepsItFromTheDefault) {
  ui.world->create_object("Scene").add_component<SceneBack>();
  ui.world.step();
  press_escape();
  EXPECT_EQ(g_seen, (std::vector<std::string>{"scene"}));
}

TEST_F(BackKeyTest, AClosePanelOperationRunsInsteadOfHiding) {
  Object& p = panel("Pause", true);
  int closes = 0;
  p.get_component<BackClosable>()->close = [&] { ++closes; };
  ui.world.step();
  press_escape();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(p.own_active()) << "the game's own close decides";
}

TEST_F(BackKeyTest, AFieldBeingEditedLosesFocusBeforeAnythingCloses) {
  Object& canvas = ui.canvas();
  Object& o = ui.element(canvas, "Name", {540.0f, 960.0f}, {600.0f, 120.0f});
  o.add_component<Image>();
  TextField& field = o.add_component<TextField>();
  Object& p = panel("Menu", true);
  ui.world.step();
  field.focus();
  ASSERT_TRUE(field.focused());
  press_escape();
  EXPECT_FALSE(field.focused());
  EXPECT_TRUE(p.own_active());
  press_escape();
  EXPECT_FALSE(p.own_active());
}

TEST_F(BackKeyTest, WithNoHandlerAndNoDefaultThePressIsIgnored) {
  ui.world->registry().set_back_default({});
  ui.world.step();
  press_escape();
  EXPECT_TRUE(g_seen.empty());
}

}  // namespace
}  // namespace pb::test
