#pragma once
// The crossword: twenty puzzle rooms, their check, keyboard and hint board, the menu tile and
// the older level select.
#include <filesystem>

#include "engine/game.hpp"

namespace teka {

void register_crossword(eng::ObjectRegistry& reg);
// Loads content/tts.json; throws ContentError.
void load_crossword_content(const std::filesystem::path& content_dir);
void reset_crossword_globals();

// Parts registered by register_crossword.
void register_crossword_rooms(eng::ObjectRegistry& reg);
void register_level_select(eng::ObjectRegistry& reg);
void register_letter_tiles(eng::ObjectRegistry& reg);
void register_spares(eng::ObjectRegistry& reg);

}  // namespace teka
