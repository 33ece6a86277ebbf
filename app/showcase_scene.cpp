// The "Showcase" scene: camera, light, turning procedural meshes, particles, an interface and a sound.
#include "app/showcase_scene.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/font.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/screen.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_rect.h"

namespace pb::app {

namespace {
// Turns its object about a chosen axis; the whole scene moves through these.
class Turner : public Behaviour {
 public:
  explicit Turner(vec3 degrees_per_second) : speed_(degrees_per_second) {}
  // Space::Self turns about the object's own axes, so a tilted shape keeps spinning about its
  // tilted axis whatever its heading.
  void on_frame() override { object().rotate(speed_ * engine().time().delta(), Space::Self); }

 private:
  vec3 speed_;
};

// The immediate-mode readout in the corner: frames per second, smoothed.
class FrameRate : public Behaviour {
 public:
  void on_frame() override {
    const float dt = engine().time().unscaled_delta();
    // A zero delta is skipped because it would divide by zero. Each frame closes 5% of the gap to
    // the latest rate, so one slow frame barely shows: from 60, a single 1/30 s frame gives 58.5.
    if (dt > 0.0f) fps_ += (1.0f / dt - fps_) * 0.05f;
  }
  void on_gui(Gui& gui) override {
    const float w = static_cast<float>(Screen::width());
    // Sizes are laid out for a screen 540 wide and scaled by k. At 1080, k is 2: the label starts
    // at 840, is 224 wide and ends 16 short of the right edge.
    const float k = w / 540.0f;
    std::snprintf(text_, sizeof text_, "%.0f fps", fps_);
    gui.label({w - 120 * k, 8 * k, 112 * k, 28 * k}, text_);
  }

 private:
  // Starting at 60 rather than 0 spares the smoothed value a long climb when the scene opens.
  float fps_ = 60.0f;
  char text_[32] = {};
};

// "ShowcaseBurst": a burst of confetti with a pop.
class Burst : public Behaviour {
 public:
  // The particles, sound and caption are each optional, while the count goes up regardless. The
  // audio source is looked up at each call, which lets the scene add it to the button after this
  // component.
  void fire() {
    if (fountain) fountain->emit(60);
    if (AudioSource* s = object().get_component<AudioSource>()) s->play();
    ++bursts;
    if (label) label->set_text(bursts == 1 ? "1 burst" : std::to_string(bursts) + " bursts");
  }
  // Both references are filled in by the scene builder once this component exists; until then
  // fire() skips them.
  Ref<ParticleSystem> fountain;
  Ref<Text> label;
  int bursts = 0;
};

Object& ui_object(Engine& e, const char* name, Object& parent, vec2 anchor, vec2 position, vec2 size) {
  Object& o = e.create_object(name, &parent);
  // The one anchor point fills both of the first two arguments, and the third is the same for
  // every element, so callers choose only anchor, offset and size.
  o.add_component<UiRect>().place(anchor, anchor, {0.5f, 0.5f}, position, size);
  return o;
}

// Adds a new Text on every call and returns it, so a caller can keep hold of it and change the
// words later, as the burst caption does.
Text& ui_text(Object& o, std::string_view s, int size, Color c, bool bold) {
  Text& t = o.add_component<Text>();
  t.set_text(s);
  t.font_size = size;
  t.color = c;
  t.bold = bold;
  return t;
}

// Each call makes a separate material; to share one, keep the returned pointer, as the ring
// segments do.
std::shared_ptr<Material> paint(const char* name, Color c) { return std::make_shared<Material>(name, c); }

// Every shape gets a Turner, even with zero spin. The object is returned so that the caller can
// adjust it further, as the wheel does with its tilt.
Object& shape(Engine& e, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, vec3 pos, vec3 spin,
              Object* parent = nullptr) {
  Object& o = e.create_object(name, parent);
  o.set_local_position(pos);
  o.add_component<MeshRenderer>(std::move(mesh), std::move(m));
  o.add_component<Turner>(spin);
  return o;
}
}  // namespace

void register_showcase(Registry& registry) {
  registry.add_scene("Showcase", [](Engine& e) {
    Object& cam_obj = e.create_object("Main Camera");
    cam_obj.set_position({0.0f, 3.2f, -9.5f});
    // Aiming depends on where the camera stands, so the position is set first. From here it looks
    // down by about 15 degrees.
    cam_obj.look_at({0.0f, 0.6f, 0.0f});
    Camera& cam = cam_obj.add_component<Camera>();
    cam.background = Color::rgba8(250, 226, 214);  // soft peach
    cam.field_of_view = 55.0f;

    Object& sun = e.create_object("Sun");
    sun.set_angles({50.0f, 30.0f, 0.0f});
    Light& light = sun.add_component<Light>();
    light.color = Color::rgba8(255, 246, 232);
    light.intensity = 0.8f;
    light.ambient = Color::rgba8(150, 140, 165);

    // A turning tower of ring segments, as the tower game stacks them.
    Object& tower = e.create_object("Tower");
    tower.set_position({0.0f, -0.4f, 0.0f});
    // Only the parent turns; the segments and the pole are its children and are carried round with
    // it.
    tower.add_component<Turner>(vec3(0.0f, 40.0f, 0.0f));
    const Color ring_colours[] = {Color::rgba8(255, 122, 122), Color::rgba8(255, 184, 108), Color::rgba8(120, 200, 170),
                                  Color::rgba8(110, 160, 235)};
    auto ring_material = paint("Ring", Color::white());
    // level also indexes ring_colours, so the number of levels must not exceed its four entries.
    for (int level = 0; level < 4; ++level) {
      for (int s = 0; s < 8; ++s) {
        // Two opposite places stay empty in each ring and shift by one per level: level 0 skips s
        // = 0 and 4, level 1 skips 3 and 7. That leaves six segments a ring, 24 in all.
        if ((s + level) % 4 == 0) continue;  // a gap to fall through
        Object& seg = e.create_object("Segment", &tower);
        seg.set_local_position({0.0f, level * 0.75f, 0.0f});
        // Segments start every 45 degrees but span 43, which leaves a thin seam between
        // neighbours.
        auto& r =
            seg.add_component<MeshRenderer>(meshes::ring_sector(0.55f, 1.5f, 0.3f, s * 45.0f, 43.0f, 8), ring_material);
        // The colour is set per renderer, so all four rings can share one material and still
        // differ.
        MaterialOverrides block;
        block.set_color("_Color", ring_colours[level]);
        r.set_material_overrides(block);
      }
    }
    Object& pole = e.create_object("Pole", &tower);
    pole.set_local_position({0.0f, 1.1f, 0.0f});
    pole.add_component<MeshRenderer>(meshes::cylinder(0.5f, 3.4f, 32), paint("Pole", Color::rgba8(250, 250, 245)));

    shape(e, "Torus", meshes::torus(0.55f, 0.2f, 40, 20), paint("Torus", Color::rgba8(176, 132, 230)),
          {-2.6f, 2.6f, 1.0f}, {60.0f, 25.0f, 0.0f});
    shape(e, "Sphere", meshes::sphere(0.55f, 32, 20), paint("Sphere", Color::rgba8(255, 214, 102)), {2.6f, 2.8f, 1.0f},
          {0.0f, 45.0f, 0.0f});
    shape(e, "Capsule", meshes::capsule(0.35f, 1.4f, 24, 8), paint("Capsule", Color::rgba8(96, 200, 220)),
          {-2.3f, -0.6f, -0.5f}, {0.0f, 30.0f, 50.0f});
    shape(e, "Box", meshes::box({0.9f, 0.9f, 0.9f}), paint("Box", Color::rgba8(255, 140, 170)), {2.3f, -0.6f, -0.5f},
          {35.0f, 50.0f, 0.0f});
    // The zero spin matters here: the tilt set on the returned object then stays fixed. A sweep of
    // 300 degrees leaves a 60 degree wedge open.
    shape(e, "Wheel", meshes::disc_sector(0.8f, 0.15f, 0.0f, 300.0f, 30), paint("Wheel", Color::rgba8(130, 210, 130)),
          {0.0f, 3.7f, 3.0f}, {0.0f, 0.0f, 0.0f})
        .set_local_angles({-70.0f, 0.0f, 0.0f});
    // A ribbon: a flat profile swept along a rising curve.
    std::vector<vec3> path;
    // The bound is inclusive: 41 points take t from 0 to 1, so the last point lands back on the
    // first and the circle meets itself.
    for (int i = 0; i <= 40; ++i) {
      const float t = static_cast<float>(i) / 40.0f;
      // One turn of radius 3.6 in x and z, while the height makes two waves between -1.75 and
      // -1.45. At i = 5, t is 0.125 and the height is at its first crest, -1.45.
      path.push_back(
          {std::cos(t * 6.2832f) * 3.6f, -1.6f + 0.15f * std::sin(t * 12.566f), std::sin(t * 6.2832f) * 3.6f});
    }
    shape(e, "Ribbon",
          meshes::extrude({{-0.25f, -0.05f}, {0.25f, -0.05f}, {0.25f, 0.05f}, {-0.25f, 0.05f}}, path, false),
          paint("Ribbon", Color::rgba8(255, 255, 255)), {0.0f, 0.0f, 0.0f}, {0.0f, -15.0f, 0.0f});

    // A fountain of confetti from the tower top.
    Object& fx = e.create_object("Fountain");
    // The fountain is not a child of the tower, so it does not turn with it.
    fx.set_position({0.0f, 3.0f, 0.0f});
    ParticleSystem& ps = fx.add_component<ParticleSystem>();
    // At 40 a second and a life of about 1.6 s, roughly 64 particles are in the air between
    // bursts.
    ps.rate = 40.0f;
    ps.burst = 30;
    ps.speed = 3.5f;
    ps.speed_spread = 0.3f;
    ps.spread_degrees = 35.0f;
    ps.lifetime = 1.6f;
    ps.lifetime_spread = 0.25f;
    ps.gravity_scale = 0.5f;
    ps.birth_size = 0.28f;
    ps.end_size = 0.05f;
    ps.birth_color = Color::rgba8(255, 196, 84);
    // The zero alpha lets particles fade out instead of vanishing at the end of their life.
    ps.end_color = Color::rgba8(255, 96, 128, 0);

    // The interface: a title, a button that bursts the fountain with a sound, a frame-rate readout.
    Object& canvas = e.create_object("Canvas");
    canvas.add_component<UiRect>().stretch();
    canvas.add_component<Canvas>();
    ui_text(ui_object(e, "Title", canvas, {0.5f, 1.0f}, {0, -120}, {900, 140}), "playbox", 110,
            Color::rgba8(52, 58, 94), true);
    ui_text(ui_object(e, "Subtitle", canvas, {0.5f, 1.0f}, {0, -220}, {900, 60}), "meshes · light · particles · sound",
            44, Color::rgba8(82, 90, 130), false);
    Object& button = ui_object(e, "BurstButton", canvas, {0.5f, 0.0f}, {0, 200}, {520, 150});
    Image& face = button.add_component<Image>();
    face.color = Color::rgba8(255, 122, 122);
    Burst& burst = button.add_component<Burst>();
    burst.fountain = ps;
    // The callback holds a plain reference, so the Burst must live as long as the Button; both are
    // components of the same object.
    button.add_component<Button>().bind("ShowcaseBurst", [&burst] { burst.fire(); });
    AudioSource& pop = button.add_component<AudioSource>();
    pop.set_clip(AudioClip::load(e.resources(), "audio/sfx/pop"));
    // Without this setting the pop could sound when the scene opens; it is meant to be played by
    // fire().
    pop.set_autoplay(false);
    // Shows "Burst!" until the first press, when fire() replaces it with the count.
    burst.label =
        ui_text(ui_object(e, "Caption", button, {0.5f, 0.5f}, {0, 0}, {500, 130}), "Burst!", 64, Color::white(), true);
    e.create_object("FrameRate").add_component<FrameRate>();
  });
}

}  // namespace pb::app
