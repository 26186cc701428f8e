// The millionaire quiz: 40 questions of four choices each, with the right letter, the 50:50
// set (the right choice and one wrong one), the audience's poll over those two and the friend.
#include <algorithm>
#include <map>
#include <regex>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

bool is_letter(const std::string& s) { return s.size() == 1 && s[0] >= 'A' && s[0] <= 'D'; }

}  // namespace

std::vector<std::string> check_millionaire(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  auto count = [&](const std::string& what, std::size_t got, std::size_t want) {
    if (got != want) faults.push_back(what + ": got " + std::to_string(got) + ", must be " + std::to_string(want));
  };
  count("rows", t.size(), 40);
  std::map<char, std::size_t> letters;
  std::size_t asked = 0, right_first = 0;
  // Shares have one or two digits and no leading zero, so "5%" matches but "05%" and "100%" do
  // not.
  const std::regex poll_line("([1-9][0-9]?)% Penonton Memilih ([ABCD])");
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& r = t.rows()[i];
    int n = static_cast<int>(i) + 1;
    std::string where = "row " + std::to_string(n) + ": ";
    // A missing key reads as an empty string, which then fails the length, letter or poll test of
    // that field, so absence needs no check of its own.
    auto field = [&](const char* k) {
      auto it = r.extra.find(k);
      return it == r.extra.end() ? std::string() : it->second;
    };

    const std::string& q = r.question;
    std::string prefix = std::to_string(n) + "# ";
    std::size_t qlen = eng::utf8::length(q);
    // For row 7 the prefix is "7# ". A question shorter than the prefix compares unequal, and the
    // last two tests reject a prefix with nothing after it or with a second blank.
    if (q.compare(0, prefix.size(), prefix) != 0 || q.size() == prefix.size() || q[prefix.size()] == ' ')
      faults.push_back(where + "question must be its number, \"#\", one blank and the question");
    if (std::count(q.begin(), q.end(), '#') != 1) faults.push_back(where + "question must hold exactly one \"#\"");
    if (qlen < 22 || qlen > 93) faults.push_back(where + "question length " + std::to_string(qlen) + " out of 22..93");
    if (!q.empty() && q.back() == '?') ++asked;

    if (!is_letter(r.answer)) faults.push_back(where + "answer must be one of A, B, C, D");
    else ++letters[r.answer[0]];
    std::map<std::string, int> seen;
    for (const char* k : {"a", "b", "c", "d"}) {
      std::string c = field(k);
      std::size_t len = eng::utf8::length(c);
      if (len < 1 || len > 20) faults.push_back(where + "choice " + k + " length " + std::to_string(len) + " out of 1..20");
      if (c.find('#') != std::string::npos) faults.push_back(where + "choice " + k + " must stand on one line");
      // Testing for exactly 2 reports a repeated text once, even when three or four choices share
      // it.
      if (++seen[c] == 2) faults.push_back(where + "two choices read \"" + c + "\"");
    }

    std::string keep = field("keep");
    if (!is_letter(keep) || keep == r.answer) faults.push_back(where + "keep must be a wrong letter A..D");

    // The poll: two lines over the right letter and the kept one, the right one larger.
    std::string poll = field("poll");
    std::size_t hash = poll.find('#');
    std::smatch m1, m2;
    // The match results point into these strings, so both halves must stay alive while m1 and m2
    // are read. A second "#" stays in the second half and makes its match fail.
    std::string l1 = poll.substr(0, hash), l2 = hash == std::string::npos ? "" : poll.substr(hash + 1);
    if (hash == std::string::npos || !std::regex_match(l1, m1, poll_line) || !std::regex_match(l2, m2, poll_line)) {
      faults.push_back(where + "poll must be two lines \"N% Penonton Memilih X\" joined by \"#\"");
    } else {
      int s1 = std::stoi(m1[1]), s2 = std::stoi(m2[1]);
      std::string x1 = m1[2], x2 = m2[2];
      // With answer B and keep D, "30% Penonton Memilih D#70% Penonton Memilih B" gives first =
      // false, right = 70, wrong = 30 and other = D.
      bool first = x1 == r.answer;
      int right = first ? s1 : s2, wrong = first ? s2 : s1;
      std::string other = first ? x2 : x1;
      if (s1 < 5 || s1 > 95 || s2 < 5 || s2 > 95) faults.push_back(where + "poll shares must be 5..95");
      if (s1 + s2 != 100) faults.push_back(where + "poll shares must add up to 100");
      // The shares are compared only once the letters are right, since otherwise "right" may
      // belong to another choice. The floor of 51 still catches 40 against 30, where the sum is
      // off.
      if ((x1 != r.answer && x2 != r.answer) || other != keep)
        faults.push_back(where + "poll must name the right letter and the kept one");
      else if (right <= wrong || right < 51) faults.push_back(where + "the right letter must have the larger share");
      if (first) ++right_first;
    }

    std::string friend_line = field("friend");
    // The last row differs on purpose: the friend is unsure and names the kept wrong letter, and
    // the line break falls in another place.
    std::string want = n < 40 ? "Teman: #Saya rasa jawabannya " + r.answer
                              : "Teman: Saya belum yakin#Saya rasa jawabannya " + keep;
    if (friend_line != want) faults.push_back(where + "friend must read \"" + want + "\"");
  }
  count("questions ending with \"?\"", asked, t.size() - 1);
  // The four letter totals add up to 40, so changing one answer means moving a count from one
  // letter to another.
  count("right letter A", letters['A'], 11);
  count("right letter B", letters['B'], 9);
  count("right letter C", letters['C'], 14);
  count("right letter D", letters['D'], 6);
  count("polls with the right letter first", right_first, 19);
  return faults;
}

}  // namespace rules
