// The misheard-word table: the real file keeps every rule, and broken relays are caught.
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

const std::vector<std::string> kFields{"answer", "word1", "word2", "word3"};

ContentTable load_drov() {
  return rules::load_table("drov.json", kFields);
}


std::vector<std::string> faults_of(const nlohmann::json& j) {
  return rules::check_drov(ContentTable::parse(j.dump(), "drov.json", kFields));
}

// Rewrites a row into a relay whose answer is one change from word1 (a near step, as every row
// must have) and whose later steps are both far (4 and 5 edits), or far then near when
// `near_last` is set.
void far_relay(nlohmann::json& row, char tag, bool near_last) {
  row["answer"] = std::string("QQQ") + tag;
  row["word1"] = std::string("QQQ") + tag + "W";     // one letter added
  row["word2"] = "WWWWW";                             // 4 edits
  row["word3"] = near_last ? "WWWWA" : "QQQQQ";      // 1 or 5 edits
}

}  // namespace

TEST(Content_drov, RealTableKeepsEveryRule) {
  auto faults = rules::check_drov(load_drov());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_drov, BrokenRowsAreCaught) {
  const nlohmann::json good = as_json(load_drov());
  // Row 1 is BOLA -> BOLU -> BULU -> BUKU.
  struct Case {
    int row;
    const char* field;
    const char* value;
    const char* fault;
  } cases[] = {
      {1, "answer", "bola", "row 1: answer must be one word of 3 to 8 capital letters"},
      {1, "answer", "BO LA", "row 1: answer must be one word of 3 to 8 capital letters"},
      {1, "answer", "BOLÁ", "row 1: answer must be one word of 3 to 8 capital letters"},
      {1, "answer", "BO", "row 1: answer must be one word of 3 to 8 capital letters"},
      {1, "answer", "BOLABOLAS", "row 1: answer must be one word of 3 to 8 capital letters"},
      {2, "answer", "BOLA", "row 2: answer repeats an earlier row"},
      {1, "word1", "bolu", "row 1: word1 must be one word of 3 to 8 capital letters"},
      {1, "word1", "BOLUBOLUS", "row 1: word1 bubble text length 22 out of 16..21"},
      {1, "word1", "BO", "row 1: word1 bubble text length 15 out of 16..21"},
      {1, "word2", "BULUBULU", "row 1: word2 must be one word of 3 to 7 capital letters"},
      {1, "word2", "BULUBULU", "row 1: word2 bubble text length 21 out of 16..20"},
      {1, "word3", "BUK", "row 1: word3 must be one word of 4 to 7 capital letters"},
      {1, "word3", "BUK", "row 1: word3 bubble text length 23 out of 24..27"},
      {1, "word3", "BUKUBUKU", "row 1: word3 bubble text length 28 out of 24..27"},
      {1, "word1", "BOLA", "row 1: the four words must all differ"},
      {1, "word1", "BOLA", "row 1: word1 is 0 edits from the word before it, must be 1 to 5"},
      {1, "word3", "BOLU", "row 1: the four words must all differ"},
      {1, "word3", "JENDELA", "row 1: word3 is 6 edits from the word before it, must be 1 to 5"},
      {1, "question", "Apa kata Budi?", "row 1: a row has no question or hints"},
      {1, "hint1", "B O L A", "row 1: a row has no question or hints"},
      {1, "word4", "BAKU", "row 1: unknown field \"word4\""},
  };
  for (auto& c : cases) {
    nlohmann::json j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    auto faults = faults_of(j);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.value << " -> " << c.fault << "\n" << joined(faults);
  }
  // A mishearing of five edits is still a mishearing.
  nlohmann::json j = good;
  j["rows"][0]["word3"] = "BEKUKAN";  // BULU -> BEKUKAN: 5 edits
  EXPECT_FALSE(has_fault(faults_of(j), "row 1:")) << joined(faults_of(j));
}

TEST(Content_drov, AntoHearsBudiOneChangeOff) {
  const nlohmann::json good = as_json(load_drov());
  // Row 1 is BOLA; a player walks back from Anto's word by one change only.
  const struct {
    const char* word1;
    bool one_change;
  } cases[] = {
      {"KOLA", true},  {"BOLU", true},  {"BOL", true},    {"OLA", true},   {"BOLAS", true},
      {"ABOLA", true}, {"OBLA", true},  {"BOAL", true},   {"BLOA", true},  {"KOLU", false},
      {"BALO", false}, {"LOBA", false}, {"BOLAKU", false}, {"BUL", false},  {"OBAL", false},
      {"BLO", false},  {"BOLATA", false},
  };
  const std::string fault = "row 1: word1 must be one change from the answer";
  for (const auto& c : cases) {
    nlohmann::json j = good;
    j["rows"][0]["word1"] = c.word1;
    EXPECT_EQ(has_fault(faults_of(j), fault), !c.one_change) << c.word1 << "\n" << joined(faults_of(j));
  }
}

TEST(Content_drov, MostRelayStepsAreNear) {
  const nlohmann::json good = as_json(load_drov());
  // 20 far steps leave 40 near ones, just enough; one more far step drops to 39.
  nlohmann::json j = good;
  for (int r = 0; r < 10; ++r) far_relay(j["rows"][r], static_cast<char>('A' + r), false);
  EXPECT_TRUE(faults_of(j).empty()) << joined(faults_of(j));
  far_relay(j["rows"][10], 'K', true);
  auto faults = faults_of(j);
  EXPECT_TRUE(has_fault(faults, "relay steps of one or two edits: 39, must be at least 40")) << joined(faults);

  nlohmann::json short_table = good;
  short_table["rows"].erase(19);
  EXPECT_TRUE(has_fault(faults_of(short_table), "rows: 19, must be 20"));
}
