// The tower: the pillar, the rings on it from the top down, and its turning.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "games/tower_smash/vorlix_level.h"
#include "games/tower_smash/vorlix_project_data.h"
#include "services/vorlix_pool_simple.h"

namespace pb::tower {

class VorlixPlatform;

// Only a bounded number of rings exist at once: each smash of the top ring adds the next lower one.
class VorlixLevelController : public Behaviour {
 public:
  static constexpr float PLATFORM_POSITION_VALUE = 0.5f;
  static constexpr float PLATFORM_ROTATE_VALUE = 5.0f;

  const VorlixProjectData* projectData = &VorlixProjectData::shipped();
  Ref<Object> platformsContainer;
  Ref<Object> pillarTransform;
  services::VorlixPoolSimple* platformPool = nullptr;  // owned by the game controller
  VorlixLevel* level = nullptr;                        // owned by the level database
  int lastSpawnedPlatformIndex = -1;
  std::vector<Ref<VorlixPlatform>> platformsQueue;  // the rings on the tower, the top one first

  void on_create() override { platformsQueue.reserve(32); }
  void Init(services::VorlixPoolSimple* pool, VorlixLevel* levelToPlay);
  void SpawnPlatforms(int count);
  void SpawnAndInitializePlatform(int index);
  void DestructPlatform(VorlixPlatform& platform);
  [[nodiscard]] VorlixPlatform* NextPlatform() const;
  [[nodiscard]] int PlatformsQueueCount() const { return static_cast<int>(platformsQueue.size()); }
  void on_physics_step() override;

  [[nodiscard]] int ring_count() const;
  // How far the pillar's drawn top stands over the highest ring left.
  static constexpr float kPillarOverTopRing = 0.05f;

 private:
  // The pillar's mesh (its first child) ends just over the highest ring left, so the smashed part
  // of the tower leaves no bare column standing over the play; none is drawn once the tower is
  // cleared. The pillar's own scale and place stay the level's.
  void trim_pillar();
};

}  // namespace pb::tower
