// The orientation riddle table: the real file keeps every rule, and broken rows are caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"
#include "typed_answer/content.hpp"

using teka::ContentTable;

using rules::as_json;
using rules::has_fault;
using rules::joined;

namespace {

// Tests the riddle table's rules on the real mos.json and on copies with one thing altered. Each
// altered copy begins as the real table in JSON form and passes through faults_of, which parses it
// anew and runs rules::check_mos. One group of cases breaks rules of a single row, the other
// shifts a table-wide total by one. The answer and its two hints depend on each other, so changing
// one can bring further faults along.
ContentTable load_mos() {
  return rules::load_table("mos.json", {"answer", "question"});
}


// The hints are not among the required fields, yet the cases below break them, so the judgement on
// them lies with check_mos.
std::vector<std::string> faults_of(const nlohmann::json& j) {
  return rules::check_mos(ContentTable::parse(j.dump(), "mos.json", {"answer", "question"}));
}

}  // namespace

TEST(Content_mos, RealTableKeepsEveryRule) {
  auto faults = rules::check_mos(load_mos());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_mos, BrokenRowsAreCaught) {
  const nlohmann::json good = as_json(load_mos());
  // The riddle length leaves out the "1#" prefix: "Daun teh" is 4 + 1 + 3 = 8, one below the
  // minimum. In a spelled hint one blank parts the letters and two blanks part the words, which is
  // why "E S B _ T U" fails on its spacing although it hides one letter. "é" counts as a sign,
  // like "!".
  struct Case {
    int row;
    const char* field;
    const char* value;
    const char* fault;
  } cases[] = {
      {1, "answer", "teh", "row 1: answer must be one or two capital words"},
      {3, "answer", "ES  BATU", "row 3: answer must be one or two capital words"},
      {3, "answer", "ES BATU KRISTAL", "row 3: answer length out of 3..12"},
      {2, "answer", "TEH", "row 2: answer repeats an earlier row"},
      {1, "question", "2#Daun yang diseduh?", "row 1: question must begin with \"1#\""},
      {1, "question", "1#Daun teh", "row 1: riddle length 8 out of 9..20"},
      {1, "question", "1#Daun yang diseduh air?", "row 1: riddle length 22 out of 9..20"},
      {1, "question", "1# Daun yang diseduh?", "row 1: riddle must follow \"1#\" directly"},
      {1, "question", "1#Daun yang diseduh!", "row 1: riddle holds a sign"},
      {1, "question", "1#Daun yang diséduh?", "row 1: riddle holds a sign"},
      {1, "question", "1#DAUN YANG DISEDUH?", "row 1: riddle must be in mixed case"},
      {1, "hint2", "T E H ", "row 1: second hint must spell"},
      {1, "hint1", "T E H", "row 1: first hint must be the second hint with exactly one letter"},
      {3, "hint1", "E S  B _ _ U", "row 3: first hint must be the second hint with exactly one letter"},
      {3, "hint1", "E S B _ T U", "row 3: first hint must be the second hint"},
      {3, "hint1", "E S  _ A T U", "row 3: the first letter of a word is never hidden"},
  };
  for (auto& c : cases) {
    nlohmann::json j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    auto faults = faults_of(j);
    // The whole fault list is printed on failure, and EXPECT lets the remaining cases run.
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.fault << "\n" << joined(faults);
  }
}

TEST(Content_mos, CountsOffByOneAreCaught) {
  const nlohmann::json good = as_json(load_mos());
  // Hints count by the place of the hidden letter. Turning "T _ H" into "T E _" takes the
  // second-letter total from 19 to 18, the third-letter total from 4 to 5 and the hidden vowels
  // from 28 to 27.
  struct Case {
    int row;
    const char* field;
    const char* value;
    std::vector<const char*> faults;
  } cases[] = {
      // TEH hid its E; hiding the H moves a hide to the third letter and adds a consonant.
      {1, "hint1", "T E _", {"second letter of the first word: 18", "third letter of the first word: 5", "hidden vowels: 27"}},
      // ES BATU hid the A of BATU; hiding its T moves a second-word hide along.
      {3, "hint1", "E S  B A _ U", {"second letter of the second word: 5", "third letter of the second word: 2"}},
      {1, "question", "1#Daun yang diseduh.", {"riddles ending with \"?\": 28, must be 29"}},
      {1, "question", "1#Daun + air panas?", {"riddles using digits or \"+\": 5, must be 4"}},
      {7, "question", "7#Roda dua, dikayuh?", {"riddles using digits or \"+\": 3, must be 4"}},
      {3, "answer", "ESBATU", {"one-word answers: 18, must be 17", "two-word answers: 12, must be 13"}},
  };
  for (auto& c : cases) {
    nlohmann::json j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    // The second hint spells the answer, so it is spelled anew to follow the changed word. The
    // field is made a std::string because == on two char pointers would compare addresses, not
    // text.
    if (std::string(c.field) == "answer") j["rows"][c.row - 1]["hint2"] = rules::spell(c.value);
    auto faults = faults_of(j);
    for (const char* f : c.faults) EXPECT_TRUE(has_fault(faults, f)) << f << "\n" << joined(faults);
  }

  // The one three-letter answer grows a letter.
  nlohmann::json j = good;
  // The answer is found by its length instead of a row number, so this step still works if that
  // row moves. With "H" added it has four letters and the count falls to 0.
  for (auto& row : j["rows"])
    if (row["answer"].get<std::string>().size() == 3) row["answer"] = row["answer"].get<std::string>() + "H";
  EXPECT_TRUE(has_fault(faults_of(j), "answers of exactly 3 letters: 0")) << joined(faults_of(j));

  nlohmann::json short_table = good;
  // Index 29 is the thirtieth and last row.
  short_table["rows"].erase(29);
  EXPECT_TRUE(has_fault(faults_of(short_table), "rows: 29, must be 30"));
}
