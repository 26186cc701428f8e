#pragma once
// The crossword's twenty puzzles as data (content/tts.json): per puzzle and clue box the word,
// its place on the grid, the clue and the two hint lines; and the names of the answer slots and
// answer images, which follow the older numbering of the puzzles.
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace teka::tts {

inline constexpr int kPuzzles = 20;
inline constexpr int kBoxes = 8;
inline constexpr int kCell = 35;

struct Box {
  std::string word;
  char dir = 'D';  // 'D' across, 'T' down
  int len = 0, col = 0, row = 0;
  std::string clue, hint1, hint2;

  // The first cell, where the highlight marker and the found word's image stand.
  double x() const { return kCell * col; }
  double y() const { return 70 + kCell * row; }
  // The highlight marker of this word's direction and length, e.g. "oD6_hijau".
  std::string marker() const { return std::string("o") + dir + std::to_string(len) + "_hijau"; }
};

struct Puzzles {
  std::array<std::array<Box, kBoxes>, kPuzzles> box;
  bool loaded = false;
};

// A content file's JSON; throws ContentError naming the file when it cannot be read or parsed.
nlohmann::json read_json(const std::filesystem::path& file);
// Loads content/tts.json; throws ContentError (typed_answer/content.hpp) naming the file and row.
void load(const std::filesystem::path& file);
const Puzzles& puzzles();

// Box n (1..8) of puzzle `skor`; nullptr when the counter names no puzzle (0, 21, fractions).
const Box* box(double skor, int n);

// Names, k the puzzle (1..20) and n the box (1..8).
std::string slot_name(int k, int n);   // "jawaban1", "jawaban1_5a", "jawaban25_5", "jawaban11_1"
std::string image_name(int k, int n);  // "ojawaban1", "ojawaban1_5", "ojawaban1b5", "ojawaban11_1"
// The crossword keyboard's key of letter c ('A'..'Z'): "AA", "XB", .., "X_X", .., "XZ".
std::string key_name(char c);
// The sixteen highlight markers, across then down.
const std::array<std::string, 16>& marker_names();

}  // namespace teka::tts
