#pragma once
#include "engine/game.hpp"

namespace teka {

// The objects of the misheard-word, code-riddle and dish-guessing rooms.
void register_scene_objects(eng::ObjectRegistry& reg);

}  // namespace teka
