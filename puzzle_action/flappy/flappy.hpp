#pragma once
// The flappy game: four one-screen levels, a plane that sinks slowly, three question gates.
#include <filesystem>

#include "engine/game.hpp"
#include "typed_answer/content.hpp"

namespace teka {
void register_flappy(eng::ObjectRegistry& reg);
// The gates' questions, three a level; nullptr until loaded.
const ContentTable* flappy_table();
void load_flappy_content(const std::filesystem::path& content_dir);
}
