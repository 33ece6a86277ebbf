// Building the tower ring by ring from the pool and turning it.
#include "games/tower_smash/vorlix_level_controller.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "games/tower_smash/vorlix_game_controller.h"
#include "games/tower_smash/vorlix_platform.h"

namespace pb::tower {

// Hangs a window of rings on the pillar and moves it downwards as rings are smashed. Init must
// come first, since it sets the pool and level that SpawnPlatforms reads. lastSpawnedPlatformIndex
// holds the next ring still to be hung, counting down to -1, and platformsQueue receives rings in
// that same falling order, so its front is the top ring. The container turns in the physics step
// and carries the rings with it.
int VorlixLevelController::ring_count() const {
  return level != nullptr ? static_cast<int>(level->levelPlatformsData.size()) : 0;
}

void VorlixLevelController::Init(services::VorlixPoolSimple* pool, VorlixLevel* levelToPlay) {
  platformPool = pool;
  level = levelToPlay;
  const auto n = static_cast<float>(ring_count());
  if (Object* pillar = pillarTransform.get()) {
    // With a mesh spanning -1..1, scale n at height n - 1 reaches from -1 to 2n - 1, so the foot
    // stays put for any ring count.
    pillar->set_local_scale(vec3(1.0f, n, 1.0f));
    pillar->set_local_position(vec3(0.0f, n - 1.0f, 0.0f));
  }
}

void VorlixLevelController::SpawnPlatforms(int count) {
  const int n = ring_count();
  lastSpawnedPlatformIndex = n - 1;
  // Hangs at most count - 1 rings: for 30 rings and a count of 10, lowest is 21 and rings 29 to 21
  // appear, leaving 20 as the next index.
  const int lowest = n < count ? 0 : n - count + 1;
  for (int i = n - 1; i >= lowest; --i) SpawnAndInitializePlatform(i);
  trim_pillar();
}

void VorlixLevelController::SpawnAndInitializePlatform(int index) {
  if (platformPool == nullptr || level == nullptr || index < 0 || index >= ring_count()) return;
  // Taken switched off and switched on once it hangs in the tower: its segments then join the
  // tower's one turning body instead of each making a body of its own first.
  Object* ring = platformPool->GetPooledObject(false);
  VorlixPlatform* platform = ring != nullptr ? ring->get_component<VorlixPlatform>() : nullptr;
  if (platform == nullptr) {
    Log::error("The ring pool gave no ring for ring {}; the tower has a hole there.", index);
    // The index moves on even here, so the next smash asks for the ring below instead of this one
    // again.
    --lastSpawnedPlatformIndex;
    return;
  }
  const auto i = static_cast<float>(index);
  ring->set_parent(platformsContainer.get());
  ring->set_position(vec3(0.0f, i * PLATFORM_POSITION_VALUE, 0.0f));
  // The twist is local to the turning container, so a ring added later still sits 5 further round
  // than its lower neighbour; ring 10 gets height 5 and angle 50.
  ring->set_local_angles(vec3(0.0f, i * PLATFORM_ROTATE_VALUE, 0.0f));
  ring->set_active(true);
  std::array<char, 12> name{};
  std::snprintf(name.data(), name.size(), "%d", index);
  ring->set_name(name.data());

  // Runs from 0 at ring 0 to just under 1 at the top (0.95 for 20 rings); it blends endColor
  // towards startColor and also serves as the ring's pitch.
  const float share = i / static_cast<float>(ring_count());
  Color colour = Color::white();
  if (const VorlixLevelColorPreset* preset = level->levelColorPreset) {
    const Color& a = preset->endColor;
    const Color& b = preset->startColor;
    colour = Color{a.r + (b.r - a.r) * share, a.g + (b.g - a.g) * share, a.b + (b.b - a.b) * share,
                   a.a + (b.a - a.a) * share};
  }
  platform->Init(index, level->levelPlatformsData[static_cast<std::size_t>(index)].data, colour, share,
                 VorlixGameController::DefaultPlatformMaterial(), VorlixGameController::ObstaclePlatformMaterial());
  platformsQueue.emplace_back(platform);
  --lastSpawnedPlatformIndex;
}

void VorlixLevelController::DestructPlatform(VorlixPlatform& platform) {
  platform.DestructObject();
  // The front entry goes whichever ring was passed, so callers must pass the one NextPlatform
  // returned.
  if (!platformsQueue.empty()) platformsQueue.erase(platformsQueue.begin());
  if (lastSpawnedPlatformIndex >= 0) SpawnAndInitializePlatform(lastSpawnedPlatformIndex);
  trim_pillar();
}

void VorlixLevelController::trim_pillar() {
  Object* pillar = pillarTransform.get();
  Object* mesh = pillar != nullptr && pillar->child_count() > 0 ? pillar->child(0) : nullptr;
  if (mesh == nullptr) return;
  const VorlixPlatform* top = NextPlatform();
  mesh->set_active(top != nullptr);
  if (top == nullptr) return;
  // In the pillar's own units its mesh spans -1..1; the bottom stays, the top comes down.
  const float world_top = top->object().position().y + kPillarOverTopRing;
  // A local_top of 0.4 gives scale 0.7 at -0.3, which spans -1 to 0.4; the clamp prevents a
  // negative scale.
  const float local_top = std::clamp(pillar->world_to_local(vec3(0.0f, world_top, 0.0f)).y, -1.0f, 1.0f);
  mesh->set_local_scale(vec3(1.0f, (local_top + 1.0f) * 0.5f, 1.0f));
  mesh->set_local_position(vec3(0.0f, (local_top - 1.0f) * 0.5f, 0.0f));
}

VorlixPlatform* VorlixLevelController::NextPlatform() const {
  return platformsQueue.empty() ? nullptr : platformsQueue.front().get();
}

void VorlixLevelController::on_physics_step() {
  if (Object* container = platformsContainer.get()) {
    container->rotate(vec3(0.0f, projectData->platformsRotationSpeed * engine().time().fixed_delta(), 0.0f),
                      Space::Self);
  }
}

}  // namespace pb::tower
