// The crossword's table: every word on its place of the fixed placement table, every crossing
// agreeing, the clues and hint lines in their exact forms and counts.
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "tests/content_rules_tts.hpp"

namespace rules {
namespace {

// The placement of every word: direction and length, column and row of the first cell.
const char* const kPlacement[20] = {
    "D6 2,3 T6 7,3 T5 5,5 D4 4,8 T4 3,1 D9 1,1 T9 9,1 D5 1,6",
    "D5 2,1 T5 4,1 D4 4,5 T5 7,4 D3 7,6 T8 9,1 D7 1,8 T6 1,4",
    "T7 5,1 D5 4,2 D4 5,4 D4 2,6 T7 2,2 D3 1,8 T6 8,1 D3 7,6",
    "D6 2,3 T4 3,3 T6 7,3 D4 6,7 T5 5,1 D8 2,1 D4 1,6 T4 2,6",
    "T5 3,1 D5 2,4 T5 6,4 D4 4,7 D9 1,1 T9 9,1 T4 4,6 D5 1,9",
    "D3 3,4 T5 4,4 D5 3,7 T4 6,6 D5 5,9 T8 9,2 D7 1,2 T8 1,1",
    "T6 1,3 D6 1,5 T5 4,5 D5 4,9 T5 3,1 D9 1,1 T7 9,1 D5 5,3",
    "D4 3,4 T5 5,2 D4 4,6 T5 6,6 D8 2,9 T9 9,1 D3 1,2 T6 1,1",
    "D5 2,3 T5 3,2 T8 5,2 D6 2,8 D5 5,6 T7 9,1 D2 1,1 T4 1,4",
    "T4 3,2 D6 2,3 T5 5,2 D4 4,6 T5 7,5 D9 1,9 T9 9,1 D4 6,1",
    "D6 4,1 T9 6,1 D6 3,4 T3 8,4 T3 9,1 T5 1,2 D9 1,6 D5 2,8",
    "T5 1,3 D7 1,6 T8 7,2 D5 5,4 T8 9,2 T7 5,1 T6 3,3 D5 1,1",
    "D9 1,4 D6 4,2 T8 4,1 D4 1,7 D6 4,6 T8 8,2 D4 6,8 T7 1,2",
    "D9 1,2 T7 1,1 T8 4,1 D6 3,5 T5 6,5 D4 6,9 D2 1,7 T3 2,7",
    "D9 1,4 T7 1,3 D9 1,8 T7 3,2 T6 5,1 D5 5,2 D4 5,6 T4 7,6",
    "D9 1,8 T4 5,6 T4 8,6 T8 3,1 D7 3,4 D7 3,2 T6 1,3 D6 3,6",
    "D7 1,1 T9 3,1 T7 1,3 D6 1,9 T9 9,1 T7 7,1 T7 5,3 D3 7,4",
    "D7 1,1 D9 1,4 T5 8,4 D6 4,7 T9 4,1 D7 1,9 T7 2,1 T4 9,1",
    "D9 1,1 T5 1,3 T9 9,1 D5 3,3 D9 1,5 T4 7,3 T5 3,5 D6 1,9",
    "D8 1,2 T5 6,1 T6 9,3 T4 5,6 T5 4,1 D9 1,8 D4 1,5 T9 2,1",
};

std::string at(int k, int n) { return "puzzle " + std::to_string(k) + " box " + std::to_string(n) + ": "; }

bool is_caps(char c) { return c >= 'A' && c <= 'Z'; }

// "(n) " and the word's letters separated by single blanks, hidden ones as "_"; the number of
// hidden letters, or -1 when the line does not spell the word.
int hidden_in(const std::string& line, int n, const std::string& word) {
  std::string head = "(" + std::to_string(n) + ") ";
  // A word of w letters takes 2w - 1 characters after the head: for box 3 and "CAT", "(3) C _ T"
  // is 4 + 5 = 9 long and hides one. An empty word asks for one character less than the head
  // itself, which no line starting with the head can have, so it gives -1.
  if (line.rfind(head, 0) != 0 || line.size() != head.size() + 2 * word.size() - 1) return -1;
  int hidden = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = line[head.size() + 2 * i];
    // The last letter has no separator after it, so the test stops one letter early.
    if (i + 1 < word.size() && line[head.size() + 2 * i + 1] != ' ') return -1;
    if (c == '_') ++hidden;
    else if (c != word[i]) return -1;
  }
  return hidden;
}

}  // namespace

std::vector<std::string> check_tts(const nlohmann::json& j) {
  std::vector<std::string> f;
  // The puzzles are read by position below, against a table of 20, so a wrong shape ends the check
  // here with a single fault.
  if (!j.is_object() || !j.contains("puzzles") || !j["puzzles"].is_array() || j["puzzles"].size() != 20)
    return {"expected 20 puzzles"};
  std::map<int, int> lengths;
  std::set<std::string> words, clues;
  int crossings = 0, broken = 0, blank_before_break = 0, with_digits = 0;
  int second_two = 0;
  for (int k = 1; k <= 20; ++k) {
    const auto& boxes = j["puzzles"][static_cast<std::size_t>(k - 1)]["boxes"];
    if (!boxes.is_array() || boxes.size() != 8) {
      f.push_back("puzzle " + std::to_string(k) + ": expected 8 boxes");
      // The puzzle's words are left out of the totals as well, so the length counts at the end,
      // which add up to 160 words, fail too.
      continue;
    }
    // Boxes and table entries are paired by order: each turn of the box loop takes two tokens,
    // such as "D6" and "2,3". Leaving a turn early, before both are read, would shift every later
    // box of the puzzle.
    std::istringstream place(kPlacement[k - 1]);
    std::map<std::pair<int, int>, std::pair<int, char>> grid;  // cell -> box, letter
    int bare_here = 0, two_letters = 0;
    for (int n = 1; n <= 8; ++n) {
      const auto& b = boxes[static_cast<std::size_t>(n - 1)];
      std::string word = b.value("word", ""), dir = b.value("dir", ""), clue = b.value("clue", "");
      std::string h1 = b.value("hint1", ""), h2 = b.value("hint2", "");
      int len = b.value("len", 0), col = b.value("col", 0), row = b.value("row", 0);
      std::string want;
      place >> want;
      std::string cr;
      place >> cr;
      std::string got = dir + std::to_string(len);
      std::string got_cell = std::to_string(col) + "," + std::to_string(row);
      if (got != want || got_cell != cr)
        f.push_back(at(k, n) + "placed " + got + " " + got_cell + ", the table has " + want + " " + cr);
      // The word.
      bool letters = !word.empty();
      for (char c : word) letters = letters && is_caps(c);
      if (!letters) f.push_back(at(k, n) + "word must be capital letters A to Z");
      if (static_cast<int>(word.size()) != len) f.push_back(at(k, n) + "word length differs from its marker");
      if (!words.insert(word).second) f.push_back(at(k, n) + "word " + word + " repeats an earlier one");
      lengths[static_cast<int>(word.size())]++;
      // Its cells and crossings.
      for (int i = 0; i < len && i < static_cast<int>(word.size()); ++i) {
        // D moves along the columns and anything else down the rows; a direction other than D or T
        // has already failed against the table.
        std::pair<int, int> cell = dir == "D" ? std::pair{col + i, row} : std::pair{col, row + i};
        // Puzzle 8's fourth box is T5 from 6,6, so it covers rows 6 to 10; this is the one word
        // allowed a row past the ninth.
        bool tenth = k == 8 && n == 4 && cell.second == 10;
        if (cell.first < 1 || cell.first > 9 || cell.second < 1 || (cell.second > 9 && !tenth))
          f.push_back(at(k, n) + "a cell lies off the grid");
        // emplace leaves a taken cell as it is, so the first box to reach it sets the letter that
        // later ones are compared with, and each failed insertion is one crossing.
        auto [it, fresh] = grid.emplace(cell, std::pair{n, word[static_cast<std::size_t>(i)]});
        if (!fresh) {
          ++crossings;
          if (it->second.second != word[static_cast<std::size_t>(i)])
            f.push_back(at(k, n) + "crosses box " + std::to_string(it->second.first) + " on another letter");
        }
      }
      // The clue.
      std::size_t hashes = 0, longest = 0, line = 0;
      bool form = clue.size() >= 6 && clue.size() <= 47 && clue.front() != ' ' && clue.back() != ' ';
      bool digits = false;
      for (std::size_t i = 0; i < clue.size(); ++i) {
        char c = clue[i];
        if (c == '#') {
          ++hashes;
          longest = std::max(longest, line);
          line = 0;
          // Every break preceded by a blank counts, for the majority test at the end. A blank
          // after the break is a fault of form, so "AB #CD" passes this loop and "AB# CD" does
          // not.
          if (i > 0 && clue[i - 1] == ' ') ++blank_before_break;
          if (i + 1 < clue.size() && clue[i + 1] == ' ') form = false;
          continue;
        }
        ++line;
        if (c >= '0' && c <= '9') digits = true;
        else if (c == ' ') form = form && clue[i + 1] != ' ';
        else if (!is_caps(c) && c != ',' && c != '/' && c != '-') form = false;
      }
      longest = std::max(longest, line);
      if (!form) f.push_back(at(k, n) + "clue must be 6 to 47 capitals, single blanks and , / -");
      if (hashes > 1) f.push_back(at(k, n) + "clue has more than one line break");
      if (longest > 31) f.push_back(at(k, n) + "clue line longer than 31");
      broken += hashes == 1;
      with_digits += digits;
      if (!clues.insert(clue).second) f.push_back(at(k, n) + "clue repeats an earlier one");
      // A clue that names its own word gives it away.
      std::string plain = " " + clue + " ";
      // The padding lets a word at either end match between blanks, and turning the other signs
      // into blanks makes them word limits: "RAJA" is found in "RAJA-RAJA" but not in "KERAJAAN".
      for (char& c : plain)
        if (!is_caps(c)) c = ' ';
      if (!word.empty() && plain.find(" " + word + " ") != std::string::npos)
        f.push_back(at(k, n) + "clue names its own word");
      // The hint lines.
      int hid1 = hidden_in(h1, n, word), hid2 = hidden_in(h2, n, word);
      // n is one digit, so the head "(n) " fills indexes 0 to 3 and the first letter is at 4. A
      // count above 0 proves that the line spelt the word, so index 4 exists.
      if (hid1 < 1 || hid1 > 7 || (hid1 > 0 && h1[4] == '_'))
        f.push_back(at(k, n) + "first hint must spell the word with 1 to 7 letters hidden, not the first");
      if (hid2 < 0 || hid2 > 2 || (hid2 > 0 && h2[4] == '_'))
        f.push_back(at(k, n) + "second hint must spell the word with at most 2 letters hidden, not the first");
      if (k == 1 && hid2 != 0) f.push_back(at(k, n) + "second hint of puzzle 1 hides nothing");
      // The paid second hint shows more: it hides only letters the first hid, and fewer.
      if (hid1 >= 0 && hid2 >= 0) {
        bool more = hid2 < hid1;
        // Both lines spelt the same word after the same head, so they are equally long and h1[i]
        // exists. "K _ _ A" may become "K _ D A", but "K U D _" fails, as it hides a letter the
        // first showed.
        for (std::size_t i = 0; more && i < h2.size(); ++i) more = h2[i] != '_' || h1[i] == '_';
        if (!more) f.push_back(at(k, n) + "second hint must show more than the first");
      }
      if (k != 1 && hid2 == 0) ++bare_here;
      two_letters += word.size() == 2;
      second_two += hid2 == 2;
    }
    // A two-letter word's second hint can show more only whole.
    if (k != 1 && bare_here != (k == 11 || k == 14 ? 2 : two_letters))
      f.push_back("puzzle " + std::to_string(k) + ": " + std::to_string(bare_here) +
                  " second hints hide nothing (two in puzzles 11 and 14, elsewhere but puzzle 1 those of two-letter "
                  "words)");
  }
  // The counts add up to 160, eight words in each of 20 puzzles. Comparing whole maps also catches
  // a length that isn't listed.
  const std::map<int, int> want_lengths = {{2, 2}, {3, 9}, {4, 29}, {5, 38}, {6, 24}, {7, 21}, {8, 13}, {9, 24}};
  if (lengths != want_lengths) f.push_back("word lengths differ from 2x2, 9x3, 29x4, 38x5, 24x6, 21x7, 13x8, 24x9");
  if (crossings != 149) f.push_back(std::to_string(crossings) + " crossings, not 149");
  if (broken != 67) f.push_back(std::to_string(broken) + " clues with a line break, not 67");
  if (blank_before_break * 2 <= broken) f.push_back("most line breaks follow a blank");
  if (with_digits != 1) f.push_back(std::to_string(with_digits) + " clues with digits, not 1");
  if (second_two < 1 || second_two > 20) f.push_back("a few second hints hide two letters");
  return f;
}

// The spare hint display's table: entries 1 to 100 two letter patterns of one crossword word,
// entries 101 to 240 a short clue phrase and a pattern.
std::vector<std::string> check_tts_spare(const nlohmann::json& spare, const nlohmann::json& table) {
  std::vector<std::string> f;
  if (!spare.is_object() || !spare.contains("entries") || !spare["entries"].is_array() || spare["entries"].size() != 240)
    return {"expected 240 entries"};
  std::set<std::string> words;
  // Reads the boxes without testing the shape, so `table` must already have the form check_tts
  // asks for.
  for (const auto& p : table["puzzles"])
    for (const auto& b : p["boxes"]) words.insert(b.value("word", ""));
  // The word a pattern spells with `hidden` letters hidden, or "" when it is no pattern.
  auto spelt = [](const std::string& t, int& hidden) {
    std::string w;
    hidden = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
      // Letters stand at even positions and blanks at odd ones: "K _ D A" gives "K_DA" with one
      // hidden. The count means nothing when the result is empty.
      if (i % 2 == 1) {
        if (t[i] != ' ') return std::string();
        continue;
      }
      if (t[i] == '_') ++hidden;
      else if (!is_caps(t[i])) return std::string();
      w += t[i];
    }
    // An even length would mean a trailing blank.
    return t.size() % 2 == 1 && !w.empty() && w[0] != '_' ? w : std::string();
  };
  auto fits = [&](const std::string& pat, const std::string& word) {
    if (pat.size() != word.size()) return false;
    for (std::size_t i = 0; i < pat.size(); ++i)
      if (pat[i] != '_' && pat[i] != word[i]) return false;
    return true;
  };
  auto of_crossword = [&](const std::string& pat) {
    for (const std::string& w : words)
      if (fits(pat, w)) return true;
    return false;
  };
  for (std::size_t i = 0; i < 240; ++i) {
    const auto& e = spare["entries"][i];
    std::string where = "entry " + std::to_string(i + 1) + ": ";
    std::string t1 = e.value("text1", ""), t2 = e.value("text2", "");
    int h1 = 0, h2 = 0;
    std::string p2 = spelt(t2, h2);
    if (i < 100) {
      std::string p1 = spelt(t1, h1);
      if (p1.size() < 3 || p1.size() > 14 || h1 < 1 || h1 > 11)
        f.push_back(where + "first text must be a pattern of 3 to 14 letters, 1 to 11 hidden, the first shown");
      if (p2.size() != p1.size() || h2 > 1)
        f.push_back(where + "second text must be a pattern of the same word, at most 1 hidden");
      bool same = p1.size() == p2.size();
      // A hidden letter on either side agrees with anything, so only two shown letters can clash.
      for (std::size_t j = 0; same && j < p1.size(); ++j)
        same = p1[j] == '_' || p2[j] == '_' || p1[j] == p2[j];
      if (!same) f.push_back(where + "the two patterns spell different words");
      bool more = h2 < h1;
      // Compares the raw texts, whose blanks line up, and stops at the shorter since unequal
      // lengths are only reported above.
      for (std::size_t j = 0; more && j < t2.size() && j < t1.size(); ++j) more = t2[j] != '_' || t1[j] == '_';
      if (!more) f.push_back(where + "the second pattern must show more than the first");
      if (!of_crossword(p2)) f.push_back(where + "the pattern spells no crossword word");
    } else {
      std::size_t n_words = 0;
      bool in_word = false, form = t1.size() >= 4 && t1.size() <= 33 && t1.front() != ' ' && t1.back() != ' ';
      // A word starts at the first allowed sign after a blank, so "A-B, C" counts two.
      for (char c : t1) {
        // The cast matters: isalnum is undefined for a negative char.
        bool letter = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ',' || c == '.' || c == '/';
        if (c == ' ') in_word = false;
        else if (!letter) form = false;
        else if (!in_word) in_word = true, ++n_words;
      }
      if (!form || n_words < 1 || n_words > 6) f.push_back(where + "first text must be a phrase of 1 to 6 words, 4 to 33 characters");
      if (p2.size() < 3 || p2.size() > 12 || h2 < 1 || h2 > 9)
        f.push_back(where + "second text must be a pattern of 3 to 12 letters, 1 to 9 hidden, the first shown");
      if (!of_crossword(p2)) f.push_back(where + "the pattern spells no crossword word");
    }
  }
  return f;
}

}  // namespace rules
