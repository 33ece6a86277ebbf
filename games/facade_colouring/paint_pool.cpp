// The paint pool: pieces are handed out in order and all put back at once.
#include "games/facade_colouring/paint_pool.h"

#include "engine/core/engine.h"

namespace pb::facade {

void PaintPool::on_create() {
  pieces_.reserve(static_cast<std::size_t>(prepared) * 2);
  for (int i = 0; i < prepared && piece != nullptr; ++i) make();
}

Object* PaintPool::make() {
  if (piece == nullptr) return nullptr;
  Object& o = engine().instantiate(*piece, &object());
  o.set_active(false);
  pieces_.emplace_back(&o);
  return &o;
}

Object* PaintPool::take(const vec3& position, const quat& rotation) {
  // A piece destroyed by someone else is replaced where it stood.
  while (next_ < pieces_.size() && pieces_[next_].get() == nullptr)
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(next_));
  Object* o = next_ < pieces_.size() ? pieces_[next_].get() : make();
  if (o == nullptr) return nullptr;
  ++next_;
  o->set_position(position);
  o->set_rotation(rotation);
  o->set_active(true);
  return o;
}

void PaintPool::put_all_back() {
  for (std::size_t i = 0; i < next_ && i < pieces_.size(); ++i) {
    if (Object* o = pieces_[i].get()) o->set_active(false);
  }
  next_ = 0;
}

}  // namespace pb::facade
