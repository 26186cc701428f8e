// Guess-the-word table: a tool's letters shuffled under its category, "N#Category#A – B – C".
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

// Checks the word table row by row and as a whole, and reports each fault as a line of text. scan
// walks the rows once, adding the faults of single rows to Stats and gathering totals there, then
// groups the rows into runs of one category and averages the answer lengths by quarter. check_TK
// holds those totals against the limits and adds its own faults after the ones scan found, so an
// empty list means the table keeps the rules. summary_TK prints the same totals as one line.
constexpr std::size_t kRows = 112;
constexpr std::size_t kLabels = 14;
constexpr std::size_t kRuns = 28;
constexpr std::size_t kMaxRun = 12;
constexpr int kMinFirstVowelHides = 100;
const std::string kLabelHead = "Peralatan";
const std::string kDash = " \xE2\x80\x93 ";  // blank, en dash, blank

// Characters, not bytes: the en dash takes three bytes but counts as one here, and the length
// ranges below rely on that.
std::size_t len(const std::string& s) { return eng::utf8::length(s); }
bool is_vowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }
bool is_cap(char c) { return c >= 'A' && c <= 'Z'; }
bool is_small(char c) { return c >= 'a' && c <= 'z'; }

// The result has at least one piece, even for an empty s, so element 0 can be read without a test.
// Separators side by side or at an end give empty pieces. sep must not be empty, or the search
// would stay at one place.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + sep.size())
    out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}

// Title Case words of letters only, single blanks, nothing around them.
bool title_words(const std::string& s, std::size_t& words) {
  auto w = split(s, " ");
  // Set before the early returns, so words holds a count even when the result is false.
  words = w.size();
  for (auto& x : w) {
    if (x.empty() || !is_cap(x[0])) return false;
    if (!std::all_of(x.begin() + 1, x.end(), is_small)) return false;
  }
  return true;
}

// The letter the first hint takes away: the first vowel after the first letter, or the second
// letter when no vowel follows.
std::size_t usual_hide(const std::string& a) {
  // The first letter is passed over even when it is a vowel: OBENG gives 2, for its E, and ES
  // gives 1 through the fallback below.
  for (std::size_t i = 1; i < a.size(); ++i)
    if (is_vowel(a[i])) return i;
  return 1;
}

bool vowel_after_first(const std::string& a) {
  // min keeps the start from passing the end when the answer is empty.
  return std::any_of(a.begin() + std::min<std::size_t>(1, a.size()), a.end(), is_vowel);
}

struct Stats {
  std::vector<std::string> faults;
  std::size_t rows = 0, two_letter = 0, labels = 0, runs = 0, longest_run = 0;
  std::size_t labels_in_two_runs = 0, returning_labels = 0;
  int first_vowel_hides = 0, double_hides = 0;
  std::vector<double> quarter_mean;  // mean answer length of each quarter of the levels
};

Stats scan(const teka::ContentTable& t) {
  Stats s;
  s.rows = t.size();
  std::map<std::string, int> first_row;
  std::vector<std::string> label_of;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const int level = static_cast<int>(i) + 1;
    const std::string where = "row " + std::to_string(level) + ": ";
    const std::string& a = row.answer;
    const bool word_ok = a.size() >= 2 && a.size() <= 10 && std::all_of(a.begin(), a.end(), is_cap);
    if (!word_ok) s.faults.push_back(where + "answer must be one word of 2 to 10 capital letters A-Z");
    if (a.size() == 2) ++s.two_letter;
    // emplace leaves an existing entry alone, so a third copy of an answer is also reported
    // against the first row that held it.
    auto [it, fresh] = first_row.emplace(a, level);
    if (!fresh) s.faults.push_back(where + "answer " + a + " repeats row " + std::to_string(it->second));

    // Question: level, category label, letter line.
    auto lines = split(row.question, "#");
    // A malformed question still gets an entry, an empty label, so that index i stays level i + 1
    // when the runs are counted. That empty label then counts as a category of its own.
    label_of.push_back(lines.size() == 3 ? lines[1] : std::string());
    if (lines.size() != 3) {
      s.faults.push_back(where + "question must be three lines joined by \"#\"");
    } else {
      if (lines[0] != std::to_string(level))
        s.faults.push_back(where + "question must begin with \"" + std::to_string(level) + "#\"");
      std::size_t ql = len(row.question);
      if (ql < 28 || ql > 62) s.faults.push_back(where + "question length " + std::to_string(ql) + " out of 28..62");

      const std::string& label = lines[1];
      std::size_t words = 0;
      bool titled = title_words(label, words);
      if (!titled || words < 2 || words > 4)
        s.faults.push_back(where + "category must be 2 to 4 Title Case words with single blanks");
      if (split(label, " ")[0] != kLabelHead)
        s.faults.push_back(where + "category must begin with \"" + kLabelHead + "\"");
      if (len(label) < 15 || len(label) > 28)
        s.faults.push_back(where + "category length " + std::to_string(len(label)) + " out of 15..28");

      const std::string& line = lines[2];
      auto pieces = split(line, kDash);
      bool letters_ok = std::all_of(pieces.begin(), pieces.end(),
                                    [](const std::string& p) { return p.size() == 1 && is_cap(p[0]); });
      std::string shown;
      for (auto& p : pieces) shown += p;
      // Sorted copies compare the letters together with how often they occur, so a letter doubled
      // in the answer must stand twice in the line.
      std::string want = a, got = shown;
      std::sort(want.begin(), want.end());
      std::sort(got.begin(), got.end());
      if (!letters_ok || got != want)
        s.faults.push_back(where + "letter line must be the answer's letters joined by \" \xE2\x80\x93 \"");
      else if (shown == a)
        s.faults.push_back(where + "letter line must not keep the answer's own order");
      // n letters with three characters between neighbours take 4n - 3 characters: 5 for two
      // letters, 37 for ten.
      if (len(line) < 5 || len(line) > 37)
        s.faults.push_back(where + "letter line length " + std::to_string(len(line)) + " out of 5..37");
    }

    // Hints: the spelled answer, and the same with one or two letters taken away.
    const std::string h2 = spell(a);
    if (row.hint2 != h2) s.faults.push_back(where + "second hint must spell the answer");
    std::vector<std::size_t> hidden;  // letter indexes
    // The lengths must agree first, since the loop reads both hints with one index.
    bool shape = row.hint1.size() == h2.size();
    for (std::size_t k = 0; shape && k < h2.size(); ++k) {
      // Letters are taken to stand at even offsets of the spelled form, so offset 4 is letter 2. A
      // "_" in place of a blank falls to the next branch and spoils the shape.
      if (row.hint1[k] == '_' && h2[k] != ' ') hidden.push_back(k / 2);
      else if (row.hint1[k] != h2[k]) shape = false;
    }
    if (!shape || hidden.empty() || hidden.size() > 2) {
      s.faults.push_back(where + "first hint must be the second hint with one or two letters as \"_\"");
      // The checks below read hidden[0], so a row without a usable hint stops here and counts
      // toward neither kind of hide.
      continue;
    }
    if (hidden[0] == 0) s.faults.push_back(where + "the first letter is never hidden");
    // usual_hide gives 1 for such an answer as well, so a correct row of this sort still counts as
    // a first-vowel hide.
    if (!vowel_after_first(a) && hidden != std::vector<std::size_t>{1})
      s.faults.push_back(where + "an answer with no vowel after its first letter hides just its second letter");
    if (hidden.size() == 2) ++s.double_hides;
    else if (hidden[0] == usual_hide(a)) ++s.first_vowel_hides;
  }

  // Runs of consecutive levels under one category.
  std::map<std::string, int> runs_of;
  // One pass handles one run, and j ends one past it. The first comparison is of a label with
  // itself, so j moves at least one step and the loop comes to an end.
  for (std::size_t i = 0; i < label_of.size();) {
    std::size_t j = i;
    while (j < label_of.size() && label_of[j] == label_of[i]) ++j;
    ++s.runs;
    ++runs_of[label_of[i]];
    s.longest_run = std::max(s.longest_run, j - i);
    // i is a 0-based start and j an exclusive end: i = 14 and j = 27 print as levels 15-27, which
    // is 13 levels and one too many.
    if (j - i > kMaxRun)
      s.faults.push_back("run of levels " + std::to_string(i + 1) + "-" + std::to_string(j) + ": " +
                         std::to_string(j - i) + " levels, must be at most " + std::to_string(kMaxRun));
    i = j;
  }
  s.labels = runs_of.size();
  for (auto& [label, n] : runs_of) {
    // The comparisons add 0 or 1. A category with three runs counts as returning but not as being
    // in two runs, so the totals can differ.
    s.returning_labels += n > 1;
    s.labels_in_two_runs += n == 2;
  }

  // 112 rows give quarters of 28. Fewer than four rows give q = 0, which skips the loop and its
  // division and leaves quarter_mean empty. When the size does not divide by four, the last one to
  // three rows belong to no quarter.
  const std::size_t q = t.size() / 4;
  for (std::size_t k = 0; q && k < 4; ++k) {
    double sum = 0;
    for (std::size_t i = k * q; i < (k + 1) * q; ++i) sum += static_cast<double>(t.rows()[i].answer.size());
    s.quarter_mean.push_back(sum / static_cast<double>(q));
  }
  return s;
}

// The caller works out ok, and must is just the wording of the limit, so a changed limit has to be
// changed in both arguments.
template <class T>
void count(std::vector<std::string>& faults, const char* what, T got, const std::string& must, bool ok) {
  if (ok) return;
  std::ostringstream ss;
  ss << what << ": got " << got << ", must be " << must;
  faults.push_back(ss.str());
}

}  // namespace

std::vector<std::string> check_TK(const teka::ContentTable& t) {
  Stats s = scan(t);
  auto& f = s.faults;
  count(f, "rows", s.rows, std::to_string(kRows), s.rows == kRows);
  count(f, "categories", s.labels, std::to_string(kLabels), s.labels == kLabels);
  count(f, "category runs", s.runs, std::to_string(kRuns), s.runs == kRuns);
  count(f, "categories coming back in a later run", s.returning_labels, "at least 1", s.returning_labels >= 1);
  // Doubling avoids a rounded half: of 14 categories, 7 are not enough and 8 are.
  count(f, "categories in two runs", s.labels_in_two_runs, "more than half of " + std::to_string(s.labels),
        2 * s.labels_in_two_runs > s.labels);
  count(f, "two-letter answers", s.two_letter, "at least 1", s.two_letter >= 1);
  // Double hides are not in this total, so among 112 rows at most 12 may hide two letters or some
  // other single letter.
  count(f, "first hints hiding just the first vowel after the first letter", s.first_vowel_hides,
        "at least " + std::to_string(kMinFirstVowelHides), s.first_vowel_hides >= kMinFirstVowelHides);
  // Easy first: the answers grow longer from quarter to quarter.
  for (std::size_t k = 1; k < s.quarter_mean.size(); ++k) {
    std::ostringstream what;
    what << "mean answer length of quarter " << k + 1;
    std::ostringstream must;
    must << "above quarter " << k << "'s " << s.quarter_mean[k - 1];
    // An equal mean is a fault too. The string from what.str() lives until this call ends, and
    // count copies its text before that.
    count(f, what.str().c_str(), s.quarter_mean[k], must.str(), s.quarter_mean[k] > s.quarter_mean[k - 1]);
  }
  return f;
}

// Scans the table afresh and drops the faults, so a table that breaks the rules still gets its
// summary.
std::string summary_TK(const teka::ContentTable& t) {
  Stats s = scan(t);
  std::ostringstream o;
  o << "rows " << s.rows << ", categories " << s.labels << ", runs " << s.runs << " (longest " << s.longest_run
    << "), categories in two runs " << s.labels_in_two_runs << ", coming back " << s.returning_labels
    << ", two-letter answers " << s.two_letter << ", first-vowel hides " << s.first_vowel_hides
    << ", double hides " << s.double_hides << ", quarter mean lengths";
  for (double m : s.quarter_mean) o << " " << m;
  return o.str();
}

}  // namespace rules
