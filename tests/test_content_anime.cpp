// The anime quiz table and its validator.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"
#include "typed_answer/content.hpp"

using teka::ContentTable;

using rules::as_json;
using rules::has_fault;
using rules::joined;

namespace {

ContentTable load_anime() {
  return rules::load_table("anime.json", {"answer", "question"});
}

// The array is copied out before the temporary JSON object is gone, so callers may edit their rows
// freely.
nlohmann::json rows_of(const ContentTable& t) { return rules::as_json(t)["rows"]; }

// Puts the rows back under "rows" before parsing; a pair of a text and a value in the inner braces
// makes an object, not an array. An edit must keep both demanded fields, or the loader throws
// before any rule is checked.
std::vector<std::string> check(const nlohmann::json& rows) {
  return rules::check_anime(ContentTable::parse(nlohmann::json{{"rows", rows}}.dump(), "bad.json", {"answer", "question"}));
}

}  // namespace

TEST(AnimeContent, TableKeepsEveryRule) {
  ContentTable t = load_anime();
  auto faults = rules::check_anime(t);
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(AnimeContent, RejectsBrokenRows) {
  const nlohmann::json good = rows_of(load_anime());
  // Answer lengths include blanks: ten letters, a blank and nine letters make 20, the longest
  // allowed. A hyphen is refused when it stands apart but not inside a name. In row 5 "TIM 5"
  // repeats the level and is refused, while "TIM 7" passes.
  struct Case {
    int row;
    const char* field;
    std::string value;
    const char* fault;  // nullptr: the row stays sound
  } cases[] = {
      {3, "answer", "Sasuke", "answer must be 1 to 4 capital words"},
      {3, "answer", "SASUKE  UCHIHA", "answer must be 1 to 4 capital words"},
      {3, "answer", "A B C D E", "answer must be 1 to 4 capital words"},
      {7, "answer", "9", "answer must be 1 to 4 capital words"},
      {3, "answer", "SU", "answer length 2 out of 3..20"},
      {3, "answer", "ABCDEFGHIJ KLMNOPQRS", nullptr},  // twenty characters are still fine
      {3, "answer", "ABCDEFGHIJ KLMNOPQRST", "answer length 21 out of 3..20"},
      {5, "question", "SIAPA GURU?", "question length 11 out of 14..69"},
      {5, "question", std::string(70, 'A'), "question length 70 out of 14..69"},
      {5, "question", "Siapa guru yang memimpin tim 7?", "question holds a sign"},
      {5, "question", "SIAPA GURU? YANG MEMIMPIN TIM 7", "question holds a sign"},
      {5, "question", "SIAPA GURU YANG MEMIMPIN TIM 7!", "question holds a sign"},
      {5, "question", "SIAPA GURU - YANG MEMIMPIN TIM 7?", "question holds a sign"},
      {5, "question", "SIAPA NINJA SUPER-CEPAT YANG MEMIMPIN TIM 7?", nullptr},  // a hyphen inside a name
      {5, "question", "SIAPA GURU  YANG MEMIMPIN TIM 7?", "question has a stray blank"},
      {5, "question", "5# SIAPA GURU YANG MEMIMPIN TIM 7?", "question must not carry a level number"},
      {5, "question", "SIAPA GURU YANG MEMIMPIN TIM 5?", "question must not carry a level number"},
      {5, "question", "SIAPA KAKASHI, GURU YANG MEMIMPIN TIM 7?", "question gives away its answer"},
  };
  for (auto& c : cases) {
    nlohmann::json rows = good;
    rows[c.row - 1][c.field] = c.value;
    auto faults = check(rows);
    std::string want = "row " + std::to_string(c.row) + ": ";
    // A null fault must be ruled out before it is joined to the text. Such a case wants the whole
    // table faultless, so its edit may not upset the counts of shared answers either.
    if (!c.fault) EXPECT_TRUE(faults.empty()) << c.value << "\n" << joined(faults);
    else EXPECT_TRUE(has_fault(faults, want + c.fault)) << c.value << "\n" << joined(faults);
  }
}

TEST(AnimeContent, CountsAreExact) {
  const nlohmann::json good = rows_of(load_anime());

  nlohmann::json rows = good;
  rows.erase(rows.size() - 1);
  EXPECT_TRUE(has_fault(check(rows), "rows: got 89, must be 90"));

  // A fourth shared answer, then a third use of a shared one.
  rows = good;
  // Neither row's answer was shared before, so this makes a new pair and three become four.
  rows[1]["answer"] = rows[0]["answer"];
  EXPECT_TRUE(has_fault(check(rows), "answers used twice: got 4, must be 3"));
  rows = good;
  // KAKASHI already stands in two rows. A third use takes it out of the answers used twice, so
  // that count falls from 3 to 2.
  rows[1]["answer"] = "KAKASHI";
  auto faults = check(rows);
  EXPECT_TRUE(has_fault(faults, "answer KAKASHI used 3 times")) << joined(faults);
  EXPECT_TRUE(has_fault(faults, "answers used twice: got 2, must be 3")) << joined(faults);

  // Ten questions may end without "?", eleven may not.
  rows = good;
  // Every one of the 90 questions ends with "?", so ten cut ones leave 80, the least allowed.
  for (int i = 0; i < 10; ++i) {
    std::string q = rows[i]["question"];
    rows[i]["question"] = q.substr(0, q.size() - 1);
  }
  EXPECT_TRUE(check(rows).empty()) << joined(check(rows));
  std::string q = rows[10]["question"];
  // The ten cuts above are still in place, so this is the eleventh: 90 - 11 = 79.
  rows[10]["question"] = q.substr(0, q.size() - 1);
  EXPECT_TRUE(has_fault(check(rows), "questions ending with \"?\": got 79, must be at least 80"));
}
