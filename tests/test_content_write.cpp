// The typing game's phrases: the real file keeps every rule, and broken rows are caught.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"

using rules::has_fault;
using rules::joined;

namespace {

// Dumps the edited table back to text and parses it again, so a broken row passes through the
// table parser before check_write sees it.
std::vector<std::string> faults_of(const nlohmann::json& j) {
  return rules::check_write(teka::ContentTable::parse(j.dump(), "write.json", {"answer"}));
}

}  // namespace

TEST(Content_write, RealTableKeepsEveryRule) {
  auto faults = rules::check_write(rules::load_table("write.json", {"answer"}));
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_write, BrokenRowsAreCaught) {
  const nlohmann::json good = rules::as_json(rules::load_table("write.json", {"answer"}));
  // The length cases sit just outside the range on either side: "SEMANGA" has 7 characters and the
  // row 20 phrase has 9 + 1 + 15 = 25, against 8..24.
  struct Case {
    int row;
    const char* value;
    const char* fault;
  } cases[] = {
      {1, "SEMANGA", "row 1: phrase length 7 out of 8..24"},
      {20, "PERMAINAN TRADISIONALNYAA", "row 20: phrase length 25 out of 8..24"},
      {1, "Semangat", "row 1: phrase must be capital words"},
      {5, "ANAK  PINTAR", "row 5: phrase must be capital words"},
      {5, "ANAK-PINTAR", "row 5: phrase must be capital words"},
      {5, "ANAKPINTAR", "row 5: phrase must have 2 words"},
      {1, "SEMANGAT PAGI", "row 1: phrase must have 1 word"},
      {6, "ANAK PINTAR", "row 6: phrase repeats an earlier row"},
  };
  for (auto& c : cases) {
    nlohmann::json j = good;
    // Rows count from 1 in the fault texts and from 0 in the JSON array, so row 20 edits index 19.
    j["rows"][c.row - 1]["answer"] = c.value;
    auto faults = faults_of(j);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.fault << "\n" << joined(faults);
  }
  nlohmann::json j = good;
  j["rows"][19]["answer"] = "SELAMAT ULANG TAHUNMUUU";  // 23 characters: the length is allowed
  // Only length faults are ruled out here; another fault in the edited phrase would not fail this
  // check.
  EXPECT_FALSE(has_fault(faults_of(j), "length")) << joined(faults_of(j));
  j = good;
  // Index 19 is the twentieth row, so 19 remain and the fault must give both counts.
  j["rows"].erase(19);
  EXPECT_TRUE(has_fault(faults_of(j), "rows: 19, must be 20"));
}
