#pragma once
// The board `o_papan_tulis` of the brain duel, also shown by the typing game.
#include "engine/game.hpp"

namespace teka::duel {

void register_board(eng::ObjectRegistry& reg);

}  // namespace teka::duel
