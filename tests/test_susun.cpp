// The word-arrangement game in the real game: four or six tiles, markers, the check, the retry,
// the two hints, the relay and the tile, and all 35 levels played from the menu to the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "puzzle_action/susun/susun_kata.hpp"
#include "tests/harness.hpp"

using test::Harness;
namespace susun = teka::susun;

namespace {

// Tile letters in index order; an even index (A, C, E) stands in the left column and an odd one
// (B, D, F) in the right.
const char kLetters[] = "ABCDEF";

std::string tile(char l) { return std::string("o_rxyz_") + l; }
std::string marker(char l) { return std::string("o_koja_") + l; }

// From the menu into the play room at the saved level `saved` (nothing saved when 0).
void open_level(Harness& h, int saved, double coins = 0) {
  // Written before the boot so that the game finds the level already saved. With saved at 0 no
  // file is made, which is the case of a player with no progress.
  if (saved > 0) h.write_file("susun.ini", "[score]\nhighscore=" + std::to_string(saved) + "\n");
  h.boot_to_menu();
  h.g().coins = coins;
  ASSERT_TRUE(h.tap("o_main_kata"));
  // Sixteen frames carry the game through the tile's delay and into the play room.
  h.step(16);
  ASSERT_EQ(h.game().room_name(), susun::kPlayRoom);
}

// The row is dereferenced unchecked, so the level must be one the table holds, 1 to kLevels.
const teka::LevelRow& row(int level) { return *susun::table()->row(level); }

// Compares whole texts: a chunk that is only part of a longer drawn text does not count.
bool drawn(Harness& h, const std::string& text) {
  auto t = h.texts();
  return std::find(t.begin(), t.end(), text) != t.end();
}

// Each tap gets a frame of its own, so the taps are handled in the order given. A failed assertion
// leaves this helper but not the test that called it.
void tap_order(Harness& h, const std::string& order) {
  for (char l : order) {
    ASSERT_TRUE(h.tap(tile(l))) << l;
    h.step();
  }
}

}  // namespace

// Levels 30 and 31 are the two sides of the change from four tiles to six; level 1 checks the far
// end of the four-tile range.
TEST(Susun, FourTileLevelsShowAndTakeOnlyAToD) {
  for (int level : {1, 30, 31}) {
    SCOPED_TRACE(level);
    Harness h;
    open_level(h, level);
    h.step();
    const int want = level < 31 ? 0 : 1;
    for (const char* o : {"o_rxyz_E", "o_rxyz_F", "o_koja_E", "o_koja_F", "o_huruf_ske", "o_huruf_skf"})
      EXPECT_EQ(h.count(o), want) << o;
    if (level < 31) {
      EXPECT_FALSE(h.tap("o_rxyz_E"));
    }
    // The chunks are keyed by one-letter strings, and at() throws if the row lacks one of these
    // four.
    for (char l : std::string("ABCD")) EXPECT_TRUE(drawn(h, row(level).extra.at(std::string(1, l))));
    EXPECT_EQ(h.g().jawabansk, row(level).answer);
    EXPECT_EQ(h.g().klik_kata, 0);
    EXPECT_EQ(h.g().isi, "");
  }
}

// The room's first frame already refuses E and F: a release where tile E stands, in the frame
// the level begins, adds nothing.
TEST(Susun, TilesEAndFAreOffFromTheRoomsFirstFrame) {
  Harness h;
  h.boot_to_menu();
  ASSERT_TRUE(h.tap("o_main_kata"));
  // Steps singly and stops as soon as the play room is current. The fixed 16 steps of open_level
  // could run past the first frame that this test is about.
  for (int f = 0; f < 20 && h.game().room_name() != susun::kPlayRoom; ++f) h.step();
  ASSERT_EQ(h.game().room_name(), susun::kPlayRoom);
  for (const char* o : {"o_rxyz_E", "o_rxyz_F", "o_koja_E", "o_koja_F", "o_huruf_ske", "o_huruf_skf"})
    EXPECT_EQ(h.count(o), 0) << o << " before the first step";
  // The position of E comes from the room's description, because the running room holds no such
  // instance to ask. The release lands 20 units inside the tile, converted from room to view
  // coordinates.
  const eng::RoomDesc* room = test::runtime().assets.room(susun::kPlayRoom);
  auto e = std::find_if(room->instances.begin(), room->instances.end(),
                        [](const auto& in) { return in.object == "o_rxyz_E"; });
  ASSERT_NE(e, room->instances.end());
  h.release(h.game().to_view_x(e->x + 20), h.game().to_view_y(e->y + 20));
  h.step();
  EXPECT_EQ(h.g().isi, "");
  EXPECT_EQ(h.g().klik_kata, 0);
}

TEST(Susun, MarkersNumberTheTapsAndTheTilesLeave) {
  Harness h;
  open_level(h, 33);
  const std::string wrong = "DFEACB";
  // If this were the answer, the sixth tap would solve the level and there would be no wrong order
  // left to retry.
  ASSERT_NE(wrong, h.g().jawabansk);
  tap_order(h, wrong);
  for (int k = 0; k < 6; ++k) {
    // The marker shows the tap's place in the order, not the letter's place in the alphabet: for
    // DFEACB, D shows 1, F shows 2 and B shows 6.
    EXPECT_EQ(h.first(marker(wrong[k]))->image_index, k + 1) << wrong[k];
    EXPECT_EQ(h.first(tile(wrong[k]))->x, 1000);
  }
  EXPECT_EQ(h.g().isi, wrong);
  EXPECT_EQ(h.g().klik_kata, 6);
  h.step(30);  // a wrong order stays until the retry
  EXPECT_EQ(h.game().room_name(), susun::kPlayRoom);
  EXPECT_EQ(h.g().isi, wrong);

  const std::size_t sounds = h.log("sound").size();
  h.press_object("o_ulangi");
  h.step();
  EXPECT_EQ(h.first("o_ulangi")->image_index, 1);
  h.release_object("o_ulangi");
  h.step();
  EXPECT_EQ(h.first("o_ulangi")->image_index, 0);
  EXPECT_EQ(h.g().isi, "");
  EXPECT_EQ(h.g().klik_kata, 0);
  // Made into a string first, since a loop over the array itself would also visit its closing
  // zero.
  for (char l : std::string(kLetters)) {
    EXPECT_EQ(h.first(tile(l))->x, (l - 'A') % 2 == 0 ? susun::kLeftColumn : susun::kRightColumn) << l;
    EXPECT_EQ(h.first(marker(l))->image_index, 0) << l;
  }
  EXPECT_EQ(h.log("sound").size(), sounds);  // the retry is silent

  const double coins = h.g().coins;
  // The right order after a retry proves that nothing of the wrong one is left over. The last
  // tap's own frame already reaches the relay, with the counter moved from 33 to 34.
  tap_order(h, h.g().jawabansk);
  EXPECT_EQ(h.game().room_name(), susun::kRelayRoom);
  EXPECT_EQ(h.g().skorsk, 34);
  EXPECT_EQ(h.g().coins, coins + 2);
  EXPECT_EQ(h.g().isi, "");  // the relay empties it
  h.step();  // the keeper saves in its next step
  EXPECT_EQ(h.score("susun.ini"), 34);
  h.step(14);
  EXPECT_EQ(h.game().room_name(), susun::kPlayRoom);
  EXPECT_EQ(h.g().jawabansk, row(34).answer);
}

// Three right tiles must not end the level; the fourth does, and pays 2 coins into a purse that
// open_level set to 0.
TEST(Susun, TheLevelInOrderIsSolvedByTappingAToD) {
  Harness h;
  open_level(h, 0);
  ASSERT_EQ(h.g().skorsk, 1);  // nothing saved starts level 1
  ASSERT_EQ(h.g().jawabansk, "ABCD");
  tap_order(h, "ABC");
  EXPECT_EQ(h.game().room_name(), susun::kPlayRoom);
  tap_order(h, "D");
  EXPECT_EQ(h.game().room_name(), susun::kRelayRoom);
  EXPECT_EQ(h.g().coins, 2);
}

// With 4 coins the tap is refused with a message and takes nothing; 5 leaves 0 and 12 leaves 7.
// The case of 10 taps twice and ends at 0: a second tap is charged again although the hint is
// already showing.
TEST(Susun, OrderHintNeedsFiveCoinsAndTakesFive) {
  struct Case {
    double coins;
    int taps;
    double left;
    bool shown;
  } cases[] = {{4, 1, 4, false}, {5, 1, 0, true}, {10, 2, 0, true}, {12, 1, 7, true}};
  for (auto c : cases) {
    SCOPED_TRACE(c.coins);
    Harness h;
    open_level(h, 2, c.coins);
    EXPECT_EQ(h.count("o_arah"), 0);  // hidden until bought
    for (int t = 0; t < c.taps; ++t) {
      h.press_object("o_petunjuk_susunkata");
      h.step();
      EXPECT_EQ(h.first("o_petunjuk_susunkata")->image_index, 1);
      h.release_object("o_petunjuk_susunkata");
      h.step();
      EXPECT_EQ(h.first("o_petunjuk_susunkata")->image_index, 0);
    }
    h.step();
    EXPECT_EQ(h.g().coins, c.left);
    EXPECT_EQ(h.count("o_arah"), c.shown ? 1 : 0);
    EXPECT_EQ(drawn(h, row(2).answer), c.shown);
    EXPECT_EQ(h.log("message").size(), c.shown ? 0u : 1u);
    int clicks = 0;
    for (auto& e : h.log("sound")) clicks += e.name == "STOMBOL";
    EXPECT_GE(clicks, c.taps);  // the click sounds with or without coins
  }
}

// This button's name differs from the paid one's by a single underscore: susun_kata is free,
// susunkata costs five. It also keeps image 1 after the release, where the paid button goes back
// to 0.
TEST(Susun, SentenceHintIsFreeAndStaysPressed) {
  Harness h;
  open_level(h, 5, 0);
  EXPECT_FALSE(drawn(h, row(5).extra.at("sentence")));
  h.press_object("o_petunjuk_susun_kata");
  h.step();
  h.release_object("o_petunjuk_susun_kata");
  h.step();
  EXPECT_EQ(h.first("o_petunjuk_susun_kata")->image_index, 1);
  EXPECT_TRUE(drawn(h, row(5).extra.at("sentence")));
  EXPECT_EQ(h.g().coins, 0);
  EXPECT_TRUE(h.log("message").empty());
}

TEST(Susun, ALevelLeftHalfDoneStartsAfreshFromTheMenu) {
  Harness h;
  open_level(h, 7);
  tap_order(h, "BA");
  h.back();
  h.step();
  ASSERT_EQ(h.game().room_name(), "RMENU");
  ASSERT_TRUE(h.tap("o_main_kata"));
  h.step(16);
  ASSERT_EQ(h.game().room_name(), susun::kPlayRoom);
  EXPECT_EQ(h.g().klik_kata, 0);
  EXPECT_EQ(h.g().isi, "");
  tap_order(h, "C");
  // Marker 1, not 3: the two taps made before leaving no longer count.
  EXPECT_EQ(h.first(marker('C'))->image_index, 1);
}

// Starting straight in the play room skips the menu, so entry and answer can both be empty and
// would match in a plain comparison. Staying in the room with the counter at 0 shows that this is
// not taken as a solved level.
TEST(Susun, AnEmptyAnswerOrderIsNeverSolved) {
  Harness::Options o;
  o.start_room = susun::kPlayRoom;  // no level chosen: the counter is 0
  Harness h(o);
  h.step(5);
  EXPECT_EQ(h.game().room_name(), susun::kPlayRoom);
  EXPECT_EQ(h.g().skorsk, 0);
}

TEST(Susun, AfterTheLastLevelTheTileResetsOnceThenStartsAgain) {
  Harness h;
  open_level(h, 35, 3);
  tap_order(h, h.g().jawabansk);
  EXPECT_EQ(h.g().coins, 5);
  h.step(16);
  // 36 is one past the last level, and is how the save records that all 35 are done.
  EXPECT_EQ(h.score("susun.ini"), 36);
  ASSERT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skorsk, 0);
  ASSERT_TRUE(h.tap("o_main_kata"));
  // Longer than the 16 frames an entry takes, so still being in the menu means the tap did not
  // enter, not that the delay is still running.
  h.step(20);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().highsk, 1);
  EXPECT_EQ(h.score("susun.ini"), 36);  // in memory only
  ASSERT_TRUE(h.tap("o_main_kata"));
  h.step(16);
  EXPECT_EQ(h.game().room_name(), susun::kPlayRoom);
  EXPECT_EQ(h.g().skorsk, 1);
}

TEST(Susun, EveryChunkFitsOnItsTile) {
  Harness h;
  eng::Game& g = h.game();
  // Set before anything is measured, so that string_width works with this font.
  g.draw_set_font(g.font("default"));
  const eng::SpriteDesc* card = g.sprite_desc(g.sprite_index("spr_susun_tile"));
  ASSERT_NE(card, nullptr);
  const double text_x[] = {susun::kLeftText, susun::kRightText}, column[] = {susun::kLeftColumn, susun::kRightColumn};
  for (int level = 1; level <= susun::kLevels; ++level)
    for (int k = 0; k < 6; ++k) {
      auto it = row(level).extra.find(std::string(1, kLetters[k]));
      // A level without a chunk for this letter has no tile to fit, so it is passed over.
      if (it == row(level).extra.end()) continue;
      // The tile's right edge, less the marker's circle in its corner row is below the text.
      double right = column[k % 2] - card->ox + card->w - 6;
      // Column less the sprite's origin is the card's left edge; adding the width and taking off 6
      // gives the limit. Say column 100, origin 10 and width 200: the text must end by 284.
      EXPECT_LE(text_x[k % 2] + g.string_width(it->second), right) << "level " << level << " " << it->second;
    }
}

// One unbroken run, so whatever a level leaves behind meets the next. After each relay the save
// must already name the following level, and the next round's first check proves that the play
// room came back.
TEST(Susun, EveryLevelFromTheMenuToTheEnd) {
  Harness h;
  open_level(h, 0);
  for (int level = 1; level <= susun::kLevels; ++level) {
    ASSERT_EQ(h.game().room_name(), susun::kPlayRoom) << level;
    ASSERT_EQ(h.g().skorsk, level);
    ASSERT_EQ(h.g().jawabansk, row(level).answer);
    tap_order(h, row(level).answer);
    ASSERT_EQ(h.game().room_name(), susun::kRelayRoom) << level;
    h.step(15);
    EXPECT_EQ(h.score("susun.ini"), level + 1);
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skorsk, 0);
  EXPECT_EQ(h.g().coins, 20);  // 70 earned, the purse holds 20
}
