// A choice among several named pools by weight.
#pragma once

#include <string>
#include <vector>

#include "services/vorlix_pool.h"

namespace pb::services {

struct RandomPoolSettings {
  // An empty name is reported; it is kept anyway (and finds no pool).
  explicit RandomPoolSettings(std::string poolName, int poolWeight = 1);
  std::string name;
  int weight;
};

class VorlixRandomPools {
 public:
  std::vector<VorlixPool*> poolsList;
  std::vector<int> weightsList;
  int weightsSum = 0;

  // The pools of the manager registered in (or found among the objects of) `engine`.
  void AddPools(Engine& engine, const std::vector<RandomPoolSettings>& settings);
  // Chances exactly proportional to the weights; nullptr before any pool was added.
  [[nodiscard]] VorlixPool* GetRandomPool() const;
  // The pool a draw r (1..weightsSum) chooses.
  [[nodiscard]] VorlixPool* pool_for(int r) const;
};

}  // namespace pb::services
