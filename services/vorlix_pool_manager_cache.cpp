// Per-level pool sizes.
#include "services/vorlix_pool_manager_cache.h"

namespace pb::services {

// Stores one list of pool sizes per level id; the returned pointer refers into the map and dies
// with its entry.
const std::vector<VorlixPoolCache>* VorlixPoolManagerCache::GetPoolCache(std::string_view levelId) const {
  auto it = poolsCache.find(levelId);
  return it != poolsCache.end() ? &it->second : nullptr;
}

// Replaces a stored level's whole list; nothing is merged or averaged here.
void VorlixPoolManagerCache::UpdateCache(std::string_view levelId, std::vector<VorlixPoolCache> list) {
  poolsCache.insert_or_assign(std::string(levelId), std::move(list));
}

void VorlixPoolManagerCache::DeleteCache(std::string_view levelId) {
  if (auto it = poolsCache.find(levelId); it != poolsCache.end()) poolsCache.erase(it);
}

}  // namespace pb::services
