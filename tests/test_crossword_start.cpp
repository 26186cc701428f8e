// The crossword from the menu and back: the tile's table, the save in the frame of the move on,
// the all-solved tap, the end room and the hold counter; the hint board's stages; the older
// level select; the single-use letter tiles and the spare objects.
#include <gtest/gtest.h>

#include <fstream>

#include "crossword/slots.hpp"
#include "crossword/spares.hpp"
#include "shell/shell.hpp"
#include "tests/tts_helpers.hpp"

using test::Harness;
using namespace test::tts;
namespace tt = teka::tts;

namespace {

// An empty name counts every entry of the event. Callers take the count before and after an action
// and compare the two, so sounds logged on the way to the room do not matter.
int count_log(Harness& h, const std::string& event, const std::string& name = "") {
  int n = 0;
  for (auto& e : h.log(event))
    if (name.empty() || e.name == name) ++n;
  return n;
}

// Matches a whole drawn string, not a part of one: a hint drawn with anything added before or
// after it would count as absent.
bool drawn(Harness& h, const std::string& text) {
  for (const std::string& t : h.texts())
    if (t == text) return true;
  return false;
}

// Counts drawn texts shaped like "(1) word": one character between the brackets and more than four
// characters in all. The size test comes first, which keeps the two index reads within the string.
// A bare "(1)" is not counted, nor is "(10) word", whose closing bracket stands at index 3.
int hint_lines(Harness& h) {
  int n = 0;
  for (const std::string& t : h.texts()) n += t.size() > 4 && t[0] == '(' && t[2] == ')';
  return n;
}

// Scrolls the menu so that the tile stands 300 below the top of the view. A tile at y 200 would
// give -100, so the view stays at 0. The 16 steps outlast the tile's delayed start, and callers
// can read the room straight afterwards.
void tap_tile(Harness& h) {
  h.game().set_view(0, std::max(0.0, h.first("o_main_tts")->y - 300));
  h.tap("o_main_tts");
  h.step(16);
}

// The step carries out the requested room change, so callers can look up the new room's objects at
// once.
void enter(Harness& h, const std::string& room) {
  h.game().room_goto(room);
  h.step();
}

}  // namespace

TEST(CrosswordStart, TheTileOpensTheSavedPuzzle) {
  struct Case {
    const char* file;  // nullptr: no score file
    std::string room;
    // Expected values after opening: the puzzle number and the count of answers from the puzzles
    // before it, 8 for each. Puzzle 10 gives 9 * 8 = 72 and puzzle 20 gives 19 * 8 = 152.
    double skor, count;
  } cases[] = {
      {nullptr, "soal1", 1, 0}, {"1", "soal1", 1, 0}, {"10", "soal10", 10, 72}, {"20", "soal20", 20, 152},
  };
  for (auto& c : cases) {
    // A new directory for each case keeps one case's score file from reaching the next. Declared
    // before the harness, it also outlives it.
    test::TempDir dir;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the harness starts and reads it.
    if (c.file) std::ofstream(dir.path / "xyz.ini") << "[score]\nhighscore=" << c.file << "\n";
    Harness::Options o;
    o.save_dir = &dir.path;
    Harness h(o);
    h.boot_to_menu();
    EXPECT_TRUE(h.file_exists("xyz.ini")) << "created at start-up when missing";
    tap_tile(h);
    EXPECT_EQ(h.game().room_name(), c.room);
    EXPECT_EQ(h.g().skor, c.skor);
    EXPECT_EQ(h.g().skorjawaban, c.count);
    EXPECT_EQ(h.score("xyz.ini"), c.file ? std::stod(c.file) : 1.0) << "opening the saved puzzle writes nothing";
  }
}

TEST(CrosswordStart, ASavedLevelTheGameNeverWritesStartsPuzzleOne) {
  // Values outside the whole numbers 1 to 21: just past the end, a fraction, and far past the end.
  for (const char* saved : {"22", "2.5", "100"}) {
    test::TempDir dir;
    std::ofstream(dir.path / "xyz.ini") << "[score]\nhighscore=" << saved << "\n";
    Harness::Options o;
    o.save_dir = &dir.path;
    Harness h(o);
    h.boot_to_menu();
    int clicks = count_log(h, "sound", "STOMBOL");
    h.game().set_view(0, std::max(0.0, h.first("o_main_tts")->y - 300));
    // Press and release are separate here, unlike in tap_tile, so that the tile's pressed picture
    // can be checked in between.
    h.press_object("o_main_tts");
    h.step();
    EXPECT_EQ(h.first("o_main_tts")->frame(), 1) << saved;
    h.release_object("o_main_tts");
    h.step(16);
    EXPECT_EQ(h.game().room_name(), "soal1") << saved;
    EXPECT_EQ(count_log(h, "sound", "STOMBOL"), clicks + 1);
    EXPECT_EQ(h.g().skor, 1);
    EXPECT_EQ(h.g().skorjawaban, 0);
    EXPECT_EQ(h.score("xyz.ini"), 1.0) << "the keeper saves over the damaged value";
  }
}

TEST(CrosswordStart, APressHeldTooLongStartsNothing) {
  Harness h;
  h.boot_to_menu();
  h.game().set_view(0, std::max(0.0, h.first("o_main_tts")->y - 300));
  h.press_object("o_main_tts");
  h.step(110);  // 2 per frame: past 200
  h.release_object("o_main_tts");
  // Longer than the 16 frames tap_tile waits, so a start that was merely delayed would show.
  h.step(20);
  EXPECT_EQ(h.game().room_name(), "RMENU");
}

TEST(CrosswordStart, AfterTheLastPuzzleTheTileWaitsForARestart) {
  test::TempDir dir;
  std::ofstream(dir.path / "xyz.ini") << "[score]\nhighscore=21\n";
  Harness::Options o;
  o.save_dir = &dir.path;
  {
    Harness h(o);
    h.boot_to_menu();
    EXPECT_EQ(h.g().high, 21);
    tap_tile(h);
    EXPECT_EQ(h.game().room_name(), "RMENU") << "the first tap only starts the crossword over";
    EXPECT_EQ(h.g().high, 1);
    // The tap changes only the value in memory; a restart at this point would find 21 in the file
    // and the tile waiting again.
    EXPECT_EQ(h.score("xyz.ini"), 21.0) << "in memory only";
    tap_tile(h);
    ASSERT_EQ(h.game().room_name(), "soal1");
    EXPECT_EQ(h.g().skorjawaban, 0);
    EXPECT_EQ(h.score("xyz.ini"), 21.0) << "kept until puzzle 2 is reached";
    for (int n = 1; n <= 8; ++n) solve_box(h, 1, n);
    // Outlasts the wait between the eighth solved box and the move to the next room, where the new
    // level is saved.
    h.step(150);
    ASSERT_EQ(h.game().room_name(), "soal2");
    EXPECT_EQ(h.score("xyz.ini"), 2.0);
  }
  // Within the run that solved puzzle 20 the counter stays at 21 and the keeper undoes the tap.
  Harness h;
  open_from_menu(h, 20);
  for (int n = 1; n <= 8; ++n) solve_box(h, 20, n);
  h.step(150);
  ASSERT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skor, 21);
  EXPECT_EQ(h.score("xyz.ini"), 21.0);
  // Two taps, because in the first half of this test the second one opened puzzle 1. Here the
  // value is back at 21 after each tap, so neither opens a room.
  for (int i = 0; i < 2; ++i) {
    tap_tile(h);
    EXPECT_EQ(h.game().room_name(), "RMENU");
    EXPECT_EQ(h.g().high, 21);
  }
}

TEST(CrosswordStart, TheNextPuzzleIsSavedInTheFrameOfTheMoveOn) {
  Harness h;
  open_from_menu(h, 4);
  for (int n = 1; n <= 8; ++n) solve_box(h, 4, n);
  while (h.g().skor == 4) h.step();
  // Read after the step in which the level changed. A log entry from that step may carry the
  // number from before or after the advance, hence the two frames accepted below.
  std::int64_t frame = h.game().frame_number();
  EXPECT_EQ(h.score("xyz.ini"), 5.0);
  bool wrote = false, entered = false;
  for (auto& e : h.log("write"))
    if (e.name == "xyz.ini" && e.value == 5) wrote = e.frame == frame - 1 || e.frame == frame;
  for (auto& e : h.log("room"))
    if (e.name == "soal5") entered = e.frame == frame - 1 || e.frame == frame;
  EXPECT_TRUE(wrote && entered) << "the write and the room change fall in one frame";
}

TEST(CrosswordStart, BackKeyDuringTheWaitKeepsThePuzzle) {
  Harness h;
  open_from_menu(h, 3);
  // Starting from zero makes the reward for the finished puzzle visible as exactly 2.
  h.g().coins = 0;
  for (int n = 1; n <= 8; ++n) solve_box(h, 3, n);
  EXPECT_EQ(h.g().coins, 2);
  h.back();
  h.step(11);
  ASSERT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skor, 3);
  EXPECT_EQ(h.g().coins, 2);
  EXPECT_EQ(h.g().high, 3);
  EXPECT_FALSE(h.score("xyz.ini").has_value()) << "nothing saved";
  tap_tile(h);
  EXPECT_EQ(h.game().room_name(), "soal3");
  // Two earlier puzzles at 8 answers each: the eight solved before the back key are not counted,
  // and puzzle 3 starts afresh.
  EXPECT_EQ(h.g().skorjawaban, 16);
}

TEST(CrosswordStart, EndRoomAndHoldCounter) {
  Harness h;
  h.boot_to_menu();
  h.g().skor = 20;
  enter(h, "r_akhir_tts");
  // The same extra step as in the case with 21 below, so that staying in the room is judged after
  // an equal wait.
  h.step();
  EXPECT_EQ(h.game().room_name(), "r_akhir_tts");
  EXPECT_EQ(h.g().skor, 20);
  h.g().skor = 21;
  enter(h, "r_akhir_tts");
  h.step();  // its room code's change takes effect at the end of the room's first frame
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skor, 0);
  h.g().klik = 15;
  enter(h, "level");
  EXPECT_EQ(h.g().klik, 0) << "O_KLIK zeroes it on creation";
}

// ---------------------------------------------------------------- hint board

TEST(CrosswordHints, TwoStagesBoughtAndTakenBackByTheClose) {
  Harness h;
  open_from_menu(h, 2);
  // Exactly two stages at 4 coins each: 8, then 4, then 0.
  h.g().coins = 8;
  h.tap("OPETUNJUK");
  h.step();
  EXPECT_EQ(h.first("o_papanpetunjuk")->x, 26);
  EXPECT_EQ(h.first("o_petunjuk_close")->x, 346);
  EXPECT_EQ(h.g().coins, 4);
  EXPECT_TRUE(drawn(h, box(2, 1).hint1));
  EXPECT_TRUE(drawn(h, box(2, 8).hint1));
  EXPECT_EQ(h.first("OPETUNJUK")->frame(), 1);
  h.tap("OPETUNJUK");
  h.step();
  EXPECT_EQ(h.g().coins, 0);
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(drawn(h, box(2, n).hint2)) << n;
  // Eight lines and not sixteen: the second stage replaces the first hints instead of adding to
  // them.
  EXPECT_EQ(hint_lines(h), 8);
  // The close takes the stage back at once; the board leaves 10 frames later.
  h.tap("o_petunjuk_close");
  h.step();
  EXPECT_EQ(hint_lines(h), 0);
  // With the step after the tap this makes 10 frames and the board is still in place; the next
  // step parks it at x 1000.
  h.step(9);
  EXPECT_EQ(h.first("o_papanpetunjuk")->x, 26);
  h.step();
  EXPECT_EQ(h.first("o_papanpetunjuk")->x, 1000);
  EXPECT_EQ(h.first("o_petunjuk_close")->x, 1000);
  // With no coins the tap is refused, but the board still opens, empty.
  h.tap("OPETUNJUK");
  h.step();
  ASSERT_NE(h.game().dialog(), nullptr);
  EXPECT_EQ(h.game().dialog()->text, teka::kRefusal);
  EXPECT_EQ(h.first("o_papanpetunjuk")->x, 26);
  EXPECT_EQ(hint_lines(h), 0);
}

// The open board covers the clue boxes: a tap on it selects none of them; its close button works,
// and once the board has left, the box under it takes taps again.
TEST(CrosswordHints, TheOpenBoardTakesTheTapsOnIt) {
  Harness h;
  open_from_menu(h, 1);
  h.g().coins = 4;
  h.tap("OPETUNJUK");
  h.step();
  eng::RectF board = h.first("o_papanpetunjuk")->bbox();
  eng::RectF clue = h.first("O_KOTAK_1")->bbox();
  // Makes sure the centre of the clue box really lies under the board; otherwise the tap below
  // would prove nothing about covering.
  ASSERT_TRUE(board.contains(clue.x + clue.w / 2, clue.y + clue.h / 2));
  ASSERT_TRUE(h.tap("O_KOTAK_1"));
  h.step(2);
  EXPECT_EQ(h.first("O_KOTAK_1")->frame(), 0);
  EXPECT_EQ(h.g().soal, "");
  EXPECT_TRUE(drawn(h, box(1, 1).hint1)) << "the hint is still shown";
  ASSERT_TRUE(h.tap("o_petunjuk_close"));
  h.step(11);
  ASSERT_EQ(h.first("o_papanpetunjuk")->x, 1000);
  ASSERT_TRUE(h.tap("O_KOTAK_1"));
  h.step(2);
  EXPECT_EQ(h.g().soal, box(1, 1).clue);
}

TEST(CrosswordHints, PurchasesBelowFourCoinsAndPastTheSecondStage) {
  Harness h;
  open_from_menu(h, 6);
  // Less than the price of 4, yet the purchase goes through. The balance is read only after a
  // second step, once the display has brought it back to 0.
  h.g().coins = 2;
  h.tap("OPETUNJUK");
  h.step();
  EXPECT_TRUE(drawn(h, box(6, 3).hint1));
  h.step();
  EXPECT_EQ(h.g().coins, 0) << "the coin display's clamp";
  // The first stage is already open, so these are the second and third purchases. Both are
  // charged, 20 - 2 * 4 = 12, though the third shows nothing new.
  h.g().coins = 20;
  for (int i = 0; i < 2; ++i) {
    h.tap("OPETUNJUK");
    h.step();
  }
  EXPECT_EQ(h.g().coins, 12);
  EXPECT_TRUE(drawn(h, box(6, 3).hint2)) << "a third purchase stays on the second hint";
  EXPECT_EQ(hint_lines(h), 8);
}

// ---------------------------------------------------------------- level select

TEST(CrosswordLevelSelect, ButtonsOpenByTheSavedLevel) {
  // The limits rise by 20 a button: olv2 opens at 21, olv3 at 41, olv4 at 61 and olv10 at 181.
  // olv_11 breaks the pattern and opens at 181 too, staying locked at 180.
  struct Case {
    double high;
    const char* button;
    std::string room;  // "" = stays, with "Terkunci"
  } cases[] = {
      {0, "olv1", "level1"},   {20, "olv2", ""},       {20, "olv3", ""},        {20, "olv4", ""},
      {21, "olv2", "level2"},  {21, "olv3", ""},       {41, "olv3", "RMENU"},   {181, "olv10", "level10"},
      {181, "olv_11", "level11"}, {180, "olv_11", ""}, {61, "olv4", "level4"},
  };
  for (auto& c : cases) {
    Harness h;
    h.boot_to_menu();
    h.g().high = c.high;
    enter(h, "level");
    int stops = count_log(h, "stop_all");
    h.tap(c.button);
    h.step();
    if (c.room.empty()) {
      EXPECT_EQ(h.game().room_name(), "level") << c.button << " at " << c.high;
      ASSERT_NE(h.game().dialog(), nullptr);
      EXPECT_EQ(h.game().dialog()->text, "Terkunci");
    } else {
      EXPECT_EQ(h.game().room_name(), c.room) << c.button << " at " << c.high;
    }
    // The first three buttons stop the sounds whether open or locked, and the comparison below
    // also requires that the others leave them playing.
    bool stops_sounds = std::string(c.button) == "olv1" || std::string(c.button) == "olv2" ||
                        std::string(c.button) == "olv3";
    EXPECT_EQ(count_log(h, "stop_all") > stops, stops_sounds) << c.button;
  }
}

TEST(CrosswordLevelSelect, LockedFramesAndTheFrameOfAnOpenButton) {
  Harness h;
  h.boot_to_menu();
  h.g().high = 21;
  enter(h, "level");
  // Has to be read before the next step, in which the button works out from the level that it is
  // open.
  EXPECT_EQ(h.first("olv2")->frame(), 2) << "created locked";
  h.step();
  EXPECT_EQ(h.first("olv1")->frame(), 0);
  EXPECT_EQ(h.first("olv2")->frame(), 0) << "open from the first frame";
  EXPECT_EQ(h.first("olv3")->frame(), 2);
  // The locked picture is frame 1 on these buttons, but frame 2 on olv2 and olv3.
  for (const char* b : {"olv4", "olv9", "olv10", "olv_11"}) EXPECT_EQ(h.first(b)->frame(), 1) << b;
}

TEST(CrosswordLevelSelect, AReleaseCountsOnlyBelowTwentyHeldFrames) {
  for (double klik : {19.0, 20.0}) {
    Harness h;
    h.boot_to_menu();
    enter(h, "level");
    // Set after entering the room, because creating the room's counter object zeroes it.
    h.g().klik = klik;
    h.tap("olv1");
    h.step();
    EXPECT_EQ(h.game().room_name(), klik < 20 ? "level1" : "level") << klik;
  }
  // A press held on olv1: the counting instances raise the counter, and the release does nothing.
  Harness h;
  h.boot_to_menu();
  enter(h, "level");
  h.press_object("olv1");
  h.step(15);
  // Fifteen frames at one each would reach only 15, so the counter must rise by more than one a
  // frame for this to hold.
  EXPECT_GE(h.g().klik, 20);
  h.release_object("olv1");
  h.step();
  EXPECT_EQ(h.game().room_name(), "level");
  EXPECT_EQ(h.first("olv1")->frame(), 1);
  EXPECT_EQ(h.g().klik, 0) << "the release anywhere resets it after the buttons' test";
  // A locked button after a long press: no message, but olv2 still stops the sounds.
  int stops = count_log(h, "stop_all");
  h.press_object("olv2");
  h.step(15);
  h.release_object("olv2");
  h.step();
  EXPECT_EQ(h.game().dialog(), nullptr);
  EXPECT_GT(count_log(h, "stop_all"), stops);
}

TEST(CrosswordLevelSelect, TheBackObjectLeadsToTheLevelSelect) {
  Harness h;
  h.boot_to_menu();
  enter(h, "level4");
  h.back();
  h.step();
  EXPECT_EQ(h.game().room_name(), "level");
}

// ---------------------------------------------------------------- letter tiles

TEST(CrosswordLetterTiles, EachTypesOncePerUnselectedBoxTap) {
  Harness h;
  open_from_menu(h, 1);
  // No room holds the tiles; here they stand in a row below the buttons.
  int x = 10;
  // The comma moves x on after each tile, placing them at 10, 60, 110 and 160.
  for (const char* t : {"BB", "OO", "QQ", "ZZ"}) h.game().instance_create(x, 766, t), x += 50;
  auto tap = [&](const char* t) {
    h.tap(t);
    h.step();
  };
  tap("BB");
  EXPECT_EQ(h.g().isi, "B") << "bare: no six blanks";
  int clicks = count_log(h, "sound", "STOMBOL");
  tap("BB");
  EXPECT_EQ(h.g().isi, "B") << "spent";
  EXPECT_EQ(count_log(h, "sound", "STOMBOL"), clicks + 1) << "a spent tile still clicks";
  // The bare sentinel spelt on tiles matches no found slot.
  solve_box(h, 1, 2);
  // One box must already be found, or the spelt sentinel would have no found slot that it could
  // wrongly match.
  ASSERT_EQ(h.g().skorjawaban, 1);
  for (const char* t : {"QQ", "OO", "ZZ"}) tap(t);
  EXPECT_EQ(h.g().isi, "QOZ");
  check(h);
  EXPECT_EQ(h.g().skorjawaban, 1);
  EXPECT_EQ(h.g().isi, "QOZ");
  tap("BB");  // box 2's selection re-armed it; spend it again
  EXPECT_EQ(h.g().isi, "QOZB");
  // Re-armed by a tap on an unselected box only: not by the selected one, nor by the clear button.
  select(h, 2);
  tap("BB");
  EXPECT_EQ(h.g().isi, tt::prefix(2)) << "box 2 was selected already: the tile stays spent";
  h.tap("Openghapus");
  h.step();
  // This tile was spent on spelling QOZ and no unselected box has been tapped since, so it adds
  // nothing to the emptied answer.
  tap("OO");
  EXPECT_EQ(h.g().isi, "") << "the clear button leaves the tiles spent";
  select(h, 3);
  // Filled after the selection, which writes the box's own prefix into the answer. The tile then
  // makes 41 characters.
  h.g().isi = std::string(40, 'A');
  tap("BB");
  EXPECT_EQ(h.g().isi, std::string(40, 'A') + "B") << "re-armed, and with no length limit";
}

// ---------------------------------------------------------------- spare objects

TEST(CrosswordSpares, TheSkipObjectSkipsOnlyWithItsStageAndAPuzzleUpTo40) {
  // One case skips; each of the others breaks a single condition: the stage is 1 instead of 2, the
  // puzzle is just past 40, or it is 0.
  struct Case {
    double a, skor;
    bool skips;
  } cases[] = {{2, 5, true}, {1, 5, false}, {2, 41, false}, {2, 0, false}};
  for (auto& c : cases) {
    Harness h;
    open_from_menu(h, 5);
    auto* skip = dynamic_cast<teka::SkipObject*>(h.game().instance_create(0, 0, "o_lewati2"));
    ASSERT_NE(skip, nullptr);
    skip->a = c.a;
    // Changed only after the room was opened, so a refused skip is seen as staying in soal5 with
    // this value untouched.
    h.g().skor = c.skor;
    // Starts the timer by hand with one frame to run; the two steps cover its firing and the room
    // change.
    skip->set_timer(1, 1);
    h.step(2);
    EXPECT_EQ(h.game().room_name(), c.skips ? "soal6" : "soal5") << c.a << " " << c.skor;
    if (c.skips) {
      EXPECT_EQ(h.g().skor, 6);
      EXPECT_EQ(h.g().skorjawaban, 20);
    } else {
      EXPECT_EQ(h.g().skor, c.skor);
    }
  }
}

TEST(CrosswordSpares, TheSpareHintDisplayDrawsOneTextPerStage) {
  Harness h;
  open_from_menu(h, 7);
  auto* hint = dynamic_cast<teka::SpareHintDisplay*>(h.game().instance_create(200, 300, "OPETUNJUK_new_new"));
  ASSERT_NE(hint, nullptr);
  const teka::SpareHint& e = *teka::spare_hint(7);
  for (double a : {0.0, 1.0, 2.0, 3.0}) {
    hint->a = a;
    h.step();
    // The first text stays when the second appears at stage 2, unlike on the hint board, where the
    // second stage takes the first one's place.
    EXPECT_EQ(drawn(h, e.text1), a >= 1) << a;
    EXPECT_EQ(drawn(h, e.text2), a > 1) << a;
  }
  EXPECT_EQ(hint->frame(), 1);
  // The stage is still 3 from the loop, so the text can vanish only because puzzle 241 has no
  // entry; the table runs up to 240.
  h.g().skor = 241;
  h.step();
  EXPECT_FALSE(drawn(h, e.text1));
  EXPECT_EQ(teka::spare_hint(0), nullptr);
  EXPECT_NE(teka::spare_hint(240), nullptr);
}
