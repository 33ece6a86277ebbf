// Requests on a manager pool: first free instance, growth, weighted template choice.
#include "services/vorlix_pool.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "services/vorlix_pool_manager.h"

namespace pb::services {

// Hands out the first free instance of a pool and grows the pool when none is free. Single pools
// search one list; Multiple pools first draw a number that choose_index turns into a template,
// then search that template's list. Instances stay listed while in use, and being inactive is what
// marks them free, so switching one off returns it. A Multiple pool needs its lists filled by the
// manager first, or requests give nullptr.
Object* VorlixPool::GetPooledObject(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                    const vec3& position) {
  return poolType == PoolType::Single
             ? GetPooledObjectSingleType(checkTypeActiveSelf, activateObject, setPosition, position)
             : GetPooledObjectMultiType(checkTypeActiveSelf, activateObject, setPosition, position);
}

Object* VorlixPool::take(std::vector<Ref<Object>>& list, int templateIndex, bool checkTypeActiveSelf,
                         bool activateObject, bool setPosition, const vec3& position) {
  Object* found = nullptr;
  for (const Ref<Object>& r : list) {
    Object* o = r.get();
    if (o == nullptr) continue;
    if (!(checkTypeActiveSelf ? o->own_active() : o->effective_active())) {
      found = o;
      break;
    }
  }
  if (found == nullptr) {
    // A pool that may not grow answers nullptr once all its instances are busy, so callers must
    // check.
    if (!willGrow) return nullptr;
    found = templateIndex < 0 ? VorlixPoolManager::AddObjectToPoolSingleType(*this)
                              : VorlixPoolManager::AddObjectToPoolMultiType(*this, templateIndex);
    if (found == nullptr) return nullptr;
  }
  if (setPosition) found->set_position(position);
  // Activated after positioning, so it does not switch on at its old place. With activateObject
  // false it still counts as free, and the next request can return it again.
  found->set_active(activateObject);
  return found;
}

Object* VorlixPool::GetPooledObjectSingleType(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                              const vec3& position) {
  return take(pooledObjects, -1, checkTypeActiveSelf, activateObject, setPosition, position);
}

// With weights 50, 30, 20 the running sums are 50, 80, 100: a draw of 50 gives index 0, 51 gives 1
// and 81 gives 2.
int VorlixPool::choose_index(int r) const {
  int sum = 0;
  for (std::size_t i = 0; i < weightsList.size(); ++i) {
    sum += weightsList[i];
    if (sum >= r) return static_cast<int>(i);
  }
  Log::error("[Pool Manager] Random value({}) is out of weights sum range at pool: \"{}\"", r, name);
  return 0;
}

Object* VorlixPool::GetPooledObjectMultiType(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                             const vec3& position) {
  const int index = choose_index(Random::range(0, 101));
  Log::info("Random index: {}", index);
  if (index < 0 || index >= static_cast<int>(multiPooledObjects.size())) {
    Log::error("[Pool Manager] Pool \"{}\" has no template {}; is it initialised?", name, index);
    return nullptr;
  }
  return take(multiPooledObjects[static_cast<std::size_t>(index)], index, checkTypeActiveSelf, activateObject,
              setPosition, position);
}

void VorlixPool::ReturnToPoolEverything() {
  for (const Ref<Object>& o : pooledObjects) {
    if (o) o->set_active(false);
  }
  for (const auto& list : multiPooledObjects) {
    for (const Ref<Object>& o : list) {
      if (o) o->set_active(false);
    }
  }
}

}  // namespace pb::services
