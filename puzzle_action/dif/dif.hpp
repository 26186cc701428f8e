#pragma once
// Find-the-difference: ten picture rooms, three spots each, three lives.
#include "engine/game.hpp"

namespace teka {
void register_dif(eng::ObjectRegistry& reg);
}
