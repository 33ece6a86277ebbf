// The light, the camera and the clouds every scene has.
#include "engine/audio/audio.h"
#include "engine/gfx/renderers.h"
#include "games/arena_brawl/screens/look.h"
#include "games/arena_brawl/screens/screens.h"

namespace pb::arena::screens {

// Makes the light, the camera and the clouds, with nothing kept between calls. Callers choose the
// viewpoint and the spread of the clouds, while the light and the sky colour are fixed here. The
// clouds use no random numbers, so the same arguments give the same sky each time.
void light(Engine& engine) {
  Object& sun = engine.create_object("Light");
  sun.set_angles(vec3(55.0f, -35.0f, 0.0f));
  Light& l = sun.add_component<Light>();
  l.intensity = 1.0f;
  l.ambient = Color{0.56f, 0.58f, 0.66f, 1.0f};
}

Camera& main_camera(Engine& engine, const vec3& at, const vec3& look_at, float fov) {
  Object& cam = engine.create_object("Main Camera");
  cam.set_position(at);
  // The aim is worked out from where the camera stands, so the position must be set first.
  cam.look_at(look_at);
  Camera& c = cam.add_component<Camera>();
  c.background = kSky;
  c.field_of_view = fov;
  cam.add_component<AudioEar>();
  return c;
}

void clouds(Engine& engine, int count, float y, float spread, vec3 centre) {
  Look& l = look(engine);
  for (int i = 0; i < count; ++i) {
    // Each cloud is turned about 137.5 degrees from the one before, which spreads any number of
    // them around the centre without lining them up.
    const float a = static_cast<float>(i) * 2.39996f;
    // i * 7 % 10 runs 0, 7, 4, 1 and so on through all ten digits, so neighbours in the sequence
    // differ in distance. The radius stays between 0.4 and 0.94 of the spread: for 14, from 5.6 to
    // about 13.2.
    const float r = spread * (0.4f + 0.6f * static_cast<float>((i * 7) % 10) / 10.0f);
    Object& c = engine.create_object("Cloud");
    c.set_position(centre + vec3(std::cos(a) * r, y - static_cast<float>(i % 3), std::sin(a) * r));
    const float k = 1.6f + 0.5f * static_cast<float>(i % 4);
    c.set_local_scale(vec3(k * 1.9f, k * 0.7f, k));
    c.add_component<MeshRenderer>(l.cloud, l.white);
  }
}

}  // namespace pb::arena::screens
