#pragma once
// The crossword's 160 answer slots: one per puzzle and clue box, each the box digit, five
// blanks and the word, written afresh whenever a puzzle room is entered. A found slot holds the
// sentinel until then. Held as one table; every slot is still reachable under its own name.
#include <array>
#include <string>
#include <string_view>

#include "crossword/puzzles.hpp"

namespace teka::tts {

inline constexpr const char* kSentinel = "QOZ";

// Slot (k, n), k the puzzle 1..20 and n the box 1..8.
std::string& slot(int k, int n);
// By its own name ("jawaban1", "jawaban1_5a", "jawaban11_1", ...); nullptr for any other name.
std::string* slot_by_name(std::string_view name);
// The entry prefix of box n: its digit and five blanks.
std::string prefix(int n);
// Writes all 160 slots with their words.
void write_slots();
// Empties every slot (a fresh run).
void clear_slots();

}  // namespace teka::tts
