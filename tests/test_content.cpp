// Level tables: the loader's errors and the validator on every game's file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/setup.hpp"
#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"
#include "typed_answer/content.hpp"

using teka::ContentError;
using teka::ContentTable;

using rules::has_fault;
using rules::joined;

namespace {

// The listed fields are the ones the loader demands of a row. The edited copies below demand
// "answer" alone, so that their faults get past the loader and reach the validator.
ContentTable load(const char* file) { return rules::load_table(file, {"answer", "question", "hint1", "hint2"}); }

std::string to_json(const ContentTable& t) { return rules::as_json(t).dump(); }

}  // namespace

// Each text has one fault and must stop the parse with a ContentError that names it. Messages
// count rows from 1, so the bare 5 after a sound first row is reported as row 2.
TEST(ContentLoader, ErrorsNameFileRowAndField) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"{\"rows\": [", "t.json: not valid JSON"},
      {"[1, 2]", "t.json: expected an object with an array \"rows\""},
      {"{\"rows\": []}", "t.json: no rows"},
      {"{\"rows\": [{\"answer\": \"A\", \"hint1\": \"x\", \"hint2\": \"y\"}, 5]}", "t.json: row 2: expected an object"},
      {"{\"rows\": [{\"answer\": \"A\", \"hint1\": \"x\"}]}", "t.json: row 1: missing field \"hint2\""},
      {"{\"rows\": [{\"answer\": 7, \"hint1\": \"x\", \"hint2\": \"y\"}]}", "t.json: row 1: field \"answer\": expected a text"},
      {"{\"rows\": [{\"answer\": \"\", \"hint1\": \"x\", \"hint2\": \"y\"}]}", "t.json: row 1: field \"answer\": empty"},
      {"{\"rows\": [{\"answer\": \"A\", \"hint1\": \"x\", \"hint2\": \"y\", \"also\": \"B\"}]}",
       "t.json: row 1: field \"also\": expected a list of texts"},
      {"{\"rows\": [{\"answer\": \"A\", \"hint1\": \"x\", \"hint2\": \"y\", \"also\": [\"B\", 2]}]}",
       "t.json: row 1: field \"also\": expected a list of texts"},
      {"{\"rows\": [{\"answer\": \"A\", \"hint1\": \"x\", \"hint2\": \"y\", \"also\": [\"\"]}]}",
       "t.json: row 1: field \"also\": empty"},
  };
  for (auto& c : cases) {
    try {
      ContentTable::parse(c.text, "t.json", {"answer", "hint1", "hint2"});
      // Reached only when the parse accepted the text. This does not end the loop, so the
      // remaining texts are still tried.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.want), std::string::npos) << e.what();
    }
  }
}

TEST(ContentLoader, LevelWithoutRowSelectsNothing) {
  ContentTable t = ContentTable::parse("{\"rows\": [{\"answer\": \"A\"}, {\"answer\": \"B\"}]}", "t.json", {"answer"});
  EXPECT_EQ(t.row(1)->answer, "A");
  EXPECT_EQ(t.row(2)->answer, "B");
  // Levels come as doubles. With two rows, 0 and 3 lie just outside, 1.5 falls between rows, and
  // 1e300 fits no integer type, so the range has to be tested before the value becomes an index.
  for (double bad : {0.0, 3.0, 1.5, -1.0, 1e300}) EXPECT_EQ(t.row(bad), nullptr) << bad;
}

TEST(ContentLoader, FurtherAnswersAreAcceptedExactlyAndAloneTheStoredOneIs) {
  ContentTable t = ContentTable::parse(
      "{\"rows\": [{\"answer\": \"EMPAT\", \"also\": [\"4\", \"IV\"]}, {\"answer\": \"SATU\"}]}", "t.json", {"answer"});
  const auto& with = *t.row(1);
  for (const char* ok : {"EMPAT", "4", "IV"}) EXPECT_TRUE(with.accepts(ok)) << ok;
  // The comparison is exact: no trimming ("4 "), no case folding ("empat"), no match on a mere
  // beginning ("EMPA") or on two answers run together ("IV4").
  for (const char* no : {"", "4 ", "empat", "EMPA", "IV4"}) EXPECT_FALSE(with.accepts(no)) << no;
  EXPECT_TRUE(t.row(2)->accepts("SATU"));
  EXPECT_FALSE(t.row(2)->accepts("1"));
  // Further answers must survive writing and reading back, because the edited tables are made that
  // way.
  EXPECT_EQ(ContentTable::parse(to_json(t), "t.json", {"answer"}).row(1)->also, with.also);
}

TEST(ContentValidator, GuessWhoTableKeepsEveryRule) {
  auto faults = rules::check_vorn(load("dolm.json"));
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(ContentValidator, FunnyRiddleTableKeepsEveryRule) {
  auto faults = rules::check_lucu(load("lucu.json"));
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(ContentValidator, RejectsBrokenRows) {
  ContentTable good = load("dolm.json");
  struct Case {
    int row;
    const char* field;
    std::string value;
    const char* fault;
  } cases[] = {
      {3, "answer", "meja", "answer must be one word"},
      {3, "question", "4#Aku punya empat kaki tapi tidak bisa berjalan sendiri.", "must begin with \"3#\""},
      {3, "question", "3#Aku punya kaki!", "riddle length"},
      {4, "hint2", "X", "second hint must spell"},
      {4, "hint1", "?", "first hint must be the second hint"},
  };
  for (auto& c : cases) {
    auto j = nlohmann::json::parse(to_json(good));
    j["rows"][c.row - 1][c.field] = c.value;
    ContentTable bad = ContentTable::parse(j.dump(), "bad.json", {"answer"});
    auto faults = rules::check_vorn(bad);
    EXPECT_TRUE(has_fault(faults, "row " + std::to_string(c.row) + ": " + std::string())) << c.fault;
    // One edit can break several rules, as a new answer no longer fits the old hints, so the list
    // is searched for the expected fault and not compared whole.
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.fault << "\n" << joined(faults);
  }
  // A count off by one is caught too: one more riddle opening with "Aku".
  auto j = nlohmann::json::parse(to_json(good));
  // Only the first riddle found that does not open with "Aku " is changed, which lifts the count
  // from 60 to 61. The word goes in behind the '#', so the level number stays right, and the cut
  // keeps the new riddle within 124 bytes.
  for (auto& row : j["rows"]) {
    std::string q = row["question"];
    auto hash = q.find('#');
    std::string body = q.substr(hash + 1);
    if (body.rfind("Aku ", 0) != 0 && body[0] != ' ') {
      row["question"] = q.substr(0, hash + 1) + "Aku " + body.substr(0, 120);
      break;
    }
  }
  EXPECT_TRUE(has_fault(rules::check_vorn(ContentTable::parse(j.dump(), "bad.json", {"answer"})), "\"Aku\": 61"));
}

TEST(ContentValidator, SpellingForm) {
  EXPECT_EQ(rules::spell("PAYUNG"), "P A Y U N G");
  // One blank parts letters and two part words, so the word break still shows in the spelled form.
  EXPECT_EQ(rules::spell("VITAMIN C"), "V I T A M I N  C");
  EXPECT_TRUE(rules::caps_words("BUAH NAGA"));
  for (const char* bad : {"BUAH  NAGA", " BUAH", "BUAH ", "Buah", "BUAH-NAGA", ""}) EXPECT_FALSE(rules::caps_words(bad)) << bad;
}
