/*
 * Reads the crossword puzzles from JSON, checks every box and serves them from one shared store.
 * Puzzle and box numbers count from 1 for callers and from 0 in the arrays. The name helpers turn
 * the same numbers into slot and image names, whose pattern changes with the puzzle and box.
 */
#include "crossword/puzzles.hpp"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "typed_answer/content.hpp"

namespace teka::tts {
namespace {

Puzzles g_puzzles;

std::string text_field(const nlohmann::json& j, const char* key, const std::string& where) {
  if (!j.contains(key) || !j[key].is_string()) throw ContentError(where + ": field \"" + key + "\": expected a text");
  return j[key].get<std::string>();
}

// Both bounds are allowed. A value written as 3.0 is refused, since the parser stores it as a
// float.
int int_field(const nlohmann::json& j, const char* key, const std::string& where, int lo, int hi) {
  if (!j.contains(key) || !j[key].is_number_integer())
    throw ContentError(where + ": field \"" + key + "\": expected a whole number");
  int v = j[key].get<int>();
  if (v < lo || v > hi)
    throw ContentError(where + ": field \"" + key + "\": " + std::to_string(v) + " is outside " +
                       std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

}  // namespace

nlohmann::json read_json(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot read the content file");
  std::ostringstream ss;
  ss << in.rdbuf();
  try {
    return nlohmann::json::parse(ss.str());
  } catch (const nlohmann::json::exception& e) {
    // Rethrown as ContentError, so a syntax error reaches callers as the same type as a bad field.
    throw ContentError(file.string() + ": not valid JSON: " + e.what());
  }
}

void load(const std::filesystem::path& file) {
  nlohmann::json j = read_json(file);
  const std::string name = file.string();
  if (!j.is_object() || !j.contains("puzzles") || !j["puzzles"].is_array() || j["puzzles"].size() != kPuzzles)
    throw ContentError(name + ": expected an object with an array \"puzzles\" of 20 puzzles");
  // Filled aside and moved into the store at the end, so a throw partway leaves the earlier
  // puzzles as they were.
  Puzzles p;
  for (int k = 0; k < kPuzzles; ++k) {
    const auto& pz = j["puzzles"][static_cast<std::size_t>(k)];
    std::string where = name + ": puzzle " + std::to_string(k + 1);
    if (!pz.is_object() || !pz.contains("boxes") || !pz["boxes"].is_array() || pz["boxes"].size() != kBoxes)
      throw ContentError(where + ": expected an array \"boxes\" of 8 boxes");
    for (int n = 0; n < kBoxes; ++n) {
      const auto& b = pz["boxes"][static_cast<std::size_t>(n)];
      std::string at = where + " box " + std::to_string(n + 1);
      if (!b.is_object()) throw ContentError(at + ": expected an object");
      Box& box = p.box[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)];
      box.word = text_field(b, "word", at);
      std::string dir = text_field(b, "dir", at);
      if (dir != "D" && dir != "T") throw ContentError(at + ": field \"dir\": expected \"D\" or \"T\"");
      box.dir = dir[0];
      box.len = int_field(b, "len", at, 2, 9);
      box.col = int_field(b, "col", at, 1, 9);
      box.row = int_field(b, "row", at, 1, 10);
      box.clue = text_field(b, "clue", at);
      box.hint1 = text_field(b, "hint1", at);
      box.hint2 = text_field(b, "hint2", at);
      // size() counts bytes, which equals letters only because the loop below admits nothing but A
      // to Z.
      if (static_cast<int>(box.word.size()) != box.len)
        throw ContentError(at + ": field \"word\": " + box.word + " does not have " + std::to_string(box.len) +
                           " letters");
      for (char c : box.word)
        if (c < 'A' || c > 'Z') throw ContentError(at + ": field \"word\": only the letters A to Z");
    }
  }
  p.loaded = true;
  g_puzzles = std::move(p);
}

const Puzzles& puzzles() { return g_puzzles; }

// Gives nullptr before a load and for a counter that is fractional or out of range, such as the 21
// reached after the last puzzle. Callers use that as their test for a playable puzzle.
const Box* box(double skor, int n) {
  if (!g_puzzles.loaded || !(skor >= 1 && skor <= kPuzzles) || skor != std::floor(skor) || n < 1 || n > kBoxes)
    return nullptr;
  return &g_puzzles.box[static_cast<std::size_t>(skor) - 1][static_cast<std::size_t>(n) - 1];
}

// Puzzle 3 gives "jawaban10" for box 2 and "jawaban10_6c" for box 6; puzzle 7 box 5 gives
// "jawaban25_5", without a letter. The letter matters: it keeps puzzle 3 box 7, "jawaban11_7c",
// apart from puzzle 11 box 7, "jawaban11_7".
std::string slot_name(int k, int n) {
  std::string nn = std::to_string(n);
  if (k >= 11) return "jawaban" + std::to_string(k) + "_" + nn;
  if (n <= 4) return "jawaban" + std::to_string(4 * (k - 1) + n);
  std::string s = "jawaban" + std::to_string(4 * (k - 1) + n - 4) + "_" + nn;
  if (k <= 6) s += static_cast<char>('a' + k - 1);
  return s;
}

std::string key_name(char c) { return c == 'A' ? "AA" : c == 'X' ? "X_X" : std::string("X") + c; }

// Unlike slot_name, boxes 5 to 8 of puzzles 1 to 10 restart at 1 in each puzzle, and the letter
// tells the puzzles apart: puzzle 10 box 5 is "ojawaban1j5". Puzzle 1 has an underscore in place
// of the letter.
std::string image_name(int k, int n) {
  if (k >= 11) return "ojawaban" + std::to_string(k) + "_" + std::to_string(n);
  if (n <= 4) return "ojawaban" + std::to_string(4 * (k - 1) + n);
  std::string head = "ojawaban" + std::to_string(n - 4);
  if (k == 1) return head + "_" + std::to_string(n);
  return head + static_cast<char>('a' + k - 1) + std::to_string(n);
}

// Built on the first call: D then T, each for lengths 2 to 9, the same directions and lengths that
// load accepts.
const std::array<std::string, 16>& marker_names() {
  static const std::array<std::string, 16> names = [] {
    std::array<std::string, 16> a;
    for (int i = 0; i < 8; ++i) {
      a[static_cast<std::size_t>(i)] = "oD" + std::to_string(i + 2) + "_hijau";
      a[static_cast<std::size_t>(i + 8)] = "oT" + std::to_string(i + 2) + "_hijau";
    }
    return a;
  }();
  return names;
}

}  // namespace teka::tts
