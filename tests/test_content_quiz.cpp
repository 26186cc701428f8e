// The quiz-bowl and true-false tables and their validators.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"
#include "tests/row_cases.hpp"

using teka::ContentTable;

using rules::has_fault;
using rules::joined;

namespace {

// Tests two tables side by side: quiz-bowl questions with four choices, and statements marked true
// or false. For each there is a field list and a small wrapper that turns a row array back into a
// table and runs its validator. Tests load the real rows through rows_of, alter a copy, and
// compare the reported faults. Some cases change one row against its own rules, others shift
// totals, and those totals are tied to the present content of the files.
const std::vector<std::string> kCermat = {"answer", "question", "a", "b", "c", "d"};
const std::vector<std::string> kBenarSalah = {"answer", "question"};

// Returns the bare row array, which the wrappers below put back under "rows" before parsing.
nlohmann::json rows_of(const char* file, const std::vector<std::string>& fields) {
  return rules::as_json(rules::load_table(file, fields))["rows"];
}

// The rows go through text and the parser again, so a changed row must still carry the fields in
// kCermat before its content is judged.
std::vector<std::string> cermat(const nlohmann::json& rows) {
  return rules::check_cermat(ContentTable::parse(nlohmann::json{{"rows", rows}}.dump(), "bad.json", kCermat));
}
std::vector<std::string> benarsalah(const nlohmann::json& rows) {
  return rules::check_benarsalah(ContentTable::parse(nlohmann::json{{"rows", rows}}.dump(), "bad.json", kBenarSalah));
}

}  // namespace

TEST(QuizContent, TablesKeepEveryRule) {
  auto faults = rules::check_cermat(rules::load_table("cermat.json", kCermat));
  EXPECT_TRUE(faults.empty()) << joined(faults);
  faults = rules::check_benarsalah(rules::load_table("benarsalah.json", kBenarSalah));
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(QuizContent, QuizBowlRejectsBrokenRows) {
  // Row 1: "1#Ibu kota provinsi Jawa Barat adalah...", right A; row 3 has a blank after "#".
  const nlohmann::json good = rows_of("cermat.json", kCermat);
  // The question cases below are small variations on this sentence, so the test stops if row 1
  // holds another one.
  ASSERT_EQ(good[0]["question"], "1#Ibu kota provinsi Jawa Barat adalah...");
  // Two limits apply, one to the text after "#" and one to the whole string. "Apa ibu kota Jabar?"
  // is 19 characters, just enough as text, but 21 with "1#", one short of 22. At the upper end 62
  // letters and three dots give a text of 65, over 64, while the whole is 67 and still allowed. A
  // nullptr fault means the value is accepted, as with four dots, where five are refused.
  rules::expect_row_faults(good, {
      {1, "question", "1#Ibu kota provinsi Jawa Barat adalah....", nullptr},  // four dots
      {1, "question", "1#Ibu kota provinsi Jawa Barat adalah.....", "question must end in"},
      {1, "question", "1#Ibu kota provinsi Jawa Barat adalah.", "question must end in"},
      {1, "question", "1#Ibu kota provinsi Jawa Barat adalah", "question must end in"},
      {1, "question", "1#Ibu kota? provinsi Jawa Barat adalah?", "question must end in"},
      {1, "question", "1#Ibu kota provinsi Jawa Barat, adalah...", "question text holds a sign"},
      {1, "question", "1#Ibu kota#provinsi Jawa Barat adalah...", "question must be its number"},
      {1, "question", "2#Ibu kota provinsi Jawa Barat adalah...", "question must be its number"},
      {1, "question", "1#  Ibu kota provinsi Jawa Barat adalah...", "question text holds a sign"},
      {1, "question", "1#Apa ibu kota Jabar?", "question length 21 out of 22..67"},
      {1, "question", "1#" + std::string(61, 'a') + "...", nullptr},  // 64 characters of question
      {1, "question", "1#" + std::string(62, 'a') + "...", "question text length 65 out of 19..64"},
      {1, "question", "1#" + std::string(63, 'a') + "...", "question length 68 out of 22..67"},
      {1, "answer", "E", "answer must be one of A, B, C, D"},
      {1, "a", "", "choice a length 0 out of 1..25"},
      {1, "b", std::string(26, 'x'), "choice b length 26 out of 1..25"},
      {1, "b", " Bogor", nullptr},  // a blank at either end is drawn as stored
      {1, "c", "Ci#rebon", "choice c holds a sign"},
      {1, "c", "Cirebon?", "choice c holds a sign"},
      {1, "d", "Bandung", "two choices read \"Bandung\""},
  }, cermat);
}

TEST(QuizContent, QuizBowlCountsAreExact) {
  const nlohmann::json good = rows_of("cermat.json", kCermat);
  nlohmann::json rows = good;
  rows.erase(rows.size() - 1);
  EXPECT_TRUE(has_fault(cermat(rows), "rows: got 39, must be 40"));

  rows = good;
  // One string moves three totals: blanks after "#" go from 7 to 8, "?" endings from 23 to 24 and
  // dotted endings from 17 to 16.
  rows[0]["question"] = "1# Ibu kota provinsi Jawa Barat adalah?";  // a blank more, a "?" for dots
  rows[0]["answer"] = "D";
  // The texts of A and D trade places along with the answer, so the question keeps its right
  // choice and just the letter totals move.
  std::swap(rows[0]["a"], rows[0]["d"]);
  auto faults = cermat(rows);
  for (const char* f : {"questions with a blank after \"#\": got 8, must be 7", "questions ending in \"?\": got 24, must be 23",
                        "questions ending in dots: got 16, must be 17", "answer A: got 12, must be 13",
                        "answer D: got 5, must be 4"})
    EXPECT_TRUE(has_fault(faults, f)) << f << "\n" << joined(faults);
  // Five faults and no more shows that the changed row still keeps the row rules.
  EXPECT_EQ(faults.size(), 5u) << joined(faults);
}

TEST(QuizContent, TrueFalseRejectsBrokenRowsAndCounts) {
  const nlohmann::json good = rows_of("benarsalah.json", kBenarSalah);
  ASSERT_EQ(good[0]["answer"], "B");
  // "M" with 80 letters is 81 characters, the longest allowed, and one more is refused. Statements
  // carry no number prefix and no closing sign.
  rules::expect_row_faults(good, {
      {1, "question", "Matahari terbit dari timur.", "statement must be words"},
      {1, "question", "Matahari, terbit dari timur", "statement must be words"},
      {1, "question", "Matahari terbit  dari timur", "statement must be words"},
      {1, "question", "matahari terbit dari timur", "statement must begin with a capital"},
      {1, "question", "Matahari terbit", "statement length 15 out of 20..81"},
      {1, "question", "M" + std::string(80, 'a'), nullptr},
      {1, "question", "M" + std::string(81, 'a'), "statement length 82 out of 20..81"},
      {1, "answer", "b", "answer must be \"B\" or \"S\""},
  }, benarsalah);

  nlohmann::json rows = good;
  // Turning one "B" into "S" moves a statement from the true side, 26 to 25, to the false side, 14
  // to 15.
  rows[0]["answer"] = "S";
  auto faults = benarsalah(rows);
  EXPECT_TRUE(has_fault(faults, "true statements: got 25, must be 26")) << joined(faults);
  EXPECT_TRUE(has_fault(faults, "false statements: got 15, must be 14")) << joined(faults);
  rows = good;
  // Every statement gets a digit, far beyond the few allowed. The explicit std::string is needed
  // so that + joins text.
  for (auto& r : rows) r["question"] = std::string(r["question"]) + " 1";
  EXPECT_TRUE(has_fault(benarsalah(rows), "statements with digits: 40, must be a few")) << joined(benarsalah(rows));
}
