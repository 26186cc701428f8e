// The English-word game: each level shows one Indonesian word and takes its English translation.
#include <set>
#include <string>
#include <vector>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

// One word of `lo` to `hi` capital letters A-Z, counted by character so a stray accent is caught.
bool caps_word(const std::string& s, std::size_t lo, std::size_t hi) {
  auto cps = eng::utf8::decode(s);
  if (cps.size() < lo || cps.size() > hi) return false;
  for (char32_t c : cps)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

}  // namespace

std::vector<std::string> check_inggris(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  if (t.size() != 120) faults.push_back("rows: " + std::to_string(t.size()) + ", must be 120");
  static const std::string kLabel = "#Bahasa Inggrisnya:# ";
  std::set<std::string> answers, words;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const std::string level = std::to_string(i + 1);
    const std::string where = "row " + level + ": ";
    if (!caps_word(row.answer, 2, 11)) faults.push_back(where + "answer must be one word of 2 to 11 capital letters A-Z");
    if (!answers.insert(row.answer).second) faults.push_back(where + "answer " + row.answer + " repeats an earlier row");
    // The level number is written exactly as the counter prints it: no leading zeros, no blank.
    const std::string prefix = level + kLabel;
    if (row.question.compare(0, prefix.size(), prefix) != 0) {
      faults.push_back(where + "question must begin with \"" + prefix + "\"");
      continue;
    }
    const std::string word = row.question.substr(prefix.size());
    if (!caps_word(word, 3, 11))
      faults.push_back(where + "Indonesian word must be one word of 3 to 11 capital letters A-Z");
    if (!words.insert(word).second) faults.push_back(where + "Indonesian word " + word + " repeats an earlier row");
  }
  return faults;
}

}  // namespace rules
