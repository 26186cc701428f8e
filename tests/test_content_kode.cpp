// The code-riddle table: the real file keeps every rule, and broken rows are caught.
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

// Holds the 42 code riddles against rules::check_kode. One test puts a bad value into a single
// field and looks for that row's fault; the other changes whole answers to upset the totals by
// length and the number of answers used twice. Some rows have rules of their own for answer length
// or hints, so the row a case uses matters as much as the value it puts in.
const std::vector<std::string> kFields = {"answer", "question", "hint1", "hint2"};

ContentTable load_kode() {
  return rules::load_table("kode.json", kFields);
}


std::vector<std::string> faults_of(const nlohmann::json& j) {
  return rules::check_kode(ContentTable::parse(j.dump(), "kode.json", kFields));
}

// Sets a row's answer together with hints that follow the general rule, so that only the
// rule under test breaks.
void set_answer(nlohmann::json& j, int row, const std::string& a) {
  std::string h1, h2;
  // The first hint shows only the two end letters and the second hides only the second letter:
  // JAMU gives "J _ _ U" and "J _ M U". Letters are parted by one blank, with none at the ends.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i) h1 += ' ', h2 += ' ';
    h1 += (i == 0 || i + 1 == a.size()) ? a[i] : '_';
    h2 += i == 1 ? '_' : a[i];
  }
  // Rows count from 1 here. Rows 2, 3 and 14 have hint rules of their own, so using this on them
  // can bring hint faults as well.
  auto& r = j["rows"][row - 1];
  r["answer"] = a;
  r["hint1"] = h1;
  r["hint2"] = h2;
}

}  // namespace

TEST(Content_kode, RealTableKeepsEveryRule) {
  auto faults = rules::check_kode(load_kode());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_kode, BrokenRowsAreCaught) {
  const nlohmann::json good = as_json(load_kode());
  // The value is a std::string because one story is built at run time: 5 characters of "Kode ",
  // 127 letters and a full stop make 133, over the limit of 131. Row 1 is PELANGI, so its proper
  // hints are "P _ _ _ _ _ I" and "P _ L A N G I".
  struct Case {
    int row;
    const char* field;
    std::string value;
    const char* fault;
  } cases[] = {
      {1, "answer", "pelangi", "row 1: answer must be one word of 3 to 9 capital letters"},
      {1, "answer", "ES TEH", "row 1: answer must be one word of 3 to 9 capital letters"},
      {1, "answer", "KUPUKUPUKU", "row 1: answer must be one word of 3 to 9 capital letters"},
      {1, "answer", "AB", "row 1: answer must be one word of 3 to 9 capital letters"},
      {1, "question", "Pendek sekali ya.", "row 1: story length 17 out of 22..131"},
      {1, "question", "Kode " + std::string(127, 'a') + ".", "row 1: story length 133 out of 22..131"},
      {1, "question", "1# Sore itu hujan baru saja reda.", "row 1: story holds a sign"},
      {1, "question", "Sore itu hujan baru saja reda!", "row 1: story holds a sign"},
      {1, "question", "Sore itu hujan turun: deras sekali.", "row 1: story holds a sign"},
      {1, "question", "Sore itu hujan baru saja réda.", "row 1: story holds a sign"},
      {1, "question", "1. Sore itu hujan baru saja reda.", "row 1: story must begin with a capital letter"},
      {1, "question", "SORE ITU HUJAN BARU SAJA REDA.", "row 1: story must be in mixed case"},
      {1, "question", "Sore itu hujan  baru saja reda.", "row 1: story has a double or trailing blank"},
      {1, "question", "Sore itu hujan baru saja reda", "row 1: story must be one or two sentences"},
      {1, "question", "Hujan reda. Langit cerah. Ada kode?", "row 1: story must be one or two sentences"},
      {1, "hint1", "P E _ _ _ _ I", "row 1: first hint must show only the first and last letter"},
      {1, "hint1", "P _ _ _ _ _ _", "row 1: first hint must show only the first and last letter"},
      {1, "hint1", "P______I", "row 1: first hint must show only the first and last letter"},
      {2, "hint1", "G _ _ _ H", "row 2: first hint must show only the first, third and last letter"},
      {14, "hint1", "A _ I", "row 14: first hint must show only the first letter"},
      {1, "hint2", "P E L A N G I", "row 1: second hint must hide only the second letter"},
      {1, "hint2", "P _ L A N G _", "row 1: second hint must hide only the second letter"},
      {3, "hint2", "J _ M", "row 3: second hint must spell the whole answer"},
  };
  for (auto& c : cases) {
    nlohmann::json j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    auto faults = faults_of(j);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.fault << "\n" << joined(faults);
  }
  // Unbroken neighbours of those cases pass: a one-sentence story and a story with brackets.
  nlohmann::json j = good;
  j["rows"][0]["question"] = "Sore itu (setelah hujan reda) Rina mengirim kode.";
  EXPECT_TRUE(faults_of(j).empty()) << joined(faults_of(j));
}

TEST(Content_kode, LengthsAndRepeatsAreCounted) {
  const nlohmann::json good = as_json(load_kode());
  {
    // A three-letter riddle grows a letter: its own rule and two length counts break.
    nlohmann::json j = good;
    // Row 3 must have three letters, so the fourth breaks that rule and also moves the row from
    // one length group to the next: 5 to 4 and 3 to 4.
    set_answer(j, 3, "JAMU");
    auto f = faults_of(j);
    EXPECT_TRUE(has_fault(f, "row 3: answer must have 3 letters")) << joined(f);
    EXPECT_TRUE(has_fault(f, "answers of 3 letters: got 4, must be 5")) << joined(f);
    EXPECT_TRUE(has_fault(f, "answers of 4 letters: got 4, must be 3")) << joined(f);
  }
  {
    nlohmann::json j = good;
    set_answer(j, 2, "GAJAHKU");
    EXPECT_TRUE(has_fault(faults_of(j), "row 2: answer must have 5 letters"));
  }
  {
    // A nine-letter answer turns into an unused eight-letter one.
    nlohmann::json j = good;
    set_answer(j, 17, "PENGHAPU");
    auto f = faults_of(j);
    EXPECT_TRUE(has_fault(f, "answers of 8 letters: got 8, must be 7")) << joined(f);
    EXPECT_TRUE(has_fault(f, "answers of 9 letters: got 3, must be 4")) << joined(f);
  }
  {
    // A second pair of twins, and then a third use of the same answer.
    nlohmann::json j = good;
    // Index 12 is row 13, whose answer is copied into row 41. Both have the same length, so the
    // length totals stay right and only the number of pairs rises from 1 to 2.
    set_answer(j, 41, j["rows"][12]["answer"]);  // 7 letters for 7 letters
    EXPECT_TRUE(has_fault(faults_of(j), "answers used twice: got 2, must be 1")) << joined(faults_of(j));
    // Looks up the pair that the real table already holds, so the test need not name it. The outer
    // loop stops once the pair is found.
    std::string twin;
    for (std::size_t i = 0; i < j["rows"].size() && twin.empty(); ++i)
      for (std::size_t k = i + 1; k < j["rows"].size(); ++k)
        if (good["rows"][i]["answer"] == good["rows"][k]["answer"]) twin = good["rows"][i]["answer"];
    ASSERT_FALSE(twin.empty());
    nlohmann::json k = good;
    // Picks the first row with another answer of the same length, so that the length totals do not
    // move, and changes just that one.
    for (std::size_t i = 0; i < k["rows"].size(); ++i)
      if (k["rows"][i]["answer"] != twin && k["rows"][i]["answer"].get<std::string>().size() == twin.size()) {
        set_answer(k, static_cast<int>(i) + 1, twin);
        break;
      }
    auto f = faults_of(k);
    EXPECT_TRUE(has_fault(f, "answer " + twin + " used 3 times")) << joined(f);
    // An answer used three times no longer counts as used twice, so the total drops to 0 instead
    // of staying at 1.
    EXPECT_TRUE(has_fault(f, "answers used twice: got 0, must be 1")) << joined(f);
  }
  nlohmann::json short_table = good;
  // Index 41 is the last row, so the rows with rules of their own keep their places.
  short_table["rows"].erase(41);
  EXPECT_TRUE(has_fault(faults_of(short_table), "rows: got 41, must be 42"));
}
