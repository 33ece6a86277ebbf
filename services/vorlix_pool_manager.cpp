// The pool manager's registry, initial fill and growth.
#include "services/vorlix_pool_manager.h"

#include "engine/core/log.h"

namespace pb::services {

// Registers one manager as the shared instance, then indexes its pools by name and fills them with
// inactive objects. GetPoolByName may come before this call; it then finds and initialises the
// manager itself, and the later Init returns at once. A second manager is logged and stays
// uninitialised. Pools come back here to grow, through static methods that use the registered
// instance's container and counter.
void VorlixPoolManager::on_create() {
  if (instance != nullptr && instance != this) {
    Log::error("[PoolManager] A pool manager already exists; this one is not used.");
    return;
  }
  instance = this;
  Init();
}

// A rejected second manager must not clear the registration of the first.
void VorlixPoolManager::on_destroy() {
  if (instance == this) instance = nullptr;
}

Object* VorlixPoolManager::ObjectsContainerTransform() {
  return instance != nullptr ? instance->objectsContainer.get() : nullptr;
}

void VorlixPoolManager::Init() {
  // A lookup before the manager's own creation may have run this already.
  if (instance != this || isInited) return;
  isInited = true;
  if (!objectsContainer) objectsContainer = &engine().create_object("[PooledObjects]");
  poolsDictionary.clear();
  for (VorlixPool& pool : pools) {
    // emplace keeps the existing entry, so a later pool of the same name is still filled below but
    // cannot be found by name.
    if (!poolsDictionary.emplace(pool.name, &pool).second) {
      Log::error("[PoolManager] Two pools are named \"{}\"; the first one answers to the name.", pool.name);
    }
  }
  for (VorlixPool& pool : pools) InitializePool(pool);
}

void VorlixPoolManager::InitializePool(VorlixPool& pool) {
  if (pool.poolType == PoolType::Single)
    InitializeSingleObjPool(pool);
  else
    InitializeMultiObjPool(pool);
}

Object* VorlixPoolManager::container_for(const VorlixPool& pool) {
  if (Object* c = pool.objectsContainer.get()) return c;
  return objectsContainer.get();
}

// The counter is shared by all pools and numbers the names. If one pool of 10 is filled, its names
// end in 0 to 9 and leave the counter at 10; the first grown object raises it to 11 first and ends
// in "e11". Both kinds are returned inactive, which is how VorlixPool recognises a free one.
Object* VorlixPoolManager::make_instance(const Template& source, Object* parent, bool grown) {
  Object& o = grown ? engine().instantiate(source, parent) : engine().instantiate(source);
  if (grown) {
    ++createdObjectsAmount;
    o.set_name(o.name() + " e" + std::to_string(createdObjectsAmount));
  } else {
    o.set_name(o.name() + " " + std::to_string(createdObjectsAmount));
    ++createdObjectsAmount;
  }
  o.set_active(false);
  if (!grown && parent != nullptr) o.set_parent(parent);
  return &o;
}

void VorlixPoolManager::InitializeSingleObjPool(VorlixPool& pool) {
  pool.pooledObjects.clear();
  if (pool.objectToPool == nullptr) {
    Log::error("[PoolManager] There's no attached prefab at pool: \"{}\"", pool.name);
    return;
  }
  // A negative poolSize cast to size_t would ask for an enormous reserve; clamped to 0, it gives
  // an empty pool.
  pool.pooledObjects.reserve(static_cast<std::size_t>(std::max(pool.poolSize, 0)));
  for (int i = 0; i < pool.poolSize; ++i) {
    pool.pooledObjects.emplace_back(make_instance(*pool.objectToPool, container_for(pool), false));
  }
}

void VorlixPoolManager::InitializeMultiObjPool(VorlixPool& pool) {
  pool.multiPooledObjects.clear();
  for (const Template* source : pool.objectsToPoolList) {
    std::vector<Ref<Object>> list;
    if (source == nullptr) {
      Log::error("[PoolManager] There's not attached prefab at pool: \"{}\"", pool.name);
    } else {
      for (int i = 0; i < pool.poolSize; ++i) list.emplace_back(make_instance(*source, container_for(pool), false));
    }
    // A missing template still gets an empty list, so list indices keep matching objectsToPoolList
    // and the index chosen from the weights.
    pool.multiPooledObjects.push_back(std::move(list));
  }
}

Object* VorlixPoolManager::AddObjectToPoolSingleType(VorlixPool& pool) {
  if (instance == nullptr || pool.objectToPool == nullptr) {
    Log::error("[PoolManager] Pool \"{}\" cannot grow: no manager or no template.", pool.name);
    return nullptr;
  }
  Object* o = instance->make_instance(*pool.objectToPool, instance->container_for(pool), true);
  // Listed at once, so later requests can reuse it after it is switched off.
  pool.pooledObjects.emplace_back(o);
  return o;
}

Object* VorlixPoolManager::AddObjectToPoolMultiType(VorlixPool& pool, int objectIndex) {
  const auto index = static_cast<std::size_t>(objectIndex);
  // The sign is tested on objectIndex because the cast turns a negative value into a huge one. The
  // last test catches a pool whose lists were not built yet.
  if (instance == nullptr || objectIndex < 0 || index >= pool.objectsToPoolList.size() ||
      pool.objectsToPoolList[index] == nullptr || index >= pool.multiPooledObjects.size()) {
    Log::error("[PoolManager] Pool \"{}\" cannot grow template {}: no manager or no template.", pool.name, objectIndex);
    return nullptr;
  }
  Object* o = instance->make_instance(*pool.objectsToPoolList[index], instance->container_for(pool), true);
  pool.multiPooledObjects[index].emplace_back(o);
  return o;
}

void VorlixPoolManager::InitSingletone(Engine& engine) {
  if (VorlixPoolManager* found = engine.find_first<VorlixPoolManager>(true)) {
    // Registered before Init, so Init builds the registry instead of doing nothing.
    instance = found;
    found->Init();
  }
}

// A missing manager is logged, but an unknown name gives nullptr silently, so callers must check
// the result.
VorlixPool* VorlixPoolManager::GetPoolByName(Engine& engine, std::string_view poolName) {
  if (instance == nullptr) InitSingletone(engine);
  if (instance == nullptr) {
    Log::error("[PoolManager] No pool manager exists; the pool \"{}\" cannot be found.", poolName);
    return nullptr;
  }
  auto it = instance->poolsDictionary.find(poolName);
  return it != instance->poolsDictionary.end() ? it->second : nullptr;
}

}  // namespace pb::services
