// Level look-up, shape resolution and the shipped level file.
#include "games/tower_smash/vorlix_level_database.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "games/tower_smash/level_file.h"

namespace pb::tower {

// Loads the shipped levels once, links them to their shapes and hands them out by index. shipped
// reads the text and finds the ring templates but does not call Init, which must run before a
// level's shape pointer can be used. Those links point into the database's own vectors, so adding
// shapes, presets or levels afterwards can leave them dangling.
void VorlixLevelDatabase::Init() {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    VorlixLevel& level = levels[i];
    const int id = level.levelPlatformTypeID;
    if (id < 0 || id >= static_cast<int>(levelPlatformTypes.size())) {
      Log::error("Level {} names ring shape {}, which does not exist; it cannot be played.", i + 1, id);
      level.levelPlatformType = nullptr;
      continue;
    }
    level.levelPlatformType = &levelPlatformTypes[static_cast<std::size_t>(id)];
  }
  initialized_ = true;
}

// Numbers count from 0, while Init's log counts from 1. The preset is written into the shared
// level, so asking again can recolour it for every holder. A level whose shape id was bad is still
// returned, with a null shape.
VorlixLevel* VorlixLevelDatabase::GetLevel(int id) {
  if (id < 0 || id >= static_cast<int>(levels.size())) return nullptr;
  VorlixLevel& level = levels[static_cast<std::size_t>(id)];
  if (!levelColorPresets.empty()) {
    const int pick = Random::range(0, static_cast<int>(levelColorPresets.size()));
    level.levelColorPreset = &levelColorPresets[static_cast<std::size_t>(pick)];
  }
  return &level;
}

namespace {

constexpr std::string_view kLevelFile = "tower_smash/levels";

std::shared_ptr<VorlixLevelDatabase> read_shipped(Engine& engine) {
  auto db = std::make_shared<VorlixLevelDatabase>();
  std::vector<LevelFileError> errors;
  const auto text = engine.resources().load_text(kLevelFile);
  if (text && parse_level_file(*text, *db, errors)) return db;
  // A missing text leaves this list empty, so only the general message below is logged.
  for (const LevelFileError& e : errors) Log::error("{}.txt:{}: {}", kLevelFile, e.line, e.message);
  Log::error("{}.txt could not be read; a single practice level is played instead.", kLevelFile);
  errors.clear();
  parse_level_file("shape ring12 12\npreset Practice ff8a65 ffd54f 1e2a5a 5b3f8c\nlevel 0\n000000000000 x12\n", *db,
                   errors);
  return db;
}

}  // namespace

namespace {
struct ShippedLevels {
  std::shared_ptr<VorlixLevelDatabase> db;
};
}  // namespace

std::shared_ptr<VorlixLevelDatabase> VorlixLevelDatabase::shipped(Engine& engine) {
  // Held by reference, so the assignment below fills the engine's cache and later calls return
  // early.
  std::shared_ptr<VorlixLevelDatabase>& db = engine.cache<ShippedLevels>().db;
  if (db) return db;
  db = read_shipped(engine);
  // The ring templates are this engine's own.
  for (VorlixLevelPlatformType& shape : db->levelPlatformTypes) {
    shape.platformTemplate = engine.registry().find_template("tower/" + shape.name);
  }
  return db;
}

}  // namespace pb::tower
