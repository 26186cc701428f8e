/*
 * Ties the crossword's parts together: one call registers its rooms and objects, one loads the
 * puzzles and then the spare hints, one clears the answer slots.
 */
#include "crossword/crossword.hpp"

#include "crossword/puzzles.hpp"
#include "crossword/slots.hpp"
#include "crossword/spares.hpp"

namespace teka {

void register_crossword(eng::ObjectRegistry& reg) {
  register_crossword_rooms(reg);
  register_level_select(reg);
  register_letter_tiles(reg);
  register_spares(reg);
}

void load_crossword_content(const std::filesystem::path& content_dir) {
  tts::load(content_dir / "tts.json");
  load_spare_hints(content_dir / "tts_spare.json");
}

void reset_crossword_globals() { tts::clear_slots(); }

}  // namespace teka
