// The collection's fixed list of games: what the hub's buttons open, and what a game may promote.
// It lives below the hub and the games because both read it.
#pragma once

#include <span>
#include <string_view>

namespace pb::device {

// One game of the catalogue: the hub button's operation, the scene it loads, the event it logs.
struct CatalogueGame {
  std::string_view operation;
  std::string_view scene;
  std::string_view event;
  std::string_view title;    // caption on the hub button
  std::string_view tagline;  // the small line under it
};

// In the hub's button order; the first entry is the tower-smash game.
[[nodiscard]] std::span<const CatalogueGame> game_catalogue();

}  // namespace pb::device
