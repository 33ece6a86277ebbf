// Rider models: seated figures in a float ring (the ring's centre is the model's origin, facing +z),
// with the colour slots their ColorChangerChar colours.
#include "games/slide_race/templates.h"

#include <array>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/gfx/figure.h"
#include "engine/gfx/renderers.h"
#include "games/slide_race/color_changer_char.h"
#include "games/slide_race/rider_paint.h"

namespace pb::slide {

namespace {

// A colour slot: a renderer without a mesh whose material ColorChangerChar colours.
void slot(Object& root, const char* name, const Color& colour) {
  // The new object goes under root after the children already there, so the order of slot calls
  // fixes the child numbers that colours() is given. Moving, adding or removing a call means
  // changing those numbers too.
  Object& o = root.engine()->create_object(name, &root);
  o.add_component<MeshRenderer>(nullptr, std::make_shared<Material>(std::string("slide/") + name, colour));
}

// The seated figure (child 0), scaled to sit in the ring with its hips at the ring's centre.
void seated_figure(Object& root, FigureStyle style) {
  Object& figure = root.engine()->create_object("Figure", &root);
  // The style is taken by value, so this head size replaces whatever the caller set without
  // touching the caller's own copy.
  style.head_size = 1.25f;
  build_figure(figure, style);
  constexpr float kScale = 0.7f;
  figure.set_local_scale(vec3(kScale));
  // A local position is not shrunk by the object's own scale, so the hip height is multiplied by
  // kScale here before it is subtracted.
  figure.set_local_position(vec3(0.0f, -kFigureHipHeight * kScale + 0.5f, -0.1f));
  static const std::array<FigureState, 1> sit{FigureState{0, FigureClip::Sit}};
  figure.add_component<Animator>(figure_graph("Pose", sit));
}

// `slots` holds child numbers of root in the order body, clothes, hair, skirt, with -1 where the
// model has no such slot. Call it last, once the figure and the slots have been made, so that the
// numbers refer to existing children.
void colours(Object& root, std::array<int, RiderPaint::RoleCount> slots) {
  auto& c = root.add_component<ColorChangerChar>();
  const RiderColours& lists = rider_colours();
  c.HairColor = lists.hair;
  c.ClothesColor = lists.clothes;
  c.BodyColor = lists.body;
  // After the colour changer, so the slots hold their drawn colours.
  root.add_component<RiderPaint>().slot_of = slots;
}

}  // namespace

const RiderColours& rider_colours() {
  // Built on the first call and kept for the rest of the program, so both templates share one set
  // of lists and the returned reference stays valid. Entry 0 of a list is also the colour its
  // slots start with.
  static const RiderColours lists{
      {Color::rgba8(60, 40, 28), Color::rgba8(230, 190, 90), Color::rgba8(170, 70, 40), Color::rgba8(30, 30, 36),
       Color::rgba8(240, 120, 170), Color::rgba8(120, 200, 240), Color::rgba8(250, 250, 250)},
      {Color::rgba8(255, 90, 90), Color::rgba8(60, 140, 255), Color::rgba8(255, 200, 40), Color::rgba8(80, 210, 120),
       Color::rgba8(190, 100, 240), Color::rgba8(255, 140, 40), Color::rgba8(40, 40, 40)},
      {Color::rgba8(255, 222, 196), Color::rgba8(240, 196, 160), Color::rgba8(214, 160, 120),
       Color::rgba8(176, 120, 84), Color::rgba8(130, 88, 60), Color::rgba8(96, 64, 44), Color::rgba8(200, 200, 200)},
  };
  return lists;
}

void register_templates(Registry& registry) {
  registry.add_template(kManTemplate, [](Object& root) {
    root.set_name("Man");
    root.set_tag("Man");
    FigureStyle style;
    constexpr std::array<FigureHair, 3> hair{FigureHair::Short, FigureHair::Spiky, FigureHair::None};
    // The index counts on range leaving out its upper bound, giving 0, 1 or 2. A fourth hair style
    // needs both the array size and this bound raised.
    style.hair = hair[static_cast<std::size_t>(Random::range(0, 3))];
    style.trousers = Color::rgba8(40, 110, 200);
    style.build = 1.1f;
    seated_figure(root, style);
    const RiderColours& c = rider_colours();
    slot(root, "BodyColour", c.body[0]);
    slot(root, "ClothesColour", c.clothes[0]);
    slot(root, "HairColour", c.hair[0]);
    // Child 0 is the figure, then come body 1, clothes 2 and hair 3; the man has no skirt slot,
    // hence -1.
    colours(root, {1, 2, 3, -1});
  });
  registry.add_template(kWomenTemplate, [](Object& root) {
    root.set_name("Women");
    root.set_tag("Women");
    FigureStyle style;
    constexpr std::array<FigureHair, 3> hair{FigureHair::Long, FigureHair::Ponytail, FigureHair::Bun};
    style.hair = hair[static_cast<std::size_t>(Random::range(0, 3))];
    style.skirt = true;
    style.build = 0.9f;
    seated_figure(root, style);
    const RiderColours& c = rider_colours();
    slot(root, "ClothesColour", c.clothes[0]);
    slot(root, "HairColour", c.hair[0]);
    slot(root, "BodyColour", c.body[0]);
    slot(root, "SkirtColour", c.clothes[0]);
    // The slots are made in another order than the man's: clothes 1, hair 2, body 3, skirt 4.
    // Listed by role that reads 3, 1, 2, 4.
    colours(root, {3, 1, 2, 4});
  });
}

}  // namespace pb::slide
