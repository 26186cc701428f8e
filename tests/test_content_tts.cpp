// The crossword table: the real file keeps every rule, and broken boxes are caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crossword/puzzles.hpp"
#include "tests/content_rules_tts.hpp"
#include "tests/harness.hpp"
#include "typed_answer/content.hpp"
#include "tests/content_test_util.hpp"

using rules::has_fault;
using rules::joined;

namespace {

// Tests the crossword table, its spare hints and the loader that reads the table. The rule tests
// work on plain JSON read from the content folder: they alter one field in a copy and look for the
// expected fault from rules::check_tts or rules::check_tts_spare. The last test goes another way,
// writing broken text to a temporary file and reading the message of the exception that
// teka::tts::load throws. Puzzles, boxes and entries count from 1 in cases and messages but from 0
// in the arrays.
nlohmann::json load(const char* file) {
  std::ifstream in(std::filesystem::path(TEKA_SOURCE_DIR) / "content" / file);
  return nlohmann::json::parse(in);
}
nlohmann::json load_tts() { return load("tts.json"); }

}  // namespace

TEST(Content_tts, RealTableKeepsEveryRule) {
  auto faults = rules::check_tts(load_tts());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_tts, BrokenBoxesAreCaught) {
  const nlohmann::json good = load_tts();
  // The cases lean on a table without faults, so the test stops here if the real one already has
  // some.
  ASSERT_TRUE(rules::check_tts(good).empty());
  // The value is JSON because "col" takes a number and the other fields take text. A fault can
  // appear away from the change: PROSEZ alters box 1, but box 2, which crosses it on that letter,
  // is the one reported. In "D6 2,3" come the direction, the word length, the column and the row.
  // The clue of 43 characters is within 47, yet fails because it stands unbroken on a line of at
  // most 31. A hint begins with its box number, so "(2)" is wrong in box 1.
  struct Case {
    int puzzle, box;
    const char* field;
    nlohmann::json value;
    const char* fault;
  } cases[] = {
      {1, 1, "word", "PROSEZ", "puzzle 1 box 2: crosses box 1 on another letter"},
      {1, 1, "word", "proses", "puzzle 1 box 1: word must be capital letters"},
      {1, 1, "word", "PROSESI", "puzzle 1 box 1: word length differs"},
      {1, 2, "word", "PROSES", "puzzle 1 box 2: word PROSES repeats"},
      {1, 1, "col", 3, "puzzle 1 box 1: placed D6 3,3, the table has D6 2,3"},
      {1, 1, "dir", "T", "puzzle 1 box 1: placed T6"},
      {1, 1, "clue", "RANGKAIAN  LANGKAH", "clue must be 6 to 47 capitals"},
      {1, 1, "clue", "Rangkaian langkah", "clue must be 6 to 47 capitals"},
      {1, 1, "clue", "RANGKAIAN LANGKAH!", "clue must be 6 to 47 capitals"},
      {1, 1, "clue", "BUMI", "clue must be 6 to 47 capitals"},
      {1, 1, "clue", "RANGKAIAN LANGKAH UNTUK MENGERJAKAN SESUATU", "clue line longer than 31"},
      {1, 1, "clue", "RANGKAIAN #LANGKAH #UNTUK", "more than one line break"},
      {1, 2, "clue", "RASA SENANG SEKALI", "puzzle 1 box 2: clue names its own word"},
      {1, 3, "clue", "PERASAAN GEMBIRA, LAWAN SUSAH", "clue repeats"},
      {1, 3, "clue", "JUMLAH 5 BATANG", "clues with digits, not 1"},
      {1, 1, "clue", "LANGKAH MENGERJAKAN SESUATU", "66 clues with a line break, not 67"},
      {1, 1, "hint1", "(1) P R O S E S", "first hint must spell the word with 1 to 7"},
      {1, 1, "hint1", "(1) _ R _ S _ S", "first hint must spell the word with 1 to 7"},
      {1, 1, "hint1", "(2) P R _ S _ _", "first hint must spell"},
      {1, 1, "hint1", "(1) P R _ X _ _", "first hint must spell"},
      {1, 1, "hint2", "(1) P R _ S E S", "second hint of puzzle 1 hides nothing"},
      {2, 1, "hint2", "(1) K _ _ _ L", "second hint must spell the word with at most 2"},
      {2, 1, "hint2", "(1) K E C I L", "puzzle 2: 1 second hints hide nothing"},
      {6, 1, "hint1", "(1) I _ U", "puzzle 6 box 1: second hint must show more than the first"},
      {6, 1, "hint2", "(1) _ _ U", "second hint must spell"},
      {2, 1, "hint1", "(1) K _ C _ L", "puzzle 2 box 1: second hint must show more than the first"},
      {9, 7, "hint2", "(7) I _", "puzzle 9 box 7: second hint must show more than the first"},
  };
  for (auto& c : cases) {
    nlohmann::json t = good;
    // Both numbers drop by one to become array indexes, so {9, 7} reaches index 8 and then index
    // 6.
    t["puzzles"][c.puzzle - 1]["boxes"][c.box - 1][c.field] = c.value;
    auto faults = rules::check_tts(t);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.field << " = " << c.value << "\n" << joined(faults);
  }
  nlohmann::json short_table = good;
  // Index 19 is the twentieth puzzle.
  short_table["puzzles"].erase(19);
  EXPECT_TRUE(has_fault(rules::check_tts(short_table), "expected 20 puzzles"));
}

TEST(Content_tts, SpareHintTableKeepsEveryRule) {
  // The spare hints are judged together with the crossword table, since a pattern must spell a
  // word that occurs there.
  const nlohmann::json table = load_tts(), good = load("tts_spare.json");
  auto faults = rules::check_tts_spare(good, table);
  EXPECT_TRUE(faults.empty()) << joined(faults);
  // The entries used here are of two kinds: entry 1 holds two patterns of one word, entry 101 a
  // phrase and then a pattern. A pattern must hide at least one letter, so "A D A P T A S I" fails
  // although its 8 letters are within 3 to 12.
  struct Case {
    int entry;
    const char* field;
    const char* value;
    const char* fault;
  } cases[] = {
      {1, "text1", "P R O S E S", "entry 1: first text must be a pattern of 3 to 14 letters, 1 to 11"},
      {1, "text1", "_ R O S E S", "entry 1: first text must be a pattern"},
      {1, "text1", "P  R _ S E S", "entry 1: first text must be a pattern"},
      {1, "text2", "P R _ _ E S", "entry 1: second text must be a pattern of the same word"},
      {1, "text2", "K R O S E S", "entry 1: the two patterns spell different words"},
      {101, "text1", "Ini frasa yang terlalu panjang untuk petunjuk", "entry 101: first text must be a phrase"},
      {101, "text1", "Apa#ini", "entry 101: first text must be a phrase"},
      {101, "text2", "Q _ Z", "entry 101: the pattern spells no crossword word"},
      {101, "text2", "A D A P T A S I", "entry 101: second text must be a pattern of 3 to 12 letters, 1 to 9"},
  };
  for (auto& c : cases) {
    nlohmann::json t = good;
    t["entries"][c.entry - 1][c.field] = c.value;
    // Only the spare hints are altered, and the crossword table they are compared with stays as
    // loaded.
    auto f = rules::check_tts_spare(t, table);
    EXPECT_TRUE(has_fault(f, c.fault)) << c.field << " = " << c.value << "\n" << joined(f);
  }
}

TEST(Content_tts, TheLoaderNamesTheFaultOfABrokenFile) {
  test::TempDir dir;
  // Returns the loader's message, or an empty string if the file was accepted. An accepted file
  // therefore fails the find checks below, because none of the expected texts occurs in "".
  auto fault_of = [&](const std::string& text) -> std::string {
    // The stream is a temporary that closes at the end of this statement, so the text is fully
    // written before load opens the file. Opening it also wipes what the previous call wrote.
    std::ofstream(dir.path / "tts.json") << text;
    try {
      teka::tts::load(dir.path / "tts.json");
    } catch (const teka::ContentError& e) {
      return e.what();
    }
    return "";
  };
  nlohmann::json good = load_tts();
  EXPECT_NE(fault_of("{").find("not valid JSON"), std::string::npos);
  nlohmann::json t = good;
  // Nineteen puzzles are left, and the loader itself insists on 20.
  t["puzzles"].erase(0);
  EXPECT_NE(fault_of(t.dump()).find("of 20 puzzles"), std::string::npos);
  t = good;
  // Indexes 2 and 4 must come back as puzzle 3 box 5, which checks that the message counts from 1.
  t["puzzles"][2]["boxes"][4]["word"] = "AB";
  EXPECT_NE(fault_of(t.dump()).find("puzzle 3 box 5: field \"word\""), std::string::npos);
  t = good;
  t["puzzles"][0]["boxes"][0]["row"] = 11;
  EXPECT_NE(fault_of(t.dump()).find("puzzle 1 box 1: field \"row\": 11 is outside"), std::string::npos);
  t = good;
  // "Ö" is not a plain ASCII letter, so the word is refused although it looks like six capitals.
  t["puzzles"][0]["boxes"][0]["word"] = "PRÖSES";
  EXPECT_NE(fault_of(t.dump()).find("puzzle 1 box 1: field \"word\""), std::string::npos);
  // A sound file loads again afterwards, for the tests that follow.
  EXPECT_EQ(fault_of(good.dump()), "");
}
