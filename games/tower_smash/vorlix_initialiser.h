// The start-up object of "Init": resolves the data assets before the game asks for them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "games/tower_smash/vorlix_level_database.h"

namespace pb::tower {

class VorlixInitialiser : public Behaviour {
 public:
  std::vector<std::shared_ptr<VorlixIInitialized>> m_InitObjects;

  void on_create() override;
};

}  // namespace pb::tower
