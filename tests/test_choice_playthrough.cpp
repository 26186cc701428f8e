// Every question of the choice quizzes played through from the menu with the answer buttons:
// each right letter is right, the last question leads back to the menu, and the run starts over.
#include <gtest/gtest.h>

#include "choice_quiz/tables.hpp"
#include "tests/harness.hpp"

using test::Harness;

TEST(ChoicePlaythrough, MillionaireFromTheMenuToTheEnd) {
  Harness h;  // loads the tables
  ASSERT_NE(teka::choice::millionaire_table().table, nullptr);
  const auto& t = *teka::choice::millionaire_table().table;
  h.boot_to_menu();
  h.game().set_view(0, std::max(0.0, h.first("o_main_millionaire")->y - 300));
  ASSERT_TRUE(h.tap("o_main_millionaire"));
  h.step(16);
  for (int q = 1; q <= 40; ++q) {
    ASSERT_EQ(h.game().room_name(), "r_millionaire") << "question " << q;
    ASSERT_EQ(h.g().soalm, q);
    const std::string& letter = t.row(q)->answer;
    ASSERT_EQ(h.g().jawabanm, letter);
    ASSERT_TRUE(h.tap(std::string("O_") + letter + "_Millionaire"));
    h.step(2);
    ASSERT_EQ(h.g().isi, letter) << "question " << q;
    ASSERT_TRUE(h.tap("o_cek_gandam"));
    for (int f = 0; f < 200 && h.game().room_name() == "r_millionaire"; ++f) h.step();
    ASSERT_EQ(h.game().room_name(), "r_extra_millionaire") << "question " << q;
    ASSERT_EQ(h.score("millionaire.ini"), q == 40 ? 1.0 : q + 1.0);
    for (int f = 0; f < 10 && h.game().room_name() == "r_extra_millionaire"; ++f) h.step();
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().soalm, 1);
  EXPECT_EQ(h.g().coins, 20);  // 80 paid, the purse full
}

namespace {

// Leaves `room` (at most `max` frames), then the relay room.
void wait_out(Harness& h, const std::string& room, const std::string& relay, int max) {
  for (int f = 0; f < max && h.game().room_name() == room; ++f) h.step();
  for (int f = 0; f < 40 && h.game().room_name() == relay; ++f) h.step();
}

void from_menu(Harness& h, const char* tile) {
  h.game().set_view(0, std::max(0.0, h.first(tile)->y - 300));
  ASSERT_TRUE(h.tap(tile));
  h.step(16);
}

}  // namespace

TEST(ChoicePlaythrough, QuizBowlFromTheMenuToTheEndAndToTheLossOfAllLives) {
  Harness h;
  ASSERT_NE(teka::choice::cermat_table().table, nullptr);
  const auto& t = *teka::choice::cermat_table().table;
  h.boot_to_menu();
  from_menu(h, "o_main_cermat");
  for (int q = 1; q <= 40; ++q) {
    ASSERT_EQ(h.game().room_name(), "r_cermat") << "question " << q;
    ASSERT_EQ(h.g().soalc, q);
    const std::string& letter = t.row(q)->answer;
    ASSERT_TRUE(h.tap(std::string(4, static_cast<char>(letter[0] - 'A' + 'a')) + "u"));
    h.step(2);
    ASSERT_EQ(h.g().isi, letter);
    ASSERT_TRUE(h.tap("o_cek_cermat"));
    wait_out(h, "r_cermat", "r_extra_cermat", 100);
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().soalc, 0);
  EXPECT_EQ(h.score("cermat.ini"), 1.0);
  // Again from question 1, three wrong checks: back to the menu, the question kept.
  from_menu(h, "o_main_cermat");
  ASSERT_EQ(h.g().soalc, 1);
  for (int life = 3; life > 0; --life) {
    ASSERT_EQ(h.game().room_name(), "r_cermat");
    ASSERT_TRUE(h.tap("o_cek_cermat"));
    h.step(51);
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().nyawac, 0);
  EXPECT_EQ(h.g().soalc, 1);
}

TEST(ChoicePlaythrough, TrueFalseFromTheMenuToTheEndAndToTheLossOfAllLives) {
  Harness h;
  ASSERT_NE(teka::choice::benarsalah_table().table, nullptr);
  const auto& t = *teka::choice::benarsalah_table().table;
  h.boot_to_menu();
  from_menu(h, "o_main_besalah");
  for (int s = 1; s <= 40; ++s) {
    ASSERT_EQ(h.game().room_name(), "r_benar_salah") << "statement " << s;
    ASSERT_EQ(h.g().skorBS, s);
    ASSERT_TRUE(h.tap(t.row(s)->answer == "B" ? "o_tomb_benar" : "o_tomb_salah"));
    wait_out(h, "r_benar_salah", "r_extra_benarsalah", 100);
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skorBS, 0);
  EXPECT_EQ(h.g().nyawaBS, 3);
  EXPECT_EQ(h.score("benarsalah.ini"), 1.0);
  // Again, every answer wrong: the third wrong one returns to the menu on its statement.
  from_menu(h, "o_main_besalah");
  for (int s = 1; s <= 3; ++s) {
    ASSERT_EQ(h.game().room_name(), "r_benar_salah");
    ASSERT_TRUE(h.tap(t.row(s)->answer == "B" ? "o_tomb_salah" : "o_tomb_benar"));
    wait_out(h, "r_benar_salah", "r_extra_benarsalah", 100);
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().nyawaBS, 0);
  EXPECT_EQ(h.g().skorBS, 3);
  EXPECT_EQ(h.score("benarsalah.ini"), 3.0);
}

// Both buttons clicked before a frame ran: the second click is a tap one frame later, after the
// first is judged, so the statement costs one life at most and is left once.
TEST(ChoicePlaythrough, TrueFalseTwoButtonsClickedInOneFrameAreTwoTaps) {
  Harness h;
  ASSERT_NE(teka::choice::benarsalah_table().table, nullptr);
  ASSERT_EQ(teka::choice::benarsalah_table().table->row(1)->answer, "B");
  h.boot_to_menu();
  from_menu(h, "o_main_besalah");
  ASSERT_EQ(h.game().room_name(), "r_benar_salah");
  int coins = h.g().coins;
  ASSERT_TRUE(h.tap("o_tomb_benar"));
  ASSERT_TRUE(h.tap("o_tomb_salah"));
  h.step(2);
  EXPECT_EQ(h.g().coins, coins + 2) << "TRUE judged alone";
  wait_out(h, "r_benar_salah", "r_extra_benarsalah", 100);
  EXPECT_EQ(h.g().nyawaBS, 2) << "the late FALSE judged once, wrong";
  EXPECT_EQ(h.game().room_name(), "r_benar_salah");
  EXPECT_EQ(h.g().skorBS, 2);
}
