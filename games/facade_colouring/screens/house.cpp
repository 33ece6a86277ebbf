// The house: a square prism along z whose sides are the faces, each with its walls and the cell
// markers still to paint; the rollers and where they start.
#include "games/facade_colouring/house.h"

#include <span>
#include <string>

#include "engine/gfx/renderers.h"
#include "engine/physics/collider.h"
#include "games/facade_colouring/camera_fit.h"
#include "games/facade_colouring/dead_end_watch.h"
#include "games/facade_colouring/game_complete.h"
#include "games/facade_colouring/game_manager.h"
#include "games/facade_colouring/roller_motion.h"
#include "games/facade_colouring/screens/screens.h"
#include "games/facade_colouring/templates.h"

namespace pb::facade::screens {

namespace {

// The house's rotations that bring face k (0-based) on top: the faces lie on the prism's sides
// +y, -x, -y, +x, and turning about z by these angles lifts each to +y.
constexpr std::array<vec3, 4> kFaceEuler{vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, -90.0f), vec3(0.0f, 0.0f, 180.0f),
                                         vec3(0.0f, 0.0f, 90.0f)};

// Cell centres in a face's own frame: x across (column 0 at -x), z along (row 0 at +z).
vec3 cell_centre(const FaceGrid& face, int column, int row, float y) {
  return {static_cast<float>(column) - 0.5f * static_cast<float>(face.columns - 1), y,
          0.5f * static_cast<float>(face.rows - 1) - static_cast<float>(row)};
}

// Where a face's roller starts once that face is on top.
vec3 start_on_top(const FaceGrid& face) {
  return cell_centre(face, face.start_column, face.start_row, 0.5f) + vec3(0.0f, 0.0f, kHouseAhead);
}

// A heading whose neighbouring cell is a wall on every face given, so the roller's first ray
// (cast before it turns to the first direction) always stops it where it stands.
float resting_heading(std::span<const FaceGrid> faces) {
  struct Way {
    float heading;
    int dc, dr;
  };
  constexpr std::array<Way, 4> ways{Way{RollerMotion::kUp, 0, -1}, Way{RollerMotion::kDown, 0, 1},
                                    Way{RollerMotion::kRight, 1, 0}, Way{RollerMotion::kLeft, -1, 0}};
  for (const Way& w : ways) {
    bool wall_everywhere = true;
    for (const FaceGrid& f : faces)
      wall_everywhere = wall_everywhere && f.is_wall(f.start_column + w.dc, f.start_row + w.dr);
    if (wall_everywhere) return w.heading;
  }
  for (const Way& w : ways) {
    const FaceGrid& f = faces.front();
    if (f.is_wall(f.start_column + w.dc, f.start_row + w.dr)) return w.heading;
  }
  return RollerMotion::kUp;
}

void add_wall(Engine& engine, Object& walls, vec3 at) {
  Object& wall = engine.create_object("Wall", &walls);
  wall.set_tag("Obstacle");
  wall.set_local_position(at);
  wall.add_component<MeshRenderer>(look(engine).wall_mesh, look(engine).wall);
  wall.add_component<BoxCollider>(vec3(1.0f));
}

// Wide enough along the roll that a roller moving 0.5 between two physics steps still overlaps it
// in one of them, narrow enough that the next lane's roller never does. The marker sits on the
// face and carries its tile itself (a child would cost its removal a list copy); its trigger
// reaches up to where the roller rolls.
Object& add_marker(Engine& engine, Object& face, vec3 at) {
  Object& marker = engine.create_object("Cell", &face);
  marker.set_tag("Complete");
  marker.set_local_position(at);
  BoxCollider& box = marker.add_component<BoxCollider>(vec3(0.6f, 1.0f, 0.6f));
  box.set_center(vec3(0.0f, 0.495f, 0.0f));
  box.set_is_trigger(true);
  marker.add_component<GameComplete>();
  marker.add_component<MeshRenderer>(look(engine).tile_mesh, look(engine).tile).shadow = ShadowStyle::None;
  return marker;
}

// One face of the house; its walls go under "Walls" (which sink away once the face is done).
Object& build_face(Engine& engine, Object& house, const FaceGrid& grid, int index, float half_side,
                   DeadEndWatch::Face& watched, std::vector<CameraFit::Framed>& framed) {
  Object& face = engine.create_object("Face" + std::to_string(index + 1), &house);
  const quat undo = glm::inverse(quat_from_euler(kFaceEuler[static_cast<std::size_t>(index)]));
  face.set_local_rotation(undo);
  face.set_local_position(undo * vec3(0.0f, half_side, 0.0f));

  const vec2 size{static_cast<float>(grid.columns), static_cast<float>(grid.rows)};
  Object& surface = engine.create_object("Surface", &face);
  surface.set_local_position(vec3(0.0f, -0.1f, 0.0f));
  surface.set_local_scale(vec3(size.x, 0.2f, size.y));
  surface.add_component<MeshRenderer>(look(engine).unit, look(engine).surface).shadow = ShadowStyle::None;
  Object& walls = engine.create_object("Walls", &face);
  framed.push_back({&walls, vec3(-0.5f * size.x, 0.0f, -0.5f * size.y), vec3(0.5f * size.x, 1.0f, 0.5f * size.y)});

  watched.marker.resize(grid.cells.size());
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      if (grid.at(column, row) == Cell::Wall) {
        add_wall(engine, walls, cell_centre(grid, column, row, 0.5f));
      } else {
        const int cell = row * grid.columns + column;
        watched.marker[static_cast<std::size_t>(cell)] =
            &add_marker(engine, face, cell_centre(grid, column, row, 0.005f));
      }
    }
  }
  return face;
}

}  // namespace

HouseParts build_house(Engine& engine, const HouseLayout& layout, std::vector<CameraFit::Framed>& framed) {
  const std::size_t face_count = std::min<std::size_t>(layout.faces.size(), 4);
  int widest = 1;
  int longest = 1;
  for (std::size_t i = 0; i < face_count; ++i) {
    widest = std::max(widest, layout.faces[i].columns);
    longest = std::max(longest, layout.faces[i].rows);
  }
  const float side = static_cast<float>(widest + 1);
  const float half = side * 0.5f;
  const float length = static_cast<float>(longest) + 0.6f;

  HouseParts parts;
  Object& house_object = engine.create_object("House");
  parts.house = &house_object;
  house_object.set_tag("House");
  house_object.set_position(vec3(0.0f, -half, kHouseAhead));
  House& house = house_object.add_component<House>();
  house.faces = static_cast<int>(face_count);
  house.face1Position = kFaceEuler[1];
  house.face2Position = kFaceEuler[2];
  house.face3Position = kFaceEuler[3];
  Object& body = engine.create_object("Body", &house_object);
  body.set_local_scale(vec3(side - 0.02f, side - 0.02f, length));
  body.add_component<MeshRenderer>(look(engine).unit, look(engine).body);
  framed.push_back({&body, vec3(-0.5f), vec3(0.5f)});

  parts.watch = &engine.create_object("DeadEndWatch").add_component<DeadEndWatch>();
  parts.watch->house = &house_object;
  for (std::size_t i = 0; i < face_count; ++i) {
    auto watched = std::make_unique<DeadEndWatch::Face>(layout.faces[i], house_object);
    parts.faces[i] = &build_face(engine, house_object, layout.faces[i], static_cast<int>(i), half, *watched, framed);
    watched->object = parts.faces[i];
    parts.watch->faces.push_back(std::move(watched));
  }
  return parts;
}

void place_rollers(Engine& engine, const HouseLayout& layout, GameManager& gm) {
  const Template* roller = engine.registry().find_template(kRollerTemplate);
  const std::size_t face_count = std::min<std::size_t>(layout.faces.size(), 4);
  const FaceGrid& first = layout.faces[0];
  const quat first_heading = quat_from_euler(vec3(0.0f, resting_heading({&first, 1}), 0.0f));
  if (roller != nullptr) engine.instantiate(*roller, start_on_top(first), first_heading);
  Object& spawn = engine.create_object("SpawnPosition");
  if (face_count >= 2) {
    spawn.set_position(start_on_top(layout.faces[1]));
    const std::span<const FaceGrid> later(layout.faces.data() + 1, face_count - 1);
    spawn.set_rotation(quat_from_euler(vec3(0.0f, resting_heading(later), 0.0f)));
  } else {
    spawn.set_position(start_on_top(first));
    spawn.set_rotation(first_heading);
  }
  gm.spawnPosition = &spawn;
  gm.player = roller;
  for (std::size_t i = 1; i < face_count && roller != nullptr; ++i) {
    Object& spare = engine.instantiate(*roller, spawn.position(), spawn.rotation());
    spare.set_active(false);
    gm.spareRollers.emplace_back(&spare);
  }
}

}  // namespace pb::facade::screens
