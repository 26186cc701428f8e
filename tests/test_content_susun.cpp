// The word-arrangement table: the real file keeps every rule, and broken rows are caught.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"

using teka::ContentTable;

using rules::as_json;
using rules::has_fault;
using rules::joined;

namespace {

// Tests the table in which chunks A, B, C and so on are put in order to form a sentence. The field
// list names A to D but not E and F, because just levels 31..35 have six chunks, so those two are
// left to rules::check_susun. Each test loads the real table, changes a copy as JSON, and reads
// the faults after a new parse. Answer, chunks and sentence must agree within a row, so a change
// to one of them has to be seen against the other two.
const std::vector<std::string> kFields = {"answer", "sentence", "A", "B", "C", "D"};

ContentTable load_susun() { return rules::load_table("susun.json", kFields); }

std::vector<std::string> faults_of(const nlohmann::json& j) {
  return rules::check_susun(ContentTable::parse(j.dump(), "susun.json", kFields));
}

}  // namespace

TEST(Content_susun, RealTableKeepsEveryRule) {
  auto faults = rules::check_susun(load_susun());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_susun, BrokenRowsAreCaught) {
  const nlohmann::json good = as_json(load_susun());
  // Row 1: ABCD "Tak Kenal" "Maka" "Tak" "Sayang", "Tak Kenal Maka#Tak Sayang".
  // Row 31: six chunks.
  struct Case {
    int row;
    const char* field;
    const char* value;  // nullptr removes the field
    const char* fault;
  } cases[] = {
      {1, "answer", "ABC", "row 1: answer must be an order of ABCD"},
      {1, "answer", "ABCC", "row 1: answer must be an order of ABCD"},
      {1, "answer", "abcd", "row 1: answer must be an order of ABCD"},
      {31, "answer", "ABCD", "row 31: answer must be an order of ABCDEF"},
      {1, "E", "Lagi", "row 1: chunk E only in levels 31..35"},
      {31, "F", nullptr, "row 31: chunk F missing"},
      {1, "B", "M", "row 1: chunk B length 1 out of 2..14"},
      {1, "B", "Makanyaselaluku", "row 1: chunk B length 15 out of 2..14"},
      {1, "B", "Maka Pun Juga", "row 1: chunk B must be one or two words"},
      {1, "B", "Maka,", "row 1: chunk B must be one or two words"},
      {1, "B", "Maka-", "row 1: chunk B must be one or two words"},
      {1, "B", "Maka  Tak", "row 1: chunk B must be one or two words"},
      {1, "B", "Tak", "row 1: chunk C repeats"},
      {1, "sentence", "Tak Kenal Maka Tak Sayang#", "row 1: sentence must be the chunks"},
      {1, "sentence", "Tak#Kenal Maka Tak Sayang", "row 1: sentence must be the chunks"},
      {1, "sentence", "Tak Kenal#Maka#Tak Sayang", "row 1: sentence breaks its line more than once"},
      {1, "sentence", "Tak Sayang Maka#Tak Kenal", "row 1: sentence must be the chunks"},
      {1, "sentence", "Tak Kenal Maka#Tak Sayang ", "row 1: sentence must be the chunks"},
      {1, "sentence", nullptr, "row 1: sentence missing"},
  };
  for (auto& c : cases) {
    nlohmann::json j = good;
    if (c.value) j["rows"][c.row - 1][c.field] = c.value;
    else j["rows"][c.row - 1].erase(c.field);
    // The sentence is a required field, so its absence ends in an exception before there is a
    // fault list to search. Chunk F of row 31 is not required by the parser, and its absence is
    // reported by the validator.
    if (std::string(c.field) == "sentence" && !c.value) {
      // The loader itself refuses a row without its sentence.
      EXPECT_THROW(faults_of(j), teka::ContentError);
      continue;
    }
    auto faults = faults_of(j);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.fault << "\n" << joined(faults);
  }
}

TEST(Content_susun, TableWideCountsAreCaught) {
  const nlohmann::json good = as_json(load_susun());
  {
    nlohmann::json j = good;
    // Index 34 is level 35, the last row.
    j["rows"].erase(34);
    EXPECT_TRUE(has_fault(faults_of(j), "rows: 34, must be 35"));
  }
  {
    nlohmann::json j = good;  // level 1 is the only one in order
    // The texts of A and B change places together with their letters, so BACD still reads "Tak
    // Kenal Maka Tak Sayang". The row stays right, and what goes missing is the order ABCD from
    // the table.
    j["rows"][0]["answer"] = "BACD";
    j["rows"][0]["A"] = "Maka";
    j["rows"][0]["B"] = "Tak Kenal";
    EXPECT_TRUE(has_fault(faults_of(j), "the order A B C D must occur"));
  }
  {
    nlohmann::json j = good;  // a third sentence on one line
    j["rows"][0]["sentence"] = "Tak Kenal Maka Tak Sayang";
    EXPECT_TRUE(has_fault(faults_of(j), "sentences on one line: 3, must be 2"));
  }
  {
    nlohmann::json j = good;
    // contains() guards the rows without E and F, because operator[] on a JSON object that is not
    // const would add a null entry for a missing key.
    for (auto& row : j["rows"])
      for (const char* l : {"A", "B", "C", "D", "E", "F"})
        if (row.contains(l)) {
          std::string c = row[l];
          // tolower returns an int, hence the cast back to char.
          c[0] = static_cast<char>(std::tolower(c[0]));
          row[l] = c;
        }
    EXPECT_TRUE(has_fault(faults_of(j), "most chunks must begin with a capital letter"));
  }
}
