// The podium: three steps under a spotlight and confetti, the winners on them, their names and the
// way back to the menu.
#include <string>

#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/ui/ui_rect.h"
#include "games/arena_brawl/characters.h"
#include "games/arena_brawl/fit_text.h"
#include "games/arena_brawl/get_the_name.h"
#include "games/arena_brawl/name_of_number_one_winner.h"
#include "games/arena_brawl/name_of_number_three_winner.h"
#include "games/arena_brawl/name_of_number_two_winner.h"
#include "games/arena_brawl/paudiam_instantiation.h"
#include "games/arena_brawl/podium_fit.h"
#include "games/arena_brawl/screens/look.h"
#include "games/arena_brawl/screens/screens.h"
#include "games/arena_brawl/track_scene_object.h"

namespace pb::arena::screens {

namespace {

// Stages the winners' scene: steps, a beam and confetti in the world, and name plates on the
// canvas pinned to points on the steps' fronts. The positions are tied together by hand, since
// podium_names repeats the x of each step set in podium_stage, and its heights and depth follow
// from the step boxes. Plates start empty, and a component for each place is added to the text.
// GetTheName serves here only for its way back to the menu.
void confetti(Engine& engine, const vec3& at, const Color& colour) {
  Object& o = engine.create_object("Confetti");
  o.set_position(at);
  o.set_angles(vec3(180.0f, 0.0f, 0.0f));
  // At 28 pieces a second living 3 seconds, about 84 are alive at once, under the limit of 120. A
  // higher rate or longer life has to keep the product below that limit, or raise it.
  o.add_component<ParticleSystem>().configure({
      .rate = 28.0f,
      .lifetime = 3.0f,
      .speed = 2.5f,
      .speed_spread = 0.5f,
      .spread_degrees = 60.0f,
      .emit_radius = 6.0f,
      .birth_size = 0.35f,
      .end_size = 0.3f,
      .birth_color = colour,
      .end_color = colour.with_alpha(0.2f),
      .gravity_scale = 0.15f,
      .max_particles = 120,
  });
}

constexpr float kStepWidth = 5.2f;

void step(Engine& engine, const char* name, float x, float top, float width, const Color& colour) {
  Look& l = look(engine);
  Object& s = engine.create_object(name);
  // All steps go down to the same depth and differ only at the top. The first, with its top at
  // -3.3, is 12.7 high and centred at -9.65.
  const float bottom = -16.0f;
  s.set_position(vec3(x, (top + bottom) * 0.5f, -2.3f));
  s.set_local_scale(vec3(width, top - bottom, 3.2f));
  // A new material for each step, since each has its own colour. The trims share the Look's white.
  s.add_component<MeshRenderer>(l.box, std::make_shared<Material>(std::string("arena/") + name, colour));
  Object& trim = engine.create_object("Trim");
  trim.set_position(vec3(x, top - 0.1f, -2.3f));
  // The trim overhangs the box by 0.1 on each side and in front, and ends 0.02 above its top (-0.1
  // + 0.12), so no two faces lie in the same plane and flicker.
  trim.set_local_scale(vec3(width + 0.2f, 0.24f, 3.4f));
  trim.add_component<MeshRenderer>(l.box, l.white);
}

// A name plate that follows a point on its step's front, as wide as the step allows, and stays
// whole on screen.
Object& podium_label(Object& canvas, const std::string& name, const vec3& at) {
  Engine& engine = *canvas.engine();
  Object& anchor = engine.create_object(name + "Anchor");
  anchor.set_position(at);
  Object& holder = engine.create_object("Pin", &anchor);
  // Both anchors are the canvas corner, so they only fix the plate's size. Its place on screen
  // comes from TrackSceneObject, which follows the pin.
  Object& o = ui::span(canvas, name, {0.0f, 0.0f}, {0.0f, 0.0f}, vec2(520.0f, 84.0f));
  // Sized before the label places it, so it is kept on screen at the width it is drawn.
  FitToStep& fit = o.add_component<FitToStep>();
  fit.point = holder;
  fit.width = kStepWidth;
  Image& plate = o.add_component<Image>();
  plate.color = Color{0.12f, 0.1f, 0.25f, 0.6f};
  plate.corner_radius = 30.0f;
  Text& t = text(o, "Label", {0.04f, 0.0f}, {0.96f, 1.0f}, "", 46, true, Color::white());
  // A step is narrow: the longest names go smaller than elsewhere rather than past its sides.
  t.object().add_component<FitText>().smallest = 12;
  TrackSceneObject& follow = o.add_component<TrackSceneObject>();
  follow.TrackObject = holder;
  follow.keep_on_screen = true;
  // Returns the text's object, not the plate's, so that the winner name component podium_names
  // adds sits beside the Text.
  return t.object();
}

}  // namespace

void podium_stage(Engine& engine) {
  step(engine, "First", 0.5f, -3.3f, kStepWidth, Color::rgba8(255, 200, 50));
  step(engine, "Second", -5.18f, -5.87f, kStepWidth, Color::rgba8(200, 210, 225));
  step(engine, "Third", 6.32f, -8.55f, kStepWidth, Color::rgba8(225, 150, 90));
  Object& beam = engine.create_object("Spotlight");
  beam.set_position(vec3(0.5f, 6.0f, -2.3f));
  // Centred at height 6 and 19 high, the beam reaches down to -3.5, which sinks it 0.2 into the
  // first step's top at -3.3 and leaves no gap.
  beam.set_local_scale(vec3(2.8f, 19.0f, 2.8f));
  beam.add_component<MeshRenderer>(look(engine).disc, look(engine).beam);
  confetti(engine, vec3(0.5f, 6.0f, -2.0f), Color::rgba8(255, 110, 130));
  confetti(engine, vec3(-4.0f, 6.0f, -2.0f), Color::rgba8(255, 220, 80));
  confetti(engine, vec3(5.0f, 6.0f, -2.0f), Color::rgba8(110, 200, 255));
}

void podium_models(Engine& engine) {
  PaudiamInstantiation& places = engine.create_object("Paudium").add_component<PaudiamInstantiation>();
  // Slot i takes the template named by kAvatarNames[i], so the order of that list decides which
  // model belongs to which character.
  for (int i = 0; i < kCharacterCount; ++i)
    places.avatars[static_cast<std::size_t>(i)] =
        engine.registry().find_template(std::string(kAvatarNames[static_cast<std::size_t>(i)]));
}

void podium_names(Object& canvas) {
  outlined_text(canvas, "Title", {0.05f, 0.86f}, {0.95f, 0.95f}, "WINNERS", 130, Color::rgba8(255, 210, 70));
  // Each point shares its step's x, lies about 0.6 below the step's top, and is 0.05 in front of
  // the box, whose front is at -2.3 - 1.6 = -3.9. Move a step in podium_stage and its point here
  // must move too.
  podium_label(canvas, "NameOfNumberOneWinner", vec3(0.5f, -3.9f, -3.95f)).add_component<NameOfNumberOneWinner>();
  podium_label(canvas, "NameOfNumberTwoWinner", vec3(-5.18f, -6.5f, -3.95f)).add_component<NameOfNumberTwoWinner>();
  podium_label(canvas, "NameOfNumberThreeWinner", vec3(6.32f, -9.2f, -3.95f)).add_component<NameOfNumberThreeWinner>();
}

void podium_controls(Object& canvas) {
  // GetTheName goes on an object of its own, which keeps it alive for the button's Ref without
  // needing the menu's name field.
  Object& controls = canvas.engine()->create_object("Controls", &canvas);
  GetTheName& menu = controls.add_component<GetTheName>();
  sized_button(canvas, "MenuButton", {0.5f, 0.08f}, vec2(560.0f, 160.0f), go_button(80), "MENU", "gotomainmenu",
               call(menu, &GetTheName::gotomainmenu));
  home_button(canvas, {0.91f, 0.955f});
}

}  // namespace pb::arena::screens
