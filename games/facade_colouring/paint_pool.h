// PaintPool: the level's paint pieces, made once and switched off between faces rather than
// destroyed, so rolling allocates nothing.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace pb::facade {

class PaintPool : public Behaviour {
 public:
  const Template* piece = nullptr;
  // Pieces made at creation: enough for the busiest face's rolling; more are made when needed.
  int prepared = 512;

  void on_create() override;

  // A piece shown at the position and rotation.
  Object* take(const vec3& position, const quat& rotation);
  // Every piece taken is switched off and free again (the face's trail is cleared).
  void put_all_back();

  [[nodiscard]] std::size_t in_use() const { return next_; }

 private:
  Object* make();

  std::vector<Ref<Object>> pieces_;
  std::size_t next_ = 0;  // pieces_[0, next_) are shown
};

}  // namespace pb::facade
