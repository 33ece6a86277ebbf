// The renderer drawing offscreen: its passes and camera order, culling, shadows, the scene's
// background and fog, smooth edges, and frames skipped while nothing changes.
#include "engine/gfx/renderer.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/gfx/camera.h"
#include "engine/gfx/component_list.h"
#include "engine/gfx/font.h"
#include "engine/gfx/offscreen.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderers.h"
#include "engine/gfx/screen.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

using Rgb = std::array<int, 3>;

int brightness(const Rgb& c) { return c[0] + c[1] + c[2]; }

class RendererTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 96, kHeight = 128;

  void SetUp() override {
    std::string error;
    ctx_ = gfx::OffscreenContext::create(kWidth, kHeight, error);
    if (!ctx_) GTEST_SKIP() << "no GL context: " << error;
    renderer_ = &world_->add_system<gfx::Renderer>();
    ASSERT_TRUE(renderer_->attach_context());
    renderer_->set_target(ctx_->framebuffer(), kWidth, kHeight);
    renderer_->set_multisample(1);
    Screen::set_size(kWidth, kHeight);
  }
  void TearDown() override {
    if (renderer_) renderer_->detach_context();
  }

  // Draws one frame and keeps its pixels.
  void draw() {
    world_.step(1);
    pixels_ = gfx::read_pixels(ctx_->framebuffer(), kWidth, kHeight);
  }
  // x, y from the top-left.
  [[nodiscard]] Rgb at(int x, int y) const {
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // The pixel showing a world point through the primary camera.
  [[nodiscard]] Rgb at_world(const vec3& p) const {
    const vec3 s = Camera::primary(world_.engine())->world_to_screen(p);
    return at(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
  }

  static Camera& camera(Engine& e, const char* name, const vec3& position, const vec3& look_at) {
    Object& o = e.create_object(name);
    o.set_position(position);
    o.look_at(look_at);
    return o.add_component<Camera>();
  }
  static MeshRenderer& mesh(Engine& e, const char* name, std::shared_ptr<Mesh> m, const Color& colour,
                            const vec3& position) {
    Object& o = e.create_object(name);
    o.set_position(position);
    return o.add_component<MeshRenderer>(std::move(m), std::make_shared<Material>(name, colour));
  }

  test::TestWorld world_;
  std::unique_ptr<gfx::OffscreenContext> ctx_;
  gfx::Renderer* renderer_ = nullptr;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(RendererTest, PassesRunInOrderAndCamerasByDepthThenCreation) {
  std::vector<Camera*> made;
  world_.load("S", [&](Engine& e) {
    e.create_object("Sun").add_component<Light>().object().set_angles({60, 30, 0});
    for (const char* name : {"A", "B", "C"}) made.push_back(&camera(e, name, {0, 2, -6}, {0, 0, 0}));
    made.push_back(&camera(e, "First", {0, 2, -6}, {0, 0, 0}));
    made.back()->depth = -1;
    mesh(e, "Box", meshes::box(), Color::white(), {0, 0, 0});
  });
  // Turning A off and on moves it in the engine's list; the drawing order must not follow.
  made[0]->set_enabled(false);
  made[0]->set_enabled(true);
  for (Camera* c : made) c->clear = false;
  draw();
  const gfx::FrameReport& report = renderer_->last_frame();
  ASSERT_EQ(report.cameras.size(), 4u);
  EXPECT_EQ(report.cameras[0], made[3]);
  EXPECT_EQ(report.cameras[1], made[0]);
  EXPECT_EQ(report.cameras[2], made[1]);
  EXPECT_EQ(report.cameras[3], made[2]);

  using P = gfx::RenderPass;
  std::vector<std::pair<P, int>> passes;
  for (std::size_t i = 0; i < report.pass_count; ++i)
    passes.emplace_back(report.passes[i].pass, report.passes[i].camera);
  std::vector<std::pair<P, int>> expected{{P::Shadow, -1}};
  for (int c = 0; c < 4; ++c) {
    for (P p : {P::Background, P::Opaque, P::Transparent, P::Sprites}) expected.emplace_back(p, c);
  }
  expected.emplace_back(P::Overlay, -1);
  EXPECT_EQ(passes, expected);
  // The box cast once into the map and was drawn once per camera.
  EXPECT_EQ(report.shadow_casters, 1u);
  EXPECT_EQ(report.meshes_drawn, 4u);
}

TEST_F(RendererTest, MeshBehindTheCameraIsNotDrawn) {
  world_.load("S", [&](Engine& e) {
    camera(e, "Cam", {0, 0, -5}, {0, 0, 0});
    mesh(e, "Ahead", meshes::box(), Color::red(), {0, 0, 0});
    mesh(e, "Behind", meshes::box(), Color::green(), {0, 0, -10});
    mesh(e, "FarLeft", meshes::box(), Color::blue(), {-40, 0, 0});
  });
  draw();
  const gfx::FrameReport& report = renderer_->last_frame();
  EXPECT_EQ(report.meshes_drawn, 1u);
  EXPECT_EQ(report.meshes_culled, 2u);
  const Rgb centre = at(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre[0], 100);  // the red box ahead
  EXPECT_LT(centre[1], 60);
}

// The ground under a cube lit from straight above, seen from in front: darker with a shadow (map
// or blob) than with the shadow turned off, and the open ground beside it is not.
TEST_F(RendererTest, ShadowsDarkenTheGroundUnderACube) {
  Light* sun = nullptr;
  MeshRenderer* cube = nullptr;
  world_.load("S", [&](Engine& e) {
    sun = &e.create_object("Sun").add_component<Light>();
    sun->object().set_angles({90, 0, 0});  // shining straight down
    camera(e, "Cam", {0, 4, -6}, {0, 0, 0});
    mesh(e, "Ground", meshes::box({12, 0.2f, 12}), Color::rgba8(200, 200, 200), {0, -0.1f, 0});
    cube = &mesh(e, "Cube", meshes::box(), Color::rgba8(240, 120, 80), {0, 1.5f, 0});
  });
  const vec3 under{0.0f, 0.0f, -0.4f};  // in the cube's footprint, in front of its centre
  const vec3 open{2.5f, 0.0f, -0.4f};
  sun->shadow_strength = 0.0f;
  draw();
  const Rgb lit_under = at_world(under), lit_open = at_world(open);
  EXPECT_EQ(renderer_->last_frame().shadow_casters, 0u);

  struct Case {
    const char* name;
    ShadowStyle style;
  };
  for (const Case& c : {Case{"map", ShadowStyle::Map}, Case{"blob", ShadowStyle::Blob}}) {
    SCOPED_TRACE(c.name);
    sun->shadow_strength = 0.6f;
    cube->shadow = c.style;
    draw();
    EXPECT_LT(brightness(at_world(under)), brightness(lit_under) - 60);
    EXPECT_NEAR(brightness(at_world(open)), brightness(lit_open), 6);
    EXPECT_EQ(renderer_->last_frame().blob_shadows, c.style == ShadowStyle::Blob ? 1u : 0u);
  }

  // Nothing moved: the map of the last frame serves, and still shades. Once the cube moves away
  // the map is drawn again and the ground under its old place is lit.
  cube->shadow = ShadowStyle::Map;
  draw();
  draw();
  EXPECT_TRUE(renderer_->last_frame().shadow_map_reused);
  EXPECT_EQ(renderer_->last_frame().shadow_casters, 0u);
  EXPECT_LT(brightness(at_world(under)), brightness(lit_under) - 60);
  cube->object().set_position({-3.0f, 1.5f, 3.0f});
  draw();
  EXPECT_FALSE(renderer_->last_frame().shadow_map_reused);
  EXPECT_NEAR(brightness(at_world(under)), brightness(lit_under), 6);
}

TEST_F(RendererTest, GradientBackgroundAndDistanceFog) {
  Camera* cam = nullptr;
  DistanceFog* fog = nullptr;
  auto unlit = std::make_shared<Material>("Far", Color::rgba8(200, 30, 30), Shading::Unlit);
  world_.load("S", [&](Engine& e) {
    cam = &camera(e, "Cam", {0, 0, -5}, {0, 0, 0});
    cam->background = Color::rgba8(40, 80, 200);
    cam->background_bottom = Color::rgba8(250, 220, 180);
    Object& far = e.create_object("Far");
    far.set_position({0, 0, 55});
    far.set_local_scale(vec3(20.0f));
    far.add_component<MeshRenderer>(meshes::box(), unlit);
    fog = &e.create_object("Fog").add_component<DistanceFog>();
    fog->color = Color::rgba8(250, 250, 250);
    fog->start = 10.0f;
    fog->end = 100.0f;
  });
  draw();
  // Top and bottom rows are the two ends of the gradient.
  EXPECT_NEAR(at(1, 0)[2], 200, 6);
  EXPECT_NEAR(at(1, kHeight - 1)[0], 250, 6);
  EXPECT_NEAR(at(1, kHeight / 2)[0], (40 + 250) / 2, 12);
  // The far box (50 units off, half way into the fog) has moved half way towards the fog colour.
  const Rgb fogged = at(kWidth / 2, kHeight / 2);
  EXPECT_GT(fogged[1], 120);
  EXPECT_LT(fogged[1], 230);
  fog->set_enabled(false);
  draw();
  EXPECT_LT(at(kWidth / 2, kHeight / 2)[1], 40);
}

TEST_F(RendererTest, MultisamplingSmoothsEdges) {
  world_.load("S", [&](Engine& e) {
    Camera& cam = camera(e, "Cam", {0, 0, -5}, {0, 0, 0});
    cam.background = Color::black();
    Object& o = e.create_object("Tilted");
    o.set_angles({0, 0, 20});
    o.add_component<MeshRenderer>(meshes::box({2, 2, 2}),
                                  std::make_shared<Material>("White", Color::white(), Shading::Unlit));
  });
  auto blended_pixels = [&] {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int v = at(x, y)[0];
        if (v > 20 && v < 235) ++n;
      }
    }
    return n;
  };
  draw();
  EXPECT_EQ(blended_pixels(), 0);  // one sample: every pixel is the box or the background
  renderer_->set_multisample(4);
  draw();
  if (renderer_->multisample() < 2) GTEST_SKIP() << "no multisampling here";
  EXPECT_GT(blended_pixels(), 40);  // the four slanted edges are blended
}

TEST_F(RendererTest, UnchangedFramesAreSkippedUntilSomethingChanges) {
  MeshRenderer* box = nullptr;
  world_.load("S", [&](Engine& e) {
    camera(e, "Cam", {0, 0, -5}, {0, 0, 0});
    box = &mesh(e, "Box", meshes::box(), Color::red(), {0, 0, 0});
  });
  renderer_->set_skip_unchanged(true);
  draw();
  const std::uint64_t first = renderer_->frames_drawn();
  EXPECT_TRUE(renderer_->drew_last_frame());
  world_.step(3);
  EXPECT_EQ(renderer_->frames_drawn(), first);
  EXPECT_FALSE(renderer_->drew_last_frame());

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"moved",
       [&] {
         box->object().set_position({0.5f, 0, 0});
       }},
      {"recoloured", [&] { box->material()->set_color(Color::green()); }},
      {"overlay",
       [&] {
         renderer_->overlay().quad({0, 0, 10, 10}, Color::white());
       }},
      {"asked", [&] { renderer_->redraw(); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const std::uint64_t before = renderer_->frames_drawn();
    c.apply();
    world_.step(1);
    EXPECT_EQ(renderer_->frames_drawn(), before + 1);
    if (std::string_view(c.name) != "overlay") {
      world_.step(1);
      EXPECT_EQ(renderer_->frames_drawn(), before + 1);
    }
  }
}

// What the interface does every frame: a panel and a caption into the overlay.
class OverlayPainter : public Behaviour {
 public:
  std::string caption = "PLAY";
  ScreenRect panel{10, 10, 40, 20};
  void on_late_frame() override {
    Batch2D& batch = engine().system<gfx::Renderer>()->overlay();
    batch.quad(panel, Color::white());
    Font::regular(engine().resources())->draw(batch, caption, {10, 60}, 16, Color::black());
  }
};

// A scene with a mesh, a still particle, a panel and a caption; the renderer skipping unchanged frames.
class SkippingTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (!renderer_) return;
    world_.load("S", [&](Engine& e) {
      cam_ = &camera(e, "Cam", {0, 0, -5}, {0, 0, 0});
      box_ = &mesh(e, "Box", meshes::box(), Color::rgba8(200, 40, 40), {0, 0, 0});
      sparks_ = &e.create_object("Sparks").add_component<ParticleSystem>();
      sparks_->configure({.autoplay = false, .lifetime = 1000.0f, .speed = 0.0f, .end_color = Color::white()});
      painter_ = &e.create_object("Painter").add_component<OverlayPainter>();
    });
    sparks_->emit(1);
    renderer_->set_skip_unchanged(true);
    world_.step(5);
  }
  // Frames drawn over the next `frames` frames.
  std::uint64_t drawn_over(int frames) {
    const std::uint64_t before = renderer_->frames_drawn();
    world_.step(frames);
    return renderer_->frames_drawn() - before;
  }

  Camera* cam_ = nullptr;
  MeshRenderer* box_ = nullptr;
  ParticleSystem* sparks_ = nullptr;
  OverlayPainter* painter_ = nullptr;
};

TEST_F(SkippingTest, AStillScreenDrawsNothingAndAnySingleChangeDrawsTheNextFrame) {
  EXPECT_EQ(drawn_over(60), 0u) << "a settled screen draws no frames";
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"caption", [&] { painter_->caption = "PLAT"; }},
      {"one colour step", [&] { box_->material()->set_color(Color::rgba8(201, 40, 40)); }},
      {"camera moved a hair",
       [&] {
         cam_->object().set_position({0.0005f, 0, -5});
       }},
      {"panel moved half a pixel", [&] { painter_->panel.x += 0.5f; }},
      {"a particle born", [&] { sparks_->emit(1); }},
      {"window resized", [&] { renderer_->set_target(ctx_->framebuffer(), kWidth - 2, kHeight); }},
      // Last: from here on the particle keeps falling.
      {"a particle moved",
       [&] {
         sparks_->configure({.autoplay = false,
                             .lifetime = 1000.0f,
                             .speed = 0.0f,
                             .end_color = Color::white(),
                             .gravity_scale = 0.001f});
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply();
    EXPECT_EQ(drawn_over(1), 1u) << "the change shows in the very next frame";
    if (std::string_view(c.name) != "a particle moved") {
      EXPECT_EQ(drawn_over(10), 0u) << "and once shown, nothing more is drawn";
    }
  }
}

TEST_F(SkippingTest, SlowDriftDrawsAtMostThirtyASecondAndRealMotionEveryFrame) {
  struct Case {
    const char* name;
    float panel_pixels;         // per frame
    float turn_degrees;         // of the box, per frame
    std::uint64_t least, most;  // frames drawn of 60
  };
  const Case cases[] = {
      {"a tween moving a panel", 6.0f, 0.0f, 60, 60},
      {"a panel creeping", 0.3f, 0.0f, 29, 31},
      {"a slowly turning preview", 0.0f, 0.2f, 29, 31},
      {"a box spun in play", 0.0f, 12.0f, 60, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t drawn = 0;
    float angle = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
      painter_->panel.x += c.panel_pixels;
      angle += c.turn_degrees;
      box_->object().set_angles({0, angle, 0});
      drawn += drawn_over(1);
    }
    EXPECT_GE(drawn, c.least);
    EXPECT_LE(drawn, c.most);
    EXPECT_LE(drawn_over(2), 1u) << "a drift held back is drawn once it stops";
    EXPECT_EQ(drawn_over(30), 0u) << "then nothing";
  }
}

// A ring of boxes turning slowly, as a menu's preview does: which box is nearest the camera changes
// as it turns, and that reordering alone must not count as a change of what is drawn.
TEST_F(SkippingTest, ASlowlyTurningRingDrawsAtHalfRateThoughItsDrawingOrderChanges) {
  Object& ring = world_->create_object("Ring");
  for (int i = 0; i < 40; ++i) {
    // Uneven angles and radii, so two pieces trade places in the drawing order every few frames.
    const float a = glm::radians(9.0f * static_cast<float>(i) + 2.0f * static_cast<float>(i % 3));
    const float r = 1.0f + 0.02f * static_cast<float>(i);
    Object& o = world_->create_object("Piece");
    o.set_parent(&ring, false);
    o.set_local_position({r * std::cos(a), 0.0f, r * std::sin(a)});
    o.set_local_scale(vec3(0.15f));
    o.add_component<MeshRenderer>(meshes::box(), std::make_shared<Material>("Piece", Color::green()));
  }
  world_.step(3);
  std::uint64_t drawn = 0;
  for (int frame = 0; frame < 120; ++frame) {
    ring.set_angles({0, 0.3f * static_cast<float>(frame), 0});
    drawn += drawn_over(1);
  }
  EXPECT_GE(drawn, 58u);
  EXPECT_LE(drawn, 61u) << "at most 30 frames a second";
}

// Each engine has its own lists: a second engine's camera is neither drawn nor found by the first.
// One-channel textures (font atlases) draw as white with the texel as alpha, so tinted text shows
// its tint where a glyph covers the texel, half of it where it half covers, and the scene where not.
TEST_F(RendererTest, AnAlphaTextureDrawsAsItsTintWithTheTexelAsAlpha) {
  world_.load("S", [&](Engine& e) { camera(e, "Cam", {0, 0, -5}, {0, 0, 0}).background = Color::black(); });
  Texture glyphs(3, 1, TextureFormat::Alpha8);
  glyphs.set_filter(TextureFilter::Point);
  glyphs.data()[0] = 0;
  glyphs.data()[1] = 128;
  glyphs.data()[2] = 255;
  glyphs.apply();
  renderer_->overlay().quad({0, 0, kWidth, kHeight}, Color::rgba8(200, 100, 40), &glyphs);
  draw();
  const int y = kHeight / 2;
  const Rgb none = at(kWidth / 6, y), half = at(kWidth / 2, y), full = at(kWidth * 5 / 6, y);
  EXPECT_EQ(brightness(none), 0);
  const Rgb tint{200, 100, 40};
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_NEAR(full[c], tint[c], 2) << c;
    EXPECT_NEAR(half[c], tint[c] / 2, 3) << c;
  }
}

TEST(ComponentLists, BelongToTheirEngine) {
  test::TestWorld a;
  Camera* in_a = nullptr;
  a.load("S", [&](Engine& e) { in_a = &e.create_object("CamA").add_component<Camera>(); });
  {
    test::TestWorld b;
    Camera* in_b = nullptr;
    b.load("S", [&](Engine& e) { in_b = &e.create_object("CamB").add_component<Camera>(); });
    EXPECT_EQ(gfx::ComponentList<Camera>::members(&a.engine()), std::vector<Camera*>{in_a});
    EXPECT_EQ(gfx::ComponentList<Camera>::members(&b.engine()), std::vector<Camera*>{in_b});
    EXPECT_EQ(Camera::primary(b.engine()), in_b);
  }
  EXPECT_EQ(Camera::primary(a.engine()), in_a);
  EXPECT_EQ(gfx::ComponentList<Camera>::members(&a.engine()).size(), 1u);
}

}  // namespace
}  // namespace pb
