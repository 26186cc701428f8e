// Rules of the picture game's table ("Tebak Gambar"): the picture alone poses each level, so a row
// is only its answer and two spelled hints. The table keeps a fixed mix of answer lengths and of
// which letters the first hint hides. Made by tools/build_gambar.py from content/src/gambar.txt.
#include <map>
#include <set>
#include <sstream>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

// Checks each row's answer and hints, then the mix over the whole table. An answer is cut into
// words, and its first hint is compared with the spelled answer, which gives the word and letter
// place of each hidden letter. These places feed tallies that are held against fixed totals after
// the loop. A row whose answer or first hint has the wrong shape is left out of the tallies that
// follow, so one bad row can also bring faults about the totals.
constexpr std::size_t kLevels = 89;

// Starts with one word, so an empty text gives one empty word. Blanks side by side would give
// empty words too, but check_gambar calls this after caps_words has passed.
std::vector<std::string> words_of(const std::string& s) {
  std::vector<std::string> w(1);
  for (char c : s) {
    if (c == ' ') w.emplace_back();
    else w.back() += c;
  }
  return w;
}

// Both places count from 0, and letter starts again in each word.
struct Hide {
  std::size_t word, letter;
};

// The letters the first hint writes as "_"; false when it differs from the spelled answer in
// anything else.
bool hides_of(const std::string& answer, const std::string& hint1, std::vector<Hide>& out) {
  const std::string h2 = spell(answer);
  // Equal lengths let one index serve both texts. On a later false, out may already hold some
  // places, which check_gambar then leaves unused.
  if (hint1.size() != h2.size()) return false;
  std::size_t word = 0, letter = 0;
  for (std::size_t i = 0; i < h2.size(); ++i) {
    if (h2[i] == ' ') {
      if (hint1[i] != ' ') return false;
      // Two blanks in a row mark a word break, while one blank parts two letters. If h2 reads "A B
      // C D", a "_" at offset 5 becomes word 1, letter 0.
      if (i + 1 < h2.size() && h2[i + 1] == ' ') {
        ++i;
        if (hint1[i] != ' ') return false;
        ++word;
        letter = 0;
      }
      continue;
    }
    if (hint1[i] == '_') out.push_back({word, letter});
    else if (hint1[i] != h2[i]) return false;
    // Shown letters are counted as well as hidden ones, so letter stays the place within the word.
    ++letter;
  }
  return true;
}

}  // namespace

std::vector<std::string> check_gambar(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  auto count = [&faults](const std::string& what, std::size_t got, std::size_t want) {
    if (got == want) return;
    std::ostringstream ss;
    ss << what << ": " << got << ", must be " << want;
    faults.push_back(ss.str());
  };
  count("rows", t.size(), kLevels);

  std::set<std::string> seen;
  std::set<char> letters;
  std::map<std::size_t, std::size_t> by_words;  // word count -> answers
  std::size_t one_hide = 0, two_hides = 0, hidden = 0, at_second = 0, at_third_fourth = 0;
  std::map<std::size_t, std::size_t> by_word;  // word index -> hidden letters
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const std::string where = "row " + std::to_string(i + 1) + ": ";
    const std::string& a = row.answer;

    if (!row.question.empty()) faults.push_back(where + "a picture level has no question text");
    for (const auto& [field, text] : row.extra) faults.push_back(where + "unexpected field \"" + field + "\"");

    if (!caps_words(a)) {
      faults.push_back(where + "answer must be capital A-Z words with single blanks");
      continue;
    }
    const auto words = words_of(a);
    by_words[words.size()]++;
    const std::size_t n = eng::utf8::length(a);
    if (n < 9 || n > 28) faults.push_back(where + "answer length " + std::to_string(n) + " out of 9..28");
    for (const auto& w : words)
      if (w.size() < 2 || w.size() > 9) faults.push_back(where + "word " + w + " must have 2 to 9 letters");
    if (!seen.insert(a).second) faults.push_back(where + "answer repeats an earlier row");
    for (char c : a)
      if (c != ' ') letters.insert(c);

    if (row.hint2 != spell(a)) faults.push_back(where + "second hint must spell the answer");
    std::vector<Hide> hides;
    if (!hides_of(a, row.hint1, hides) || hides.empty() || hides.size() > 2) {
      faults.push_back(where + "first hint must be the second hint with one or two letters as \"_\"");
      continue;
    }
    if (hides.size() == 2 && hides[0].word == hides[1].word)
      faults.push_back(where + "two hidden letters must lie in different words");
    (hides.size() == 1 ? one_hide : two_hides)++;
    for (const Hide& h : hides) {
      // Tallied before the place is judged, so a wrongly placed letter still counts in the total
      // and for its word.
      ++hidden;
      by_word[h.word]++;
      // By this test a two-letter word has no letter to hide, and a three-letter word has just its
      // second.
      if (h.letter == 0 || h.letter + 1 == words[h.word].size())
        faults.push_back(where + "a hidden letter is the first or last of its word");
      else if (h.letter == 1) ++at_second;
      else if (h.letter <= 3) ++at_third_fourth;
      else faults.push_back(where + "a hidden letter lies past the fourth of its word");
    }
  }

  // Pairs of a word count and the answers wanted with it. They add up to kLevels, 1 + 56 + 26 + 5
  // + 1 = 89, so changing one number means changing another.
  const std::size_t word_mix[][2] = {{1, 1}, {2, 56}, {3, 26}, {4, 5}, {5, 1}};
  for (auto [words, want] : word_mix) {
    count("answers of " + std::to_string(words) + (words == 1 ? " word" : " words"), by_words[words], want);
    // What is left in by_words after this loop are word counts the list does not name, and the
    // next loop reports them.
    by_words.erase(words);
  }
  for (auto [words, got] : by_words)
    if (got) count("answers of " + std::to_string(words) + " words", got, 0);
  count("letters used by the answers", letters.size(), 21);
  count("first hints hiding one letter", one_hide, 81);
  count("first hints hiding two letters", two_hides, 8);
  // The hint totals hang together: 81 + 2 * 8 = 97 hidden letters, and 93 + 4 = 97 by place.
  count("hidden letters", hidden, 97);
  count("hidden second letters", at_second, 93);
  count("hidden third or fourth letters", at_third_fourth, 4);
  // Gives 0 when no first word has a hidden letter. The comparison below counts a tie as a fault.
  const std::size_t in_first = by_word[0];
  for (auto [word, n] : by_word)
    if (word > 0 && n >= in_first) {
      std::ostringstream ss;
      ss << "hidden letters in the first word: " << in_first << ", must outnumber those in word " << word + 1
         << " (" << n << ")";
      faults.push_back(ss.str());
    }
  return faults;
}

}  // namespace rules
