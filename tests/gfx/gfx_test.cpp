// Cameras, materials and overrides, mesh generators, particles, and an offscreen render.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/offscreen.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/screen.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// Checks the graphics layer from plain numbers up to drawn pixels. World-based tests create
// objects inside the callback given to load, keep raw pointers to the components, then move time
// on with advance or step and read the state back. Mesh generators are driven from a table of
// cases through one parameterised test, and further tests pin sizes, bad input and generated
// sprites. Only the offscreen test creates a GL context, and it skips itself when none is
// available. The screen size is set through a static call and shared between tests, so tests that
// depend on it set it first.
class CameraTest : public ::testing::Test {
 protected:
  // Fixes the numbers used below: the screen centre is (270, 480), and half the height is 480 px.
  void SetUp() override { Screen::set_size(540, 960); }
  test::TestWorld world;
};

TEST_F(CameraTest, PerspectiveWorldToScreen) {
  Camera* cam = nullptr;
  world.load("S", [&](Engine& e) { cam = &e.create_object("Cam").add_component<Camera>(); });
  cam->object().set_position({0, 0, -10});
  // Straight ahead lands in the middle, 10 units away.
  const vec3 centre = cam->world_to_screen({0, 0, 0});
  EXPECT_NEAR(centre.x, 270.0f, 0.01f);
  EXPECT_NEAR(centre.y, 480.0f, 0.01f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  // A point at the top edge of a 60-degree vertical field of view: tan(30) * 10 up.
  const vec3 top = cam->world_to_screen({0, std::tan(glm::radians(30.0f)) * 10.0f, 0});
  EXPECT_NEAR(top.y, 960.0f, 0.05f);
  // Right in the world is right on screen (x grows), up is up (y grows from the bottom).
  EXPECT_GT(cam->world_to_screen({1, 0, 0}).x, 270.0f);
  EXPECT_GT(cam->world_to_screen({0, 1, 0}).y, 480.0f);
  // Round trip through the screen.
  const vec3 p{1.5f, -2.0f, 3.0f};
  // s.z carries the depth, here 3 - (-10) = 13, and screen_to_world needs it to pick one point
  // along the pixel's line of sight.
  const vec3 s = cam->world_to_screen(p);
  const vec3 back = cam->screen_to_world(s);
  EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f);
  const CameraRay ray = cam->screen_to_world_ray({s.x, s.y});
  // The ray gets only x and y, so it cannot return p itself. Aiming from the ray's own origin to p
  // and comparing directions holds wherever along the line of sight that origin lies.
  const vec3 to_p = glm::normalize(p - ray.origin);
  EXPECT_NEAR(glm::dot(to_p, ray.direction), 1.0f, 1e-5f);
}

TEST_F(CameraTest, OrthographicWorldToScreenAndRotation) {
  Camera* cam = nullptr;
  world.load("S", [&](Engine& e) { cam = &e.create_object("Cam").add_component<Camera>(); });
  cam->set_orthographic(true);
  cam->orthographic_size = 5.0f;
  cam->object().set_position({2, 3, -10});
  // Half height 5 over 480 px: 96 px per unit; the distance does not matter.
  const vec3 a = cam->world_to_screen({3, 3, 0});
  const vec3 b = cam->world_to_screen({3, 3, 40});
  // The point is one unit right of the camera (3 against 2), so it lands 96 px right of centre.
  EXPECT_NEAR(a.x, 270.0f + 96.0f, 0.01f);
  EXPECT_NEAR(a.y, 480.0f, 0.01f);
  EXPECT_NEAR(b.x, a.x, 0.01f);
  // z is depth along the view axis, not straight-line distance. With the point one unit off axis,
  // the straight-line distances would be about 10.05 and 50.01, a difference of 39.96, which this
  // tolerance rejects.
  EXPECT_NEAR(b.z - a.z, 40.0f, 1e-3f);
  EXPECT_NEAR(cam->world_to_screen({2, 8, 0}).y, 960.0f, 0.01f);
  // Looking straight down (pitch 90): world +Z is screen up.
  cam->object().set_position({0, 10, 0});
  cam->object().set_angles({90, 0, 0});
  // The camera sits 10 units up, so the ground point has depth 10, and its one unit of +Z becomes
  // 96 px above the centre.
  const vec3 fwd = cam->world_to_screen({0, 0, 1});
  EXPECT_NEAR(fwd.x, 270.0f, 0.01f);
  EXPECT_NEAR(fwd.y, 480.0f + 96.0f, 0.01f);
  EXPECT_NEAR(fwd.z, 10.0f, 1e-3f);
}

TEST_F(CameraTest, PrimaryPrefersMarkedAndIgnoresDisabled) {
  Camera* a = nullptr;
  Camera* b = nullptr;
  world.load("S", [&](Engine& e) {
    a = &e.create_object("A").add_component<Camera>();
    b = &e.create_object("B").add_component<Camera>();
  });
  // With no camera marked, the one created first is expected.
  EXPECT_EQ(Camera::primary(world.engine()), a);
  b->preferred = true;
  EXPECT_EQ(Camera::primary(world.engine()), b);
  // b keeps its preferred mark here, so being enabled has to be tested before the mark counts.
  b->set_enabled(false);
  EXPECT_EQ(Camera::primary(world.engine()), a);
  // Switches off the whole object rather than the component. b is still disabled, so no candidate
  // is left and the result is null.
  a->object().set_active(false);
  EXPECT_EQ(Camera::primary(world.engine()), nullptr);
}

TEST(PropertyBlock, OverrideSetTestedReadAndClearedWhileMaterialStays) {
  test::TestWorld world;
  auto shared = std::make_shared<Material>("Platform", Color::rgba8(200, 100, 50));
  MeshRenderer* r1 = nullptr;
  MeshRenderer* r2 = nullptr;
  world.load("S", [&](Engine& e) {
    r1 = &e.create_object("R1").add_component<MeshRenderer>(meshes::box(), shared);
    r2 = &e.create_object("R2").add_component<MeshRenderer>(meshes::box(), shared);
  });
  EXPECT_FALSE(r1->has_material_overrides());
  MaterialOverrides block;
  r1->get_material_overrides(block);  // read the current (empty) block, as the ring code does
  EXPECT_TRUE(block.empty());
  block.set_color("_Color", Color::green());
  r1->set_material_overrides(block);
  block.set_color("_Color", Color::blue());  // the renderer holds its own copy
  EXPECT_TRUE(r1->has_material_overrides());
  EXPECT_EQ(r1->color(), Color::green());
  // A fresh block, so what it holds afterwards can only come from the renderer. It is used again
  // below to give r2 something to clear.
  MaterialOverrides read;
  r1->get_material_overrides(read);
  EXPECT_TRUE(read.has_color("_Color"));
  EXPECT_EQ(read.get_color("_Color"), Color::green());
  EXPECT_FALSE(read.has_color("_EmissionColor"));
  // The shared material and the other renderer are untouched.
  EXPECT_EQ(shared->color(), Color::rgba8(200, 100, 50));
  EXPECT_EQ(r2->color(), Color::rgba8(200, 100, 50));
  EXPECT_FALSE(r2->has_material_overrides());
  r1->clear_material_overrides();
  EXPECT_FALSE(r1->has_material_overrides());
  EXPECT_EQ(r1->color(), Color::rgba8(200, 100, 50));
  // A material change shows on every renderer without a block.
  shared->set_color(Color::red());
  EXPECT_EQ(r1->color(), Color::red());
  EXPECT_EQ(r2->color(), Color::red());
  // Setting an empty block clears too.
  r2->set_material_overrides(read);
  // r2 was given the green block just before, so the empty block has an override to remove.
  r2->set_material_overrides(MaterialOverrides{});
  EXPECT_FALSE(r2->has_material_overrides());
}

// Closed and consistently wound: after welding equal positions, every directed edge is matched
// by exactly one edge running the other way.
struct MeshCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  std::shared_ptr<Mesh> (*make)();
  // A lower bound, not an exact count: a generator may use more triangles.
  std::size_t min_triangles;
  bool closed;
};

// The bounds are written as the sums they come from. The sphere has 16 x 8 cells of two triangles,
// 256, less 32 because a cell touching either pole is a single triangle, which gives 224.
const MeshCase kMeshCases[] = {
    {"box",
     [] {
       return meshes::box({1, 2, 3});
     },
     12, true},
    {"sphere", [] { return meshes::sphere(0.5f, 16, 8); }, 16 * 8 * 2 - 32, true},
    {"cylinder", [] { return meshes::cylinder(0.5f, 2.0f, 12); }, 48, true},
    {"capsule", [] { return meshes::capsule(0.5f, 2.0f, 12, 4); }, 12 * 8 * 2 - 24, true},
    {"torus", [] { return meshes::torus(1.0f, 0.25f, 16, 8); }, 256, true},
    {"ring sector", [] { return meshes::ring_sector(1.0f, 2.0f, 0.5f, 10.0f, 45.0f, 6); }, 6 * 8 + 4, true},
    {"full ring", [] { return meshes::ring_sector(1.0f, 2.0f, 0.5f, 0.0f, 360.0f, 24); }, 24 * 8, true},
    {"negative sweep", [] { return meshes::ring_sector(1.0f, 2.0f, 0.5f, 0.0f, -90.0f, 8); }, 8 * 8 + 4, true},
    {"disc sector", [] { return meshes::disc_sector(2.0f, 0.3f, 0.0f, 60.0f, 8); }, 8 * 4 + 4, true},
    {"extrusion",
     [] {
       // A counter-clockwise profile along a bending path: 4 sides x 3 path segments x 2 triangles
       // is 24, plus 4 for each end cap, 32 in all.
       return meshes::extrude({{-0.2f, -0.1f}, {0.2f, -0.1f}, {0.2f, 0.1f}, {-0.2f, 0.1f}},
                              {{0, 0, 0}, {0, 0, 2}, {1, 0.5f, 3}, {2, 0.5f, 3}});
     },
     4 * 3 * 2 + 8, true},
    {"extrusion clockwise profile",
     [] {
       // The same checks with the profile listed the other way round: faces must still point
       // outward, so the winding of the input must not decide the winding of the mesh.
       return meshes::extrude({{0, 0.3f}, {0.3f, -0.2f}, {-0.3f, -0.2f}}, {{0, 0, 0}, {0, 1, 0}});
     },
     6 + 6, true},
    {"quad", [] { return meshes::quad(); }, 2, false},
    {"rounded box",
     [] {
       return meshes::rounded_box({1, 2, 3}, 0.2f, 3);
     },
     6 * 7 * 7 * 2, true},
    {"rounded box radius beyond half a side",
     [] {
       // A radius of 5 is far more than the half side of 0.5. The result must still be closed, and
       // a flat part shrunk to nothing must not leave zero-area triangles, which the facing check
       // rejects.
       return meshes::rounded_box({1, 1, 1}, 5.0f, 2);
     },
     6 * 4 * 2, true},
    {"rounded ring sector", [] { return meshes::rounded_ring_sector(1.0f, 2.0f, 0.5f, 10.0f, 45.0f, 0.1f, 6, 3); },
     6 * 16 * 2 + 2 * 16, true},
    {"rounded full ring", [] { return meshes::rounded_ring_sector(1.0f, 2.0f, 0.5f, 0.0f, 360.0f, 0.1f, 24, 2); },
     24 * 12 * 2, true},
    {"rounded negative sweep", [] { return meshes::rounded_ring_sector(1.0f, 2.0f, 0.5f, 0.0f, -90.0f, 0.2f, 8, 3); },
     8 * 16 * 2, true},
};

class MeshShapes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshShapes, ValidClosedOutward) {
  const MeshCase& c = GetParam();
  auto m = c.make();
  ASSERT_TRUE(m);
  // Fatal checks come first because the loops below use the indices to reach into both positions
  // and normals. A short array or a stray index would read out of bounds.
  ASSERT_EQ(m->normals.size(), m->positions.size());
  ASSERT_EQ(m->uvs.size(), m->positions.size());
  ASSERT_EQ(m->indices.size() % 3, 0u);
  EXPECT_GE(m->triangle_count(), c.min_triangles);
  for (const vec3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  for (std::uint32_t i : m->indices) ASSERT_LT(i, m->vertex_count());
  // Each face points the way its vertex normals do.
  for (std::size_t t = 0; t < m->triangle_count(); ++t) {
    const std::uint32_t a = m->indices[t * 3], b = m->indices[t * 3 + 1], cc = m->indices[t * 3 + 2];
    // The cross product points out of the side from which a, b, cc run counter-clockwise, and its
    // length is twice the area. A flipped triangle therefore gives a negative dot product and a
    // degenerate one gives zero; both fail the strict comparison.
    const vec3 face = glm::cross(m->positions[b] - m->positions[a], m->positions[cc] - m->positions[a]);
    EXPECT_GT(glm::dot(face, m->normals[a] + m->normals[b] + m->normals[cc]), 0.0f) << c.name << " triangle " << t;
  }
  // An open surface such as the quad has border edges with no partner, so the edge check cannot
  // apply.
  if (!c.closed) return;
  // Vertices duplicated for separate normals or uvs share a position but not an index, so edges
  // are compared by position. Rounding to 1e-4 units absorbs float noise: 0.25 becomes 2500.
  auto key = [](const vec3& p) {
    return std::array<long, 3>{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
  };
  std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
  for (std::size_t t = 0; t < m->triangle_count(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const auto from = key(m->positions[m->indices[t * 3 + k]]);
      // The modulo closes the triangle: corners 0 to 1, 1 to 2, then 2 back to 0.
      const auto to = key(m->positions[m->indices[t * 3 + (k + 1) % 3]]);
      ++edges[{from, to}];
    }
  }
  int bad = 0;
  for (const auto& [edge, count] : edges) {
    const auto it = edges.find({edge.second, edge.first});
    // A missing reverse edge means a hole or a neighbour wound the wrong way; a count above one
    // means faces overlap or more than two meet there. The end test must stand before it->second
    // is read.
    if (count != 1 || it == edges.end() || it->second != 1) ++bad;
  }
  EXPECT_EQ(bad, 0) << c.name << " has open or doubly used edges";
}

INSTANTIATE_TEST_SUITE_P(Generators, MeshShapes, ::testing::ValuesIn(kMeshCases),
                         [](const ::testing::TestParamInfo<MeshCase>& param_info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "ring sector" becomes "ring_sector". The names must also
                           // stay unique within the table.
                           std::string n = param_info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// Rounding takes from the corners, never from the size: the bounds stay those of the plain shape.
TEST(RoundedShapes, KeepTheSizeOfThePlainShape) {
  // At radius 0.3 the rounded surface comes no closer to the plain corner than 0.3 x (sqrt(3) -
  // 1), about 0.22, so the 0.1 limit below leaves room while still failing on an uncut corner.
  auto box = meshes::rounded_box({1, 2, 3}, 0.3f, 4);
  EXPECT_NEAR(glm::distance(box->bounds_min(), vec3(-0.5f, -1.0f, -1.5f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(box->bounds_max(), vec3(0.5f, 1.0f, 1.5f)), 0.0f, 1e-5f);
  // The corner is cut: no vertex lies near the plain box's corner.
  for (const vec3& p : box->positions) EXPECT_GT(glm::distance(p, vec3(0.5f, 1.0f, 1.5f)), 0.1f);
  // Radius 0 is the plain box.
  EXPECT_EQ(meshes::rounded_box({1, 2, 3}, 0.0f)->triangle_count(), meshes::box({1, 2, 3})->triangle_count());

  auto ring = meshes::rounded_ring_sector(1.0f, 2.0f, 0.5f, 0.0f, 90.0f, 0.15f, 8, 3);
  float lo = 1e9f, hi = 0.0f;
  for (const vec3& p : ring->positions) {
    // The ring lies flat around the Y axis, so its radius is measured in X and Z, and its height
    // of 0.5 spans -0.25 to 0.25.
    const float r = std::hypot(p.x, p.z);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
    EXPECT_LE(std::abs(p.y), 0.25f + 1e-5f);
    EXPECT_GE(p.x, -1e-4f);  // the quarter from +X towards +Z
    EXPECT_GE(p.z, -1e-4f);
  }
  EXPECT_NEAR(lo, 1.0f, 1e-4f);
  EXPECT_NEAR(hi, 2.0f, 1e-4f);
  EXPECT_NEAR(ring->bounds_max().y, 0.25f, 1e-5f);
}

TEST(MeshShapesErrors, BadInputGivesEmptyMeshAndError) {
  // Must exist before the bad calls so that it sees their errors.
  LogCapture log;
  // The inner radius exceeds the outer one. The result is dereferenced straight away, so a refused
  // shape has to be an empty mesh and not a null pointer.
  EXPECT_EQ(meshes::ring_sector(2.0f, 1.0f, 1.0f, 0, 90)->vertex_count(), 0u);
  // Two profile points enclose no area.
  EXPECT_EQ(meshes::extrude({{0, 0}, {1, 0}}, {{0, 0, 0}, {0, 0, 1}})->vertex_count(), 0u);
  // Exactly one error per refused call.
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

// A parent and a child system, both with autoplay off and a rate of zero, so particles appear only
// when a test asks for them. The lifetimes differ, 0.5 s and 1 s, so each test can tell which
// system is still alive.
class ParticleTest : public ::testing::Test {
 protected:
  test::TestWorld world;
  ParticleSystem* ps = nullptr;
  ParticleSystem* child = nullptr;
  void SetUp() override {
    world.load("S", [&](Engine& e) {
      Object& o = e.create_object("Fx");
      ps = &o.add_component<ParticleSystem>();
      ps->autoplay = false;
      ps->rate = 0.0f;
      ps->lifetime = 0.5f;
      Object& c = e.create_object("Child", &o);
      child = &c.add_component<ParticleSystem>();
      child->autoplay = false;
      child->rate = 0.0f;
      child->lifetime = 1.0f;
    });
  }
};

TEST_F(ParticleTest, EmitNThenAliveUntilTheyDie) {
  EXPECT_FALSE(ps->is_alive());
  ps->emit(7);
  EXPECT_EQ(ps->particle_count(), 7u);
  EXPECT_TRUE(ps->is_alive());
  // 0.3 s is inside the 0.5 s lifetime; the second advance brings the total to 0.6 s and passes
  // it.
  world.advance(0.3);
  EXPECT_EQ(ps->particle_count(), 7u);
  world.advance(0.3);
  EXPECT_EQ(ps->particle_count(), 0u);
  EXPECT_FALSE(ps->is_alive());
  ps->max_particles = 5;
  ps->emit(9);
  EXPECT_EQ(ps->particle_count(), 5u);  // the pool is full
}

TEST_F(ParticleTest, ConfigureReplacesTheSettingsButNotWhatIsAlive) {
  ps->emit(4);
  // Fields not named here take their defaults, the sprite among them, which is what the texture
  // checks below rely on.
  ps->configure({.autoplay = false, .looping = false, .rate = 0.0f, .burst = 6, .lifetime = 2.0f});
  EXPECT_EQ(ps->particle_count(), 4u) << "live particles stay";
  ASSERT_NE(ps->sprite.texture, nullptr) << "settings made without a sprite keep the soft dot";
  EXPECT_EQ(ps->sprite.texture, ParticleSettings{}.sprite.texture) << "one dot texture, shared";
  // The old particles die on their original lifetime even though the system is now configured for
  // 2 s. With them gone, the next count is the burst alone.
  world.advance(0.6);  // the first particles (0.5 s) die
  ps->play(false);
  world.step();
  EXPECT_EQ(ps->particle_count(), 6u) << "the configured burst";
  // Longer than the old 0.5 s lifetime but shorter than the new 2 s, so the count holds only if
  // the new value is in use.
  world.advance(1.0);
  EXPECT_EQ(ps->particle_count(), 6u) << "the configured lifetime";
}

TEST_F(ParticleTest, AliveCountsChildren) {
  child->emit(3);
  // The parent has no particles of its own; the argument decides whether the child's three count.
  EXPECT_TRUE(ps->is_alive(true));
  EXPECT_FALSE(ps->is_alive(false));
  world.advance(1.2);
  EXPECT_FALSE(ps->is_alive(true));
}

TEST_F(ParticleTest, PlayEmitsAtRateAndStopEndsEmission) {
  ps->rate = 20.0f;
  ps->burst = 4;
  // Long enough that nothing dies during the test, so the count equals the number born.
  ps->lifetime = 10.0f;
  ps->play();
  EXPECT_TRUE(child->is_playing());
  world.advance(1.0);
  // 20 per second for one second plus the burst of 4 is 24; the margin allows for how births fall
  // on the time steps.
  EXPECT_NEAR(static_cast<double>(ps->particle_count()), 24.0, 2.0);
  ps->stop();
  EXPECT_FALSE(ps->is_emitting());
  EXPECT_FALSE(child->is_playing());
  const std::size_t n = ps->particle_count();
  world.advance(0.5);
  EXPECT_EQ(ps->particle_count(), n);  // no more are born; the old ones live on
  EXPECT_TRUE(ps->is_alive());
  // Unlike the plain stop above, this also removes the particles that are still alive.
  ps->stop(true, true);
  EXPECT_EQ(ps->particle_count(), 0u);
  EXPECT_FALSE(ps->is_alive());
}

TEST_F(ParticleTest, NonLoopingStopsAfterDurationAndGravityPulls) {
  ps->looping = false;
  ps->duration = 0.5f;
  ps->rate = 10.0f;
  ps->lifetime = 0.3f;
  // No starting speed, so any downward movement comes from gravity.
  ps->speed = 0.0f;
  ps->gravity_scale = 1.0f;
  ps->play(false);
  world.advance(0.25);
  // Fatal because the next line reads the first particle.
  ASSERT_GT(ps->particle_count(), 0u);
  EXPECT_LT(ps->particles()[0].position.y, 0.0f);
  // 1.25 s in total, past the 0.5 s of emission plus the 0.3 s the last particle can live.
  world.advance(1.0);
  EXPECT_FALSE(ps->is_alive(false));
  EXPECT_FALSE(ps->is_playing());
}

// Renders a small scene offscreen and reads it back.
TEST(OffscreenRender, ClearColourInCornersAndObjectsDrawn) {
  std::string error;
  // Declared before the world, so it is destroyed after it: locals go in reverse order.
  auto ctx = gfx::OffscreenContext::create(64, 96, error);
  if (!ctx) GTEST_SKIP() << "no GL context: " << error;
  test::TestWorld world;
  auto& r = world->add_system<gfx::Renderer>();
  ASSERT_TRUE(r.attach_context());
  r.set_target(ctx->framebuffer(), 64, 96);
  // Kept equal to the target's size, so screen coordinates match framebuffer pixels.
  Screen::set_size(64, 96);
  const Color bg = Color::rgba8(20, 40, 200);
  world.load("S", [&](Engine& e) {
    Camera& cam = e.create_object("Cam").add_component<Camera>();
    cam.background = bg;
    cam.object().set_position({0, 0, -5});
    e.create_object("Box").add_component<MeshRenderer>(meshes::box(),
                                                       std::make_shared<Material>("M", Color::rgba8(250, 200, 40)));
  });
  // Covers rows 90 to 95, clear of the corners and the centre sampled below. It is queued before
  // the step so that the single frame drawn includes it.
  r.overlay().quad({0, 90, 64, 6}, Color::red());  // a strip along the bottom of the screen
  world.step(1);
  ASSERT_EQ(r.frames_drawn(), 1u);
  const auto px = gfx::read_pixels(ctx->framebuffer(), 64, 96);
  // Four bytes per pixel in rows of 64: (32, 48) starts at byte (48 x 64 + 32) x 4 = 12416.
  auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
  EXPECT_EQ(at(0, 0)[0], 20);
  EXPECT_EQ(at(0, 0)[2], 200);
  EXPECT_EQ(at(63, 0)[1], 40);
  const std::uint8_t* centre = at(32, 48);
  // Lighting changes the box's exact colour, so only loose limits are used. The background, with
  // red 20 and blue 200, fails both, so passing means the box was drawn.
  EXPECT_GT(centre[0], 100);  // the lit box's warm front face
  EXPECT_LT(centre[2], 150);
  EXPECT_EQ(at(5, 93)[0], 255);  // the overlay strip
  EXPECT_EQ(at(5, 93)[2], 0);
  // Done while both the context and the world still exist.
  r.detach_context();
}

}  // namespace
}  // namespace pb

namespace pb {
namespace {

// The rounded rectangle's coverage against the plain signed-distance formula, pixel by pixel, at
// shapes that are wide, tall, square and fully round; and one texture per size, shared.
TEST(GeneratedShapes, RoundedRectCoverageMatchesItsDistanceFormula) {
  struct Size {
    int w, h, r;
  };
  // Radius 24 on a 48 px square makes a full circle, and radius 0 makes plain sharp corners.
  for (const Size s : {Size{64, 32, 10}, Size{20, 90, 7}, Size{48, 48, 24}, Size{30, 12, 0}}) {
    const Sprite sprite = sprites::rounded_rect(s.w, s.h, s.r);
    ASSERT_NE(sprite.texture, nullptr);
    EXPECT_EQ(sprite.texture, sprites::rounded_rect(s.w, s.h, s.r).texture);
    int wrong = 0;
    for (int y = 0; y < s.h; ++y) {
      for (int x = 0; x < s.w; ++x) {
        const float r = static_cast<float>(s.r);
        // Measured from the pixel's centre to the rectangle left after shrinking by the radius;
        // negative means inside it. For 64x32 with radius 10, pixel (0, 16) gives qx = 31.5 - 22 =
        // 9.5 and qy = -5.5, so d = 9.5 - 10 = -0.5 and the wanted coverage is 0.5.
        const float qx = std::abs(x + 0.5f - s.w * 0.5f) - (s.w * 0.5f - r);
        const float qy = std::abs(y + 0.5f - s.h * 0.5f) - (s.h * 0.5f - r);
        const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
        const float want = std::clamp(-d, 0.0f, 1.0f);
        const Color got = sprite.texture->pixel(x, y);
        // Alpha may be off by one 8-bit step plus float noise. Red must be full everywhere, even
        // where the pixel is transparent. Misses are counted so that a bad shape gives one failure
        // rather than thousands.
        wrong += std::abs(got.a - want) > 1.0f / 255.0f + 1e-4f || got.r != 1.0f ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << s.w << "x" << s.h << " radius " << s.r;
  }
}

}  // namespace
}  // namespace pb
