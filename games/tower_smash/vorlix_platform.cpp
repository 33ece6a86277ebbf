// Ring segments, the squash and the smash animation.
#include "games/tower_smash/vorlix_platform.h"

#include "engine/core/random.h"
#include "engine/motion/tween.h"
#include "games/tower_smash/vorlix_player_controller.h"

namespace pb::tower {

// Prepares a ring's segments, dresses them for each use and throws them apart when smashed.
// InitializeComponent records colliders, renderers and rest poses in lists that share
// platformParts' index, with empty entries for missing parts. Init relies on those lists and
// undoes an earlier smash through ResetPositions before applying the new bytes. DestructObject
// ends by switching the ring off, after which it can be dressed again.
void VorlixPlatform::InitializeComponent() {
  const std::size_t n = platformParts.size();
  platformColliders.assign(n, nullptr);
  platformRenderer.assign(n, nullptr);
  defaultPositions.assign(n, vec3(0.0f));
  defaultRotations.assign(n, quat(1.0f, 0.0f, 0.0f, 0.0f));
  for (std::size_t k = 0; k < n; ++k) {
    Object* part = platformParts[k].get();
    if (part == nullptr) continue;
    platformColliders[k] = part->get_component<Collider>();
    platformRenderer[k] = part->get_component<MeshRenderer>();
    // A tint set and cleared once leaves the block its room, so tinting a reused ring allocates nothing.
    if (MeshRenderer* r = platformRenderer[k].get()) {
      MaterialOverrides warm;
      warm.set_color("_Color", Color::white());
      r->set_material_overrides(warm);
      r->clear_material_overrides();
    }
    defaultPositions[k] = part->local_position();
    defaultRotations[k] = part->local_rotation();
  }
  materialPropertyBlock = MaterialOverrides{};
  materialPropertyBlock.set_color("_Color", Color::white());
}

void VorlixPlatform::Init(int index, std::span<const std::uint8_t> elements, const Color& platformColor, float pitch,
                          const std::shared_ptr<Material>& defaultMaterial,
                          const std::shared_ptr<Material>& obstacleMaterial) {
  // The first use skips this because the segments still stand as the template placed them.
  if (isInitted) ResetPositions();
  pitchValue = pitch;
  platformIndex = index;
  // If there are fewer bytes than segments, the remaining segments keep the material and tag of
  // their last use.
  const std::size_t count = std::min(elements.size(), platformParts.size());
  for (std::size_t k = 0; k < count; ++k) {
    MeshRenderer* renderer = platformRenderer[k].get();
    Object* part = platformParts[k].get();
    if (renderer == nullptr || part == nullptr) continue;
    switch (elements[k]) {
      case 1:
        // A reused segment may still carry a ring colour, which would tint the obstacle material.
        if (renderer->has_material_overrides()) renderer->clear_material_overrides();
        renderer->set_material(obstacleMaterial);
        // The ball's ground check looks for exactly this tag, so it decides what is deadly; the
        // safe case must overwrite it on reuse.
        part->set_tag("Obstacle");
        break;
      case 0:
        renderer->set_material(defaultMaterial);
        renderer->get_material_overrides(materialPropertyBlock);
        materialPropertyBlock.set_color("_Color", platformColor);
        renderer->set_material_overrides(materialPropertyBlock);
        part->set_tag("Untagged");
        break;
      default:
        break;
    }
  }
  isInitted = true;
}

void VorlixPlatform::ResetPositions() {
  for (std::size_t k = 0; k < platformColliders.size(); ++k) {
    if (Object* part = platformParts[k].get()) {
      part->set_local_position(defaultPositions[k]);
      part->set_local_rotation(defaultRotations[k]);
      // Scale returns to 1 rather than to a recorded value, so template segments need to be
      // authored at scale 1.
      part->set_local_scale(vec3(1.0f));
    }
    // DestructObject switched these off; without this a reused ring would have no solid segments.
    if (Collider* c = platformColliders[k].get()) c->set_enabled(true);
  }
}

void VorlixPlatform::ScalePlatform() {
  Object* ring = &object();
  TweenSystem& tw = tweens(engine());
  // Widens the ring to 1.4 in x and z, leaves its height alone, then returns it to 1, taking 0.3 s
  // in all.
  tw.scale(*ring, SCALE_POSITION, 0.15f).ease(Ease::BackIn).physics_pass().on_complete([ring, &tw] {
    tw.scale(*ring, 1.0f, 0.15f).physics_pass();
  });
}

void VorlixPlatform::DestructObject() {
  VorlixPlayerController::PlayDestructSound(pitchValue);
  // Colliders go off before the segments move, so flying pieces do not count as ground under the
  // ball.
  for (const Ref<Collider>& c : platformColliders) {
    if (Collider* collider = c.get()) collider->set_enabled(false);
  }
  const vec3 centre = object().position();
  Object* ring = &object();
  TweenSystem& tw = tweens(engine());
  for (const Ref<Object>& p : platformParts) {
    Object* part = p.get();
    if (part == nullptr) continue;
    const vec3 s = part->position();
    // Segments fly outwards on their own side: one left of the centre or level with it heads for
    // -10, one to the right for +10.
    const float side = centre.x - s.x >= 0.0f ? -10.0f : 10.0f;
    const vec3 target = centre + vec3(side, 10.0f, 0.0f);
    const auto r = static_cast<float>(Random::range(-2, 2));
    // The segment dies with its ring, so the raw pointer is never used after the ring is gone.
    tw.move_x(*part, target.x + r, 1.0f).physics_pass().on_complete([ring] {
      if (ring->own_active()) ring->set_active(false);
    });
    tw.move_y(*part, target.y, 1.0f).physics_pass();
    const auto a = static_cast<float>(Random::range(-40, 40));
    const auto b = static_cast<float>(Random::range(-40, 40));
    const auto c = static_cast<float>(Random::range(-40, 40));
    const vec3 spin(a, b, c);
    tw.rotate_local(*part, part->angles() + spin, 0.4f).physics_pass();
    // Shrinking as they fly keeps the burst from covering the tower below.
    tw.scale(*part, 0.2f, 0.5f).physics_pass();
  }
}

}  // namespace pb::tower
