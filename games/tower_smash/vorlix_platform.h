// One ring of the tower: safe and obstacle segments from bytes, the bounce squash, the smash.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderers.h"
#include "engine/physics/collider.h"

namespace pb::tower {

// Lives on a pooled ring template; the level controller initialises it for each new use.
class VorlixPlatform : public Behaviour {
 public:
  static constexpr vec3 SCALE_POSITION{1.4f, 1.0f, 1.4f};

  int platformIndex = 0;
  std::vector<Ref<Object>> platformParts;  // authored in the template, in the order of the ring bytes
  std::vector<Ref<Collider>> platformColliders;
  std::vector<Ref<MeshRenderer>> platformRenderer;
  std::vector<vec3> defaultPositions;
  std::vector<quat> defaultRotations;
  MaterialOverrides materialPropertyBlock;
  float pitchValue = 0.0f;
  bool isInitted = false;

  void on_create() override { InitializeComponent(); }
  void InitializeComponent();
  // Bytes past the segment list are ignored (the level checks keep shipped data from having them).
  void Init(int index, std::span<const std::uint8_t> elements, const Color& platformColor, float pitch,
            const std::shared_ptr<Material>& defaultMaterial, const std::shared_ptr<Material>& obstacleMaterial);
  void ResetPositions();
  void ScalePlatform();
  void DestructObject();
};

}  // namespace pb::tower
