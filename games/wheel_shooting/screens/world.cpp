// The world around the wheels: camera, sky, light, the cannon and every particle effect.
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/sprite.h"
#include "games/wheel_shooting/screens/look.h"
#include "games/wheel_shooting/screens/screens.h"
#include "games/wheel_shooting/templates.h"
#include "games/wheel_shooting/view_fit.h"

namespace pb::wheel::screens {

namespace {

// Every "_game" scene of one engine shares them.
struct WorldLook {
  // Unlit, so the scene's light does not shade the gradient.
  std::shared_ptr<Material> sky = [] {
    auto m = std::make_shared<Material>("wheel/sky", Color::white(), Shading::Unlit);
    m->set_main_texture(sprites::vertical_gradient(Color::rgba8(214, 228, 255), Color::rgba8(112, 142, 230)));
    return m;
  }();
  std::shared_ptr<Material> cannon = std::make_shared<Material>("wheel/cannon", kInk);
  std::shared_ptr<Material> trim = std::make_shared<Material>("wheel/trim", kSoft);
  // The alpha of 0.35 goes together with set_transparent, which has the material drawn as
  // see-through.
  std::shared_ptr<Material> aim = [] {
    auto m = std::make_shared<Material>("wheel/aim", Color{1.0f, 1.0f, 1.0f, 0.35f}, Shading::Unlit);
    m->set_transparent(true);
    return m;
  }();
  // A material of its own, so recolouring the dummy ball leaves the cannon and its trim alone.
  std::shared_ptr<Material> dummy = std::make_shared<Material>("wheel/dummy", Color::white());
};

// The const protects the pointers, not the materials behind them: a change made to one shows on
// every object that uses it.
const WorldLook& world_look(Engine& engine) { return engine.cache<WorldLook>(); }

// A burst that fires only when told (emit), sized for its busiest moment.
ParticleSystem& burst(Engine& engine, const char* name, const ParticleSettings& settings) {
  // Whether the system waits for emit depends on the settings passed. The hit, gem and muzzle
  // bursts turn autoplay off and set the rate to 0, while the ring and the motes have a steady
  // rate and are held back by deactivating their objects.
  ParticleSystem& p = engine.create_object(name).add_component<ParticleSystem>();
  p.configure(settings);
  return p;
}

}  // namespace

void camera_and_sky(Engine& engine) {
  Object& cam = engine.create_object("Main Camera");
  cam.set_position(vec3(0.0f, 30.0f, -15.0f));
  // Must follow set_position, because the direction is worked out from where the camera stands: 34
  // down over 27 forward, about 52 degrees below the horizon.
  cam.look_at(vec3(0.0f, -4.0f, 12.0f));
  Camera& camera = cam.add_component<Camera>();
  camera.background = kSky;
  camera.field_of_view = 62.0f;
  cam.add_component<AudioEar>();
  // The pose above is where a first frame looks from; the fit frames the play for the screen.
  cam.add_component<ViewFit>();

  // A sky behind everything: a far quad square to the view, lighter towards the top, carried with
  // the camera wherever the fit puts it.
  Object& backdrop = engine.create_object("Sky", &cam);
  // At 300 units, a 62 degree angle spans 2 * 300 * tan(31), about 361 units, less than the quad's
  // shorter side of 520. A far plane nearer than 300 would cut the sky away.
  backdrop.set_local_position(vec3(0.0f, 0.0f, 300.0f));
  backdrop.add_component<MeshRenderer>(meshes::quad(vec2(900.0f, 520.0f)), world_look(engine).sky);

  Object& sun = engine.create_object("Light");
  sun.set_angles(vec3(58.0f, 24.0f, 0.0f));
  sun.add_component<Light>().ambient = Color{0.62f, 0.64f, 0.72f, 1.0f};
}

void cannon(Engine& engine, World& world) {
  const WorldLook& look = world_look(engine);
  Object& base = engine.create_object("Cannon");
  base.set_position(vec3(0.0f, -0.9f, -9.0f));
  base.add_component<MeshRenderer>(meshes::cylinder(1.8f, 0.6f, 40), look.cannon);
  Object& rim = engine.create_object("CannonRim", &base);
  // The rim and barrel are children of the base and follow it. The glow, dummy ball, aim line and
  // muzzle burst are separate objects at world positions, so moving the cannon means moving those
  // too.
  rim.set_local_position(vec3(0.0f, 0.35f, 0.0f));
  rim.add_component<MeshRenderer>(meshes::torus(1.45f, 0.16f, 40, 10), look.trim);
  Object& barrel = engine.create_object("Barrel", &base);
  // With the base at (0, -0.9, -9), this puts the barrel at (0, 0, -9.7), level with the dummy
  // ball at height 0. The quarter turn lays the cylinder along z.
  barrel.set_local_position(vec3(0.0f, 0.9f, -0.7f));
  barrel.set_local_angles(vec3(90.0f, 0.0f, 0.0f));
  barrel.add_component<MeshRenderer>(meshes::cylinder(0.75f, 2.0f, 32), look.cannon);

  Object& glow = engine.create_object("CannonGlow");
  // The base is 0.6 high around y = -0.9, so its top is at -0.6. The glow lies flat 0.02 above
  // that, which keeps the two surfaces from flickering into each other.
  glow.set_position(vec3(0.0f, -0.58f, -9.0f));
  glow.set_angles(vec3(90.0f, 0.0f, 0.0f));
  glow.set_local_scale(vec3(3.6f));
  world.glow = &glow.add_component<SpriteRenderer>(sprites::soft_dot(64), Color::white());

  Object& dummy = engine.create_object("Dummyball");
  dummy.set_position(vec3(0.0f, 0.0f, -8.0f));
  dummy.add_component<MeshRenderer>(meshes::sphere(kBallRadius, 20, 14), look.dummy);
  world.dummy_ball = &dummy;

  Object& line = engine.create_object("AimLine");
  // A box 25 long centred on z = 6.5 runs from -6 to 19, starting ahead of the dummy ball at -8
  // and stopping short of the new wheel's centre at 23.
  line.set_position(vec3(0.0f, -0.2f, 6.5f));
  line.add_component<MeshRenderer>(meshes::box(vec3(0.12f, 0.02f, 25.0f)), look.aim);
}

void bursts(Engine& engine) {
  // A paint burst and a gem burst the balls move and fire; pooled, so hits allocate nothing.
  burst(engine, "HitBurst",
        {.autoplay = false,
         .looping = false,
         .rate = 0.0f,
         .lifetime = 0.55f,
         .lifetime_spread = 0.3f,
         .speed = 9.0f,
         .speed_spread = 0.5f,
         .spread_degrees = 180.0f,
         .birth_size = 0.8f,
         .end_size = 0.1f,
         .gravity_scale = 1.2f,
         .max_particles = 160});
  // The negative gravity scale makes these particles accelerate upwards, where those of the paint
  // burst fall. The cap of 80 is shared by all gem bursts still in the air.
  burst(engine, "GemBurst",
        {.autoplay = false,
         .looping = false,
         .rate = 0.0f,
         .lifetime = 0.7f,
         .speed = 5.0f,
         .spread_degrees = 60.0f,
         .birth_size = 0.7f,
         .end_size = 0.0f,
         .gravity_scale = -0.4f,
         .max_particles = 80});
  ParticleSystem& muzzle = burst(engine, "MuzzleBurst",
                                 {.autoplay = false,
                                  .looping = false,
                                  .rate = 0.0f,
                                  .lifetime = 0.3f,
                                  .speed = 6.0f,
                                  .speed_spread = 0.5f,
                                  .spread_degrees = 35.0f,
                                  .birth_size = 0.45f,
                                  .end_size = 0.0f,
                                  .birth_color = Color{1.0f, 1.0f, 1.0f, 0.9f},
                                  .max_particles = 60});
  // Placed 0.4 ahead of the dummy ball at z = -8, with the same quarter turn as the barrel so the
  // burst points along it.
  muzzle.object().set_position(vec3(0.0f, 0.0f, -7.6f));
  muzzle.object().set_angles(vec3(90.0f, 0.0f, 0.0f));
}

void effects(Engine& engine, World& world) {
  // A ring of sparks round the new wheel's place.
  ParticleSystem& ring = burst(engine, "CircleEffect",
                               {.rate = 90.0f,
                                .lifetime = 0.6f,
                                .speed = 2.5f,
                                .spread_degrees = 20.0f,
                                .emit_radius = kWheelRadius,
                                .birth_size = 0.3f,
                                .end_size = 0.0f,
                                .max_particles = 120});
  // At 90 a second living 0.6 s, about 54 sparks are alive at once, well under the cap of 120.
  ring.object().set_position(vec3(0.0f, 0.4f, 23.0f));
  ring.object().set_active(false);
  world.circle_effect = &ring.object();

  // Confetti at the level's end, over the stack of finished wheels.
  Object& complete = engine.create_object("CompleteEffect");
  const std::array<Color, 4> confetti{kPrimary, kGold, kSecondary, kGreen};
  for (std::size_t i = 0; i < confetti.size(); ++i) {
    Object& c = engine.create_object("Confetti", &complete);
    // Spaces the four emitters evenly about the centre: x = -4.5, -1.5, 1.5 and 4.5. Another
    // colour in the array would land at 7.5 and call for a new starting offset.
    c.set_local_position(vec3(-4.5f + 3.0f * static_cast<float>(i), 1.0f, -2.0f));
    // Each emitter holds about 40 * 1.8 = 72 pieces, below its own cap of 120. The end colour is
    // the birth colour at zero alpha, so pieces fade without changing hue.
    c.add_component<ParticleSystem>().configure({.rate = 40.0f,
                                                 .lifetime = 1.8f,
                                                 .speed = 17.0f,
                                                 .speed_spread = 0.4f,
                                                 .spread_degrees = 28.0f,
                                                 .birth_size = 1.1f,
                                                 .end_size = 0.7f,
                                                 .birth_color = confetti[i],
                                                 .end_color = confetti[i].with_alpha(0.0f),
                                                 .gravity_scale = 1.0f,
                                                 .max_particles = 120});
  }
  // Switching the parent off silences all four emitters together, so World needs to carry only
  // this one object.
  complete.set_active(false);
  world.complete_effect = &complete;

  // Slow motion: pale motes drifting round the ball's path.
  ParticleSystem& motes = burst(engine, "BoostParticles",
                                {.rate = 40.0f,
                                 .lifetime = 1.6f,
                                 .speed = 0.8f,
                                 .spread_degrees = 180.0f,
                                 .emit_radius = 9.0f,
                                 .birth_size = 0.25f,
                                 .end_size = 0.0f,
                                 .birth_color = Color::rgba8(150, 220, 255, 220),
                                 .max_particles = 120});
  // A radius of 9 around z = 6 reaches from -3 to 15, the middle of the way from the cannon to the
  // wheel. About 40 * 1.6 = 64 motes are alive at once.
  motes.object().set_position(vec3(0.0f, 0.0f, 6.0f));
  motes.object().set_active(false);
  world.boost_particles = &motes.object();
}

}  // namespace pb::wheel::screens
