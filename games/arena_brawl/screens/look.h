// The brawl's look: its colours, its button and card styles on the collection's interface kit,
// the meshes and materials its scenes share, and the few pieces every screen uses.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/ui/build.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace pb::arena::screens {

inline constexpr Color kInk{0.16f, 0.15f, 0.26f, 1.0f};
inline constexpr Color kCream{1.0f, 0.98f, 0.94f, 1.0f};
inline constexpr Color kShade{0.10f, 0.10f, 0.22f, 0.55f};
inline constexpr Color kGo = Color::rgba8(255, 176, 32);
inline constexpr Color kBlue = Color::rgba8(70, 140, 250);
inline constexpr Color kSoft{0.94f, 0.95f, 1.0f, 0.92f};
inline constexpr Color kSky = Color::rgba8(150, 206, 250);
// The floating names: dark ink reads over the pale floors and the white clouds alike; the
// player's own in a warm orange.
inline constexpr Color kOwnName = Color::rgba8(236, 96, 24);
// The dark plate under texts shown over the arena (kills, hints, names).
inline constexpr Color kPlate{0.12f, 0.1f, 0.25f, 0.55f};

// The meshes and materials the scenes share, one set per engine.
struct Look {
  std::shared_ptr<Mesh> disc = meshes::cylinder(1.0f, 1.0f, 40);
  std::shared_ptr<Mesh> ring = meshes::torus(0.8f, 0.07f, 40, 8);
  std::shared_ptr<Mesh> cloud = meshes::sphere(1.0f, 16, 10);
  std::shared_ptr<Mesh> box = meshes::box(vec3(1.0f));
  std::shared_ptr<Material> white = std::make_shared<Material>("arena/white", Color{1.0f, 1.0f, 1.0f, 1.0f});
  std::shared_ptr<Material> marker = see_through("arena/marker", Color{1.0f, 0.92f, 0.35f, 0.85f});
  std::shared_ptr<Material> danger =
      std::make_shared<Material>("arena/danger", Color::rgba8(240, 60, 60), Shading::Unlit);
  std::shared_ptr<Material> beam = see_through("arena/beam", Color{1.0f, 0.97f, 0.8f, 0.16f});

  static std::shared_ptr<Material> see_through(const char* name, const Color& colour);
};
Look& look(Engine& engine);

// The way on (orange) and everything else (a soft white), at `font_size`.
ui::ButtonStyle go_button(int font_size);
ui::ButtonStyle soft_button(int font_size, const char* icon = "");
// The end-of-match card over a shade.
ui::PanelStyle card_style();

// The brawl's texts are bold ink unless told otherwise.
Text& text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size, bool bold = true,
           const Color& colour = kInk);
// A text with a darker copy behind it, readable over the bright arenas.
Text& outlined_text(Object& parent, const std::string& name, vec2 lo, vec2 hi, std::string_view s, int size,
                    const Color& colour = Color::white());
// A kit button of `size` canvas units centred on the point `at` of its parent.
Button& sized_button(Object& parent, const std::string& name, vec2 at, vec2 size, const ui::ButtonStyle& style,
                     std::string_view caption, const std::string& operation, std::function<void()> fn);
// The collection's way home, as a round button in a corner.
void home_button(Object& parent, vec2 anchor, float size = 130.0f);
Object& canvas(Engine& engine);

// A control's action: the behaviour's operation while the behaviour lives.
template <class T>
std::function<void()> call(T& behaviour, void (T::*op)()) {
  return [ref = Ref<T>(&behaviour), op] {
    if (T* b = ref.get()) (b->*op)();
  };
}

}  // namespace pb::arena::screens
