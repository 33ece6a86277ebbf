// The dead-end watch: reads the resting roller's cell and the face's painted cells, asks the face's
// DeadEndCheck only when either changed, and animates the warning.
#include "games/facade_colouring/dead_end_watch.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/motion/juice.h"
#include "games/facade_colouring/house.h"
#include "games/facade_colouring/move.h"
#include "games/facade_colouring/swipe_logger.h"

namespace pb::facade {

void DeadEndWatch::on_create() {
  // Read before set_stuck(false), which writes this scale back to the restart object.
  if (Object* r = restart.get()) restart_scale_ = r->local_scale();
  set_stuck(false);
}

// Both ways restart the pulse; turning on also shakes the view, and turning off restores the
// restart object's scale.
void DeadEndWatch::set_stuck(bool on) {
  stuck_ = on;
  if (Object* h = hint.get()) h->set_active(on);
  pulse_ = 0.0f;
  if (on) {
    if (Object* v = view.get()) juice::shake(*v, 0.18f, kShakeSeconds);
  } else if (Object* r = restart.get()) {
    r->set_local_scale(restart_scale_);
  }
}

void DeadEndWatch::animate(float dt) {
  if (!stuck_) return;
  if (Object* r = restart.get()) {
    pulse_ += dt;
    // Scaled from the stored size, so nothing builds up: it swells between 1 and 1.14 times, one
    // beat about every 0.87 s.
    r->set_local_scale(restart_scale_ * (1.0f + 0.14f * std::abs(std::sin(pulse_ * 3.6f))));
  }
}

void DeadEndWatch::on_frame() {
  // Comes before the early returns below, so the pulse goes on in frames that check nothing.
  animate(engine().time().delta());
  const Object* house_object = house.get();
  const House* h = house_object != nullptr ? house_object->get_component<House>() : nullptr;
  if (h == nullptr) return;
  const int face = h->currentFace - 1;
  if (face != face_) {
    face_ = face;
    // No cell is -1, so the new face is checked even if the roller's cell and the painted set
    // match the old ones.
    cell_ = -1;
    if (stuck_) set_stuck(false);
  }
  if (face < 0 || static_cast<std::size_t>(face) >= faces.size()) return;
  if (roller_.get() == nullptr) roller_ = engine().find_with_tag("Player");
  Object* roller = roller_.get();
  if (roller == nullptr || roller->destroy_pending()) return;
  // Only a roller at rest after a move can be stuck.
  const RollerMotion* motions[] = {roller->get_component<SwipeLogger>(), roller->get_component<Move>()};
  bool moved = false;
  for (const RollerMotion* m : motions) {
    if (m == nullptr) continue;
    // Either motion still under way puts the check off; at least one must also have started.
    if (m->moving) return;
    moved = moved || m->started;
  }
  if (!moved) return;

  const Face& f = *faces[static_cast<std::size_t>(face)];
  const Object* face_object = f.object.get();
  if (face_object == nullptr) return;
  const vec3 local = face_object->world_to_local(roller->position());
  // The grid is centred on the face's origin: with 5 columns, local x -2 gives column 0 and x 0
  // gives column 2. Rows run against z, so with 5 rows z 2 is row 0.
  const int column = static_cast<int>(std::lround(local.x + 0.5f * static_cast<float>(f.grid.columns - 1)));
  const int row = static_cast<int>(std::lround(0.5f * static_cast<float>(f.grid.rows - 1) - local.z));
  if (column < 0 || row < 0 || column >= f.grid.columns || row >= f.grid.rows) return;
  CellSet painted;
  for (std::size_t i = 0; i < f.marker.size(); ++i) {
    const Object* m = f.marker[i].get();
    // A cell counts as painted once its marker is gone or about to be destroyed; walls never
    // count.
    if (f.grid.cells[i] != Cell::Wall && (m == nullptr || m->destroy_pending())) painted.set(i);
  }
  const int cell = row * f.grid.columns + column;
  // The search runs only when the roller's cell or the paint has changed.
  if (cell == cell_ && painted == painted_) return;
  cell_ = cell;
  painted_ = painted;
  const bool can_finish = f.check.can_finish(column, row, painted);
  // Warns once per dead end; in this method only a change of face takes the warning down.
  if (!can_finish && !stuck_) {
    Log::info("No way left");
    set_stuck(true);
  }
}

}  // namespace pb::facade
