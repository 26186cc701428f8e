/*
 * Checks two level tables row by row and returns every broken rule as a text line, so one run
 * shows all the faults it can reach. Each row is tested alone, while tallies gathered along the
 * way are compared with fixed totals once the loop ends. A row that fails a basic test is left
 * early and feeds no later tally, so one bad row can also bring up several wrong totals. The
 * totals describe one exact set of rows: editing a level may mean changing them as well.
 */
#include "tests/content_rules.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "engine/utf8.hpp"

namespace rules {
namespace {

bool is_vowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

// Each blank closes a word, so a doubled, leading or trailing blank yields an empty word. The last
// word is pushed even when empty, so the result holds at least one element and back() on it is
// valid.
std::vector<std::string> split_words(const std::string& s) {
  std::vector<std::string> w;
  std::string cur;
  for (char c : s) {
    if (c == ' ') {
      w.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  w.push_back(cur);
  return w;
}

// Questions are measured through the UTF-8 helper; answers use plain size(), which agrees because
// a valid answer holds one-byte capitals and blanks only.
std::size_t len(const std::string& s) { return eng::utf8::length(s); }

// Parses the "N#" prefix; returns the rest, sets `blank` when a blank follows the break.
bool strip_prefix(const std::string& q, int level, std::string& rest, bool& blank) {
  // The sign belongs to the compared prefix, so level 1 does not accept a question starting with
  // "12#". On a mismatch rest and blank keep their old values.
  std::string p = std::to_string(level) + "#";
  if (q.compare(0, p.size(), p) != 0) return false;
  rest = q.substr(p.size());
  blank = !rest.empty() && rest[0] == ' ';
  // Only one blank is dropped; a second one stays in the text and counts towards its length.
  if (blank) rest = rest.substr(1);
  return true;
}

bool allowed_text(const std::string& s, const std::string& signs) {
  for (char32_t c : eng::utf8::decode(s)) {
    // The range test must come before the narrowing cast: without it U+012C would shrink to 0x2C
    // and pass as a comma.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
              (c < 128 && signs.find(static_cast<char>(c)) != std::string::npos);
    if (!ok) return false;
  }
  return true;
}

bool has_lower(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Letter positions of the answer that the first hint hides, as (word, letter) pairs; false
// when the hint differs from the spelled answer anywhere else.
bool hidden_letters(const std::string& answer, const std::string& hint1, std::vector<std::pair<int, int>>& out) {
  // Walks the hint and the spelled answer with one index. For "AB CD" the spelling is "A B  C D",
  // and the hint "A _  C D" gives the pair (0, 1). Both numbers count from zero, and pairs arrive
  // from left to right. A false return may leave pairs already found in out.
  std::string h2 = spell(answer);
  if (hint1.size() != h2.size()) return false;
  int word = 0, letter = 0;
  for (std::size_t i = 0; i < h2.size(); ++i) {
    if (h2[i] == ' ') {
      if (hint1[i] != ' ') return false;
      // One blank parts letters, two part words. The extra step skips the second blank, so a word
      // is counted once.
      if (i + 1 < h2.size() && h2[i + 1] == ' ') {
        ++word;
        letter = 0;
        ++i;
        if (hint1[i] != ' ') return false;
      }
      continue;
    }
    if (hint1[i] == '_') out.push_back({word, letter});
    else if (hint1[i] != h2[i]) return false;
    // Hidden and visible letters both advance the position, otherwise letters after a hidden one
    // would be numbered too low.
    ++letter;
  }
  return true;
}

int first_vowel_after_first(const std::string& w) {
  // Starts past the first letter, so "APEL" gives 2 and not 0. Without a later vowel the result is
  // -1, which equals no hidden position.
  for (std::size_t i = 1; i < w.size(); ++i)
    if (is_vowel(w[i])) return static_cast<int>(i);
  return -1;
}

// Both numbers given to count share one template type, so a size() total needs its expected value
// written as std::size_t.
struct Report {
  std::vector<std::string> faults;
  void add(const std::string& s) { faults.push_back(s); }
  template <class T>
  void count(const char* what, T got, T want) {
    if (got != want) {
      std::ostringstream ss;
      ss << what << ": " << got << ", must be " << want;
      faults.push_back(ss.str());
    }
  }
};

}  // namespace

std::string spell(const std::string& answer) {
  std::string out;
  auto words = split_words(answer);
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (w) out += "  ";
    for (std::size_t i = 0; i < words[w].size(); ++i) {
      if (i) out += ' ';
      out += words[w][i];
    }
  }
  return out;
}

// A string that passes splits into words that are all non-empty. The empty test comes first
// because front() and back() need a character.
bool caps_words(const std::string& s) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ' || s.find("  ") != std::string::npos) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == ' '; });
}

// The level is the row's position plus one, so reordering rows breaks their number prefixes and
// the answer lengths tied to certain levels.
std::vector<std::string> check_vorn(const teka::ContentTable& t) {
  Report r;
  r.count("rows", t.size(), std::size_t{120});
  std::map<std::string, int> uses;
  std::set<char> letters;
  int blanks = 0, aku = 0, single = 0, dbl = 0, at2 = 0, at3 = 0, at4 = 0, first_vowel = 0, spelled = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    int level = static_cast<int>(i) + 1;
    std::string where = "row " + std::to_string(level) + ": ";
    const std::string& a = row.answer;
    // A bad answer does not end the row here, so the same row can report further faults below.
    if (!caps_words(a) || a.find(' ') != std::string::npos || a.size() > 12)
      r.add(where + "answer must be one word of 1 to 12 capital letters");
    // Zero means no exact length, only the minimum of three. Level 9 gives 2, so a three-letter
    // answer fails there, while level 10 gives 0 and accepts it.
    std::size_t want_len = (level == 15 || level == 91) ? 1 : (level == 9 || level == 93) ? 2 : 0;
    if (want_len ? a.size() != want_len : a.size() < 3) r.add(where + "answer length " + std::to_string(a.size()));
    uses[a]++;
    letters.insert(a.begin(), a.end());
    std::string riddle;
    bool blank = false;
    if (!strip_prefix(row.question, level, riddle, blank)) {
      r.add(where + "question must begin with \"" + std::to_string(level) + "#\"");
      continue;
    }
    blanks += blank;
    if (len(row.question) < 30 || len(row.question) > 143) r.add(where + "question length out of 30..143");
    if (len(riddle) < 27 || len(riddle) > 140) r.add(where + "riddle length out of 27..140");
    if (!allowed_text(riddle, ",.?-&") || !has_lower(riddle)) r.add(where + "riddle holds a sign outside , . ? - &");
    // Searching backwards from position 0 tests the start alone, and the blank keeps longer words
    // with the same beginning out of the count.
    if (riddle.rfind("Aku ", 0) == 0) ++aku;
    if (row.hint2 != (a.size() == 1 ? a : spell(a))) r.add(where + "second hint must spell the answer");
    if (a.size() == 1) {
      if (row.hint1 != "1 Huruf") r.add(where + "first hint of a one-letter answer must be \"1 Huruf\"");
      continue;
    }
    ++spelled;
    std::vector<std::pair<int, int>> hid;
    if (!hidden_letters(a, row.hint1, hid) || hid.empty() || hid.size() > 2) {
      r.add(where + "first hint must be the second hint with one or two letters as \"_\"");
      continue;
    }
    // The leftmost hidden letter comes first in the list, so testing it is enough for a one-word
    // answer.
    if (hid[0].second == 0) r.add(where + "the first letter is never hidden");
    if (hid.size() == 1) {
      ++single;
      at2 += hid[0].second == 1;
      at3 += hid[0].second == 2;
      at4 += hid[0].second == 3;
    } else {
      ++dbl;
      if (hid[0].second != 1) r.add(where + "a two-letter hide starts at the second letter");
    }
    // Two-letter hides count here too, judged by their first hidden letter.
    if (hid[0].second == first_vowel_after_first(a)) ++first_vowel;
  }
  int twice = 0;
  for (auto& [w, n] : uses) {
    if (n == 2) ++twice;
    if (n > 2) r.add("answer " + w + " used " + std::to_string(n) + " times");
  }
  r.count("answers used twice", twice, 4);
  r.count("letters used by the answers", letters.size(), std::size_t{23});
  r.count("riddles opening with a blank", blanks, 17);
  r.count("riddles opening with \"Aku\"", aku, 60);
  // The totals depend on each other: 99 + 9 + 4 gives the 112 single hides, and with the 6 double
  // ones they make the 118 spelled hints, which is 120 rows less the two one-letter answers.
  r.count("first hints hiding one letter", single, 112);
  r.count("first hints hiding two letters", dbl, 6);
  r.count("single hides of the second letter", at2, 99);
  r.count("single hides of the third letter", at3, 9);
  r.count("single hides of the fourth letter", at4, 4);
  r.count("spelled first hints", spelled, 118);
  r.count("first hints hiding the first vowel after the first letter", first_vowel, 114);
  return r.faults;
}

std::vector<std::string> check_lucu(const teka::ContentTable& t) {
  Report r;
  r.count("rows", t.size(), std::size_t{52});
  std::set<std::string> seen;
  int by_words[4] = {0, 0, 0, 0};
  int single_letter_end = 0, question_marks = 0, ellipses = 0;
  int hides[4] = {0, 0, 0, 0}, vowels = 0, total_hidden = 0, in_first = 0, in_second = 0, first_vowel = 0;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    int level = static_cast<int>(i) + 1;
    std::string where = "row " + std::to_string(level) + ": ";
    const std::string& a = row.answer;
    auto words = split_words(a);
    // Leaving the row here also guards the tally below, whose array has slots for 0 to 3 words.
    if (!caps_words(a) || words.size() > 3) {
      r.add(where + "answer must be 1 to 3 capital words with single blanks");
      continue;
    }
    by_words[words.size()]++;
    if (a.size() < 5 || a.size() > 19) r.add(where + "answer length out of 5..19");
    for (auto& w : words)
      if (w.size() > 10) r.add(where + "a word longer than 10 letters");
    if (!seen.insert(a).second) r.add(where + "answer repeats an earlier row");
    if (words.back().size() == 1) ++single_letter_end;
    if (a.size() > longest) longest = a.size();
    if (a.size() == 19) {
      std::vector<std::size_t> l;
      for (auto& w : words) l.push_back(w.size());
      // Sorting makes the word order irrelevant. The blank supplies the last character, 8 + 1 + 10
      // = 19, so a three-word answer of that length fails.
      std::sort(l.begin(), l.end());
      if (l != std::vector<std::size_t>{8, 10}) r.add(where + "the 19-character answer must be words of 8 and 10");
    }
    std::string q = row.question;
    // The blank after the sign is required here, unlike in strip_prefix, where it is optional.
    std::string prefix = std::to_string(level) + "# ";
    if (q.compare(0, prefix.size(), prefix) != 0) {
      r.add(where + "question must begin with \"" + prefix + "\"");
      continue;
    }
    std::string body = q.substr(prefix.size());
    if (len(q) < 26 || len(q) > 72) r.add(where + "question length out of 26..72");
    if (len(body) < 23 || len(body) > 68) r.add(where + "question text length out of 23..68");
    std::size_t nwords = split_words(body).size();
    if (nwords < 4 || nwords > 11 || body.find("  ") != std::string::npos) r.add(where + "question must have 4 to 11 words");
    if (!allowed_text(body, ",.?-+=") || !has_lower(body)) r.add(where + "question holds a sign outside , . ? - + =");
    if (!body.empty() && body.back() == '?') ++question_marks;
    else if (body.size() >= 3 && body.compare(body.size() - 3, 3, "...") == 0) ++ellipses;
    if (row.hint2 != spell(a)) r.add(where + "second hint must spell the answer");
    std::vector<std::pair<int, int>> hid;
    // The upper limit of three also keeps the index into hides within its four slots.
    if (!hidden_letters(a, row.hint1, hid) || hid.empty() || hid.size() > 3) {
      r.add(where + "first hint must be the second hint with one to three letters as \"_\"");
      continue;
    }
    hides[hid.size()]++;
    if (hid.size() > 1 && a.size() < 8) r.add(where + "hiding several letters needs an answer of 8 or more");
    for (auto [w, l] : hid) {
      const std::string& word = words[static_cast<std::size_t>(w)];
      // Only inner letters may be hidden: in a five-letter word positions 1 to 3 pass, while 0 and
      // 4 are faults.
      if (l == 0 || l + 1 >= static_cast<int>(word.size())) r.add(where + "a hidden letter is first or last of its word");
      vowels += is_vowel(word[static_cast<std::size_t>(l)]);
      ++total_hidden;
    }
    if (hid.size() == 1) {
      in_first += hid[0].first == 0;
      in_second += hid[0].first == 1;
      if (hid[0].second == first_vowel_after_first(words[static_cast<std::size_t>(hid[0].first)])) ++first_vowel;
    }
  }
  r.count("one-word answers", by_words[1], 16);
  r.count("two-word answers", by_words[2], 31);
  r.count("three-word answers", by_words[3], 5);
  r.count("answers ending in a one-letter word", single_letter_end, 1);
  r.count("longest answer", longest, std::size_t{19});
  r.count("questions ending with \"?\"", question_marks, 51);
  r.count("questions ending with \"...\"", ellipses, 1);
  // These sums must stay in step: 42 + 7 + 3 covers the 52 rows, and 42 + 14 + 9 gives the 65
  // hidden letters.
  r.count("first hints hiding one letter", hides[1], 42);
  r.count("first hints hiding two letters", hides[2], 7);
  r.count("first hints hiding three letters", hides[3], 3);
  r.count("hidden letters", total_hidden, 65);
  r.count("hidden vowels", vowels, 54);
  // 33 + 9 uses up all 42 single hides, which leaves none for a third word.
  r.count("single hides in the first word", in_first, 33);
  r.count("single hides in the second word", in_second, 9);
  r.count("single hides of the word's first vowel", first_vowel, 38);
  return r.faults;
}

}  // namespace rules
