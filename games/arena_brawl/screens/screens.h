// The brawl's scenes in pieces: one builder per part of the world and per screen or panel; the
// scene builders (scenes.cpp) put them together.
#pragma once

#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderers.h"
#include "games/arena_brawl/arena_layouts.h"

namespace pb::arena {

class GetTheName;

namespace screens {

// --- the stage every scene shares
void light(Engine& engine);
Camera& main_camera(Engine& engine, const vec3& at, const vec3& look_at, float fov = 60.0f);
void clouds(Engine& engine, int count, float y, float spread, vec3 centre);

// --- the menu: the island with the turning preview of every character, then its controls
void menu_stage(Engine& engine);
void logo(Object& canvas);
// The player's level and name, in a card over the preview.
void player_card(Object& canvas);
// The arrows either side of the preview that choose the character.
void character_arrows(Object& canvas, GetTheName& names);
// The name field: a click focuses it; the end of editing stores the name.
void name_field(Object& canvas, GetTheName& names);
void start_button(Object& canvas, GetTheName& names);

// --- the match
// The ring under the player, and the ring that shows how much ground is left once the rim crumbles.
MeshRenderer& player_marker(Engine& engine);
// The "CAUGHT!" badge and the red ring while an opponent holds the player.
void caught_cue(Object& canvas, MeshRenderer& marker);
void closing_edge(Engine& engine, const ArenaLayout& layout);
// Texts shown only later in a match, drawn unseen in its first frames (see GlyphPrimer).
void glyph_primer(Object& canvas);
// The layer the floating names go on, under the rest of the interface (the first hint, the stick,
// the panels draw over them).
Object& names_layer(Object& canvas);
// The player's own floating name.
void own_name(Object& names);
Object& stick(Object& canvas);
Object& kill_counter(Object& canvas);
// The "SIZE UP!" badge, hidden until the player grows.
Object& size_up_badge(Object& canvas);
// The first touch's hint, between the stick and the kill counter where it covers nobody; it fades
// at the first press.
void tap_hint(Object& canvas, Object& stick, Object& kill_counter);
// The card shown when the player is out.
Object& end_panel(Object& canvas);
// The match camera, which places the player, and the opponents after it.
void match_camera(Engine& engine, const ArenaLayout& layout, Object& size_up, Object& end_panel);
void opponents(Engine& engine, const ArenaLayout& layout, Object& names);

// --- the podium
void podium_stage(Engine& engine);
void podium_models(Engine& engine);
// The three names over their steps.
void podium_names(Object& canvas);
void podium_controls(Object& canvas);

}  // namespace screens
}  // namespace pb::arena
