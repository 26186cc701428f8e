// Every level of every typed-answer game played through from the menu, typing each answer on
// the answer keyboard: each answer is typeable and right, and the last level leads to the menu.
#include <gtest/gtest.h>

#include "shell/keepers.hpp"
#include "shell/shell.hpp"
#include "tests/harness.hpp"
#include "tests/tts_helpers.hpp"
#include "typed_answer/games.hpp"

using test::Harness;

namespace {

std::string key_for(char c) {
  if (c == ' ') return "o_spasi";
  if (c >= '0' && c <= '9') return std::string("o_") + c;
  if (c == 'A') return "AA_new";
  if (c == 'X') return "X_X_new";
  return std::string("X") + c + "_new";
}

std::string score_file(const teka::TypedGame& g) {
  for (const auto& row : teka::keeper_rows())
    if (row.level == g.level) return row.file;
  return {};
}

class Playthrough : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Playthrough, EveryLevelFromTheMenuToTheEnd) {
  const teka::TypedGame& g = *teka::typed_game(GetParam());
  Harness h;  // loads the tables
  ASSERT_NE(g.table, nullptr);
  h.boot_to_menu();
  h.game().set_view(0, std::max(0.0, h.first(g.tile_obj)->y - 300));
  ASSERT_TRUE(h.tap(g.tile_obj));
  h.step(16);
  for (int level = 1; level <= g.last; ++level) {
    ASSERT_EQ(h.game().room_name(), g.play_room) << "level " << level;
    ASSERT_EQ(*g.level, level);
    const std::string answer = g.table->row(level)->answer;
    ASSERT_EQ(*g.answer, answer) << "level " << level;
    for (char c : answer) {
      ASSERT_TRUE(h.tap(key_for(c))) << "level " << level << " key " << c;
      h.step();
    }
    ASSERT_EQ(h.g().isi, answer) << "level " << level;
    ASSERT_TRUE(h.tap(g.check_obj));
    // The check's wait, the relay room, and the next level's entry.
    for (int f = 0; f < 400 && h.game().room_name() == g.play_room; ++f) h.step();
    for (int f = 0; f < 10 && h.game().room_name() == g.relay_room; ++f) h.step();
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(*g.level, 0);
  EXPECT_EQ(h.score(score_file(g)), g.last + 1.0);
}

INSTANTIATE_TEST_SUITE_P(AllGames, Playthrough,
                         testing::Values("vorn", "TK", "gambar", "TL", "anime", "inggris", "mos", "kode", "hitung",
                                         "drov", "masakan"));

// The crossword: every word of all twenty puzzles typed on the crossword keyboard behind its
// clue box, from the menu to the end and back to the menu.
TEST(PlaythroughCrossword, EveryPuzzleFromTheMenuToTheEnd) {
  Harness h;
  test::tts::open_from_menu(h, 0);
  for (int k = 1; k <= 20; ++k) {
    ASSERT_EQ(h.game().room_name(), "soal" + std::to_string(k));
    ASSERT_EQ(h.g().skor, k);
    ASSERT_EQ(h.g().skorjawaban, 8 * (k - 1));
    for (int n = 1; n <= 8; ++n) {
      test::tts::solve_box(h, k, n);
      ASSERT_EQ(h.g().skorjawaban, 8 * (k - 1) + n) << "puzzle " << k << " box " << n;
    }
    h.step(150);
    EXPECT_EQ(h.score("xyz.ini"), k + 1.0);
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skor, 21);
  // Until a restart, a tap on the tile changes nothing.
  h.game().set_view(0, std::max(0.0, h.first("o_main_tts")->y - 300));
  h.tap("o_main_tts");
  h.step(16);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().high, 21);
  EXPECT_EQ(h.score("xyz.ini"), 21.0);
}
