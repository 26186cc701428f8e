// Guess-the-word level table: the real file keeps every rule, and broken copies are caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"
#include "typed_answer/content.hpp"

namespace rules {
// Counts behind check_TK, for the log; defined next to it (the shared header lists only checks).
std::string summary_TK(const teka::ContentTable& t);
}  // namespace rules

using rules::as_json;
using rules::has_fault;
using rules::joined;

namespace {

using teka::ContentTable;
using nlohmann::json;

ContentTable real_table() {
  return rules::load_table("tekata.json", {"answer", "question"});
}


// Only "answer" is demanded here, so a damaged question or hint gets past the loader and is judged
// by check_TK. An empty answer would throw instead of giving a fault.
std::vector<std::string> check(const json& j) { return rules::check_TK(ContentTable::parse(j.dump(), "bad.json", {"answer"})); }

}  // namespace

TEST(ContentTK, RealTableKeepsEveryRule) {
  ContentTable t = real_table();
  auto faults = rules::check_TK(t);
  EXPECT_TRUE(faults.empty()) << joined(faults);
  std::cout << "[ TK table ] " << rules::summary_TK(t) << "\n";
}

TEST(ContentTK, RejectsBrokenRows) {
  // Rows used: 3 BUKU (Sekolah), 5 PANCI (Dapur), 8 AS (Bengkel Motor), 112 TENSIMETER (Dokter).
  const json good = as_json(real_table());
  // The cases are built on these three answers, so a reordered table stops the test here instead
  // of giving misleading faults. Rows count from 1: rows 3, 8 and 112 are indexes 2, 7 and 111.
  ASSERT_EQ(good["rows"][2]["answer"], "BUKU");
  ASSERT_EQ(good["rows"][7]["answer"], "AS");
  ASSERT_EQ(good["rows"][111]["answer"], "TENSIMETER");
  // Lengths are counted in characters, not bytes, which matters because each dash takes three
  // bytes in UTF-8. In the row 112 case the number has 3, the two '#' 2, the category 26, and ten
  // letters with nine " – " between them 37, together 68.
  struct Case {
    int row;
    const char* field;
    std::string value;
    const char* fault;
  } cases[] = {
      {3, "answer", "Buku", "row 3: answer must be one word of 2 to 10 capital letters"},
      {3, "answer", "PENGGARISAN", "row 3: answer must be one word of 2 to 10 capital letters"},
      {3, "answer", "TAS", "row 3: answer TAS repeats row 1"},
      {3, "question", "03#Peralatan Sekolah#U – B – U – K", "row 3: question must begin with \"3#\""},
      {3, "question", "3#Peralatan Sekolah#U – B – U – K#", "row 3: question must be three lines"},
      {3, "question", "3#Peralatan sekolah#U – B – U – K", "row 3: category must be 2 to 4 Title Case words"},
      {3, "question", "3#Peralatan  Sekolah#U – B – U – K", "row 3: category must be 2 to 4 Title Case words"},
      {3, "question", "3# Peralatan Sekolah#U – B – U – K", "row 3: category must be 2 to 4 Title Case words"},
      {3, "question", "3#Alat Tulis Sekolah#U – B – U – K", "row 3: category must begin with \"Peralatan\""},
      {3, "question", "3#Peralatan Sekolah Dasar Negeri#U – B – U – K", "row 3: category length 30 out of 15..28"},
      {3, "question", "3#Peralatan Cat#U – B – U – K", "row 3: category length 13 out of 15..28"},
      {3, "question", "3#Peralatan Sekolah#U – B – K – K", "row 3: letter line must be the answer's letters"},
      {3, "question", "3#Peralatan Sekolah#U – B – U – K – U", "row 3: letter line must be the answer's letters"},
      {3, "question", "3#Peralatan Sekolah#U - B - U - K", "row 3: letter line must be the answer's letters"},
      {3, "question", "3#Peralatan Sekolah# U – B – U – K", "row 3: letter line must be the answer's letters"},
      {3, "question", "3#Peralatan Sekolah#B – U – K – U", "row 3: letter line must not keep the answer's own order"},
      {112, "question", "112#Peralatan Dokter Gigi Anak#E – T – R – E – T – I – M – S – N – E",
       "row 112: question length 68 out of 28..62"},
      {3, "hint2", "B U K", "row 3: second hint must spell the answer"},
      {3, "hint1", "B U K U", "row 3: first hint must be the second hint with one or two letters"},
      {3, "hint1", "B _ _ _", "row 3: first hint must be the second hint with one or two letters"},
      {3, "hint1", "B _ K", "row 3: first hint must be the second hint with one or two letters"},
      {3, "hint1", "B-_ K U", "row 3: first hint must be the second hint with one or two letters"},
      {3, "hint1", "_ U K U", "row 3: the first letter is never hidden"},
      {8, "hint1", "_ _", "row 8: an answer with no vowel after its first letter hides just its second letter"},
  };
  // Every case starts from a fresh copy, so edits do not add up. The expected fault only has to be
  // among those found: TAS in row 3, for example, also no longer fits the letters and hints of
  // BUKU.
  for (auto& c : cases) {
    json j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    auto faults = check(j);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.field << " = " << c.value << "\n" << joined(faults);
  }
}

TEST(ContentTK, CountsAreExact) {
  const json good = as_json(real_table());
  // Swaps the text between the first and the last '#', so the level number and the letter line
  // stay valid.
  auto relabel = [](json& row, const std::string& label) {
    std::string q = row["question"];
    auto a = q.find('#'), b = q.rfind('#');
    row["question"] = q.substr(0, a + 1) + label + q.substr(b);
  };
  {
    // A fifteenth category on level 1 also splits the first run.
    json j = good;
    // The label is new but well formed, with three words and 23 characters. Level 1 now stands
    // apart from the run it opened, so 28 runs become 29 while 14 categories become 15.
    relabel(j["rows"][0], "Peralatan Sekolah Dasar");
    auto f = check(j);
    EXPECT_TRUE(has_fault(f, "categories: got 15, must be 14")) << joined(f);
    EXPECT_TRUE(has_fault(f, "category runs: got 29, must be 28")) << joined(f);
  }
  {
    // One category for every level: a single run far too long.
    json j = good;
    // With one label on all 112 levels there is no later run for a category to come back in, hence
    // the 0 below.
    for (auto& row : j["rows"]) relabel(row, "Peralatan Sekolah");
    auto f = check(j);
    EXPECT_TRUE(has_fault(f, "run of levels 1-112: 112 levels, must be at most 12")) << joined(f);
    EXPECT_TRUE(has_fault(f, "category runs: got 1, must be 28")) << joined(f);
    EXPECT_TRUE(has_fault(f, "categories coming back in a later run: got 0")) << joined(f);
  }
  {
    // Hiding the last letter instead of the first vowel in just enough rows to fall below 100.
    json j = good;
    // The untouched table must be faultless, or the fault found below could not be put down to the
    // edit.
    auto f0 = check(j);
    ASSERT_TRUE(f0.empty()) << joined(f0);
    int moved = 0;
    for (auto& row : j["rows"]) {
      std::string a = row["answer"], h1 = row["hint1"];
      if (moved == 13 || std::count(h1.begin(), h1.end(), '_') != 1 || a.size() < 4) continue;
      std::string h2 = row["hint2"];
      // The second hint spells the answer with blanks between, so its last character is a letter
      // and replacing it hides exactly one: "B U K U" becomes "B U K _".
      h2.back() = '_';
      row["hint1"] = h2;
      ++moved;
    }
    auto f = check(j);
    EXPECT_TRUE(has_fault(f, "first hints hiding just the first vowel after the first letter: got 93, must be at least 100"))
        << joined(f);
  }
  {
    // Hardest first: the same rows in reverse keep every rule but the rising difficulty.
    json j = good;
    json rows = json::array();
    const std::size_t n = j["rows"].size();
    for (std::size_t i = 0; i < n; ++i) {
      json row = j["rows"][n - 1 - i];
      std::string q = row["question"];
      // A question must open with its own level number, so the moved row is renumbered: for i = 0
      // the last row's "112#" becomes "1#". Otherwise the wrong numbers would add faults of their
      // own.
      row["question"] = std::to_string(i + 1) + q.substr(q.find('#'));
      rows.push_back(row);
    }
    j["rows"] = rows;
    auto f = check(j);
    // Reversing the rows keeps the answers, the categories and the lengths of the runs, so no
    // fault beyond these three may appear.
    ASSERT_EQ(f.size(), 3u) << joined(f);
    EXPECT_TRUE(has_fault(f, "mean answer length of quarter 2")) << joined(f);
  }
  {
    // The only two-letter answer swapped for a three-letter one.
    json j = good;
    // Answer, letter line and both hints change together, so the new row is sound in itself and
    // the whole fault list can be compared. The category stays, which leaves the runs alone. The
    // first hint hides the I, the first vowel after the first letter.
    j["rows"][7]["answer"] = "AKI";
    j["rows"][7]["question"] = "8#Peralatan Bengkel Motor#K – I – A";
    j["rows"][7]["hint1"] = "A K _";
    j["rows"][7]["hint2"] = "A K I";
    auto f = check(j);
    EXPECT_EQ(f, std::vector<std::string>{"two-letter answers: got 0, must be at least 1"}) << joined(f);
  }
}
