// Simple object pools: instances of a template kept switched off until wanted.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace pb::services {

// A pool makes its instances in the engine it was given, whichever engine is running.
class VorlixPoolSimple {
 public:
  // Defaults only, no instances.
  explicit VorlixPoolSimple(Engine& engine) : engine_(&engine) {}
  // Stores the arguments and fills the pool at once (InitializePool).
  VorlixPoolSimple(Engine& engine, std::string name, const Template* objectToPool, int poolSize, bool willGrow,
                   Object* objectsContainer = nullptr);
  virtual ~VorlixPoolSimple() = default;
  VorlixPoolSimple(const VorlixPoolSimple&) = delete;
  VorlixPoolSimple& operator=(const VorlixPoolSimple&) = delete;

  // Replaces the instances with poolSize new switched-off ones; without a template the pool stays empty.
  void InitializePool();
  // The first free instance (own flag off, or effective state off when checkTypeActiveSelf is false),
  // growing by one when none is free and willGrow allows; -1 otherwise.
  [[nodiscard]] int GetPooledObjectIndex(bool checkTypeActiveSelf);
  Object* AddObjectToPool();

  Object* GetPooledObject(bool checkTypeActiveSelf, bool activateObject, bool setPosition, const vec3& position);
  Object* GetPooledObject(bool activateObject = true) { return GetPooledObject(true, activateObject, false, {}); }
  Object* GetPooledObject(const vec3& position, bool activateObject = true) {
    return GetPooledObject(true, activateObject, true, position);
  }
  Object* GetHierarchyPooledObject(bool activateObject = true) {
    return GetPooledObject(false, activateObject, false, {});
  }
  Object* GetHierarchyPooledObject(const vec3& position, bool activateObject = true) {
    return GetPooledObject(false, activateObject, true, position);
  }
  void ReturnToPoolEverything();

  std::string name;
  const Template* objectToPool = nullptr;
  int poolSize = 10;
  bool willGrow = true;
  Ref<Object> objectsContainer;
  std::vector<Ref<Object>> pooledObjects;

 protected:
  // Called once for every instance right after it was made, switched off and appended.
  virtual void InitPooledObject(Object& /*instance*/) {}

 private:
  Object* create_instance(Object* parent);
  Engine* engine_;
};

// A pool that also keeps one component of each instance, parallel to pooledObjects.
template <class T>
class PoolSimpleComponent : public VorlixPoolSimple {
 public:
  explicit PoolSimpleComponent(Engine& engine) : VorlixPoolSimple(engine) {}
  PoolSimpleComponent(Engine& engine, std::string poolName, const Template* source, int size, bool grow,
                      Object* container = nullptr)
      : VorlixPoolSimple(engine) {
    name = std::move(poolName);
    objectToPool = source;
    poolSize = size;
    willGrow = grow;
    objectsContainer = container;
    // The component list exists before the first instance, so both lists stay parallel.
    pooledComponents.clear();
    InitializePool();
  }

  // The component of a free instance, which stays switched off and where it was.
  T* GetPooledComponent(bool checkTypeActiveSelf = true) {
    const int index = GetPooledObjectIndex(checkTypeActiveSelf);
    if (index < 0 || index >= static_cast<int>(pooledComponents.size())) return nullptr;
    return pooledComponents[static_cast<std::size_t>(index)].get();
  }

  std::vector<Ref<T>> pooledComponents;

 protected:
  void InitPooledObject(Object& instance) override { pooledComponents.emplace_back(instance.get_component<T>()); }
};

}  // namespace pb::services
