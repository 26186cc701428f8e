// Rules of the orientation riddle table: short punning riddles, one- and two-word answers,
// and a first hint that hides exactly one letter in a few fixed places.
#include <set>
#include <sstream>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

bool vowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

// Starts with one empty word and opens another at each blank, so the result is never empty and a
// double blank leaves an empty word in between.
std::vector<std::string> words_of(const std::string& s) {
  std::vector<std::string> w(1);
  for (char c : s) {
    if (c == ' ') w.emplace_back();
    else w.back() += c;
  }
  return w;
}

bool riddle_chars(const std::string& s) {
  for (char32_t c : eng::utf8::decode(s)) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '?' ||
              c == '+' || c == '.' || c == ',';
    if (!ok) return false;
  }
  return true;
}

bool any_in(const std::string& s, char lo, char hi) {
  for (char c : s)
    if (c >= lo && c <= hi) return true;
  return false;
}

// Both positions count from zero, the letter within its own word, and "hidden" is the answer's
// letter that the "_" replaces. The values mean something only after single_hide has returned
// true.
struct Hide {
  int word = -1, letter = -1;
  char hidden = 0;
};

// The one hidden letter of the first hint; false when the hint is not the spelled answer
// with exactly one letter written as "_".
bool single_hide(const std::string& answer, const std::string& hint1, Hide& out) {
  const std::string h2 = spell(answer);
  // The two strings are walked with one index, so they must have the same length.
  if (hint1.size() != h2.size()) return false;
  int found = 0, word = 0, letter = 0;
  for (std::size_t i = 0; i < h2.size(); ++i) {
    if (h2[i] == ' ') {
      if (hint1[i] != ' ') return false;
      // Two blanks in a row mark the start of the next word, while a single blank only parts two
      // letters. The second blank is consumed here, and the letter position starts again from
      // zero.
      if (i + 1 < h2.size() && h2[i + 1] == ' ') {
        ++i;
        if (hint1[i] != ' ') return false;
        ++word;
        letter = 0;
      }
      continue;
    }
    if (hint1[i] == '_') {
      ++found;
      // If the spelling is "I B U", the hint "I _ U" gives word 0, letter 1 and hidden 'B'. A
      // further "_" overwrites this, but the final count then makes the function return false.
      out = {word, letter, h2[i]};
    } else if (hint1[i] != h2[i]) {
      return false;
    }
    ++letter;
  }
  return found == 1;
}

}  // namespace

std::vector<std::string> check_mos(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  auto count = [&faults](const char* what, std::size_t got, std::size_t want) {
    if (got == want) return;
    std::ostringstream ss;
    ss << what << ": " << got << ", must be " << want;
    faults.push_back(ss.str());
  };
  count("rows", t.size(), 30);

  std::set<std::string> seen;
  std::size_t one_word = 0, two_words = 0, three_letters = 0, asks = 0, numeric = 0, vowels = 0;
  std::size_t hides[2][2] = {{0, 0}, {0, 0}};  // [word][letter - 1]
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const std::string level = std::to_string(i + 1);
    const std::string where = "row " + level + ": ";
    const std::string& a = row.answer;

    const auto words = words_of(a);
    if (!caps_words(a) || words.size() > 2) {
      faults.push_back(where + "answer must be one or two capital words with a single blank");
    } else {
      (words.size() == 1 ? one_word : two_words)++;
    }
    // The blank of a two-word answer counts towards this length.
    if (a.size() < 3 || a.size() > 12) faults.push_back(where + "answer length out of 3..12");
    if (a.size() == 3 && words.size() == 1) ++three_letters;
    if (!seen.insert(a).second) faults.push_back(where + "answer repeats an earlier row");

    const std::string prefix = level + "#";
    if (row.question.compare(0, prefix.size(), prefix) != 0) {
      faults.push_back(where + "question must begin with \"" + prefix + "\"");
    } else {
      // The length limits apply to the riddle without its number and "#".
      const std::string riddle = row.question.substr(prefix.size());
      const std::size_t n = eng::utf8::length(riddle);
      if (n < 9 || n > 20) faults.push_back(where + "riddle length " + std::to_string(n) + " out of 9..20");
      if (!riddle.empty() && riddle.front() == ' ') faults.push_back(where + "riddle must follow \"" + prefix + "\" directly");
      if (!riddle_chars(riddle)) faults.push_back(where + "riddle holds a sign outside ? + . ,");
      if (!any_in(riddle, 'a', 'z') || !any_in(riddle, 'A', 'Z')) faults.push_back(where + "riddle must be in mixed case");
      if (!riddle.empty() && riddle.back() == '?') ++asks;
      if (any_in(riddle, '0', '9') || riddle.find('+') != std::string::npos) ++numeric;
    }

    if (row.hint2 != spell(a)) faults.push_back(where + "second hint must spell the answer");
    Hide h;
    if (!single_hide(a, row.hint1, h)) {
      faults.push_back(where + "first hint must be the second hint with exactly one letter as \"_\"");
      // Without a single hidden letter the position is not usable, so the row is left out of the
      // hide and vowel tallies.
      continue;
    }
    // This test also protects the tally below, which uses the letter position minus one as an
    // index and so needs a position of at least 1.
    if (h.letter == 0) {
      faults.push_back(where + "the first letter of a word is never hidden");
      continue;
    }
    // A letter hidden further along is not counted and gets no fault of its own. It shows up in
    // the totals, because 19 + 4 + 6 + 1 makes 30 and every row has to fall into one of the four
    // places.
    if (h.word < 2 && h.letter < 3) hides[h.word][h.letter - 1]++;
    vowels += vowel(h.hidden);
  }
  count("one-word answers", one_word, 17);
  count("two-word answers", two_words, 13);
  // Unlike the totals around it, this is a minimum and not an exact count.
  if (three_letters == 0) faults.push_back("answers of exactly 3 letters: 0, must be at least 1");
  count("riddles ending with \"?\"", asks, 29);
  count("riddles using digits or \"+\"", numeric, 4);
  count("hides of the second letter of the first word", hides[0][0], 19);
  count("hides of the third letter of the first word", hides[0][1], 4);
  count("hides of the second letter of the second word", hides[1][0], 6);
  count("hides of the third letter of the second word", hides[1][1], 1);
  // With 30 hides in all, this leaves exactly two rows that hide a consonant.
  count("hidden vowels", vowels, 28);
  return faults;
}

}  // namespace rules
