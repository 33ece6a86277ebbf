// Named pools configured in the scene, all filled when the manager is created.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "services/vorlix_pool.h"
#include "services/vorlix_pool_manager_cache.h"

namespace pb::services {

class VorlixPoolManager : public Behaviour {
 public:
  static inline VorlixPoolManager* instance = nullptr;
  static constexpr std::string_view CACHE_FILE_NAME = "PoolManagerCache";

  Ref<Object> objectsContainer;
  std::vector<VorlixPool> pools;
  bool useCache = false;
  // Pools by name; the pointers stay valid while `pools` is not resized.
  std::map<std::string, VorlixPool*, std::less<>> poolsDictionary;
  bool isInited = false;
  int createdObjectsAmount = 0;
  // Not created: nothing in the games uses the size cache.
  std::unique_ptr<VorlixPoolManagerCache> cache;
  std::string currentCacheId;

  [[nodiscard]] static Object* ObjectsContainerTransform();

  // Builds the registry and fills every pool, once.
  void Init();
  void InitializePool(VorlixPool& pool);
  void InitializeSingleObjPool(VorlixPool& pool);
  void InitializeMultiObjPool(VorlixPool& pool);
  static Object* AddObjectToPoolSingleType(VorlixPool& pool);
  static Object* AddObjectToPoolMultiType(VorlixPool& pool, int objectIndex);
  // Finds and initialises a manager among `engine`'s objects first when none has registered yet;
  // nullptr for an unknown name.
  [[nodiscard]] static VorlixPool* GetPoolByName(Engine& engine, std::string_view poolName);
  static void InitSingletone(Engine& engine);

  void on_create() override;
  void on_destroy() override;

 private:
  Object* container_for(const VorlixPool& pool);
  Object* make_instance(const Template& source, Object* parent, bool grown);
};

}  // namespace pb::services
