#include "crossword/crossword.hpp"

#include "crossword/puzzles.hpp"
#include "crossword/slots.hpp"

namespace teka {

void register_crossword(eng::ObjectRegistry& reg) { register_crossword_rooms(reg); }

void load_crossword_content(const std::filesystem::path& content_dir) { tts::load(content_dir / "tts.json"); }

void reset_crossword_globals() { tts::clear_slots(); }

}  // namespace teka
