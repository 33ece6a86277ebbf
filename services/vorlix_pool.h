// One editor-configured pool of the pool manager: one template, or several chosen by weight.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace pb::services {

enum class PoolType { Single = 0, Multiple = 1 };

class VorlixPool {
 public:
  std::string name;
  const Template* objectToPool = nullptr;
  std::vector<const Template*> objectsToPoolList;
  std::vector<int> weightsList;
  int poolSize = 10;
  bool willGrow = true;
  PoolType poolType = PoolType::Single;
  Ref<Object> objectsContainer;
  std::vector<Ref<Object>> pooledObjects;
  std::vector<std::vector<Ref<Object>>> multiPooledObjects;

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
  Object* GetPooledObjectSingleType(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                    const vec3& position);
  Object* GetPooledObjectMultiType(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                   const vec3& position);
  // Switches off every instance; of every template's list for a Multiple pool.
  void ReturnToPoolEverything();

  // The template index a draw r (0..100) chooses: the first whose running weight sum reaches r.
  // A draw past the sum logs the out-of-range error and chooses 0.
  [[nodiscard]] int choose_index(int r) const;

 private:
  Object* take(std::vector<Ref<Object>>& list, int templateIndex, bool checkTypeActiveSelf, bool activateObject,
               bool setPosition, const vec3& position);
};

}  // namespace pb::services
