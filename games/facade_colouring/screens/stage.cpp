// The level's stage: the shared look, the camera and its fit, the light, the sounds, the confetti
// and the canvas the panels hang from.
#include "device/sound_setting.h"
#include "engine/audio/audio.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/ui_rect.h"
#include "games/facade_colouring/camera_fit.h"
#include "games/facade_colouring/game_manager.h"
#include "games/facade_colouring/level_feel.h"
#include "games/facade_colouring/screens/screens.h"

namespace pb::facade::screens {

namespace {

Look make_look() {
  Look l;
  l.body = std::make_shared<Material>("facade/house", Color::rgba8(226, 196, 166));
  l.surface = std::make_shared<Material>("facade/surface", Color::rgba8(206, 198, 188));
  l.wall = std::make_shared<Material>("facade/wall", Color::rgba8(96, 122, 172));
  // Each cell still to paint shows as a light tile on the darker face, so the grid reads through
  // the gaps; a tile goes with its marker, and the paint covers the gaps.
  l.tile = std::make_shared<Material>("facade/tile", Color::rgba8(250, 246, 238));
  l.unit = meshes::box(vec3(1.0f));
  // Bevelled: the light catches each block's edges, so the walls read as built, not cut.
  l.wall_mesh = meshes::rounded_box(vec3(0.96f), 0.12f, 3);
  l.tile_mesh = meshes::box(vec3(0.88f, 0.01f, 0.88f));
  return l;
}

ParticleSystem& confetti_burst(Engine& engine, Object& parent, const Color& colour, float x) {
  Object& o = engine.create_object("Confetti", &parent);
  o.set_local_position(vec3(x, 0.0f, 0.0f));
  ParticleSystem& p = o.add_component<ParticleSystem>();
  // One burst and a short shower, then the sky is clear again and the screen goes still. Crisp
  // slips of paper, not glows: hard-edged, small and nearly opaque all the way, falling out of
  // the picture before their lives end (a fade over the whole life showed as tinted panes).
  p.configure({.looping = false,
               .duration = 1.0f,
               .rate = 30.0f,
               .burst = 24,
               .lifetime = 2.9f,
               .lifetime_spread = 0.2f,
               .speed = 7.0f,
               .speed_spread = 0.5f,
               .spread_degrees = 55.0f,
               .emit_radius = 0.8f,
               .birth_size = 0.24f,
               .end_size = 0.2f,
               .birth_color = colour,
               .end_color = colour.with_alpha(0.8f),
               .gravity = vec3(0.0f, -9.81f, 0.0f),
               .gravity_scale = 0.9f,
               .max_particles = 96,
               .sprite = sprites::rounded_rect(64, 64, 8)});
  return p;
}

}  // namespace

Look& look(Engine& engine) {
  Look& l = engine.cache<Look>();
  if (!l.body) l = make_look();
  return l;
}

Object& build_camera(Engine& engine) {
  Object& cam = engine.create_object("Main Camera");
  cam.set_tag("MainCamera");
  cam.set_position(vec3(0.0f, 22.0f, -4.5f));
  cam.set_angles(vec3(90.0f, 0.0f, 0.0f));
  // A soft sky behind the house, deeper at the top, so the facade stands out from a card of colour.
  Camera& c = cam.add_component<Camera>();
  c.background = Color::rgba8(176, 210, 236);
  c.background_bottom = Color::rgba8(236, 244, 250);
  cam.add_component<AudioEar>();
  return cam;
}

CameraFit& build_framing(Engine& engine, Object& camera) {
  CameraFit& fit = engine.create_object("Framing").add_component<CameraFit>();
  fit.view = &camera;
  fit.set_band(kStartBand.lo, kStartBand.hi, true);
  return fit;
}

void build_light(Engine& engine) {
  Object& sun = engine.create_object("Light");
  sun.set_angles(vec3(58.0f, -24.0f, 0.0f));
  Light& light = sun.add_component<Light>();
  light.ambient = Color{0.55f, 0.56f, 0.62f, 1.0f};
  // Soft contact shadows under the walls and the roller, on tiles and paint alike; the map only
  // needs to reach over the house, so it is finer than the default.
  light.shadow_strength = 0.42f;
  light.shadow_distance = 28.0f;
}

void build_sound(Engine& engine, AudioSource& level_sounds) {
  Object& feel_object = engine.create_object("LevelFeel");
  LevelFeel& feel = feel_object.add_component<LevelFeel>();
  // "Sound" is the level's one switch: the music, every effect and the interface's click; on
  // until the player turns it off.
  device::SoundSetting& setting = feel_object.add_component<device::SoundSetting>();
  setting.key = kSoundKey;
  setting.absent = kSoundAbsent;
  auto voice = [&](const char* name, const char* clip, float volume, bool loop) {
    Object& o = engine.create_object(name, &feel_object);
    AudioSource& a = o.add_component<AudioSource>();
    if (*clip != '\0') a.set_clip(AudioClip::load(engine.resources(), clip));
    a.set_volume(volume);
    a.set_loop(loop);
    return Ref<AudioSource>(&a);
  };
  feel.music = voice("Music", "audio/music/music_calm", 0.35f, true);
  feel.rolling = voice("Rolling", "audio/sfx/whoosh", 0.25f, true);
  feel.bumps = voice("Bumps", "", 0.35f, false);
  feel.bump_clip = AudioClip::load(engine.resources(), "audio/sfx/bounce");
  setting.effects = {feel.music, feel.rolling, feel.bumps, Ref<AudioSource>(&level_sounds)};
}

Object& build_confetti(Engine& engine) {
  Object& confetti = engine.create_object("Confetti");
  // Thrown up from above the house, to flutter down over it.
  confetti.set_position(vec3(0.0f, 6.0f, kHouseAhead));
  const Color colours[] = {Color::rgba8(255, 120, 120), Color::rgba8(255, 210, 90), Color::rgba8(110, 200, 255),
                           Color::rgba8(140, 230, 140)};
  float x = -4.5f;
  for (const Color& c : colours) {
    confetti_burst(engine, confetti, c, x);
    x += 3.0f;
  }
  return confetti;
}

Object& build_canvas(Engine& engine) {
  Object& canvas = engine.create_object("Canvas");
  canvas.add_component<UiRect>();
  canvas.add_component<Canvas>();
  return canvas;
}

}  // namespace pb::facade::screens
