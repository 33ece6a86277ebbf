// Every caption of the game's buttons fits its face, clear of the rounded ends, at the three phone
// sizes: the texts are drawn at their font size whatever the window, so a caption wider than its
// face runs over the edge on every phone.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/font.h"
#include "engine/gfx/screen.h"
#include "engine/input/input.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/games/wheel_shooting/wheel_fixture.h"

namespace pb::wheel::test {
namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{540, 960}, {720, 1560}, {768, 1024}};

class TextFit : public WheelGame {
 protected:
  void use_screen(Size s) {
    Screen::set_size(s.w, s.h);
    world->system<UiSystem>()->set_screen_size(vec2(static_cast<float>(s.w), static_cast<float>(s.h)));
    world->system<Input>()->set_screen_size(s.w, s.h);
  }
  void TearDown() override { use_screen({540, 960}); }
};

TEST_F(TextFit, EveryButtonCaptionFitsItsFace) {
  for (const Size s : kSizes) {
    use_screen(s);
    start();
    const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
    int captions = 0;
    for (const Text* t : world->find_all<Text>(true)) {
      const Object* face = t->object().parent();
      if (t->object().name() != "Label" || face == nullptr || face->name() != "Face") continue;
      ++captions;
      const Font* font = t->bold ? Font::bold(world->resources()) : Font::regular(world->resources());
      ASSERT_NE(font, nullptr);
      const vec2 need = font->measure(t->text(), static_cast<float>(t->font_size));
      const vec2 box = face->get_component<UiRect>()->size();
      // Half a corner's radius kept free at each end.
      const float corner = face->get_component<Image>()->corner_radius;
      EXPECT_LE(need.x, box.x - corner) << at << " " << face->parent()->name() << ": \"" << t->text() << "\"";
      EXPECT_LE(need.y, box.y) << at << " " << face->parent()->name() << ": \"" << t->text() << "\"";
    }
    EXPECT_GE(captions, 10) << at << ": the scene's captioned buttons";
  }
}

}  // namespace
}  // namespace pb::wheel::test
