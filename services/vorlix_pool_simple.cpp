// Pool filling, the first-free scan and growth.
#include "services/vorlix_pool_simple.h"

#include "engine/core/log.h"

namespace pb::services {

// Keeps instances of one template in pooledObjects and hands out the first live one that is not
// active. The active state alone marks an instance as taken, so switching it off is what returns
// it to the pool. Both the initial fill and later growth append the instance before calling
// InitPooledObject, so that hook finds it as the last entry.
VorlixPoolSimple::VorlixPoolSimple(Engine& engine, std::string poolName, const Template* source, int size, bool grow,
                                   Object* container)
    : name(std::move(poolName)),
      objectToPool(source),
      poolSize(size),
      willGrow(grow),
      objectsContainer(container),
      engine_(&engine) {
  // While this constructor runs, the virtual call reaches only this class's InitPooledObject. A
  // derived pool with its own hook has to use the engine-only constructor and call InitializePool
  // itself.
  InitializePool();
}

Object* VorlixPoolSimple::create_instance(Object* parent) {
  Object& instance = engine_->instantiate(*objectToPool, parent);
  instance.set_active(false);
  pooledObjects.emplace_back(instance);
  InitPooledObject(instance);
  return &instance;
}

void VorlixPoolSimple::InitializePool() {
  pooledObjects.clear();
  if (objectToPool == nullptr) return;
  pooledObjects.reserve(static_cast<std::size_t>(poolSize > 0 ? poolSize : 0));
  for (int i = 0; i < poolSize; ++i) {
    Object& instance = engine_->instantiate(*objectToPool);
    instance.set_active(false);
    pooledObjects.emplace_back(instance);
    if (Object* container = objectsContainer.get()) instance.set_parent(container);
    InitPooledObject(instance);
  }
}

Object* VorlixPoolSimple::AddObjectToPool() {
  if (objectToPool == nullptr) {
    Log::error("Pool \"{}\" has no template to grow from; give it one before asking for more objects.", name);
    return nullptr;
  }
  return create_instance(objectsContainer.get());
}

int VorlixPoolSimple::GetPooledObjectIndex(bool checkTypeActiveSelf) {
  for (std::size_t i = 0; i < pooledObjects.size(); ++i) {
    const Object* o = pooledObjects[i].get();
    if (o == nullptr) continue;  // destroyed with its scene; never handed out again
    const bool on = checkTypeActiveSelf ? o->own_active() : o->effective_active();
    if (!on) return static_cast<int>(i);
  }
  if (!willGrow) return -1;
  // Growth appends, so the new instance has the last index: with 10 entries all taken, it gets
  // index 10.
  return AddObjectToPool() != nullptr ? static_cast<int>(pooledObjects.size()) - 1 : -1;
}

Object* VorlixPoolSimple::GetPooledObject(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                          const vec3& position) {
  const int index = GetPooledObjectIndex(checkTypeActiveSelf);
  if (index < 0) return nullptr;
  Object* o = pooledObjects[static_cast<std::size_t>(index)].get();
  // With activateObject false the instance still counts as free, and the next request can return
  // the same one.
  o->set_active(activateObject);
  if (setPosition) o->set_position(position);
  return o;
}

void VorlixPoolSimple::ReturnToPoolEverything() {
  for (auto& ref : pooledObjects) {
    if (Object* o = ref.get()) o->set_active(false);
  }
}

}  // namespace pb::services
