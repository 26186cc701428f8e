// Rules of the code-riddle table: one-word answers of 3 to 9 letters in a fixed length mix, a
// short story line per riddle, and hints that open letters by a fixed rule with a few named
// exceptions.
#include <map>
#include <set>
#include <sstream>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

constexpr std::size_t kRows = 42;
// Riddles whose hints break the general rule, by riddle number.
const std::set<int> kMiddleToo = {2};               // first hint also shows the third letter
const std::set<int> kFirstOnly = {14, 23};          // first hint shows only the first letter
const std::set<int> kWholeSecond = {3, 24, 34};     // second hint shows the whole answer
const std::map<std::size_t, int> kLengths = {{3, 5}, {4, 3}, {5, 9}, {6, 6}, {7, 8}, {8, 7}, {9, 4}};

bool capital_word(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

bool story_chars(const std::string& s) {
  for (char32_t c : eng::utf8::decode(s)) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '(' ||
              c == ')' || c == ',' || c == '-' || c == '.' || c == '?';
    if (!ok) return false;
  }
  return true;
}

// Sentence ends: a "." or "?" at the end or before a blank. Zero when the text does not end
// with one (a trailing fragment is no plain sentence).
int sentences(const std::string& s) {
  if (s.empty() || (s.back() != '.' && s.back() != '?')) return 0;
  int n = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((s[i] == '.' || s[i] == '?') && (i + 1 == s.size() || s[i + 1] == ' ')) ++n;
  return n;
}

// The spelled answer with every letter outside `shown` written as "_".
std::string masked(const std::string& answer, const std::set<std::size_t>& shown) {
  std::string out;
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if (i) out += ' ';
    out += shown.count(i) ? answer[i] : '_';
  }
  return out;
}

}  // namespace

std::vector<std::string> check_kode(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  auto count = [&faults](const std::string& what, std::size_t got, std::size_t want) {
    if (got == want) return;
    std::ostringstream ss;
    ss << what << ": got " << got << ", must be " << want;
    faults.push_back(ss.str());
  };
  count("rows", t.size(), kRows);

  std::map<std::size_t, std::size_t> by_length;
  std::map<std::string, int> uses;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const int level = static_cast<int>(i) + 1;
    const std::string where = "row " + std::to_string(level) + ": ";
    const std::string& a = row.answer;

    if (!capital_word(a) || a.size() < 3 || a.size() > 9) {
      faults.push_back(where + "answer must be one word of 3 to 9 capital letters");
      continue;
    }
    by_length[a.size()]++;
    uses[a]++;
    const bool three = kFirstOnly.count(level) || kWholeSecond.count(level);
    if (three && a.size() != 3) faults.push_back(where + "answer must have 3 letters");
    if (kMiddleToo.count(level) && a.size() != 5) faults.push_back(where + "answer must have 5 letters");

    const std::string& q = row.question;
    const std::size_t n = eng::utf8::length(q);
    if (n < 22 || n > 131) faults.push_back(where + "story length " + std::to_string(n) + " out of 22..131");
    if (!story_chars(q)) faults.push_back(where + "story holds a sign outside ( ) , - . ?");
    if (q.empty() || q.front() < 'A' || q.front() > 'Z')
      faults.push_back(where + "story must begin with a capital letter (no riddle number)");
    bool lower = false;
    for (char c : q) lower |= c >= 'a' && c <= 'z';
    if (!lower) faults.push_back(where + "story must be in mixed case");
    if (q.find("  ") != std::string::npos || (!q.empty() && q.back() == ' '))
      faults.push_back(where + "story has a double or trailing blank");
    const int s = sentences(q);
    if (s < 1 || s > 2) faults.push_back(where + "story must be one or two sentences ending with . or ?");

    const std::size_t last = a.size() - 1;
    std::set<std::size_t> open1 = {0};
    std::string rule1 = "first hint must show only the first letter";
    if (!kFirstOnly.count(level)) {
      open1.insert(last);
      rule1 = "first hint must show only the first and last letter";
      if (kMiddleToo.count(level)) {
        open1.insert(2);
        rule1 = "first hint must show only the first, third and last letter";
      }
    }
    if (row.hint1 != masked(a, open1)) faults.push_back(where + rule1);

    if (kWholeSecond.count(level)) {
      if (row.hint2 != spell(a)) faults.push_back(where + "second hint must spell the whole answer");
    } else {
      std::set<std::size_t> open2;
      for (std::size_t k = 0; k < a.size(); ++k)
        if (k != 1) open2.insert(k);
      if (row.hint2 != masked(a, open2)) faults.push_back(where + "second hint must hide only the second letter");
    }
  }

  for (const auto& [len, want] : kLengths)
    count("answers of " + std::to_string(len) + " letters", by_length[len], static_cast<std::size_t>(want));
  std::size_t twice = 0;
  for (const auto& [answer, n] : uses) {
    if (n == 2) ++twice;
    if (n > 2) faults.push_back("answer " + answer + " used " + std::to_string(n) + " times");
  }
  count("answers used twice", twice, 1);
  return faults;
}

}  // namespace rules
