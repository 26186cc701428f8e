// Rules of the word-arrangement table: sayings cut into four chunks (levels 1..30) or six
// (proverbs, 31..35) on the tiles A..F, the order that rebuilds them and the sentence hint.
#include <algorithm>
#include <set>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

bool letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A word of letters (hyphens only between letters, as in "Lama-lama") or a number.
bool word_form(const std::u32string& w) {
  // all_of is true over an empty range, so without this an empty word would pass as a number.
  if (w.empty()) return false;
  if (std::all_of(w.begin(), w.end(), [](char32_t c) { return c >= '0' && c <= '9'; })) return true;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (letter(w[i])) continue;
    // The index bounds come before the neighbours are read. A hyphen at either end, beside a digit
    // or next to another hyphen is refused, so "Lama--lama" fails at its first hyphen.
    if (w[i] == '-' && i > 0 && i + 1 < w.size() && letter(w[i - 1]) && letter(w[i + 1])) continue;
    return false;
  }
  return true;
}

// One or two words with one blank between them.
bool chunk_form(const std::string& chunk) {
  const auto d = eng::utf8::decode(chunk);
  std::u32string s(d.begin(), d.end());
  std::size_t blank = s.find(U' ');
  if (blank == std::u32string::npos) return word_form(s);
  // Only the first blank splits the chunk: a second one stays in the rest, where word_form refuses
  // it, and a leading or trailing blank leaves an empty part, refused too.
  return word_form(s.substr(0, blank)) && word_form(s.substr(blank + 1));
}

}  // namespace

std::vector<std::string> check_susun(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  count_is(faults, "rows", t.size(), 35);

  std::size_t chunks = 0, capitals = 0, identity = 0, one_line = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const int level = static_cast<int>(i) + 1;
    const std::string where = "row " + std::to_string(level) + ": ";
    const std::string letters = level <= 30 ? "ABCD" : "ABCDEF";

    std::set<std::string> seen;
    for (char l : std::string("ABCDEF")) {
      auto it = row.extra.find(std::string(1, l));
      bool wanted = letters.find(l) != std::string::npos;
      if (!wanted) {
        if (it != row.extra.end()) faults.push_back(where + "chunk " + l + " only in levels 31..35");
        continue;
      }
      if (it == row.extra.end()) {
        faults.push_back(where + "chunk " + l + " missing");
        continue;
      }
      const std::string& c = it->second;
      const std::size_t n = eng::utf8::length(c);
      if (n < 2 || n > 14) faults.push_back(where + "chunk " + l + " length " + std::to_string(n) + " out of 2..14");
      if (!chunk_form(c)) faults.push_back(where + "chunk " + l + " must be one or two words or a number");
      if (!seen.insert(c).second) faults.push_back(where + "chunk " + l + " repeats another chunk, so two orders would read alike");
      ++chunks;
      // An empty chunk has been reported but not skipped, so its first byte needs the test.
      if (!c.empty() && c[0] >= 'A' && c[0] <= 'Z') ++capitals;
    }

    std::string sorted = row.answer;
    std::sort(sorted.begin(), sorted.end());
    // Sorting reduces the answer to the letters it uses: "CABD" becomes "ABCD" and passes, while a
    // missing, doubled or foreign letter leaves a difference.
    if (sorted != letters) {
      faults.push_back(where + "answer must be an order of " + letters);
      // Such a row never reaches the sentence check, which rebuilds its text from the answer, nor
      // the one-line count.
      continue;
    }
    if (row.answer == letters) ++identity;

    auto s = row.extra.find("sentence");
    if (s == row.extra.end()) {
      faults.push_back(where + "sentence missing");
      continue;
    }
    const std::string& sentence = s->second;
    const std::size_t n = eng::utf8::length(sentence);
    if (n < 20 || n > 53) faults.push_back(where + "sentence length " + std::to_string(n) + " out of 20..53");
    const auto breaks = std::count(sentence.begin(), sentence.end(), '#');
    if (breaks == 0) ++one_line;
    if (breaks > 1) faults.push_back(where + "sentence breaks its line more than once");
    // The chunks in the answer's order, joined by blanks, one of the blanks between two chunks
    // turned into the line break.
    bool matches = false;
    std::vector<std::string> parts;
    for (char l : row.answer) {
      auto it = row.extra.find(std::string(1, l));
      // A missing chunk, reported above, stands as an empty part.
      parts.push_back(it == row.extra.end() ? std::string() : it->second);
    }
    // b is the part that "#" stands before, and 0 means blanks throughout. With four parts and one
    // break in the sentence, 0 is skipped, 1 to 3 are tried and 4 ends the loop; with no break
    // only 0 is tried, and with two or more nothing is, so the match fails.
    for (std::size_t b = 0; b <= parts.size() && !matches; ++b) {
      if (b == 0 && breaks != 0) continue;
      if (b > 0 && (b == parts.size() || breaks != 1)) break;
      std::string joined;
      for (std::size_t k = 0; k < parts.size(); ++k) joined += (k == 0 ? "" : k == b ? "#" : " ") + parts[k];
      matches = joined == sentence;
    }
    if (!matches) faults.push_back(where + "sentence must be the chunks in the answer's order, one blank between two chunks at most made \"#\"");
  }
  // Exactly half is not enough: of the 150 chunks of a full table, 30 rows of four and 5 of six,
  // 75 capitals fail and 76 pass.
  if (chunks > 0 && capitals * 2 <= chunks) faults.push_back("most chunks must begin with a capital letter");
  if (identity == 0) faults.push_back("the order A B C D must occur in levels 1..30");
  count_is(faults, "sentences on one line", one_line, 2);
  return faults;
}

}  // namespace rules
