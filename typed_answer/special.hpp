/*
 * Declares a single registration function that works on the caller's object registry by reference.
 */
#pragma once
#include "engine/game.hpp"

namespace teka {

void register_special(eng::ObjectRegistry& reg);

}  // namespace teka
