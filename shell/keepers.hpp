#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "shell/state.hpp"

namespace teka {

struct KeeperRow {
  std::string name;
  std::string file;
  double* level;  // the level counter
  double* saved;  // the saved level
  int wrap_last = 0;          // > 0: a saved level above it starts over at 1
  bool hold_counter = false;  // counts `klik`
  bool zero_klik = false;     // sets `klik` to 0 on creation without counting it
  std::function<void()> reset_extra;  // the game's further globals to their start values
};

// Registers one persistent keeper per row; the rows must outlive the registry.
void register_keepers(eng::ObjectRegistry& reg, const std::vector<KeeperRow>& rows);

}  // namespace teka
