// The dish-guessing table: the real file keeps every rule, and broken rows are caught.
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

// Holds the real dish table and its validator against each other: masakan.json as it stands must
// give no faults, and copies spoiled in one place must give the faults named in the cases. The
// broken copies start from the real table turned into JSON, and faults_of dumps and parses each
// again before rules::check_masakan reads it. Rows count from 1 in the cases and messages but from
// 0 in the JSON array. The expected totals rest on the real data, so an edit to the table can call
// for an edit here.
ContentTable load_masakan() {
  return rules::load_table("masakan.json", {"answer", "recipe"});
}


// The parser is told to require just the answer, so a row that has lost its recipe still gets as
// far as check_masakan, which names it.
std::vector<std::string> faults_of(const nlohmann::json& j) {
  return rules::check_masakan(ContentTable::parse(j.dump(), "masakan.json", {"answer"}));
}

}  // namespace

TEST(Content_masakan, RealTableKeepsEveryRule) {
  auto faults = rules::check_masakan(load_masakan());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_masakan, BrokenRowsAreCaught) {
  const nlohmann::json good = as_json(load_masakan());
  // Row 2 is NASI GORENG, row 4 GADO GADO (the six-item recipe), row 5 BAKSO.
  ASSERT_EQ(good["rows"][1]["answer"], "NASI GORENG");
  // ASSERT ends the test if these rows have moved, because the cases below are written for these
  // dishes.
  ASSERT_EQ(good["rows"][3]["answer"], "GADO GADO");
  // In a recipe "##" parts two items and a single "#" breaks one item over two lines. The 13-line
  // case holds 12 "#" signs, so the blank lines between items count too. "###" splits at its first
  // two signs and leaves "#Dibulatkan" as item 3, while a trailing "##" leaves an empty item 4.
  // "Digoreng" gives away GORENG because the match ignores case and looks inside longer words.
  struct Case {
    int row;
    const char* field;
    const char* value;
    const char* fault;
  } cases[] = {
      {5, "answer", "Bakso", "row 5: answer must be 1 to 3 capital words"},
      {2, "answer", "NASI  GORENG", "row 2: answer must be 1 to 3 capital words"},
      {2, "answer", "NASI GORENG-KAMPUNG", "row 2: answer must be 1 to 3 capital words"},
      {2, "answer", "NASI GORENG TEK TEK", "row 2: answer must be 1 to 3 capital words"},
      {5, "answer", "TEH", "row 5: answer length 3 out of 4..15"},
      {2, "answer", "NASI GORENG PETAI", "row 2: answer length 17 out of 4..15"},
      {2, "answer", "RENDANG", "row 2: answer repeats an earlier row"},
      {5, "recipe", "Panci##Daging#Giling", "row 5: recipe must have 3 to 6 items"},
      {4, "recipe", "Cobek##Bumbu#Kacang##Lontong##Kentang##Tauge##Tahu##Kerupuk", "row 4: recipe must have 3 to 6 items"},
      {5, "recipe", "Panci##Daging Giling##Dibulatkan", "row 5: exactly one item must be broken over two lines, got 0"},
      {5, "recipe", "Panci##Daging#Giling##Tepung#Tapioka", "row 5: exactly one item must be broken over two lines, got 2"},
      {5, "recipe", "Panci##Daging#Sapi#Giling##Dibulatkan", "row 5: item 2 broken more than once"},
      {5, "recipe", "Panci##Daging#Giling###Dibulatkan", "row 5: item 3 must be a capitalised phrase"},
      {5, "recipe", "Panci##Daging#Giling##dibulatkan", "row 5: item 3 must be a capitalised phrase"},
      {5, "recipe", "Panci##Daging#Giling##Bulat, Kecil", "row 5: item 3 must be a capitalised phrase"},
      {5, "recipe", "Panci##Daging#Giling##Dibulatkan ", "row 5: item 3 must be a capitalised phrase"},
      {5, "recipe", "Panci##Daging#Giling##Sapi 2 Kilo", "row 5: item 3 must be a capitalised phrase"},
      {5, "recipe", "Panci##Daging#Giling##Dibulatkan##", "row 5: item 4 must be a capitalised phrase"},
      {5, "recipe", "Garam##Daging#Giling##Dibulatkan", "row 5: the first item must be a utensil or the fire"},
      {5, "recipe", "Pan#ci##Daging Giling##Dibulatkan", "row 5: the first item must be a utensil or the fire"},
      {5, "recipe", "Panci##Daging#Giling##Tepung Tapiokanya", "row 5: line \"Tepung Tapiokanya\" longer than 15"},
      {4, "recipe", "Cobek##Bumbu#Kacang##Lontong##Kentang#Rebus##Tauge##Kerupuk", "row 4: 13 lines, out of 5..12"},
      {2, "recipe", "Wajan##Nasi#Semalam##Kecap##Telur", "row 2: recipe gives away \"NASI\""},
      {2, "recipe", "Wajan##Sisa#Semalam##Kecap##Digoreng", "row 2: recipe gives away \"GORENG\""},
  };
  for (auto& c : cases) {
    // A fresh copy per case keeps one broken field from leaking into the next case.
    nlohmann::json j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    auto faults = faults_of(j);
    // A case may upset the totals too, as NASI GORENG PETAI adds a third word, so this asks
    // whether the named fault is among those found, not whether it is alone.
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.fault << "\n" << joined(faults);
  }

  nlohmann::json no_recipe = good;
  no_recipe["rows"][4].erase("recipe");
  EXPECT_TRUE(has_fault(faults_of(no_recipe), "row 5: no recipe"));
}

TEST(Content_masakan, CountsOffByOneAreCaught) {
  const nlohmann::json good = as_json(load_masakan());
  // Moving one row between groups puts two totals out at once, so a case lists several faults.
  // RENDANG with a second word takes one-word answers from 6 to 5 and two-word answers from 17 to
  // 18.
  struct Case {
    int row;
    const char* field;
    const char* value;
    std::vector<const char*> faults;
  } cases[] = {
      // RENDANG gains a word; NASI GORENG a third one.
      {1, "answer", "RENDANG PADANG", {"one-word answers: 5, must be 6", "two-word answers: 18, must be 17"}},
      {2, "answer", "NASI GORENG PEDAS", {"two-word answers: 16, must be 17", "three-word answers: 2, must be 1"}},
      // NASI GORENG's four items drop to three, then grow to five.
      {2, "recipe", "Wajan##Sisa#Semalam##Kecap", {"recipes of 3 items: 5, must be 4", "recipes of 4 items: 16, must be 17"}},
      {2, "recipe", "Wajan##Sisa#Semalam##Kecap##Telur##Acar", {"recipes of 4 items: 16, must be 17", "recipes of 5 items: 3, must be 2"}},
      // GADO GADO, the six-item recipe, loses its last item.
      {4, "recipe", "Cobek##Bumbu#Kacang##Lontong##Kentang##Tauge", {"recipes of 5 items: 3, must be 2", "recipes of 6 items: 0, must be 1"}},
  };
  for (auto& c : cases) {
    nlohmann::json j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    auto faults = faults_of(j);
    for (const char* f : c.faults) EXPECT_TRUE(has_fault(faults, f)) << f << "\n" << joined(faults);
  }

  nlohmann::json short_table = good;
  // Index 23 is row 24, the last, so the other rows keep their numbers.
  short_table["rows"].erase(23);
  EXPECT_TRUE(has_fault(faults_of(short_table), "rows: 23, must be 24"));
}
