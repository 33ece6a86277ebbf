// ClearSpot.
#include "games/arena_brawl/clear_spot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "games/arena_brawl/track_scene_object.h"
#include "games/arena_brawl/tuning.h"

namespace pb::arena {

namespace {

// Sums the overlap with each rectangle separately, so ground under two overlapping fighters counts
// twice. Rectangles that merely touch the band add nothing, and neither does an empty one.
float covered_area(const std::vector<Rect>& taken, const Rect& band) {
  float area = 0.0f;
  for (const Rect& r : taken) {
    const float w = std::min(r.x + r.w, band.x + band.w) - std::max(r.x, band.x);
    const float h = std::min(r.y + r.h, band.y + band.h) - std::max(r.y, band.y);
    if (w > 0.0f && h > 0.0f) area += w * h;
  }
  return area;
}

}  // namespace

// Projects the eight corners of a box around the fighter and keeps their bounds; dividing by the
// canvas scale turns screen positions into canvas units.
Rect fighter_footprint(const Camera& camera, const Canvas& canvas, const Object& fighter) {
  const float k = canvas.scale_factor();
  const vec3 c = fighter.position();
  vec2 lo(1e9f), hi(-1e9f);
  for (const float dx : {-0.5f, 0.5f}) {
    for (const float dy : {-kBodyHalfHeight, kBodyHalfHeight + 0.2f}) {
      for (const float dz : {-0.5f, 0.5f}) {
        const vec3 s = camera.world_to_screen(c + vec3(dx, dy, dz));
        // A single corner behind the camera gives up the whole footprint, since its projection
        // would stretch the bounds wrongly. The empty result then blocks no height in
        // covered_area.
        if (s.z <= 0.0f) return {};
        lo = glm::min(lo, vec2(s.x, s.y) / k);
        hi = glm::max(hi, vec2(s.x, s.y) / k);
      }
    }
  }
  // The name floats over the name holder as its label places it.
  if (const Object* holder = fighter.find_child("NameHandler")) {
    const vec3 s = camera.world_to_screen(holder->position());
    if (s.z > 0.0f) {
      const vec2 mid = vec2(s.x, s.y) / k + kNameOffset;
      lo = glm::min(lo, mid - kNameBox * 0.5f);
      hi = glm::max(hi, mid + kNameBox * 0.5f);
    }
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// With preferred 100, lowest 90 and highest 120 it tries 100, 92, 108 and 116, then stops. At
// equal distance the lower height is tried first.
float clearest_height(const std::vector<Rect>& taken, float left, float right, float height, float preferred,
                      float lowest, float highest) {
  constexpr float kStep = 8.0f;
  // Starting from the clamped height gives an answer even when no step lands in the range:
  // preferred 100 within 102 to 105 returns 102.
  float best = std::clamp(preferred, lowest, highest);
  float best_area = 1e30f;
  // Outward from the preferred height, a step at a time either way: the first clear one wins.
  for (float d = 0.0f; preferred - d >= lowest || preferred + d <= highest; d += kStep) {
    for (const float y : {preferred - d, preferred + d}) {
      if (y < lowest || y > highest) continue;
      const float area = covered_area(taken, {left, y - height * 0.5f, right - left, height});
      // Comparing with exact zero works because covered_area adds only positive overlaps to a sum
      // that starts at 0.
      if (area == 0.0f) return y;
      if (area < best_area) {
        best_area = area;
        best = y;
      }
    }
  }
  return best;
}

void ClearSpot::on_late_frame() {
  // Switched off before the checks below, so a missing canvas, camera or neighbour also ends it
  // after one try, leaving the element where it was built.
  set_enabled(false);
  UiRect* rect = object().get_component<UiRect>();
  const Canvas* canvas = rect ? rect->canvas() : nullptr;
  const Camera* camera = Camera::primary(engine());
  const UiRect* floor = above ? above->get_component<UiRect>() : nullptr;
  const UiRect* ceiling = below ? below->get_component<UiRect>() : nullptr;
  if (!canvas || !camera || !floor || !ceiling) return;
  std::vector<Rect> taken;
  for (const char* tag : {"Player", "Target"}) {
    for (const Object* f : engine().find_all_with_tag(tag)) {
      if (f->effective_active()) taken.push_back(fighter_footprint(*camera, *canvas, *f));
    }
  }
  const Rect now = rect->layout_rect();
  const Rect low = floor->layout_rect();
  // The limits are for the element's centre, hence the half height: above a neighbour whose top is
  // at 200, an element 80 tall stays at 240 or higher.
  const float lowest = low.y + low.h + now.h * 0.5f;
  const float highest = ceiling->layout_rect().y - now.h * 0.5f;
  const float y = clearest_height(taken, now.x, now.x + now.w, now.h, now.y + now.h * 0.5f, lowest, highest);
  // Moves by the difference between new and old centre, so the anchor need not be known.
  rect->anchored_position.y += y - (now.y + now.h * 0.5f);
}

}  // namespace pb::arena
