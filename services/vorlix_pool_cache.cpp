// Running average of a pool's size.
#include "services/vorlix_pool_cache.h"

namespace pb::services {

void VorlixPoolCache::UpdateSize(int newSizeValue) {
  // 64-bit intermediate: a long-lived entry's size × count must not overflow.
  const long long total = static_cast<long long>(newSizeValue) + static_cast<long long>(poolSize) * updatesCount;
  poolSize = static_cast<int>(total / (updatesCount + 1));
  ++updatesCount;
}

}  // namespace pb::services
