// The match: the rings on the floor, the interface over play (the player's name, the stick, the
// kill counter, the growth badge, the first hint, the end panel), the camera and the opponents.
#include <vector>

#include "engine/core/random.h"
#include "engine/gfx/renderers.h"
#include "engine/motion/juice.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_rect.h"
#include "games/arena_brawl/camera_follow.h"
#include "games/arena_brawl/caught_cue.h"
#include "games/arena_brawl/characters.h"
#include "games/arena_brawl/clear_spot.h"
#include "games/arena_brawl/closing_edge.h"
#include "games/arena_brawl/destroy_after_time.h"
#include "games/arena_brawl/fit_text.h"
#include "games/arena_brawl/follow_our_player.h"
#include "games/arena_brawl/glyph_primer.h"
#include "games/arena_brawl/kill_texting.h"
#include "games/arena_brawl/opponent_spawner.h"
#include "games/arena_brawl/our_player_name.h"
#include "games/arena_brawl/screens/look.h"
#include "games/arena_brawl/screens/screens.h"
#include "games/arena_brawl/templates.h"
#include "games/arena_brawl/track_scene_object.h"
#include "games/arena_brawl/tuning.h"
#include "games/arena_brawl/winner_text.h"

namespace pb::arena::screens {

namespace {

// Each a random character other than the player's while there are enough.
std::vector<int> opponent_characters(int count, int player_index) {
  std::vector<int> pool;
  for (int i = 0; i < kCharacterCount; ++i) {
    if (i != player_index) pool.push_back(i);
  }
  std::vector<int> chosen;
  for (int k = 0; k < count; ++k) {
    // Characters don't repeat until the pool runs out. The refill then takes in the player's own
    // too: with six characters and player 2, the first five picks are all different and none is 2,
    // while the sixth can be any of the six.
    if (pool.empty()) {
      for (int i = 0; i < kCharacterCount; ++i) pool.push_back(i);
    }
    // The pick is used directly as an index, so this relies on the upper bound being exclusive.
    const int pick = Random::range(0, static_cast<int>(pool.size()));
    chosen.push_back(pool[static_cast<std::size_t>(pick)]);
    pool.erase(pool.begin() + pick);
  }
  return chosen;
}

Image& round_image(Object& o, const Color& colour) {
  Image& img = o.add_component<Image>();
  img.sprite = "icon/circle";
  img.color = colour;
  // Returned so that a caller can still change the image, as the stick does to switch off its
  // raycasts.
  return img;
}

}  // namespace

MeshRenderer& player_marker(Engine& engine) {
  Object& marker = engine.create_object("FollowMarker");
  // The two floor rings are made at different heights, 0.06 here and 0.08 in closing_edge, so they
  // don't share a plane where they cross.
  marker.set_position(vec3(0.0f, 0.06f, 0.0f));
  marker.add_component<FollowOurPlayer>();
  return marker.add_component<MeshRenderer>(look(engine).ring, look(engine).marker);
}

void caught_cue(Object& canvas, MeshRenderer& marker) {
  Object& badge = ui::span(canvas, "Caught", {0.5f, 0.7f}, {0.5f, 0.7f}, vec2(460.0f, 120.0f));
  Image& plate = badge.add_component<Image>();
  plate.color = Color::rgba8(230, 60, 50, 235);
  plate.corner_radius = 40.0f;
  plate.raycast_target = false;
  text(badge, "Caption", {0.0f, 0.0f}, {1.0f, 1.0f}, "CAUGHT!", 72, true, Color::white());
  badge.set_active(false);
  Engine& engine = *canvas.engine();
  // The cue sits on an object of its own, because the badge starts inactive and the behaviour that
  // has to show it must not be switched off along with it.
  CaughtCue& cue = engine.create_object("CaughtCue").add_component<CaughtCue>();
  cue.ring = marker;
  // The same material player_marker gave the ring, so going back to free_look restores the ring
  // exactly. Both looks are shared by the whole engine: swap them on the renderer rather than
  // recolour them.
  cue.free_look = look(engine).marker;
  cue.caught_look = look(engine).danger;
  cue.badge = badge;
}

void closing_edge(Engine& engine, const ArenaLayout& layout) {
  // The reach is the distance from the world origin to the farthest corner of the floor. A
  // polygon's farthest point is always a corner, so corners are enough: (3, 4) and (0, -6) give 5
  // and 6, and the reach is 6. An empty floor gives 0. Distances are not taken from the layout's
  // start.
  float reach = 0.0f;
  for (const auto& piece : layout.floor) {
    for (const vec2 p : piece) reach = std::max(reach, glm::length(p));
  }
  // Given before the component is added, so the value is already there when ClosingEdge is made.
  ClosingEdge::set_reach(engine, reach);
  Object& edge = engine.create_object("ClosingEdge");
  // The ring is a child so that it can be hidden while ClosingEdge, on the parent, stays active.
  Object& ring = engine.create_object("Ring", &edge);
  ring.set_position(vec3(0.0f, 0.08f, 0.0f));
  ring.add_component<MeshRenderer>(look(engine).ring, look(engine).danger);
  ring.set_active(false);
  edge.add_component<ClosingEdge>().ring = ring;
}

// The strings and sizes here repeat those in kill_counter (54), caught_cue (72) and size_up_badge
// (72). Change them together, or the glyphs prepared here are no longer the ones drawn in play.
// The ten digits stand for whatever number the counter reaches.
void glyph_primer(Object& canvas) {
  Object& primer = ui::span(canvas, "GlyphPrimer", {0.0f, 0.0f}, {1.0f, 1.0f});
  primer.add_component<GlyphPrimer>();
  // Each as its text is drawn later: the same face and size. Drawn all but transparent.
  const struct {
    const char* text;
    int size;
  } kLater[] = {{"Kill : 0123456789", 54}, {"CAUGHT!", 72}, {"SIZE UP!", 72}};
  for (const auto& t : kLater)
    text(primer, t.text, {0.0f, 0.0f}, {1.0f, 1.0f}, t.text, t.size, true, Color{1.0f, 1.0f, 1.0f, 0.002f});
}

Object& names_layer(Object& canvas) { return ui::span(canvas, "Names", {0.0f, 0.0f}, {1.0f, 1.0f}); }

void own_name(Object& names) {
  Object& own = make_name_label(names, "OurPlayerName", nullptr);
  own.add_component<OurPlayerName>();
  // Set after make_name_label, so that it replaces whatever colour the label was made with.
  own.get_component<Text>()->color = kOwnName;
}

Object& stick(Object& canvas) {
  // Each disc sits on a darker rim, so the stick reads over white clouds as well as over the sky.
  Object& pad = ui::span(canvas, "Joystick", {0.5f, 0.15f}, {0.5f, 0.15f}, vec2(kStickPad));
  round_image(pad, Color{0.12f, 0.1f, 0.25f, 0.3f});
  // The face is 16 units smaller than the pad, which leaves a rim 8 units wide all round. The cap
  // is 14 smaller than the knob, for a rim of 7.
  Object& face = ui::span(pad, "Face", {0.5f, 0.5f}, {0.5f, 0.5f}, vec2(kStickPad - 16.0f));
  // Face, knob and cap ignore raycasts so that a touch anywhere on the stick lands on the pad,
  // which carries the Joystick.
  round_image(face, Color{1.0f, 1.0f, 1.0f, 0.28f}).raycast_target = false;
  Object& knob = ui::span(pad, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, vec2(kStickPad * 0.42f));
  round_image(knob, Color{0.12f, 0.1f, 0.25f, 0.7f}).raycast_target = false;
  // A child of the knob, not of the pad: the joystick is given only the knob as its handle, and
  // the cap has to travel with it.
  Object& cap = ui::span(knob, "Cap", {0.5f, 0.5f}, {0.5f, 0.5f}, vec2(kStickPad * 0.42f - 14.0f));
  round_image(cap, Color{1.0f, 1.0f, 1.0f, 0.95f}).raycast_target = false;
  Joystick& joystick = pad.add_component<Joystick>();
  joystick.dead_zone = kStickDeadZone;
  joystick.handle = knob.get_component<UiRect>();
  return pad;
}

Object& kill_counter(Object& canvas) {
  Object& kills = ui::span(canvas, "KillCounter", {0.05f, 0.93f}, {0.05f, 0.93f}, vec2(330.0f, 100.0f));
  // The pivot at the left edge makes the plate extend rightwards from its anchor. With a centred
  // pivot, 165 of its 330 units would lie to the left of a point only 5% in from the side of the
  // canvas.
  kills.get_component<UiRect>()->pivot = vec2(0.0f, 0.5f);
  Image& plate = kills.add_component<Image>();
  plate.color = kPlate;
  plate.corner_radius = 30.0f;
  Text& kill_text = text(kills, "KillText", {0.0f, 0.0f}, {1.0f, 1.0f}, "Kill : 0", 54, true, Color::white());
  kill_text.object().add_component<KillTexting>();
  return kills;
}

Object& size_up_badge(Object& canvas) {
  Object& badge = ui::span(canvas, "SizeUp", {0.5f, 0.82f}, {0.5f, 0.82f}, vec2(420.0f, 130.0f));
  Image& plate = badge.add_component<Image>();
  // The badge is hidden by zero alpha, here and in the caption, and not by set_active as the
  // "CAUGHT!" badge is. The object therefore stays active, and showing it means raising both
  // alphas.
  plate.color = Color::rgba8(255, 190, 40, 0);
  plate.corner_radius = 40.0f;
  text(badge, "Caption", {0.0f, 0.0f}, {1.0f, 1.0f}, "SIZE UP!", 72, true, Color{1.0f, 1.0f, 1.0f, 0.0f});
  return badge;
}

void tap_hint(Object& canvas, Object& stick, Object& kill_counter) {
  Object& holder = ui::span(canvas, "TapHint", {0.5f, 0.36f}, {0.5f, 0.36f}, vec2(820.0f, 190.0f));
  // There are two levels because two behaviours act on the hint: ClearSpot is on the holder, and
  // destroyAfterTime is on this child, which carries the plate and both lines.
  Object& hint = ui::span(holder, "Hint", {0.0f, 0.0f}, {1.0f, 1.0f});
  Image& plate = hint.add_component<Image>();
  plate.color = Color{0.1f, 0.1f, 0.25f, 0.6f};
  plate.corner_radius = 44.0f;
  text(hint, "Line1", {0.0f, 0.5f}, {1.0f, 0.95f}, "Drag to run, bump to grab", 50, true, Color::white());
  text(hint, "Line2", {0.0f, 0.05f}, {1.0f, 0.5f}, "Let go to throw!", 50, true, Color::rgba8(255, 220, 90));
  hint.add_component<destroyAfterTime>();
  // Clear of the fighters where they start, between the stick and the kill counter.
  ClearSpot& spot = holder.add_component<ClearSpot>();
  // The names say where the hint goes: above the stick, which is anchored at 0.15, and below the
  // kill counter at 0.93. Both objects must be made before the hint.
  spot.above = stick;
  spot.below = kill_counter;
}

Object& end_panel(Object& canvas) {
  const ui::Panel panel = ui::panel(canvas, "Continuebutton", {0.5f, 0.5f}, {0.5f, 0.5f}, card_style());
  // The panel is built on a single anchor point, so size_offset alone sets its size. The shadow is
  // a separate object and needs the same 900 by 620, or it would no longer match the card. The
  // kit's panel must have a child named "Shadow", as the result is used directly.
  for (Object* part : {panel.root.find_child("Shadow"), &panel.card})
    part->get_component<UiRect>()->size_offset = vec2(900.0f, 620.0f);
  Object& card = panel.card;
  text(card, "Title", {0.05f, 0.72f}, {0.95f, 0.95f}, "OUT!", 110, true, Color::rgba8(240, 80, 70));
  Text& caption = text(card, "WinnerText", {0.05f, 0.45f}, {0.95f, 0.7f}, "", 52);
  // Made before the button because the button's action is a method of this component. The caption
  // starts empty and leaves its words to WinnerText.
  WinnerText& winner = caption.object().add_component<WinnerText>();
  caption.object().add_component<FitText>();
  ui::button(card, "MenuButton", {0.2f, 0.1f}, {0.8f, 0.36f}, go_button(72), "MENU", "gotomainmenu",
             call(winner, &WinnerText::gotomainmenu));
  // Hidden once everything under it is built. match_camera hands this root to CameraFollow as
  // Continuebutton.
  panel.root.set_active(false);
  return panel.root;
}

void match_camera(Engine& engine, const ArenaLayout& layout, Object& size_up, Object& end_panel) {
  // The layout is flat, so its y becomes the world's z: a start of (2, -3) gives x = 2 and z = -3.
  // The extra 0.05 leaves the body a small gap above a floor at height 0.
  const vec3 start(layout.start.x, kBodyHalfHeight + 0.05f, layout.start.y);
  // The same three offsets go to CameraFollow below, so the camera opens where following would put
  // it and doesn't jump on the first frame.
  Camera& cam = main_camera(engine, vec3(kCameraX, kCameraY, kCameraZ) + start, start);
  // Replaces the aim main_camera took at the start point with a fixed pitch and no turn to either
  // side.
  cam.object().set_angles(vec3(kCameraPitch, 0.0f, 0.0f));
  juice::shake(cam.object(), 0.0f, 0.0f);  // its shake made now, not at the first grab
  CameraFollow& follow = cam.object().add_component<CameraFollow>();
  follow.Yoffset = kCameraY;
  follow.Zoffset = kCameraZ;
  follow.Xoffset = kCameraX;
  follow.SizeUp = size_up;
  follow.Continuebutton = end_panel;
  follow.PlayerStart = start;
  // Slot i holds character i, counted from 0, the same counting that opponents uses after taking 1
  // from the stored number.
  for (int i = 0; i < kCharacterCount; ++i)
    follow.chars[static_cast<std::size_t>(i)] = engine.registry().find_template(player_template(i));
}

void opponents(Engine& engine, const ArenaLayout& layout, Object& names) {
  OpponentSpawner& spawner = engine.create_object("Opponents").add_component<OpponentSpawner>();
  spawner.spots = layout.spawns;
  // A stored number that is no character plays the first, as the camera's player does.
  const int current = engine.prefs().get_int("CurrentChar", 1);
  // The stored number counts from 1 and the index from 0: 3 becomes 2, while 0, a negative number
  // or anything above kCharacterCount becomes 0.
  const int player = current >= 1 && current <= kCharacterCount ? current - 1 : 0;
  // One character for each spawn spot, so the two lists have the same length.
  spawner.characters = opponent_characters(static_cast<int>(layout.spawns.size()), player);
  spawner.labels = names;
}

}  // namespace pb::arena::screens
