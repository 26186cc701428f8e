// The millionaire question table and its validator.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"
#include "tests/row_cases.hpp"

using teka::ContentTable;

using rules::has_fault;
using rules::joined;

namespace {

// Checks the millionaire table and proves that its validator notices broken rows and wrong totals.
// The field list is shared by the loader for the real file and by the parser for altered rows, so
// both demand the same fields. Tests take the bare row array from rows_of, change it, and hand it
// to check, which wraps it as a table again and runs rules::check_millionaire.
const std::vector<std::string> kFields = {"answer", "question", "a", "b", "c", "d", "keep", "poll", "friend"};

ContentTable load() { return rules::load_table("millionaire.json", kFields); }

nlohmann::json rows_of(const ContentTable& t) { return rules::as_json(t)["rows"]; }

// The inner braces form a key and value pair, so the JSON is an object with "rows" in it, the same
// shape as the real file. Going through dump and parse puts altered rows on the parser's path as
// well.
std::vector<std::string> check(const nlohmann::json& rows) {
  return rules::check_millionaire(ContentTable::parse(nlohmann::json{{"rows", rows}}.dump(), "bad.json", kFields));
}

}  // namespace

TEST(MillionaireContent, TableKeepsEveryRule) {
  auto faults = rules::check_millionaire(load());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(MillionaireContent, RejectsBrokenRows) {
  // Row 1: right C, kept A, poll "94% ... C#6% ... A"; row 40: right A, kept B.
  const nlohmann::json good = rows_of(load());
  // The poll and friend cases below spell out the letters C and A, so they make sense just while
  // row 1 has this right and kept letter.
  ASSERT_EQ(good[0]["answer"], "C");
  ASSERT_EQ(good[0]["keep"], "A");
  // A nullptr fault marks a change that is still allowed, which pins a limit from its inner side:
  // "1# " with 89 letters and "?" is 3 + 89 + 1 = 93 characters and passes, and one letter more
  // makes 94. The number and its "#" count towards the length. In the polls, 96 and 4 add up to
  // 100 but leave the range 5..95, and 50 to 50 fails because the right share must be larger.
  rules::expect_row_faults(good, {
      {1, "question", "1#Hewan apa yang dijuluki raja hutan?", "question must be its number"},
      {1, "question", "1#  Hewan apa yang dijuluki raja hutan?", "question must be its number"},
      {1, "question", "2# Hewan apa yang dijuluki raja hutan?", "question must be its number"},
      {1, "question", "1# Hewan apa yang#dijuluki raja hutan?", "question must hold exactly one"},
      {1, "question", "1# Raja hutan apa?", "question length 18 out of 22..93"},
      {1, "question", "1# Hewan apa yang dijulukirajahutan?", nullptr},
      {1, "question", "1# " + std::string(89, 'a') + "?", nullptr},  // 93 characters are still fine
      {1, "question", "1# " + std::string(90, 'a') + "?", "question length 94 out of 22..93"},
      {1, "answer", "E", "answer must be one of A, B, C, D"},
      {1, "a", "", "choice a length 0 out of 1..20"},
      {1, "b", std::string(21, 'x'), "choice b length 21 out of 1..20"},
      {1, "b", std::string(20, 'x'), nullptr},
      {1, "d", "Sing#a", "choice d must stand on one line"},
      {1, "d", "Singa", "two choices read \"Singa\""},
      {1, "keep", "C", "keep must be a wrong letter"},
      {1, "keep", "", "keep must be a wrong letter"},
      {1, "poll", "94% Penonton Memilih C", "poll must be two lines"},
      {1, "poll", "94 % Penonton Memilih C#6% Penonton Memilih A", "poll must be two lines"},
      {1, "poll", "94% Penonton Memilih C#06% Penonton Memilih A", "poll must be two lines"},
      {1, "poll", "94% Penonton Memilih C#6% Penonton Memilih B", "poll must name the right letter and the kept one"},
      {1, "poll", "94% Penonton Memilih C#5% Penonton Memilih A", "poll shares must add up to 100"},
      {1, "poll", "96% Penonton Memilih C#4% Penonton Memilih A", "poll shares must be 5..95"},
      {1, "poll", "49% Penonton Memilih C#51% Penonton Memilih A", "the right letter must have the larger share"},
      {1, "poll", "50% Penonton Memilih C#50% Penonton Memilih A", "the right letter must have the larger share"},
      {1, "friend", "Teman: #Saya rasa jawabannya A", "friend must read \"Teman: #Saya rasa jawabannya C\""},
      {1, "friend", "Teman: Saya rasa jawabannya C", "friend must read"},
      {40, "friend", "Teman: #Saya rasa jawabannya A", "friend must read \"Teman: Saya belum yakin#Saya rasa jawabannya B\""},
  }, check);
}

TEST(MillionaireContent, CountsAreExact) {
  const nlohmann::json good = rows_of(load());
  nlohmann::json rows = good;
  // Dropping the last row leaves the earlier rows under the numbers their questions begin with.
  rows.erase(rows.size() - 1);
  EXPECT_TRUE(has_fault(check(rows), "rows: got 39, must be 40"));

  // Row 1's right letter moved from C to B (its poll and friend follow): the letter counts break.
  rows = good;
  // The choice texts change places so that the right text stays with its letter, and the row
  // itself still keeps the rules.
  std::swap(rows[0]["b"], rows[0]["c"]);
  rows[0]["answer"] = "B";
  rows[0]["poll"] = "94% Penonton Memilih B#6% Penonton Memilih A";
  rows[0]["friend"] = "Teman: #Saya rasa jawabannya B";
  auto faults = check(rows);
  EXPECT_TRUE(has_fault(faults, "right letter B: got 10, must be 9")) << joined(faults);
  EXPECT_TRUE(has_fault(faults, "right letter C: got 13, must be 14")) << joined(faults);
  // Exactly two faults shows that the poll and friend were moved along correctly and that just the
  // letter totals changed, B from 9 to 10 and C from 14 to 13.
  EXPECT_EQ(faults.size(), 2u) << joined(faults);

  // One more question without "?", and a poll turned round.
  rows = good;
  std::string q = rows[0]["question"];
  // Putting "." in place of "?" keeps the length, so the length rule is not touched.
  rows[0]["question"] = q.substr(0, q.size() - 1) + ".";
  // Both shares and letters stay as they were, and only their order turns, which takes the count
  // of polls with the right letter first from 19 to 18.
  rows[0]["poll"] = "6% Penonton Memilih A#94% Penonton Memilih C";
  faults = check(rows);
  EXPECT_TRUE(has_fault(faults, "questions ending with \"?\": got 38, must be 39")) << joined(faults);
  EXPECT_TRUE(has_fault(faults, "polls with the right letter first: got 18, must be 19")) << joined(faults);
}
