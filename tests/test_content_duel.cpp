// The brain duel's question tables and pictures: the real files keep every rule, and broken
// rows and pictures are caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"

using teka::ContentTable;
using rules::as_json;
using rules::has_fault;
using rules::joined;

namespace {

// Runs rules::check_duel on both players' tables, first as they are on disk and then with one
// thing spoiled at a time. Each test edits a JSON copy, turns it back into a table with parse and
// looks for the expected fault in the list that comes back. The pictures travel as JSON text in a
// third argument, so a table can be set against pictures that no longer fit it, and the other way
// round.
const std::vector<std::string> kFields = {"question", "answer", "a", "b", "c", "d"};

ContentTable load(int player) { return rules::load_table("duotak" + std::to_string(player) + ".json", kFields); }
// Both players' tables get the same name here, so the player number in a fault follows from the
// argument order of check_duel.
ContentTable parse(const nlohmann::json& j) { return ContentTable::parse(j.dump(), "duotak.json", kFields); }

// Reads the file again on each call, so a test may spoil the result freely. If the file cannot be
// read, the text is empty and the JSON parser throws.
nlohmann::json pictures() {
  std::ifstream f(std::filesystem::path(TEKA_SOURCE_DIR) / "assets" / "sprites" / "duel.json");
  std::stringstream s;
  s << f.rdbuf();
  return nlohmann::json::parse(s.str());
}

}  // namespace

TEST(Content_duel, RealTablesAndPicturesKeepEveryRule) {
  auto faults = rules::check_duel(load(1), load(2));
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_duel, BrokenRowsAreCaught) {
  const nlohmann::json p1 = as_json(load(1)), p2 = as_json(load(2));
  const std::string pics = pictures().dump();
  // Rows count from 1 but picture frames from 0, so a change in row 4 shows up at frame 3.
  struct Case {
    int player, row;
    const char* field;
    const char* value;
    const char* fault;
  } cases[] = {
      {1, 1, "answer", "E", "player 1 row 1: answer must be one letter A..D"},
      {1, 1, "answer", "AB", "player 1 row 1: answer must be one letter A..D"},
      {2, 3, "answer", "a", "player 2 row 3: answer must be one letter A..D"},
      {1, 2, "question", "Hewan raja hutan", "player 1 row 2: question must end in"},
      {1, 2, "question", " Hewan apa?", "player 1 row 2: question must be trimmed"},
      {2, 5, "b", "", "player 2 row 5: choice b must be trimmed"},
      {2, 5, "c", "Satu dua tiga empat lima enam tujuh", "player 2 row 5: choice c longer than 30"},
      {1, 1, "d", "bandung", "player 1 row 1: choice d repeats another choice"},
      // The question changed in the table but not in its picture.
      {1, 4, "question", "Planet terdekat dari Matahari adalah ...", "player 1 frame 3: question picture shows"},
      {2, 24, "a", "30", "player 2 frame 23: choice a differs from the table"},
  };
  for (const Case& c : cases) {
    nlohmann::json a = p1, b = p2;
    nlohmann::json& t = c.player == 1 ? a : b;
    t["rows"][c.row - 1][c.field] = c.value;
    auto faults = rules::check_duel(parse(a), parse(b), pics);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.player << "/" << c.row << " " << c.field << "\n" << joined(faults);
  }
}

TEST(Content_duel, SameLetterForBothPlayersAndMissingRowsAreCaught) {
  nlohmann::json a = as_json(load(1)), b = as_json(load(2));
  const std::string pics = pictures().dump();
  b["rows"][6]["answer"] = a["rows"][6]["answer"];
  auto faults = rules::check_duel(parse(a), parse(b), pics);
  EXPECT_TRUE(has_fault(faults, "question 7: both players' right letter is")) << joined(faults);

  // b still holds the copied letter, so it starts again from the file.
  b = as_json(load(2));
  // The pictures keep their 24 frames, so one lost row gives two faults: 23 rows against the fixed
  // 24, and 24 frames against the 23 rows left.
  b["rows"].erase(b["rows"].size() - 1);
  faults = rules::check_duel(parse(a), parse(b), pics);
  EXPECT_TRUE(has_fault(faults, "player 2 rows: 23, must be 24")) << joined(faults);
  EXPECT_TRUE(has_fault(faults, "player 2 question picture frames: 24, must be 23")) << joined(faults);

  nlohmann::json broken = pictures();
  // Frame 7 is the eighth question: with six to a level, 7 / 6 = 1 and 7 % 6 = 1 give level 2,
  // question 2.
  for (auto& s : broken)
    if (s["name"] == "spr_soal_duel_1") s["frames"][7][4]["text"] = "Level 9 · Soal 9/6";
  faults = rules::check_duel(parse(as_json(load(1))), parse(as_json(load(2))), broken.dump());
  EXPECT_TRUE(has_fault(faults, "player 1 frame 7: header must read \"Level 2 · Soal 2/6\"")) << joined(faults);

  // A third line in a question picture.
  broken = pictures();
  for (auto& s : broken)
    if (s["name"] == "spr_soal_duel_2") s["frames"][3].push_back({{"text", "lagi"}, {"at", {0, 0}}});
  faults = rules::check_duel(parse(as_json(load(1))), parse(as_json(load(2))), broken.dump());
  EXPECT_TRUE(has_fault(faults, "player 2 frame 3: question takes more than two lines")) << joined(faults);
}
