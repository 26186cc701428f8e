#pragma once
// The room after a game's last level: a moment of praise, then the menu (sooner on a tap or the
// back key).
#include <string>

#include "engine/game.hpp"

namespace teka {
void register_end_room(eng::ObjectRegistry& reg, const std::string& name);
}
