// Every game played through from the menu, and the crossword puzzle by puzzle.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/games.hpp"
#include "shell/shell.hpp"
#include "tests/harness.hpp"
#include "tests/tts_helpers.hpp"
#include "typed_answer/games.hpp"

using test::Harness;

// Every game of the list from its menu tile through all its levels by its right play: each
// level counter in turn, then the menu (or the game's own start over) and the score file of a
// game whose every level is solved.
class Playthrough : public testing::TestWithParam<std::string> {};

TEST_P(Playthrough, EveryLevelFromTheMenuToTheEnd) {
  const teka::GameRow& game = *teka::game_by_key(GetParam());
  Harness h;
  h.boot_to_menu();
  h.open_game(game);
  for (int i = 0; i < game.levels; ++i) {
    const double level = game.first_level + i;
    const std::string& room = h.game().room_name();
    ASSERT_NE(std::find(game.rooms.begin(), game.rooms.end(), room), game.rooms.end()) << "level " << level << ": " << room;
    ASSERT_EQ(*game.keeper.level, level) << room;
    game.play(h.fingers());
  }
  if (game.ends_in_menu) {
    EXPECT_TRUE(h.run_until_room("RMENU", 300));
  }
  EXPECT_EQ(h.score(game.keeper.file), game.done_score);
}

INSTANTIATE_TEST_SUITE_P(AllGames, Playthrough, testing::ValuesIn([] {
                           std::vector<std::string> keys;
                           for (const auto& g : teka::games()) keys.push_back(g.key);
                           return keys;
                         }()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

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
