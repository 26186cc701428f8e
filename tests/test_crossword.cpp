// The crossword's puzzle rooms: clue boxes and markers, keyboard and lock, the check against the
// answer slots, the clear button and the move from puzzle to puzzle.
#include <gtest/gtest.h>

#include "crossword/slots.hpp"
#include "tests/tts_helpers.hpp"

using test::Harness;
using namespace test::tts;
namespace tt = teka::tts;

namespace {

// The object must exist in the current room, since the result of first() is used without a check.
double x_of(Harness& h, const std::string& obj) { return h.first(obj)->x; }

// The log runs from the start of the harness, so a test compares totals or takes a count before
// the action.
int sounds(Harness& h, const std::string& name) {
  int n = 0;
  for (auto& e : h.log("sound"))
    if (e.name == name) ++n;
  return n;
}

// A marker not in use is parked at x = 1000; except names the one that should be on the board.
void expect_markers_parked(Harness& h, const std::string& except = "") {
  for (const std::string& m : tt::marker_names())
    if (m != except) {
      EXPECT_EQ(x_of(h, m), 1000) << m;
    }
}

}  // namespace

TEST(Crossword, SlotAndImageNamesFollowTheOldNumbering) {
  // In the first ten puzzles a slot's number is 4 * (k - 1) + n for boxes 1 to 4, and four less
  // for boxes 5 to 8: puzzle 6, box 8 gives 20 + 4 = 24. From puzzle 11 on, the name is simply
  // puzzle and box.
  struct Case {
    int k, n;
    const char *slot, *image;
  } cases[] = {
      {1, 1, "jawaban1", "ojawaban1"},       {1, 2, "jawaban2", "ojawaban2"},
      {1, 5, "jawaban1_5a", "ojawaban1_5"},  {1, 8, "jawaban4_8a", "ojawaban4_8"},
      {2, 5, "jawaban5_5b", "ojawaban1b5"},  {3, 6, "jawaban10_6c", "ojawaban2c6"},
      {6, 8, "jawaban24_8f", "ojawaban4f8"}, {7, 5, "jawaban25_5", "ojawaban1g5"},
      {8, 5, "jawaban29_5", "ojawaban1h5"},  {10, 4, "jawaban40", "ojawaban40"},
      {10, 5, "jawaban37_5", "ojawaban1j5"}, {10, 8, "jawaban40_8", "ojawaban4j8"},
      {11, 1, "jawaban11_1", "ojawaban11_1"}, {20, 8, "jawaban20_8", "ojawaban20_8"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(tt::slot_name(c.k, c.n), c.slot);
    EXPECT_EQ(tt::image_name(c.k, c.n), c.image);
    // Compares addresses, not text: the lookup must lead to the very slot that the numbers do.
    EXPECT_EQ(tt::slot_by_name(c.slot), &tt::slot(c.k, c.n)) << c.slot;
  }
  EXPECT_EQ(tt::slot_by_name("jawaban41"), nullptr);
  // Puzzles run from 1 to 20; numbers on either side and fractions give null instead of a
  // neighbouring box.
  EXPECT_EQ(tt::box(0, 1), nullptr);
  EXPECT_EQ(tt::box(21, 1), nullptr);
  EXPECT_EQ(tt::box(1.5, 1), nullptr);
}

TEST(Crossword, PuzzleSolvedBoxByBoxMovesOnAfterTheEighthWord) {
  Harness h;
  open_from_menu(h, 0);
  ASSERT_EQ(h.game().room_name(), "soal1");
  EXPECT_EQ(h.g().skor, 1);
  EXPECT_EQ(h.g().skorjawaban, 0);
  EXPECT_EQ(h.score("xyz.ini"), 1.0);  // written in the frame of the first start
  EXPECT_EQ(h.first("oD6_hijau")->frame(), 1);
  EXPECT_EQ(h.first("O_Kunci_Tombol")->x, 1);
  // Starts the count from zero, so the total at the end is only what this puzzle paid.
  h.g().coins = 0;
  for (int n = 1; n <= 8; ++n) {
    const tt::Box& b = box(1, n);
    std::string image = tt::image_name(1, n);
    EXPECT_EQ(x_of(h, image), 1000);
    h.tap("O_KOTAK_" + std::to_string(n));
    h.step();
    EXPECT_EQ(h.g().isi, "") << n;  // the prefix comes one frame later
    EXPECT_EQ(x_of(h, b.marker()), b.x());
    EXPECT_EQ(h.first(b.marker())->y, b.y());
    expect_markers_parked(h, b.marker());
    // Selecting a box moves the lock from x = 1 to 390; the clear button puts it back.
    EXPECT_EQ(x_of(h, "O_Kunci_Tombol"), 390);
    h.step();
    EXPECT_EQ(h.g().isi, tt::prefix(n));
    EXPECT_EQ(h.g().soal, b.clue);
    EXPECT_EQ(h.first("O_KOTAK_" + std::to_string(n))->frame(), 1);
    type(h, b.word);
    EXPECT_EQ(h.g().isi, tt::prefix(n) + b.word);
    h.tap("ook");
    h.step(10);
    EXPECT_EQ(h.g().skorjawaban, n - 1) << "the check comes 10 frames after the release";
    h.step();
    EXPECT_EQ(h.g().skorjawaban, n);
    EXPECT_EQ(h.g().isi, "");
    // A found slot's answer is overwritten with "QOZ", so the same word can't be found twice.
    EXPECT_EQ(tt::slot(1, n), "QOZ");
    EXPECT_EQ(x_of(h, image), b.x());
    EXPECT_EQ(h.first(image)->y, b.y());
  }
  // The two coins are paid once, with the eighth word, not per word.
  EXPECT_EQ(h.g().coins, 2);
  EXPECT_EQ(sounds(h, "sdmenyapu"), 1);
  EXPECT_EQ(sounds(h, "SDBENAR"), 8);
  // The move comes exactly 150 frames after the check that found the last word: nothing at 149,
  // the new room at the next step.
  h.step(149);
  EXPECT_EQ(h.game().room_name(), "soal1");
  h.step();
  EXPECT_EQ(h.game().room_name(), "soal2");
  EXPECT_EQ(h.g().skor, 2);
  EXPECT_EQ(h.g().skorjawaban, 8);
  EXPECT_EQ(h.score("xyz.ini"), 2.0);
  EXPECT_EQ(tt::slot(1, 1), tt::prefix(1) + box(1, 1).word) << "the new room writes every slot again";
}

TEST(Crossword, EntriesThatMatchNothingChangeNothing) {
  Harness h;
  open_from_menu(h, 1);
  // Runs one check and compares the state before and after it. A refused entry stays as typed,
  // where a match would empty it, and it plays the wrong sound exactly once.
  auto unchanged = [&](const std::string& entry, const char* why) {
    std::string isi = h.g().isi;
    double count = h.g().skorjawaban;
    int wrong = sounds(h, "SDSALAHXX"), right = sounds(h, "SDBENAR");
    check(h);
    EXPECT_EQ(h.g().isi, isi) << why;
    EXPECT_EQ(h.g().isi, entry) << why;
    EXPECT_EQ(h.g().skorjawaban, count) << why;
    EXPECT_EQ(sounds(h, "SDSALAHXX"), wrong + 1) << why;
    EXPECT_EQ(sounds(h, "SDBENAR"), right) << why;
  };
  // Box 3's word under box 4's prefix.
  select(h, 4);
  type(h, box(1, 3).word);
  unchanged(tt::prefix(4) + box(1, 3).word, "another box's digit");
  // After a find the entry is empty while the box stays selected: keys begin with six blanks.
  solve_box(h, 1, 1);
  ASSERT_EQ(h.g().skorjawaban, 1);
  EXPECT_EQ(h.first("O_KOTAK_1")->frame(), 1);
  type(h, box(1, 1).word);
  unchanged("      " + box(1, 1).word, "six blanks");
  // A found word again under its own prefix.
  select(h, 1);
  type(h, box(1, 1).word);
  unchanged(tt::prefix(1) + box(1, 1).word, "found already");
  // Another puzzle's slot is never compared.
  select(h, 1);
  type(h, box(2, 1).word);
  unchanged(tt::prefix(1) + box(2, 1).word, "puzzle 2's word");
  // The sentinel itself, typed bare, matches no found slot.
  h.g().isi = "QOZ";
  unchanged("QOZ", "the sentinel");
  // Only box 1's image has left its parking place, so none of the refused entries uncovered
  // anything.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(x_of(h, tt::image_name(1, n)), n == 1 ? box(1, 1).x() : 1000);
}

TEST(Crossword, ClueBoxesSelectOneClueAndMarker) {
  Harness h;
  open_from_menu(h, 1);
  select(h, 3);
  select(h, 5);
  // The comparison gives 1 for box 5 and 0 for the rest, so box 3 must have gone back to frame 0.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(h.first("O_KOTAK_" + std::to_string(n))->frame(), n == 5) << n;
  EXPECT_EQ(h.g().soal, box(1, 5).clue);
  EXPECT_EQ(h.g().isi, tt::prefix(5));
  EXPECT_EQ(h.first("oD6_hijau")->frame(), 0) << "the first tap resets its frame for good";
  // A second tap on the selected box drops the letters and keeps the clue.
  type(h, "LA");
  EXPECT_EQ(h.g().isi, tt::prefix(5) + "LA");
  h.tap("O_KOTAK_5");
  h.step();
  EXPECT_EQ(h.g().soal, box(1, 5).clue);
  // The same two steps as a first tap: the entry is emptied in one frame and the prefix follows in
  // the next.
  EXPECT_EQ(h.g().isi, "");
  h.step();
  EXPECT_EQ(h.g().isi, tt::prefix(5));
  EXPECT_EQ(h.first("O_KOTAK_5")->frame(), 1);
}

TEST(Crossword, SharedMarkersAndTheTenthRow) {
  Harness h;
  open_from_menu(h, 17);
  ASSERT_EQ(h.game().room_name(), "soal17");
  // These three boxes share one marker object, so each selection has to move it again.
  for (int n : {3, 6, 7}) {
    ASSERT_EQ(box(17, n).marker(), "oT7_hijau");
    select(h, n);
    EXPECT_EQ(x_of(h, "oT7_hijau"), box(17, n).x()) << n;
    EXPECT_EQ(h.first("oT7_hijau")->y, box(17, n).y()) << n;
  }
  Harness h8;
  open_from_menu(h8, 8);
  select(h8, 4);
  // Written as plain numbers, since a comparison with box() would repeat any mistake in the table.
  EXPECT_EQ(h8.first("oT5_hijau")->x, 210);
  EXPECT_EQ(h8.first("oT5_hijau")->y, 280);
}

TEST(Crossword, KeysAppendBehindThePrefixUpToTheirLimits) {
  Harness h;
  open_from_menu(h, 1);
  select(h, 2);
  type(h, "CCCCCCCCCCCCCCCC");  // 6 + 16 letters: C stops at 20
  // The prefix takes 6 of the 20 characters, so 14 of the 16 letters are accepted.
  EXPECT_EQ(h.g().isi, tt::prefix(2) + std::string(14, 'C'));
  type(h, "AB");
  EXPECT_EQ(h.g().isi.size(), 22u);
  type(h, std::string(10, 'A'));
  // 22 + 10 would be 32; the last two presses are refused.
  EXPECT_EQ(h.g().isi.size(), 30u) << "A and B go on to 30";
  EXPECT_EQ(sounds(h, "STOMBOL"), 1 + 16 + 2 + 10) << "every key clicks, the tile's tap too";
}

TEST(Crossword, TheLockRefusesAndEmptiesTheEntryButTheKeyStillTypes) {
  Harness h;
  open_from_menu(h, 1);
  h.tap("XK");
  h.step();
  // With no box selected, six blanks stand where the prefix would be.
  EXPECT_EQ(h.g().isi, "      K");
  ASSERT_TRUE(h.game().halted());
  EXPECT_EQ(h.game().dialog()->text, "Klik / buka soalnya dulu, temanku :)");
  // The dialog halts the game, so it has to go before the steps below can count the lock's timer:
  // the entry survives three frames and is emptied in the fourth.
  h.game().dialog_dismiss();
  h.step(3);
  EXPECT_EQ(h.g().isi, "      K");
  h.step();
  EXPECT_EQ(h.g().isi, "");
  // A box tapped before the lock's timer fires loses its prefix to it.
  h.tap("XK");
  h.step();
  h.game().dialog_dismiss();
  select(h, 1);
  EXPECT_EQ(h.g().isi, tt::prefix(1));
  h.step(2);
  // Selecting a box doesn't stop the timer that is already running.
  EXPECT_EQ(h.g().isi, "");
}

TEST(Crossword, ClearButtonTakesBackTheSelection) {
  Harness h;
  open_from_menu(h, 1);
  select(h, 3);
  type(h, "PO");
  h.tap("Openghapus");
  h.step();
  EXPECT_EQ(h.g().isi, "");
  EXPECT_EQ(h.g().soal, "");
  expect_markers_parked(h);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(h.first("O_KOTAK_" + std::to_string(n))->frame(), 0);
  // At x = 1 the lock is where it was when the room opened, so the next word needs a box selected
  // first.
  EXPECT_EQ(h.first("O_Kunci_Tombol")->x, 1);
  EXPECT_EQ(h.first("O_Kunci_Tombol")->y, 550);
  EXPECT_EQ(sounds(h, "snd_hapus"), 1);
}

TEST(Crossword, QuickReleasesGiveOneCheck) {
  Harness h;
  open_from_menu(h, 1);
  h.tap("ook");
  h.step(5);
  h.tap("ook");
  // The second release restarts the 10-frame wait. If the first wait still counted, its check
  // would already have come within these steps.
  h.step(10);
  EXPECT_EQ(sounds(h, "SDSALAHXX"), 0);
  h.step();
  EXPECT_EQ(sounds(h, "SDSALAHXX"), 1);
  // Long enough to show that the first release leaves no late check behind.
  h.step(30);
  EXPECT_EQ(sounds(h, "SDSALAHXX"), 1);
  EXPECT_EQ(sounds(h, "snd_pop"), 2);
}

TEST(Crossword, ChecksAfterTheEighthWordPayAgainAndPutTheMoveOff) {
  Harness h;
  open_from_menu(h, 10);
  // Opening puzzle k sets the count to 8 * (k - 1), here 72, as if all the earlier puzzles were
  // solved.
  ASSERT_EQ(h.g().skorjawaban, 72);
  h.g().coins = 0;
  for (int n = 1; n <= 8; ++n) solve_box(h, 10, n);
  ASSERT_EQ(h.g().skorjawaban, 80);
  EXPECT_EQ(h.g().coins, 2);
  // Each further check with all eight words found pays 2 coins again, 2 + 3 * 2 = 8, and restarts
  // the 150-frame wait for the move.
  for (int i = 0; i < 3; ++i) {
    h.step(29);
    check(h);
  }
  EXPECT_EQ(h.g().coins, 8);
  EXPECT_EQ(sounds(h, "sdmenyapu"), 4);
  h.step(149);
  EXPECT_EQ(h.game().room_name(), "soal10");
  h.step();
  EXPECT_EQ(h.game().room_name(), "soal11");
  EXPECT_EQ(h.g().skor, 11);
  EXPECT_EQ(h.g().skorjawaban, 80);
  EXPECT_EQ(h.score("xyz.ini"), 11.0);
}

TEST(Crossword, ReenteringAPuzzleStartsItOver) {
  Harness h;
  open_from_menu(h, 5);
  for (int n = 1; n <= 3; ++n) solve_box(h, 5, n);
  // Four earlier puzzles count 32, plus the three words found here.
  EXPECT_EQ(h.g().skorjawaban, 35);
  // A slot of another puzzle is spoiled on purpose, to show that entering a room rewrites the
  // whole table and not just its own row.
  tt::slot(20, 8) = "junk";
  h.back();
  h.step();
  expect_markers_parked(h);
  EXPECT_EQ(x_of(h, "o_papanpetunjuk"), 1000);
  h.step(8);
  h.back();  // a second back key within the wait starts it again
  h.step(10);
  EXPECT_EQ(h.game().room_name(), "soal5");
  h.step();
  ASSERT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skor, 5);
  // Scrolls the menu so that the button is in view before the tap; the position is kept from going
  // below 0.
  h.game().set_view(0, std::max(0.0, h.first("o_main_tts")->y - 300));
  h.tap("o_main_tts");
  h.step(16);
  ASSERT_EQ(h.game().room_name(), "soal5");
  // The three found words are forgotten, though the puzzle number itself was kept.
  EXPECT_EQ(h.g().skorjawaban, 32);
  for (int k = 1; k <= 20; ++k)
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(tt::slot(k, n), tt::prefix(n) + box(k, n).word);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(x_of(h, tt::image_name(5, n)), 1000);
  EXPECT_EQ(h.g().isi, "");
  EXPECT_EQ(h.g().soal, "");
}

TEST(Crossword, APuzzleCounterOutsideTheTableReadsNothing) {
  Harness h;
  open_from_menu(h, 1);
  // The room is still the first puzzle's, but lookups go by this counter, and 21 has no row.
  h.g().skor = 21;
  h.g().coins = 8;
  h.tap("O_KOTAK_1");
  h.step(2);
  expect_markers_parked(h);
  EXPECT_EQ(h.g().soal, "");
  EXPECT_EQ(h.first("O_KOTAK_1")->frame(), 0);
  // The prefix and the lock depend on the tap alone, so they still work where clue and marker find
  // nothing.
  EXPECT_EQ(h.g().isi, tt::prefix(1));
  EXPECT_EQ(h.first("O_Kunci_Tombol")->x, 390);
  type(h, box(1, 1).word);
  check(h);
  EXPECT_EQ(h.g().skorjawaban, 0);
  // The word would be right for puzzle 1, yet its slot is neither compared nor overwritten.
  EXPECT_EQ(tt::slot(1, 1), tt::prefix(1) + box(1, 1).word);
  EXPECT_EQ(sounds(h, "SDSALAHXX"), 1);
  EXPECT_EQ(sounds(h, "sdmenyapu"), 0);
  h.tap("OPETUNJUK");
  h.step(2);
  EXPECT_EQ(h.g().coins, 4) << "the purchase still takes coins";
  // rfind with position 0 looks only at the start of the text, so this means that no text begins
  // with "(1)".
  for (const std::string& t : h.texts()) EXPECT_NE(t.rfind("(1)", 0), 0u) << t;
}
