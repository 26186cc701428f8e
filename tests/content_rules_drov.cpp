// Rules of the misheard-word table: a relay of whispers, answer -> word1 -> word2 -> word3, where
// each word is a small mishearing of the one before so the player can walk the chain back.
#include <algorithm>
#include <set>
#include <sstream>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

// The game's own bubble texts (typed_answer/special.cpp) and the length each must keep to fit
// its bubble in the room background.
struct Relay {
  const char* field;
  const char* prefix;
  std::size_t min_letters, max_letters;
  std::size_t min_text, max_text;
};
const Relay kRelay[] = {
    {"word1", "Kata Anto :# ", 3, 8, 16, 21},
    {"word2", "Kata Bowo :# ", 3, 7, 16, 20},
    {"word3", "Yang kamu#dengar :# ", 4, 7, 24, 27},
};

bool one_capital_word(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Single-letter inserts, deletes and replacements turning a into b.
std::size_t edits(const std::string& a, const std::string& b) {
  std::vector<std::size_t> d(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = d[0];
    d[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = d[j];
      d[j] = std::min({d[j] + 1, d[j - 1] + 1, diag + (a[i - 1] != b[j - 1] ? 1u : 0u)});
      diag = up;
    }
  }
  return d[b.size()];
}

// Whether b is a over one change: a letter substituted, added or dropped, or two neighbours swapped.
// Anto's word is Budi's so misheard, so the player can walk back one step to exactly it.
bool one_change(const std::string& a, const std::string& b) {
  const std::string& s = a.size() <= b.size() ? a : b;
  const std::string& l = a.size() <= b.size() ? b : a;
  if (l.size() - s.size() > 1) return false;
  std::size_t i = 0;
  while (i < s.size() && s[i] == l[i]) ++i;
  if (s.size() != l.size()) return s.compare(i, std::string::npos, l, i + 1, std::string::npos) == 0;
  if (i == s.size()) return false;
  if (s.compare(i + 1, std::string::npos, l, i + 1, std::string::npos) == 0) return true;
  return i + 1 < s.size() && s[i] == l[i + 1] && s[i + 1] == l[i] &&
         s.compare(i + 2, std::string::npos, l, i + 2, std::string::npos) == 0;
}

std::string field_of(const teka::LevelRow& row, const char* name) {
  auto it = row.extra.find(name);
  return it == row.extra.end() ? std::string() : it->second;
}

}  // namespace

std::vector<std::string> check_drov(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  auto count = [&faults](const char* what, std::size_t got, std::size_t want) {
    if (got == want) return;
    std::ostringstream ss;
    ss << what << ": " << got << ", must be " << want;
    faults.push_back(ss.str());
  };
  count("rows", t.size(), 20);

  std::set<std::string> seen;
  std::size_t near_steps = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const std::string where = "row " + std::to_string(i + 1) + ": ";
    const std::string& a = row.answer;

    // The hint shows the answer itself and the question is fixed text, so a row carries neither.
    if (!row.question.empty() || !row.hint1.empty() || !row.hint2.empty())
      faults.push_back(where + "a row has no question or hints");
    for (auto& [key, value] : row.extra)
      if (key != "word1" && key != "word2" && key != "word3") faults.push_back(where + "unknown field \"" + key + "\"");

    if (!one_capital_word(a) || a.size() < 3 || a.size() > 8)
      faults.push_back(where + "answer must be one word of 3 to 8 capital letters");
    if (!seen.insert(a).second) faults.push_back(where + "answer repeats an earlier row");

    std::vector<std::string> chain{a};
    for (const Relay& r : kRelay) {
      const std::string w = field_of(row, r.field);
      chain.push_back(w);
      if (!one_capital_word(w) || w.size() < r.min_letters || w.size() > r.max_letters) {
        faults.push_back(where + r.field + " must be one word of " + std::to_string(r.min_letters) + " to " +
                         std::to_string(r.max_letters) + " capital letters");
      }
      const std::size_t n = eng::utf8::length(r.prefix + w);
      if (n < r.min_text || n > r.max_text) {
        faults.push_back(where + r.field + " bubble text length " + std::to_string(n) + " out of " +
                         std::to_string(r.min_text) + ".." + std::to_string(r.max_text));
      }
    }

    if (!one_change(a, chain[1])) faults.push_back(where + "word1 must be one change from the answer");
    if (std::set<std::string>(chain.begin(), chain.end()).size() != chain.size())
      faults.push_back(where + "the four words must all differ");

    for (std::size_t s = 1; s < chain.size(); ++s) {
      const std::size_t e = edits(chain[s - 1], chain[s]);
      if (e < 1 || e > 5) {
        faults.push_back(where + kRelay[s - 1].field + " is " + std::to_string(e) +
                         " edits from the word before it, must be 1 to 5");
      }
      if (e == 1 || e == 2) ++near_steps;
    }
  }
  if (near_steps < 40) {
    faults.push_back("relay steps of one or two edits: " + std::to_string(near_steps) + ", must be at least 40");
  }
  return faults;
}

}  // namespace rules
