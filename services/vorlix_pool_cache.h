// A pool's remembered size for one level: a running average of the sizes it needed.
#pragma once

#include <string>

namespace pb::services {

class VorlixPoolCache {
 public:
  VorlixPoolCache(std::string poolName, int size) : poolName(std::move(poolName)), poolSize(size) {}
  // poolSize becomes (new + poolSize × updatesCount) / (updatesCount + 1), truncated.
  void UpdateSize(int newSizeValue);

  std::string poolName;
  bool ignoreCache = false;
  int poolSize;
  int updatesCount = 1;
};

}  // namespace pb::services
