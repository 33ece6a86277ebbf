// The five games, in the hub's button order.
#include "device/game_catalogue.h"

#include <array>

namespace pb::device {

namespace {

// Filled by position, in the field order of CatalogueGame: operation, scene, event, title,
// tagline. Event and title are equal here but serve different uses.
constexpr std::array<CatalogueGame, 5> kGames{{
    {"ClickOnGame1", "Init", "Vorlix", "Vorlix", "Smash down the tower"},
    {"ClickOnGame2", "Level 1", "Welkmoor", "Welkmoor", "Roll paint over the house"},
    {"ClickOnGame3", "_game", "Zintaro", "Zintaro", "Shoot colours into the wheel"},
    {"ClickOnGame4", "MainMenu", "Mukkado", "Mukkado", "Throw them off the arena"},
    {"ClickOnGame5", "RaveluneScene", "RaveluneIO", "RaveluneIO", "Race down the water slide"},
}};

}  // namespace

// The span points at static storage, so callers may keep it.
std::span<const CatalogueGame> game_catalogue() { return kGames; }

}  // namespace pb::device
