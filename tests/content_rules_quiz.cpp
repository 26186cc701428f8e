// The quiz-bowl game's 40 questions of four choices and the true-false game's 40 statements.
#include <algorithm>
#include <map>
#include <set>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

bool signs_only(const std::string& s, const std::string& signs) {
  for (char32_t c : eng::utf8::decode(s)) {
    // Code points from 128 up are refused before the cast to char, which would otherwise shorten
    // U+012E to "." and let it pass. An empty text passes, so callers test for that themselves.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
              (c < 128 && signs.find(static_cast<char>(c)) != std::string::npos);
    if (!ok) return false;
  }
  return true;
}

bool ends_with(const std::string& s, const std::string& tail) {
  // The size is compared first because the subtraction would wrap around for a text shorter than
  // the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Faults {
  std::vector<std::string> list;
  void count(const std::string& what, std::size_t got, std::size_t want) {
    if (got != want) list.push_back(what + ": got " + std::to_string(got) + ", must be " + std::to_string(want));
  }
};

}  // namespace

std::vector<std::string> check_cermat(const teka::ContentTable& t) {
  Faults f;
  f.count("rows", t.size(), 40);
  std::map<char, std::size_t> letters;
  std::size_t blank = 0, asked = 0, dotted = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& r = t.rows()[i];
    int n = static_cast<int>(i) + 1;
    std::string where = "row " + std::to_string(n) + ": ";
    const std::string& q = r.question;
    std::string prefix = std::to_string(n) + "#";
    std::size_t qlen = eng::utf8::length(q);
    if (qlen < 22 || qlen > 67) f.list.push_back(where + "question length " + std::to_string(qlen) + " out of 22..67");
    // A row that fails here skips its answer and choices as well, so it can also upset the letter
    // totals at the end.
    if (q.compare(0, prefix.size(), prefix) != 0 || std::count(q.begin(), q.end(), '#') != 1) {
      f.list.push_back(where + "question must be its number, \"#\" and the question");
      continue;
    }
    std::string body = q.substr(prefix.size());
    // One blank after the "#" is allowed and tallied. Only that one is removed, so a second blank
    // is still at the front of the body and fails the test below.
    if (!body.empty() && body[0] == ' ') {
      ++blank;
      body = body.substr(1);
    }
    std::size_t blen = eng::utf8::length(body);
    if (blen < 19 || blen > 64) f.list.push_back(where + "question text length " + std::to_string(blen) + " out of 19..64");
    if (!signs_only(body, "-.?") || body.empty() || body[0] == ' ')
      f.list.push_back(where + "question text holds a sign outside letters, digits, blank, \"-\", \".\", \"?\"");
    std::string stem = body;
    if (ends_with(body, "?")) {
      ++asked;
      stem = body.substr(0, body.size() - 1);
    } else if (ends_with(body, "...") && !ends_with(body, ".....")) {
      ++dotted;
      // The cut removes the whole run of dots. For a body of dots alone the search finds nothing,
      // and adding 1 to npos wraps to 0, which gives an empty stem.
      stem = body.substr(0, body.find_last_not_of('.') + 1);
    } else {
      f.list.push_back(where + "question must end in \"?\" or three or four dots");
    }
    if (stem.find('?') != std::string::npos || ends_with(stem, " "))
      f.list.push_back(where + "question must end in \"?\" or three or four dots");

    if (r.answer.size() != 1 || r.answer[0] < 'A' || r.answer[0] > 'D') f.list.push_back(where + "answer must be one of A, B, C, D");
    else ++letters[r.answer[0]];
    std::set<std::string> seen;
    for (const char* k : {"a", "b", "c", "d"}) {
      auto it = r.extra.find(k);
      // A missing choice reads as empty and fails the length test, and two missing ones also count
      // as equal choices.
      std::string c = it == r.extra.end() ? "" : it->second;
      std::size_t len = eng::utf8::length(c);
      if (len < 1 || len > 25) f.list.push_back(where + "choice " + k + " length " + std::to_string(len) + " out of 1..25");
      if (!signs_only(c, "-.")) f.list.push_back(where + "choice " + k + " holds a sign outside letters, digits, blank, \"-\", \".\"");
      // Every repeat is reported, so three equal choices give two faults.
      if (!seen.insert(c).second) f.list.push_back(where + "two choices read \"" + c + "\"");
    }
  }
  // The blank count stands alone, but 23 + 17 endings and 13 + 12 + 11 + 4 answers each make 40.
  // Editing one question or answer usually shifts two of these totals.
  f.count("questions with a blank after \"#\"", blank, 7);
  f.count("questions ending in \"?\"", asked, 23);
  f.count("questions ending in dots", dotted, 17);
  f.count("answer A", letters['A'], 13);
  f.count("answer B", letters['B'], 12);
  f.count("answer C", letters['C'], 11);
  f.count("answer D", letters['D'], 4);
  return f.list;
}

std::vector<std::string> check_benarsalah(const teka::ContentTable& t) {
  Faults f;
  f.count("rows", t.size(), 40);
  std::size_t right = 0, wrong = 0, digits = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& r = t.rows()[i];
    std::string where = "row " + std::to_string(i + 1) + ": ";
    const std::string& s = r.question;
    std::size_t len = eng::utf8::length(s);
    if (len < 20 || len > 81) f.list.push_back(where + "statement length " + std::to_string(len) + " out of 20..81");
    if (!signs_only(s, "") || s.front() == ' ' || s.back() == ' ' || s.find("  ") != std::string::npos)
      f.list.push_back(where + "statement must be words of letters and digits between single blanks");
    if (s.empty() || !(s[0] >= 'A' && s[0] <= 'Z')) f.list.push_back(where + "statement must begin with a capital");
    // Counts statements that hold a digit, not the digits themselves, so "Tahun 1945" adds one.
    if (std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) ++digits;
    // "B" marks a true statement and "S" a false one, and the comparison is exact, so a small
    // letter or an added blank is a fault.
    if (r.answer == "B") ++right;
    else if (r.answer == "S") ++wrong;
    else f.list.push_back(where + "answer must be \"B\" or \"S\"");
  }
  f.count("true statements", right, 26);
  f.count("false statements", wrong, 14);
  // This total has a range where the other two are exact, so a few statements may gain or lose a
  // number without a fault.
  if (digits < 1 || digits > 8) f.list.push_back("statements with digits: " + std::to_string(digits) + ", must be a few (1..8)");
  return f.list;
}

}  // namespace rules
