// Rasterising the built-in icons from simple shapes (circles, boxes, polygons, rings), 4x4 samples
// per pixel so edges are smooth at any tint.
#include "engine/ui/icons.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace pb::ui {

namespace {
constexpr int kIconSize = 64;

bool circle(vec2 p, vec2 c, float r) { return glm::length(p - c) <= r; }
bool box(vec2 p, vec2 lo, vec2 hi) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
bool ring(vec2 p, vec2 c, float r0, float r1) {
  const float d = glm::length(p - c);
  return d >= r0 && d <= r1;
}
// Even-odd rule, so concave outlines (the star) work.
template <std::size_t N>
bool polygon(vec2 p, const std::array<vec2, N>& v) {
  bool in = false;
  for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
    // An edge counts only if its ends lie on different sides of p.y. The same strict comparison at
    // both ends makes a shared vertex count consistently, and a horizontal edge never gets past
    // it, so the division cannot be by zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      in = !in;
    }
  }
  return in;
}
// A bar of half-width w along the segment a-b.
bool bar(vec2 p, vec2 a, vec2 b, float w) {
  const vec2 ab = b - a;
  // Projects p onto the line and clamps to the segment, which gives the bar round ends. a and b
  // must differ, or this divides zero by zero.
  const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t)) <= w;
}

// p in -1..1 both ways, y up.
bool inside(std::string_view icon, vec2 p) {
  if (icon == "heart") {
    return circle(p, {-0.36f, 0.3f}, 0.4f) || circle(p, {0.36f, 0.3f}, 0.4f) ||
           polygon(p, std::array<vec2, 3>{vec2{-0.75f, 0.17f}, vec2{0.75f, 0.17f}, vec2{0.0f, -0.8f}});
  }
  if (icon == "gem") {
    return polygon(p, std::array<vec2, 5>{vec2{-0.85f, 0.3f}, vec2{-0.45f, 0.72f}, vec2{0.45f, 0.72f},
                                          vec2{0.85f, 0.3f}, vec2{0.0f, -0.82f}});
  }
  if (icon == "music") {
    return circle(p, {-0.42f, -0.5f}, 0.26f) || circle(p, {0.5f, -0.35f}, 0.26f) ||
           box(p, {-0.24f, -0.5f}, {-0.14f, 0.65f}) || box(p, {0.68f, -0.35f}, {0.78f, 0.8f}) ||
           polygon(p,
                   std::array<vec2, 4>{vec2{-0.24f, 0.5f}, vec2{0.78f, 0.65f}, vec2{0.78f, 0.85f}, vec2{-0.24f, 0.7f}});
  }
  if (icon == "sound") {
    const bool speaker = box(p, {-0.85f, -0.28f}, {-0.45f, 0.28f}) ||
                         polygon(p, std::array<vec2, 4>{vec2{-0.5f, -0.28f}, vec2{-0.05f, -0.7f}, vec2{-0.05f, 0.7f},
                                                        vec2{-0.5f, 0.28f}});
    // The angle from the origin keeps only the parts of the two rings within 45 degrees of the +x
    // axis, so they read as waves leaving the speaker.
    const float a = std::atan2(p.y, p.x - 0.0f);
    const bool arcs = p.x > 0.1f && std::fabs(a) < kPi / 4.0f &&
                      (ring(p, {0.0f, 0.0f}, 0.35f, 0.47f) || ring(p, {0.0f, 0.0f}, 0.62f, 0.74f));
    return speaker || arcs;
  }
  if (icon == "vibration") {
    // Subtracting the inner box leaves a frame that is thicker at the bottom (0.22) than at the
    // top (0.16).
    const bool phone = box(p, {-0.36f, -0.72f}, {0.36f, 0.72f}) && !box(p, {-0.25f, -0.5f}, {0.25f, 0.56f});
    return phone || box(p, {-0.68f, -0.35f}, {-0.56f, 0.35f}) || box(p, {0.56f, -0.35f}, {0.68f, 0.35f}) ||
           box(p, {-0.92f, -0.2f}, {-0.82f, 0.2f}) || box(p, {0.82f, -0.2f}, {0.92f, 0.2f});
  }
  if (icon == "settings") {
    const float r = glm::length(p);
    const float a = std::atan2(p.y, p.x) + kPi;
    // Position within one of eight equal sectors, 0 to 1. A tooth covers 0.28 to 0.72 of its
    // sector. At 22.5 degrees, a is 1.125 pi, which is 4.5 sectors, so the fraction is 0.5 and a
    // tooth is there; at 0 degrees the fraction is 0 and there is a gap.
    const float sector = std::fmod(a / (2.0f * kPi / 8.0f), 1.0f);
    const bool tooth = r <= 0.9f && std::fabs(sector - 0.5f) < 0.22f;
    // Teeth matter only between radius 0.66 and 0.9, since the disc already covers less; the last
    // test cuts the hole in the middle.
    return (r <= 0.66f || tooth) && r >= 0.26f;
  }
  if (icon == "home") {
    // The door is cut from the union of roof and walls. The walls reach 0.06, just over the roof's
    // base at 0.05, so no seam shows, and the cut starts below the walls so that the door is open
    // at the bottom.
    return (polygon(p, std::array<vec2, 3>{vec2{-0.9f, 0.05f}, vec2{0.9f, 0.05f}, vec2{0.0f, 0.85f}}) ||
            box(p, {-0.62f, -0.78f}, {0.62f, 0.06f})) &&
           !box(p, {-0.16f, -0.8f}, {0.16f, -0.25f});
  }
  if (icon == "play") {
    return polygon(p, std::array<vec2, 3>{vec2{-0.5f, -0.75f}, vec2{-0.5f, 0.75f}, vec2{0.75f, 0.0f}});
  }
  if (icon == "pause") return box(p, {-0.58f, -0.72f}, {-0.16f, 0.72f}) || box(p, {0.16f, -0.72f}, {0.58f, 0.72f});
  if (icon == "padlock") {
    const bool body = box(p, {-0.62f, -0.82f}, {0.62f, 0.1f});
    // Starts slightly below the body's top edge at 0.1, so the two overlap without a gap.
    const bool shackle = p.y > 0.08f && ring(p, {0.0f, 0.12f}, 0.28f, 0.44f);
    const bool keyhole = circle(p, {0.0f, -0.28f}, 0.13f) || box(p, {-0.05f, -0.6f}, {0.05f, -0.3f});
    return (body && !keyhole) || shackle;
  }
  if (icon == "star") {
    std::array<vec2, 10> v{};
    // Vertices alternate between the outer and inner radius every 36 degrees, starting at the top:
    // i = 0 gives (0, 0.86). The 0.06 shift down roughly centres the shape, whose lowest points
    // then lie near -0.80.
    for (std::size_t i = 0; i < v.size(); ++i) {
      const float r = i % 2 == 0 ? 0.92f : 0.38f;
      const float a = kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
      v[i] = {r * std::cos(a), r * std::sin(a) - 0.06f};
    }
    return polygon(p, v);
  }
  if (icon == "close")
    return bar(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.14f) || bar(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.14f);
  // Both bars share the point (-0.2, -0.5), where their round ends form the joint.
  if (icon == "check")
    return bar(p, {-0.7f, 0.0f}, {-0.2f, -0.5f}, 0.14f) || bar(p, {-0.2f, -0.5f}, {0.72f, 0.55f}, 0.14f);
  if (icon == "circle") return circle(p, {0.0f, 0.0f}, 0.92f);
  if (icon == "square") return box(p, {-0.92f, -0.92f}, {0.92f, 0.92f});
  // A name listed in kNames but without a branch above ends here for every sample: its texture is
  // fully transparent and no error is logged.
  return false;
}

// These are the names sprite_texture accepts. Each needs the five-character "icon/" prefix, which
// is stripped before rasterising, and the rest must match a branch of inside().
constexpr std::array<std::string_view, 15> kNames{"icon/heart",     "icon/gem",      "icon/music", "icon/sound",
                                                  "icon/vibration", "icon/settings", "icon/home",  "icon/play",
                                                  "icon/pause",     "icon/padlock",  "icon/star",  "icon/close",
                                                  "icon/check",     "icon/circle",   "icon/square"};

std::unique_ptr<Texture> rasterise(std::string_view icon) {
  auto tex = std::make_unique<Texture>(kIconSize, kIconSize, TextureFormat::Rgba8);
  constexpr int kSamples = 4;
  std::uint8_t* px = tex->data();
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      int hits = 0;
      // Samples sit at the centres of a 4x4 grid within the pixel. For x = 0 and sx = 0 the
      // coordinate is 0.125 / 64 * 2 - 1, about -0.996, so samples never fall on the border of the
      // -1..1 square.
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Row 0 is the bottom row, so texture y and icon y both run up.
          const vec2 p{((x + (sx + 0.5f) / kSamples) / kIconSize) * 2.0f - 1.0f,
                       ((y + (sy + 0.5f) / kSamples) / kIconSize) * 2.0f - 1.0f};
          hits += inside(icon, p) ? 1 : 0;
        }
      }
      std::uint8_t* out = px + (static_cast<std::size_t>(y) * kIconSize + static_cast<std::size_t>(x)) * 4;
      // Colour stays white even where nothing is covered; the shape lives in alpha alone, so edge
      // pixels bring no dark fringe when tinted.
      out[0] = out[1] = out[2] = 255;
      // Coverage of 0 to 16 hits maps to 0 to 255, rounded down: 8 hits give 127, and 16 give
      // exactly 255.
      out[3] = static_cast<std::uint8_t>(hits * 255 / (kSamples * kSamples));
    }
  }
  tex->apply();
  return tex;
}
}  // namespace

std::span<const std::string_view> icon_names() { return kNames; }

namespace {
// One engine's rasterised icons, and the unknown names it has reported.
struct IconTextures {
  // std::less<> lets a string_view be looked up without building a string. Textures are held by
  // pointer, so the addresses handed out stay valid as more icons are added.
  std::map<std::string, std::unique_ptr<Texture>, std::less<>> by_name;
  std::set<std::string, std::less<>> reported;
};
}  // namespace

const Texture* sprite_texture(Engine& engine, std::string_view name) {
  auto& icons = engine.cache<IconTextures>();
  if (auto it = icons.by_name.find(name); it != icons.by_name.end()) return it->second.get();
  for (std::string_view known : kNames) {
    if (known == name) {
      auto& slot = icons.by_name[std::string(name)];
      // Runs on the first request only; later calls return from the lookup above.
      slot = rasterise(name.substr(5));
      return slot.get();
    }
  }
  // An unknown name is searched for again on every call, but logged only the first time.
  if (icons.reported.find(name) == icons.reported.end()) {
    icons.reported.emplace(name);
    Log::error(
        "UI: there is no sprite \"{}\"; the image draws as a plain rectangle (icons are named \"icon/heart\", ...)",
        name);
  }
  return nullptr;
}

}  // namespace pb::ui
