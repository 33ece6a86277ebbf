// Weighted choice among pools.
#include "services/vorlix_random_pools.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "services/vorlix_pool_manager.h"

namespace pb::services {

// Chooses among named pools with a chance proportional to their weights. AddPools appends to
// poolsList and weightsList together and adds to weightsSum; GetRandomPool draws a number from
// that total and pool_for finds the entry covering it.
RandomPoolSettings::RandomPoolSettings(std::string poolName, int poolWeight)
    : name(std::move(poolName)), weight(poolWeight) {
  if (name.empty()) Log::error("Pool name is empty. Please enter valid pool name.");
}

void VorlixRandomPools::AddPools(Engine& engine, const std::vector<RandomPoolSettings>& settings) {
  for (const RandomPoolSettings& s : settings) {
    poolsList.push_back(VorlixPoolManager::GetPoolByName(engine, s.name));
    weightsList.push_back(s.weight);
    weightsSum += s.weight;
  }
}

VorlixPool* VorlixRandomPools::GetRandomPool() const {
  if (poolsList.empty()) {
    Log::info("Random pools is not initialized.");
    return nullptr;
  }
  return pool_for(Random::range(1, weightsSum + 1));
}

VorlixPool* VorlixRandomPools::pool_for(int r) const {
  if (poolsList.empty()) return nullptr;
  int sum = 0;
  for (std::size_t i = 0; i < weightsList.size() && i < poolsList.size(); ++i) {
    // With weights 2, 3 and 5, draws 1 to 2 choose the first pool, 3 to 5 the second and 6 to 10
    // the third.
    sum += weightsList[i];
    if (sum >= r) return poolsList[i];
  }
  Log::error("Random value({}) is out of weights sum range.", r);
  return poolsList.front();
}

}  // namespace pb::services
