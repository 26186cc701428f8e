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
