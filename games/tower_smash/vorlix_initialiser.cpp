// Init of every asset, then the component removes itself.
#include "games/tower_smash/vorlix_initialiser.h"

#include "engine/core/engine.h"

namespace pb::tower {

void VorlixInitialiser::on_create() {
  for (const auto& asset : m_InitObjects) {
    if (asset) asset->Init();
  }
  pb::destroy(*this);
}

}  // namespace pb::tower
