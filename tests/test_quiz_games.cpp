// The quiz-bowl and true-false games played through the real game: checks and marks, lives and
// their display, hints and the arrow, the relay and the end of the run.
#include <gtest/gtest.h>

#include "choice_quiz/tables.hpp"
#include "shell/shell.hpp"
#include "tests/harness.hpp"

using test::Harness;

namespace {

const teka::LevelRow& cermat_row(int q) {
  test::runtime();
  return *teka::choice::cermat_table().table->row(q);
}
const teka::LevelRow& besalah_row(int q) {
  test::runtime();
  return *teka::choice::benarsalah_table().table->row(q);
}

void save(Harness& h, const char* file, double v) {
  h.write_file(file, "[score]\nhighscore=" + std::to_string(v) + "\n");
}

// To the game's room from the menu, with `saved` in its score file and `coins` in the purse.
void start(Harness& h, const char* tile, const char* file, double saved, double coins, const char* room) {
  if (saved > 0) save(h, file, saved);
  if (coins > 0) save(h, "coins.ini", coins);
  h.boot_to_menu();
  ASSERT_TRUE(h.tap(tile));
  h.step(16);
  ASSERT_EQ(h.game().room_name(), room);
}

void start_cermat(Harness& h, double saved = 0, double coins = 0) {
  start(h, "o_main_cermat", "cermat.ini", saved, coins, "r_cermat");
}
void start_besalah(Harness& h, double saved = 0, double coins = 0) {
  start(h, "o_main_besalah", "benarsalah.ini", saved, coins, "r_benar_salah");
}

std::string cermat_button(char l) { return std::string(4, static_cast<char>(l - 'A' + 'a')) + "u"; }

void choose(Harness& h, char l) {
  ASSERT_TRUE(h.tap(cermat_button(l)));
  h.step(2);
}

double x_of(Harness& h, const char* obj) { return h.first(obj)->x; }

int sounds(Harness& h, const char* name) {
  int n = 0;
  for (auto& e : h.log("sound"))
    if (e.name == name) ++n;
  return n;
}

}  // namespace

// ---------------------------------------------------------------- quiz-bowl

TEST(QuizBowl, RightAnswerPaysShowsTheMarkAndMovesOn) {
  Harness h;
  start_cermat(h, 0, 4);
  EXPECT_EQ(h.g().soalc, 1);
  EXPECT_EQ(h.g().nyawac, 3);
  EXPECT_EQ(h.g().jawabanc, cermat_row(1).answer);
  choose(h, cermat_row(1).answer[0]);
  ASSERT_TRUE(h.tap("o_cek_cermat"));
  h.step();  // the release
  EXPECT_EQ(h.g().coins, 6);
  EXPECT_EQ(sounds(h, "SDBENAR"), 1);
  h.step(9);
  EXPECT_EQ(x_of(h, "o_benar"), 1000);
  h.step();  // 10 frames after the release
  EXPECT_EQ(x_of(h, "o_benar"), 210);
  h.step(30);  // 40: parked
  EXPECT_EQ(x_of(h, "o_benar"), 1000);
  h.step(20);  // 60: the relay, which raises the counter as it is made
  EXPECT_EQ(h.game().room_name(), "r_extra_cermat");
  EXPECT_EQ(h.g().soalc, 2);
  h.step();
  EXPECT_EQ(h.score("cermat.ini"), 2.0);
  h.step(19);
  EXPECT_EQ(h.game().room_name(), "r_cermat");
  EXPECT_EQ(h.g().jawabanc, cermat_row(2).answer);
  EXPECT_EQ(h.g().nyawac, 3);
}

TEST(QuizBowl, WrongChecksTakeLivesUntilTheMenu) {
  Harness h;
  start_cermat(h, 9);
  EXPECT_EQ(h.g().soalc, 9);
  // Nothing chosen: wrong, a life gone, the wrong mark at once and parked 50 frames later.
  ASSERT_TRUE(h.tap("o_cek_cermat"));
  h.step();
  EXPECT_EQ(h.g().nyawac, 2);
  EXPECT_EQ(x_of(h, "o_salah"), 210);
  EXPECT_EQ(h.first("o_life_cermat")->frame(), 1);
  h.step(50);
  EXPECT_EQ(x_of(h, "o_salah"), 1000);
  // The chosen letter stays after a wrong answer, so checking again is wrong again.
  char wrong = cermat_row(9).answer == "A" ? 'B' : 'A';
  choose(h, wrong);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(h.tap("o_cek_cermat"));
    h.step(51);
  }
  EXPECT_EQ(h.g().nyawac, 0);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().soalc, 9);
  // The next start resumes the same question with three lives.
  ASSERT_TRUE(h.tap("o_main_cermat"));
  h.step(16);
  EXPECT_EQ(h.g().soalc, 9);
  EXPECT_EQ(h.g().nyawac, 3);
}

TEST(QuizBowl, QuickWrongReleasesGoBelowZeroAndARightOneStillEnds) {
  Harness h;
  start_cermat(h);
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(h.tap("o_cek_cermat"));
    h.step(5);
  }
  EXPECT_EQ(h.g().nyawac, -1);
  EXPECT_EQ(h.first("o_life_cermat")->frame(), 3);
  // A right release now pays and shows its mark, but its 40-frame timer ends the game.
  choose(h, cermat_row(1).answer[0]);
  ASSERT_TRUE(h.tap("o_cek_cermat"));
  h.step(11);
  EXPECT_EQ(h.g().coins, 2);
  EXPECT_EQ(x_of(h, "o_benar"), 210);
  h.step(30);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().soalc, 1);
}

TEST(QuizBowl, PressReleasedOutsideJudgesNothing) {
  Harness h;
  start_cermat(h);
  h.press_object("o_cek_cermat");
  h.step();
  h.release(5, 5);
  h.step();
  EXPECT_EQ(h.first("o_cek_cermat")->frame(), 1);
  EXPECT_EQ(h.g().nyawac, 3);
}

TEST(QuizBowl, HintMovesTheArrowToTheRightRow) {
  Harness h;
  int q = 0;
  for (int i = 1; i <= 40 && !q; ++i)
    if (cermat_row(i).answer == "D") q = i;
  start_cermat(h, q);
  double x = x_of(h, "o_arah");
  ASSERT_TRUE(h.tap("o_petunjuk_cerdas_cermat"));
  h.step();
  ASSERT_NE(h.game().dialog(), nullptr);  // no coins: the refusal
  EXPECT_EQ(h.game().dialog()->text, teka::kRefusal);
  h.game().dialog_dismiss();
  h.step(10);
  EXPECT_EQ(h.first("o_arah")->y, -300);
  h.g().coins = 3;
  ASSERT_TRUE(h.tap("o_petunjuk_cerdas_cermat"));
  h.step();
  EXPECT_EQ(h.first("o_petunjuk_cerdas_cermat")->frame(), 1);  // keeps its pressed look
  h.step(3);
  EXPECT_EQ(h.first("o_arah")->y, -300);
  h.step();  // 4 frames after the tap
  EXPECT_EQ(h.first("o_arah")->y, 548);
  EXPECT_EQ(h.first("o_arah")->x, x);
  EXPECT_EQ(h.g().coins, 0);
}

TEST(QuizBowl, FortiethAnswerStartsTheGameOver) {
  Harness h;
  start_cermat(h, 40);
  choose(h, cermat_row(40).answer[0]);
  ASSERT_TRUE(h.tap("o_cek_cermat"));
  h.step(61);
  EXPECT_EQ(h.game().room_name(), "r_extra_cermat");
  h.step();
  EXPECT_EQ(h.score("cermat.ini"), 1.0);
  h.step(19);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().soalc, 0);
  ASSERT_TRUE(h.tap("o_main_cermat"));
  h.step(16);
  EXPECT_EQ(h.g().soalc, 1);
}

// ---------------------------------------------------------------- true-false

TEST(TrueFalse, JudgementOneFrameAfterTheTap) {
  Harness h;
  start_besalah(h);
  ASSERT_EQ(besalah_row(1).answer, "B");
  ASSERT_TRUE(h.tap("o_tomb_benar"));
  h.step();
  EXPECT_EQ(h.g().isi, "B");
  EXPECT_EQ(h.g().coins, 0);
  h.step();  // the judgement
  EXPECT_EQ(h.first("o_tomb_benar")->frame(), 1);
  EXPECT_EQ(x_of(h, "o_benar"), 215);
  EXPECT_EQ(h.g().coins, 2);
  EXPECT_EQ(sounds(h, "SDBENAR"), 1);
  h.step(29);
  EXPECT_EQ(x_of(h, "o_benar"), 215);
  h.step();  // 30 after the judgement
  EXPECT_EQ(x_of(h, "o_benar"), 1000);
  h.step(19);
  EXPECT_EQ(h.game().room_name(), "r_benar_salah");
  h.step();  // 50 after the judgement
  EXPECT_EQ(h.game().room_name(), "r_extra_benarsalah");
  EXPECT_EQ(h.g().skorBS, 2);
  EXPECT_EQ(h.score("benarsalah.ini"), 2.0);
  h.step(20);
  EXPECT_EQ(h.game().room_name(), "r_benar_salah");
  EXPECT_EQ(h.g().jawabanBS, besalah_row(2).answer);
  EXPECT_EQ(h.g().isi, "");
}

TEST(TrueFalse, WrongAnswersLitButtonAndPartner) {
  Harness h;
  start_besalah(h);
  ASSERT_TRUE(h.tap("o_tomb_salah"));  // statement 1 is true
  h.step(2);
  EXPECT_EQ(h.g().nyawaBS, 2);
  EXPECT_EQ(x_of(h, "o_salah"), 215);
  EXPECT_EQ(h.first("o_life_benar_salah")->frame(), 1);
  // The lit button again: a click only.
  int clicks = sounds(h, "STOMBOL");
  ASSERT_TRUE(h.tap("o_tomb_salah"));
  h.step(2);
  EXPECT_EQ(sounds(h, "STOMBOL"), clicks + 1);
  EXPECT_EQ(h.g().nyawaBS, 2);
  // The partner: two letters, judged wrong, and the lit button goes dark.
  ASSERT_TRUE(h.tap("o_tomb_benar"));
  h.step();
  EXPECT_EQ(h.g().isi, "SB");
  EXPECT_EQ(h.first("o_tomb_salah")->frame(), 0);
  h.step();
  EXPECT_EQ(h.g().nyawaBS, 1);
  EXPECT_EQ(h.first("o_tomb_benar")->frame(), 1);
}

TEST(TrueFalse, LastLifeReturnsToTheMenuOnTheSameStatement) {
  Harness h;
  start_besalah(h, 5);
  for (int s = 5; s <= 7; ++s) {
    ASSERT_EQ(h.g().skorBS, s);
    ASSERT_TRUE(h.tap(besalah_row(s).answer == "B" ? "o_tomb_salah" : "o_tomb_benar"));
    h.step(2);  // judged
    if (s < 7) {
      h.step(49);
      h.step(21);
      ASSERT_EQ(h.game().room_name(), "r_benar_salah");
    }
  }
  EXPECT_EQ(h.g().nyawaBS, 0);
  h.step(29);
  EXPECT_EQ(h.game().room_name(), "r_benar_salah");
  h.step();  // 30 after the judgement
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skorBS, 7);
  EXPECT_EQ(h.score("benarsalah.ini"), 7.0);
}

TEST(TrueFalse, HintPointsAtTheRightButton) {
  Harness h;
  start_besalah(h, 0, 1);
  ASSERT_TRUE(h.tap("o_petunjuk_besalah"));
  h.step();
  EXPECT_EQ(h.g().coins, 0);
  EXPECT_EQ(x_of(h, "o_arah"), 163);
  h.step();
  EXPECT_EQ(x_of(h, "o_arah"), besalah_row(1).answer == "B" ? 250 : 30);
  ASSERT_TRUE(h.tap("o_petunjuk_besalah"));
  h.step();
  ASSERT_NE(h.game().dialog(), nullptr);
  EXPECT_EQ(h.game().dialog()->text, teka::kRefusal);
}

TEST(TrueFalse, FortiethStatementStartsTheGameOver) {
  Harness h;
  start_besalah(h, 40);
  ASSERT_TRUE(h.tap(besalah_row(40).answer == "B" ? "o_tomb_benar" : "o_tomb_salah"));
  h.step(52);
  EXPECT_EQ(h.game().room_name(), "r_extra_benarsalah");
  EXPECT_EQ(h.score("benarsalah.ini"), 1.0);
  h.step(20);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skorBS, 0);
  ASSERT_TRUE(h.tap("o_main_besalah"));
  h.step(16);
  EXPECT_EQ(h.g().skorBS, 1);
  EXPECT_EQ(h.g().nyawaBS, 3);
}
