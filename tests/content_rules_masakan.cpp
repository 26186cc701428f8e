// The dish-guessing table: a dish name in capitals and its recipe, a column of items that
// scrolls down the recipe card, opening with the utensil or the fire it is cooked on.
#include <algorithm>
#include <set>
#include <sstream>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

// What a recipe may open with: the pot, pan or fire the dish is made on.
const std::set<std::string> kUtensils = {"Wajan", "Panci", "Kukusan", "Arang", "Tungku", "Cobek", "Kuali",
                                         "Loyang", "Dandang", "Kendil", "Anglo", "Kompor", "Oven", "Ulekan"};

// The rest after the last separator is always added, so the result is never empty, and two
// separators in a row leave an empty piece between them. "Wajan##Garam" split at "##" gives two
// items, but split at "#" gives three lines with a blank one in the middle.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at = s.find(sep); at != std::string::npos; at = s.find(sep, from)) {
    out.push_back(s.substr(from, at - from));
    from = at + sep.size();
  }
  out.push_back(s.substr(from));
  return out;
}

// Letters, blanks and hyphens, no blank at either end nor two in a row.
bool phrase(const std::string& s) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ' || s.find("  ") != std::string::npos) return false;
  for (char32_t c : eng::utf8::decode(s))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-')) return false;
  return true;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::vector<std::string> check_masakan(const teka::ContentTable& t) {
  std::vector<std::string> faults;
  auto count = [&faults](const std::string& what, std::size_t got, std::size_t want) {
    if (got == want) return;
    std::ostringstream ss;
    ss << what << ": " << got << ", must be " << want;
    faults.push_back(ss.str());
  };
  count("rows", t.size(), 24);

  std::set<std::string> seen;
  // Both tallies are indexed directly by the number of words or items, so the range tests below
  // must come before each increment to keep the index inside the array.
  std::size_t by_words[4] = {0, 0, 0, 0};
  std::size_t by_items[7] = {0, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const std::string where = "row " + std::to_string(i + 1) + ": ";
    const std::string& a = row.answer;

    const auto words = split(a, " ");
    if (!caps_words(a) || words.size() > 3) faults.push_back(where + "answer must be 1 to 3 capital words with single blanks");
    else by_words[words.size()]++;
    const std::size_t alen = eng::utf8::length(a);
    if (alen < 4 || alen > 15) faults.push_back(where + "answer length " + std::to_string(alen) + " out of 4..15");
    if (!seen.insert(a).second) faults.push_back(where + "answer repeats an earlier row");

    auto found = row.extra.find("recipe");
    if (found == row.extra.end()) {
      faults.push_back(where + "no recipe");
      // The remaining checks all need the recipe, so a row without one adds nothing to the item
      // totals either.
      continue;
    }
    const std::string& recipe = found->second;

    const auto items = split(recipe, "##");
    if (items.size() < 3 || items.size() > 6) faults.push_back(where + "recipe must have 3 to 6 items");
    else by_items[items.size()]++;
    std::size_t broken = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
      const auto parts = split(items[k], "#");
      if (parts.size() > 2) faults.push_back(where + "item " + std::to_string(k + 1) + " broken more than once");
      if (parts.size() == 2) ++broken;
      // Each side of a break is checked as its own phrase, so a blank next to the "#" fails. Only
      // the item's first character has to be a capital; its second line may start with a small
      // letter.
      bool ok = std::all_of(parts.begin(), parts.end(), phrase);
      if (!ok || items[k][0] < 'A' || items[k][0] > 'Z')
        faults.push_back(where + "item " + std::to_string(k + 1) + " must be a capitalised phrase of letters, blanks and hyphens");
    }
    if (broken != 1) faults.push_back(where + "exactly one item must be broken over two lines, got " + std::to_string(broken));
    // The whole item must match an entry, so "Wajan besar" fails, and so does a utensil broken
    // with "#".
    if (!kUtensils.count(items[0])) faults.push_back(where + "the first item must be a utensil or the fire, not \"" + items[0] + "\"");

    // Six items with their blank separators and the one break make twelve lines.
    const auto lines = split(recipe, "#");
    // Three items have two blank lines between them, which makes 5 lines, or 6 with the one break.
    if (lines.size() < 5 || lines.size() > 12) faults.push_back(where + std::to_string(lines.size()) + " lines, out of 5..12");
    for (const auto& line : lines)
      if (eng::utf8::length(line) > 15) faults.push_back(where + "line \"" + line + "\" longer than 15 characters");

    const std::string text = lower(recipe);
    // The search ignores case and finds parts of longer words, so "IKAN" is found in "Ikan asin".
    // An empty word is skipped because it would be found in every recipe.
    for (const auto& w : words)
      if (!w.empty() && text.find(lower(w)) != std::string::npos)
        faults.push_back(where + "recipe gives away \"" + w + "\"");
  }
  // Each group adds up to the 24 rows: 6 + 17 + 1 words and 4 + 17 + 2 + 1 items. A row outside
  // the allowed range was not tallied, so it can cause a second fault here.
  count("one-word answers", by_words[1], 6);
  count("two-word answers", by_words[2], 17);
  count("three-word answers", by_words[3], 1);
  count("recipes of 3 items", by_items[3], 4);
  count("recipes of 4 items", by_items[4], 17);
  count("recipes of 5 items", by_items[5], 2);
  count("recipes of 6 items", by_items[6], 1);
  return faults;
}

}  // namespace rules
