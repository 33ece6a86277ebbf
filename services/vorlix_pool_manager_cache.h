// Pool sizes per level id; a data structure only (nothing in the games reads or writes it).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "services/vorlix_pool_cache.h"

namespace pb::services {

class VorlixPoolManagerCache {
 public:
  std::map<std::string, std::vector<VorlixPoolCache>, std::less<>> poolsCache;

  // nullptr when the level is not stored.
  [[nodiscard]] const std::vector<VorlixPoolCache>* GetPoolCache(std::string_view levelId) const;
  [[nodiscard]] bool IsEmpty() const { return poolsCache.empty(); }
  [[nodiscard]] bool ContainsLevel(std::string_view levelId) const { return poolsCache.contains(levelId); }
  void UpdateCache(std::string_view levelId, std::vector<VorlixPoolCache> list);
  void DeleteCache(std::string_view levelId);
};

}  // namespace pb::services
