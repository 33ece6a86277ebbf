// Two engines side by side: each loads the faces and figure meshes of its own assets, keeps them
// for as long as it lives, and the older one still draws after the newer one has ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/gfx/batch2d.h"
#include "engine/gfx/figure.h"
#include "engine/gfx/font.h"
#include "engine/gfx/renderers.h"
#include "tests/support/expected_errors.h"
#include "tests/support/test_world.h"

namespace pb {
namespace {

// An assets folder whose fonts/<name>.ttf files are copies of shipped faces.
struct FontFolder {
  // Owns the folder on disk. The test declares its folders before its engines, so they are
  // destroyed after the engines that read them.
  test::TempDir dir;
  FontFolder(std::initializer_list<std::pair<std::string_view, std::string_view>> faces) {
    const std::filesystem::path shipped = std::filesystem::path(std::getenv("PLAYBOX_ASSETS_DIR")) / "fonts";
    std::filesystem::create_directories(dir.path() / "fonts");
    // Each pair is the name the copy gets, then the shipped face it is copied from, so one name
    // can stand for different faces in two folders.
    for (const auto& [name, face] : faces)
      std::filesystem::copy_file(shipped / (std::string(face) + ".ttf"),
                                 dir.path() / "fonts" / (std::string(name) + ".ttf"));
  }
};

std::unique_ptr<Engine> engine_on(const FontFolder& assets) {
  EngineConfig config;
  config.assets_dir = assets.dir.path();
  config.persistent_prefs = false;
  return std::make_unique<Engine>(config);
}

TEST(EachEngineAssets, EachEngineDrawsWithTheFacesOfItsOwnFolder) {
  const FontFolder plain{{"Face", "DejaVuSans"}};
  const FontFolder heavy{{"Face", "DejaVuSans-Bold"}, {"OnlyHeavy", "DejaVuSans"}};
  auto older = engine_on(plain);
  auto newer = engine_on(heavy);

  // The newer engine looks first, so a face shared by name would be its face in both.
  Font* heavy_face = Font::get(newer->resources(), "Face");
  ASSERT_NE(Font::get(newer->resources(), "OnlyHeavy"), nullptr);
  Font* plain_face = Font::get(older->resources(), "Face");
  ASSERT_NE(heavy_face, nullptr);
  ASSERT_NE(plain_face, nullptr);
  EXPECT_NE(plain_face, heavy_face);
  // Both faces go by the name "Face", so the measured width is what shows which file each engine
  // loaded.
  EXPECT_LT(plain_face->measure("Hello", 20.0f).x, heavy_face->measure("Hello", 20.0f).x) << "bold is wider";
  EXPECT_EQ(Font::get(older->resources(), "Face"), plain_face) << "one face per name and engine";
  {
    // The block keeps the expected error to this one lookup.
    const test::ExpectedErrors missing("no font \"OnlyHeavy\"");
    EXPECT_EQ(Font::get(older->resources(), "OnlyHeavy"), nullptr) << "not in the older engine's folder";
  }

  // Taken while both engines live, to compare with the draw made after the newer one is gone.
  const vec2 before = plain_face->measure("Hello", 20.0f);
  newer.reset();
  Batch2D batch;
  EXPECT_EQ(plain_face->draw(batch, "Hello", {10.0f, 10.0f}, 20.0f, Color::white()), before);
  EXPECT_EQ(batch.quad_count(), 5u);
  EXPECT_EQ(Font::get(older->resources(), "Face"), plain_face);
}

// Returns a reference, so a call adds no owner that could keep a mesh alive past its engine. The
// figure must have the skull path, since the lookup is not checked.
const std::shared_ptr<Mesh>& skull_mesh(const Object& figure) {
  return figure.find_child("Hips/Torso/Head/Skull")->get_component<MeshRenderer>()->mesh();
}

TEST(EachEngineAssets, FiguresShareMeshesWithinAnEngineOnlyAndTheyEndWithIt) {
  test::TestWorld older;
  // Held by pointer so that the test can end this world before the older one.
  auto newer = std::make_unique<test::TestWorld>();
  Object* first = nullptr;
  Object* second = nullptr;
  Object* other = nullptr;
  older.load("figures", [&](Engine& e) {
    first = &e.create_object("First");
    build_figure(*first, FigureStyle{});
    second = &e.create_object("Second");
    build_figure(*second, FigureStyle{});
  });
  newer->load("figures", [&](Engine& e) {
    other = &e.create_object("Other");
    build_figure(*other, FigureStyle{});
  });
  EXPECT_EQ(skull_mesh(*first).get(), skull_mesh(*second).get());
  EXPECT_NE(skull_mesh(*first).get(), skull_mesh(*other).get());
  EXPECT_NE(first->find_child("Hips/Torso/Head/Skull")->get_component<MeshRenderer>()->material(),
            other->find_child("Hips/Torso/Head/Skull")->get_component<MeshRenderer>()->material());

  // Weak pointers only watch: a shared_ptr here would itself keep the mesh alive, and expired()
  // would stay false.
  const std::weak_ptr<Mesh> others_mesh = skull_mesh(*other);
  const std::weak_ptr<Mesh> own_mesh = skull_mesh(*first);
  // From here on `other` points to a destroyed object and must not be used.
  newer.reset();
  EXPECT_TRUE(others_mesh.expired()) << "an ended engine's figure meshes are freed with it";
  ASSERT_FALSE(own_mesh.expired());
  EXPECT_FALSE(own_mesh.lock()->positions.empty());
  // Two more frames show that the older world still runs, and its figure keeps the same mesh.
  older.step(2);
  EXPECT_EQ(skull_mesh(*first).get(), own_mesh.lock().get());
}

}  // namespace
}  // namespace pb
