// The English-word game's level table: the real file keeps every rule, and broken rows are caught.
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

// Tests the English-word table, 120 rows of an answer and a question, against
// rules::check_inggris. Broken tables are made by changing the JSON form of the real one and
// sending it through check, which parses it again before the rules run. A spoiled row must give
// its own fault and no other, which also shows that one mistake does not set off further messages.
ContentTable load_inggris() {
  return rules::load_table("inggris.json", {"answer", "question"});
}


std::vector<std::string> check(const nlohmann::json& j) {
  return rules::check_inggris(ContentTable::parse(j.dump(), "bad.json", {"answer", "question"}));
}

}  // namespace

TEST(content_inggris, RealTableKeepsEveryRule) {
  auto faults = rules::check_inggris(load_inggris());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(content_inggris, RejectsBrokenRows) {
  const nlohmann::json good = as_json(load_inggris());
  // The question prefix carries the row number, so row 5 must start with "5#". CAT and KUCING
  // count as repeats only because other rows of the real table already use them; if those rows
  // change, these two cases need new words.
  struct Case {
    int row;
    const char* field;
    std::string value;
    const char* fault;
  } cases[] = {
      {5, "answer", "one", "answer must be one word"},
      {5, "answer", "ICE CREAM", "answer must be one word"},
      {5, "answer", "X", "answer must be one word"},
      {5, "answer", "ABCDEFGHIJKL", "answer must be one word"},
      {5, "answer", "CAF\xC3\x89", "answer must be one word"},
      {5, "answer", "CAT", "answer CAT repeats"},
      {5, "question", "05#Bahasa Inggrisnya:# SATU", "question must begin with \"5#Bahasa Inggrisnya:# \""},
      {5, "question", "6#Bahasa Inggrisnya:# SATU", "question must begin with"},
      {5, "question", "5#Bahasa Inggrisnya:#SATU", "question must begin with"},
      {5, "question", "5#Bahasa inggrisnya:# SATU", "question must begin with"},
      {5, "question", "5#Bahasa Inggrisnya: # SATU", "question must begin with"},
      {5, "question", "5#Bahasa Inggrisnya:# satu", "Indonesian word must be one word"},
      {5, "question", "5#Bahasa Inggrisnya:# SATU DUA", "Indonesian word must be one word"},
      {5, "question", "5#Bahasa Inggrisnya:#  SATU", "Indonesian word must be one word"},
      {5, "question", "5#Bahasa Inggrisnya:# ES", "Indonesian word must be one word"},
      {5, "question", "5#Bahasa Inggrisnya:# ABCDEFGHIJKL", "Indonesian word must be one word"},
      {5, "question", "5#Bahasa Inggrisnya:# SAT\xC3\x9A", "Indonesian word must be one word"},
      {5, "question", "5#Bahasa Inggrisnya:# KUCING", "Indonesian word KUCING repeats"},
  };
  for (auto& c : cases) {
    auto j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    auto faults = check(j);
    // The colon and blank keep row 5 from matching row 50 and the like, and the search below
    // accepts this text only at the start of a fault.
    const std::string want = "row " + std::to_string(c.row) + ": ";
    bool found = false;
    for (auto& f : faults) found = found || (f.rfind(want, 0) == 0 && f.find(c.fault) != std::string::npos);
    EXPECT_TRUE(found) << c.value << " should give \"" << c.fault << "\"\n" << joined(faults);
    EXPECT_EQ(faults.size(), 1u) << c.value << "\n" << joined(faults);
  }
}

TEST(content_inggris, RowCountMustBeExact) {
  auto j = as_json(load_inggris());
  // Taking the last row leaves the numbers 1 to 119 in step with their rows, so the count is the
  // sole fault. A row taken from the middle would put the later prefixes out of step.
  j["rows"].erase(j["rows"].size() - 1);
  EXPECT_EQ(joined(check(j)), "rows: 119, must be 120\n");
  j = as_json(load_inggris());
  j["rows"].push_back({{"answer", "HONEY"}, {"question", "121#Bahasa Inggrisnya:# MADU"}});
  auto faults = check(j);
  // front() on an empty list is undefined, so the test must stop here if no fault came back.
  ASSERT_FALSE(faults.empty());
  // Only the first fault is compared, so the row count must be reported ahead of anything the
  // extra row may cause.
  EXPECT_EQ(faults.front(), "rows: 121, must be 120");
}
