// The anime quiz: one capital-letter question per level, answered by a name, a number in
// words or a short phrase. No hint table.
#include <algorithm>
#include <map>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

// Checks the question and answer of each row for length, signs and stray level numbers, and
// returns one line of text per fault. The row checks go on after a fault, so one row can add
// several lines. Two tallies filled on the way, the uses of each answer and the questions ending
// in "?", are judged after the last row.
bool is_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }

// Counts blanks, so the result is right just for words with single blanks between them, and an
// empty text gives 1. check_anime tests caps_words before it.
std::size_t word_count(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), ' ')) + 1; }

// Capitals, digits, blanks and commas; "?" only as the last sign; "-" only inside a name
// (between two letters).
bool question_signs_ok(const std::vector<char32_t>& cs) {
  for (std::size_t i = 0; i < cs.size(); ++i) {
    char32_t c = cs[i];
    if (is_upper(c) || (c >= '0' && c <= '9') || c == ' ' || c == ',') continue;
    if (c == '?' && i + 1 == cs.size()) continue;
    // The index tests come first so that both neighbours exist when they are read. A "-" at either
    // end falls through to false.
    if (c == '-' && i > 0 && i + 1 < cs.size() && is_upper(cs[i - 1]) && is_upper(cs[i + 1])) continue;
    return false;
  }
  return true;
}

// The level number standing as a number of its own in the question ("12 ..." or "... 12 ...").
bool holds_number(const std::string& q, int level) {
  std::string n = std::to_string(level);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Searching again one place further on finds later copies: for level 1, "10 AND 1" fails at the
  // first 1, which touches a 0, and matches at the last.
  for (std::size_t at = q.find(n); at != std::string::npos; at = q.find(n, at + 1)) {
    bool before = at > 0 && digit(q[at - 1]);
    bool after = at + n.size() < q.size() && digit(q[at + n.size()]);
    if (!before && !after) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> check_anime(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  auto count = [&](const char* what, std::size_t got, std::size_t want) {
    if (got != want) faults.push_back(std::string(what) + ": got " + std::to_string(got) + ", must be " + std::to_string(want));
  };
  count("rows", t.size(), 90);
  std::map<std::string, int> uses;
  std::size_t asked = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    int level = static_cast<int>(i) + 1;
    std::string where = "row " + std::to_string(level) + ": ";
    const std::string& a = row.answer;
    const std::string& q = row.question;

    if (!caps_words(a) || word_count(a) > 4) faults.push_back(where + "answer must be 1 to 4 capital words with single blanks");
    std::size_t alen = eng::utf8::length(a);
    if (alen < 3 || alen > 20) faults.push_back(where + "answer length " + std::to_string(alen) + " out of 3..20");
    uses[a]++;

    // Decoded so that the length counts characters and the sign check sees whole ones, not single
    // bytes.
    auto cs = eng::utf8::decode(q);
    if (cs.size() < 14 || cs.size() > 69) faults.push_back(where + "question length " + std::to_string(cs.size()) + " out of 14..69");
    if (!question_signs_ok(cs)) faults.push_back(where + "question holds a sign outside capitals, digits, blank, comma, final \"?\"");
    if (std::none_of(cs.begin(), cs.end(), is_upper)) faults.push_back(where + "question has no letters");
    if (q.empty() || q.front() == ' ' || q.back() == ' ' || q.find("  ") != std::string::npos)
      faults.push_back(where + "question has a stray blank");
    // A leading digit is a fault whatever its value. Further in, the question of level 12 may hold
    // 120 but not 12 by itself.
    if (q.find('#') != std::string::npos || (!q.empty() && q.front() >= '0' && q.front() <= '9') || holds_number(q, level))
      faults.push_back(where + "question must not carry a level number");
    // find would report an empty answer at place 0, hence the guard. The match ignores word
    // borders, so ANA is found in BANANA.
    if (!a.empty() && q.find(a) != std::string::npos) faults.push_back(where + "question gives away its answer");
    if (!q.empty() && q.back() == '?') ++asked;
  }
  std::size_t twice = 0;
  for (auto& [answer, n] : uses) {
    if (n == 2) ++twice;
    if (n > 2) faults.push_back("answer " + answer + " used " + std::to_string(n) + " times");
  }
  // With 90 rows and no answer used more than twice, three pairs leave 87 different answers.
  count("answers used twice", twice, 3);
  if (asked < 80) faults.push_back("questions ending with \"?\": got " + std::to_string(asked) + ", must be at least 80");
  return faults;
}

}  // namespace rules
