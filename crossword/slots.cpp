/*
 * Keeps the answer texts in one flat table, reached by puzzle and box or through a map from slot
 * name to table index that is built on the first lookup by name.
 */
#include "crossword/slots.hpp"

#include <unordered_map>

namespace teka::tts {
namespace {

std::array<std::string, kPuzzles * kBoxes> g_slots;

// Box 5 of puzzle 2 lands at (2 - 1) * 8 + 4 = 12; callers keep k and n in range.
std::size_t index(int k, int n) { return static_cast<std::size_t>((k - 1) * kBoxes + (n - 1)); }

}  // namespace

std::string& slot(int k, int n) { return g_slots[index(k, n)]; }

std::string* slot_by_name(std::string_view name) {
  static const std::unordered_map<std::string, std::size_t> by_name = [] {
    std::unordered_map<std::string, std::size_t> m;
    for (int k = 1; k <= kPuzzles; ++k)
      for (int n = 1; n <= kBoxes; ++n) m.emplace(slot_name(k, n), index(k, n));
    return m;
  }();
  auto it = by_name.find(std::string(name));
  return it == by_name.end() ? nullptr : &g_slots[it->second];
}

std::string prefix(int n) { return std::to_string(n) + "     "; }

void write_slots() {
  for (int k = 1; k <= kPuzzles; ++k)
    for (int n = 1; n <= kBoxes; ++n)
      if (const Box* b = box(k, n)) slot(k, n) = prefix(n) + b->word;
}

void clear_slots() {
  for (auto& s : g_slots) s.clear();
}

}  // namespace teka::tts
