// The menu: the turning preview of the characters, the logo, the player's card, the character
// arrows, the name field and the way into a match.
#include <string>

#include "engine/core/ambient_screen.h"
#include "engine/gfx/renderers.h"
#include "engine/ui/ui_rect.h"
#include "games/arena_brawl/characters.h"
#include "games/arena_brawl/current_level.h"
#include "games/arena_brawl/current_name.h"
#include "games/arena_brawl/disable_char.h"
#include "games/arena_brawl/fit_text.h"
#include "games/arena_brawl/get_the_name.h"
#include "games/arena_brawl/logo_behaviour.h"
#include "games/arena_brawl/pref_label.h"
#include "games/arena_brawl/screens/look.h"
#include "games/arena_brawl/screens/screens.h"
#include "games/arena_brawl/turntable.h"

namespace pb::arena::screens {

namespace {

// Builds the menu as a small world scene with controls laid over it. The character models all
// stand on the same spot of one turning stand, each with a DisableChar of its own. The arrows, the
// name field and the play button pass their input to a single GetTheName, which the caller must
// make first; they hold it through a Ref, so input after it is gone does nothing. The labels on
// the player's card are left to their own behaviours.
void preview(Engine& engine, Object& stand, int index) {
  // The name counts from 1, so index 0 is called "1", as the stored CurrentChar does in the match.
  Object& parent = engine.create_object(std::to_string(index + 1), &stand);
  parent.set_local_position(vec3(0.0f, 0.25f, 0.0f));
  parent.set_local_angles(vec3(0.0f, 180.0f, 0.0f));  // facing the camera as the menu opens
  // The offset and the half turn stay on the parent, which leaves the model's own transform free
  // of them.
  Object& model = engine.create_object("Model", &parent);
  build_character_model(model, index, brawl_graph());
  model.add_component<DisableChar>();
}

}  // namespace

void menu_stage(Engine& engine) {
  Look& l = look(engine);
  Object& island = engine.create_object("Island");
  island.set_position(vec3(0.0f, -0.6f, 0.0f));
  // With the disc one unit high and centred on its origin, 1.2 high at -0.6 puts the top of the
  // island at height 0.
  island.set_local_scale(vec3(3.4f, 1.2f, 3.4f));
  island.add_component<MeshRenderer>(l.disc,
                                     std::make_shared<Material>("arena/menu_grass", Color::rgba8(128, 210, 110)));
  Object& stand = engine.create_object("Stand");
  Object& plate = engine.create_object("Plate", &stand);
  plate.set_local_position(vec3(0.0f, 0.12f, 0.0f));
  // By the same sum the plate's top is at 0.12 + 0.125 = 0.245, just under the 0.25 at which
  // preview places the models. Change the three numbers together.
  plate.set_local_scale(vec3(1.3f, 0.25f, 1.3f));
  plate.add_component<MeshRenderer>(l.disc, std::make_shared<Material>("arena/plate", Color::rgba8(255, 246, 230)));
  // Turns the stand and so everything parented to it, the plate and the previews alike. At 28
  // degrees a second a full turn takes about 13 seconds.
  stand.add_component<Turntable>().degrees_per_second = 28.0f;
  stand.add_component<AmbientScreen>();  // the menu's only motion: the preview turning, clouds drifting
  for (int i = 0; i < kCharacterCount; ++i) preview(engine, stand, i);
  // The cloud centres lie between -2.5 and -4.5, lower than the island's underside at -1.2, so the
  // island seems to float.
  clouds(engine, 10, -2.5f, 14.0f, vec3(0.0f, 0.0f, 8.0f));
}

void logo(Object& canvas) {
  Object& logo = ui::span(canvas, "Logo", {0.08f, 0.83f}, {0.92f, 0.95f});
  logo.add_component<LogoBehaviour>();
  outlined_text(logo, "Title", {0.0f, 0.25f}, {1.0f, 1.0f}, "MUKKADO", 150, Color::rgba8(255, 96, 80));
  // The negative lower anchor hangs the tagline below the logo's box by 15% of its height, while
  // it still moves with the logo as its child.
  text(logo, "Tagline", {0.0f, -0.15f}, {1.0f, 0.25f}, "Throw them off the arena!", 46);
}

void player_card(Object& canvas) {
  Object& card = ui::span(canvas, "PlayerCard", {0.5f, 0.74f}, {0.5f, 0.74f}, vec2(640.0f, 120.0f));
  Image& plate = card.add_component<Image>();
  plate.color = Color{1.0f, 1.0f, 1.0f, 0.85f};
  plate.corner_radius = 40.0f;
  Object& badge = ui::span(card, "LevelBadge", {0.0f, 0.5f}, {0.0f, 0.5f}, vec2(150.0f, 150.0f));
  // Moves the badge's centre 40 units in from the card's left edge. At 150 wide it then reaches
  // from -35 to 115, and the name, which starts at 0.2 of 640 = 128, clears it.
  badge.get_component<UiRect>()->anchored_position = vec2(40.0f, 0.0f);
  Image& disc = badge.add_component<Image>();
  disc.color = kBlue;
  // Half of 150, which makes the plate a circle.
  disc.corner_radius = 75.0f;
  text(badge, "Caption", {0.0f, 0.62f}, {1.0f, 0.92f}, "LEVEL", 30, true, Color::white());
  Text& level = text(badge, "CurrentLevel", {0.0f, 0.05f}, {1.0f, 0.7f}, "1", 72, true, Color::white());
  level.object().add_component<CurrentLevel>();
  Text& shown_name = text(card, "CurrentName", {0.2f, 0.0f}, {1.0f, 1.0f}, "", 62);
  shown_name.object().add_component<CurrentName>();
  shown_name.object().add_component<FitText>();
}

void character_arrows(Object& canvas, GetTheName& names) {
  const ui::ButtonStyle arrow = soft_button(90);
  sized_button(canvas, "LeftButton", {0.1f, 0.45f}, vec2(150.0f), arrow, "<", "LeftButtonMinus",
               call(names, &GetTheName::LeftButtonMinus));
  sized_button(canvas, "RightButton", {0.9f, 0.45f}, vec2(150.0f), arrow, ">", "RightButtonPlus",
               call(names, &GetTheName::RightButtonPlus));
}

void name_field(Object& canvas, GetTheName& names) {
  Object& field = ui::span(canvas, "NameField", {0.5f, 0.23f}, {0.5f, 0.23f}, vec2(760.0f, 120.0f));
  Image& plate = field.add_component<Image>();
  plate.color = Color{1.0f, 1.0f, 1.0f, 0.95f};
  plate.corner_radius = 36.0f;
  Text& typed = text(field, "Text", {0.05f, 0.0f}, {0.95f, 1.0f}, "", 56);
  // Fills the same box as the typed text. The field is given both, as its text and its
  // placeholder.
  Text& hint = text(field, "Placeholder", {0.05f, 0.0f}, {0.95f, 1.0f}, "Tap to type your name", 48, false,
                    Color{0.4f, 0.4f, 0.5f, 1.0f});
  TextField& tf = field.add_component<TextField>();
  tf.text_component = typed;
  tf.placeholder = hint;
  tf.character_limit = static_cast<int>(kNameCharacters);
  // This handler takes the typed string, so call(), which binds methods without arguments, doesn't
  // fit. It keeps the same rule: the target is looked up through a Ref each time and skipped once
  // it is gone.
  tf.bind("GetInput", [ref = Ref<GetTheName>(&names)](const std::string& s) {
    if (GetTheName* g = ref.get()) g->GetInput(s);
  });
  // The link goes both ways: the field reports to GetTheName, and GetTheName is told which object
  // is the field.
  names.Ui = field;
}

void start_button(Object& canvas, GetTheName& names) {
  sized_button(canvas, "StartButton", {0.5f, 0.1f}, vec2(620.0f, 170.0f), go_button(90), "PLAY", "StartButton",
               call(names, &GetTheName::StartButton));
}

}  // namespace pb::arena::screens
