#pragma once
// Playing the crossword through the harness: open a puzzle from the menu, select a clue box,
// type on the crossword keyboard, check.
#include <string>

#include "crossword/puzzles.hpp"
#include "tests/harness.hpp"

namespace test::tts {

inline std::string key(char c) { return teka::tts::key_name(c); }

inline const teka::tts::Box& box(int k, int n) { return *teka::tts::box(k, n); }

// From the menu with the saved level `high`: the tile's wait, then the puzzle room.
inline void open_from_menu(Harness& h, double high) {
  h.boot_to_menu();
  h.g().high = high;
  h.game().set_view(0, std::max(0.0, h.first("o_main_tts")->y - 300));
  h.tap("o_main_tts");
  h.step(16);
}

// Taps box n and lets its timers put the clue and the prefix in place.
inline void select(Harness& h, int n) {
  h.tap("O_KOTAK_" + std::to_string(n));
  h.step(2);
}

inline void type(Harness& h, const std::string& letters) {
  for (char c : letters) {
    h.tap(key(c));
    h.step();
  }
}

// Taps the check button and waits for its check, 10 frames after the release.
inline void check(Harness& h) {
  h.tap("ook");
  h.step(11);
}

inline void solve_box(Harness& h, int k, int n) {
  select(h, n);
  type(h, box(k, n).word);
  check(h);
}

}  // namespace test::tts
