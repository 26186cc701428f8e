// Rules of the typing game's phrases: capital words, single words first, then two-word phrases.
#include <algorithm>
#include <set>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {

// The level is the row's place in the table, so moving a row can also change how many words it
// must have.
std::vector<std::string> check_write(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  count_is(faults, "rows", t.size(), 20);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const std::string& a = t.rows()[i].answer;
    const int level = static_cast<int>(i) + 1;
    const std::string where = "row " + std::to_string(level) + ": ";
    const std::size_t n = eng::utf8::length(a);
    if (n < 8 || n > 24) faults.push_back(where + "phrase length " + std::to_string(n) + " out of 8..24");
    if (!caps_words(a)) faults.push_back(where + "phrase must be capital words A..Z joined by single blanks");
    // Counts blanks, not words: "MAKAN NASI" gives 2, an empty phrase gives 1, and a doubled blank
    // adds one, so such a phrase can draw two faults.
    const std::size_t words = 1 + std::count(a.begin(), a.end(), ' ');
    const std::size_t want = level <= 4 ? 1 : 2;
    if (words != want) faults.push_back(where + "phrase must have " + std::to_string(want) + (want == 1 ? " word" : " words"));
    // The phrase is inserted even if it failed above, so its later copy is still reported.
    if (!seen.insert(a).second) faults.push_back(where + "phrase repeats an earlier row");
  }
  return faults;
}

}  // namespace rules
