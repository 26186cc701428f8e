#pragma once
#include "engine/game.hpp"
#include "typed_answer/games.hpp"

namespace teka {

void register_typed_answer(eng::ObjectRegistry& reg);
// A relay's test: below the threshold back to the play room, else the menu with the counter at 0.
void relay(eng::Game& game, const TypedGame& g);

}  // namespace teka
