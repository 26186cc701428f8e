// The millionaire quiz played through the real game: start and resume, the check with its
// blink and timers, the prize ladder, the lifelines and the end of the run.
#include <gtest/gtest.h>

#include "choice_quiz/tables.hpp"
#include "shell/shell.hpp"
#include "tests/harness.hpp"

using test::Harness;

namespace {

const teka::LevelRow& row(int q) {
  test::runtime();  // loads the tables
  return *teka::choice::millionaire_table().table->row(q);
}

std::string button(char letter) { return std::string("O_") + letter + "_Millionaire"; }

// A fresh save area holding `saved` for the quiz (0: no file) and `coins`; to the quiz's room.
void start(Harness& h, double saved, double coins = 0) {
  if (saved > 0) h.write_file("millionaire.ini", "[score]\nhighscore=" + std::to_string(saved) + "\n");
  if (coins > 0) h.write_file("coins.ini", "[score]\nhighscore=" + std::to_string(coins) + "\n");
  h.boot_to_menu();
  ASSERT_TRUE(h.tap("o_main_millionaire"));
  h.step(16);
  ASSERT_EQ(h.game().room_name(), "r_millionaire");
}

// Chooses `letter` and lets its letter land.
void choose(Harness& h, char letter) {
  ASSERT_TRUE(h.tap(button(letter)));
  h.step(2);
}

char wrong_of(int q) { return row(q).answer == "A" ? 'B' : 'A'; }

int count_sound(Harness& h, const char* name) {
  int n = 0;
  for (auto& e : h.log("sound"))
    if (e.name == name) ++n;
  return n;
}

bool drawn(Harness& h, const std::string& text) {
  for (auto& t : h.texts())
    if (t == text) return true;
  return false;
}

// The blink's frames of the chosen button at 15, 30, 45, 60 and 75 frames after the release.
std::vector<int> blink(Harness& h, char letter) {
  std::vector<int> frames;
  int at = 0;
  for (int t : {15, 30, 45, 60, 75}) {
    h.step(t - at);
    at = t;
    frames.push_back(h.first(button(letter))->frame());
  }
  return frames;
}

}  // namespace

TEST(Millionaire, FirstStartAndTheLadder) {
  Harness h;
  start(h, 0);
  EXPECT_EQ(h.g().soalm, 1);
  EXPECT_EQ(h.g().jawabanm, row(1).answer);
  h.step();
  EXPECT_EQ(h.first("o_indikator_uang")->x, 309);
  EXPECT_EQ(h.first("o_indikator_uang")->y, 333);
  // The typewriter: the number alone on the first line, one more character a frame.
  h.step();
  EXPECT_TRUE(drawn(h, "1"));
  h.step();
  EXPECT_TRUE(drawn(h, "1#"));
  h.step(3);
  EXPECT_TRUE(drawn(h, "1# He"));

  struct Rung {
    double q, x, y;
  } rungs[] = {{20, 309, 37}, {21, 360, 333}, {40, 360, 37}, {7, 309, 243}};
  for (auto& r : rungs) {
    h.g().soalm = r.q;
    h.step();
    EXPECT_EQ(h.first("o_indikator_uang")->x, r.x) << r.q;
    EXPECT_EQ(h.first("o_indikator_uang")->y, r.y) << r.q;
  }
  h.g().soalm = 41;  // the frame of the last advance: the marker stays
  h.step();
  EXPECT_EQ(h.first("o_indikator_uang")->y, 243);
}

TEST(Millionaire, RightChoiceBlinksPaysAndMovesOn) {
  Harness h;
  start(h, 0, 5);
  char right = row(1).answer[0];
  choose(h, right);
  ASSERT_TRUE(h.tap("o_cek_gandam"));
  h.step();
  EXPECT_EQ(h.g().coins, 7);
  EXPECT_EQ(count_sound(h, "SDBENAR"), 1);
  EXPECT_EQ(blink(h, right), (std::vector<int>{0, 1, 0, 1, 0}));
  h.step(24);  // 99 frames after the release
  EXPECT_EQ(h.game().room_name(), "r_millionaire");
  h.step();
  EXPECT_EQ(h.g().soalm, 2);
  EXPECT_EQ(h.score("millionaire.ini"), 2.0);
  EXPECT_EQ(h.game().room_name(), "r_extra_millionaire");
  h.step(2);
  EXPECT_EQ(h.game().room_name(), "r_millionaire");
  EXPECT_EQ(h.g().jawabanm, row(2).answer);
  EXPECT_EQ(h.g().isi, "");
}

TEST(Millionaire, WrongChoiceReturnsToTheMenuAndResumesThere) {
  Harness h;
  start(h, 17);
  EXPECT_EQ(h.g().soalm, 17);
  char wrong = wrong_of(17);
  choose(h, wrong);
  ASSERT_TRUE(h.tap("o_cek_gandam"));
  h.step();
  EXPECT_EQ(count_sound(h, "SDSALAHXX"), 1);
  EXPECT_EQ(h.g().coins, 0);
  EXPECT_EQ(blink(h, wrong), (std::vector<int>{2, 1, 2, 1, 2}));
  h.step(24);
  EXPECT_EQ(h.game().room_name(), "r_millionaire");
  h.step();
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().soalm, 17);
  EXPECT_EQ(h.score("millionaire.ini"), 17.0);
  ASSERT_TRUE(h.tap("o_main_millionaire"));
  h.step(16);
  EXPECT_EQ(h.game().room_name(), "r_millionaire");
  EXPECT_EQ(h.g().soalm, 17);
}

TEST(Millionaire, CheckWithNothingChosen) {
  Harness h;
  start(h, 0, 3);
  ASSERT_TRUE(h.tap("o_cek_gandam"));
  h.step();
  EXPECT_EQ(count_sound(h, "SDSALAHXX"), 1);
  h.step(99);
  for (char l : {'A', 'B', 'C', 'D'}) EXPECT_EQ(h.first(button(l))->frame(), 0) << l;
  EXPECT_EQ(h.g().coins, 3);
  h.step();
  EXPECT_EQ(h.game().room_name(), "RMENU");
}

TEST(Millionaire, EveryReleaseIsJudgedAfresh) {
  // Two right releases 50 frames apart: 4 coins, the relay 100 frames after the second.
  {
    Harness h;
    start(h, 0);
    choose(h, row(1).answer[0]);
    ASSERT_TRUE(h.tap("o_cek_gandam"));
    h.step(50);
    ASSERT_TRUE(h.tap("o_cek_gandam"));
    h.step(100);  // the release and 99 frames
    EXPECT_EQ(h.g().coins, 4);
    EXPECT_EQ(h.game().room_name(), "r_millionaire");
    h.step();
    EXPECT_EQ(h.game().room_name(), "r_extra_millionaire");
  }
  // Wrong, then the right choice checked 30 frames later: paid, but the menu still comes 100
  // frames after the first release.
  {
    Harness h;
    start(h, 0);
    choose(h, wrong_of(1));
    ASSERT_TRUE(h.tap("o_cek_gandam"));
    h.step(28);
    choose(h, row(1).answer[0]);
    ASSERT_TRUE(h.tap("o_cek_gandam"));  // released 30 frames after the first
    h.step();
    EXPECT_EQ(h.g().coins, 2);
    h.step(69);  // 99 after the first
    EXPECT_EQ(h.game().room_name(), "r_millionaire");
    h.step();
    EXPECT_EQ(h.game().room_name(), "RMENU");
    EXPECT_EQ(h.g().soalm, 1);
  }
  // A choice changed during the blink moves the blink and is shown by the new choice; the
  // outcome of the release stays.
  {
    Harness h;
    start(h, 0);
    char right = row(1).answer[0];
    choose(h, wrong_of(1));
    ASSERT_TRUE(h.tap("o_cek_gandam"));
    h.step(16);  // the release and 15 frames
    EXPECT_EQ(h.first(button(wrong_of(1)))->frame(), 2);
    choose(h, right);
    h.step(13);  // 30 after the release
    EXPECT_EQ(h.first(button(right))->frame(), 1);
    h.step(15);  // 45: judged by the new choice
    EXPECT_EQ(h.first(button(right))->frame(), 0);
    EXPECT_EQ(h.first(button(wrong_of(1)))->frame(), 0);
    h.step(55);  // 100
    EXPECT_EQ(h.game().room_name(), "RMENU");
    EXPECT_EQ(h.g().coins, 0);
  }
}

TEST(Millionaire, FortiethRightAnswerStartsTheRunOver) {
  Harness h;
  start(h, 40);
  choose(h, row(40).answer[0]);
  ASSERT_TRUE(h.tap("o_cek_gandam"));
  h.step(101);  // the release and 100 frames
  EXPECT_EQ(h.game().room_name(), "r_extra_millionaire");
  EXPECT_EQ(h.score("millionaire.ini"), 1.0);  // 41, then 1 in the same step
  EXPECT_EQ(h.g().highm, 1);
  h.step(2);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().soalm, 1);
  ASSERT_TRUE(h.tap("o_main_millionaire"));
  h.step(16);
  EXPECT_EQ(h.g().soalm, 1);
}

TEST(Millionaire, SavedLevelPastTheLastIsSetBack) {
  Harness h;
  h.write_file("millionaire.ini", "[score]\nhighscore=55\n");
  h.boot_to_menu();
  EXPECT_EQ(h.g().highm, 1);
  EXPECT_EQ(h.score("millionaire.ini"), 1.0);
}

TEST(Millionaire, LifelinesSellTheirHelp) {
  Harness h;
  start(h, 0, 9);
  const auto& r = row(1);
  h.step(80);  // the question typed out
  ASSERT_TRUE(h.tap("o_petunjuk_millionaire5050"));
  h.step();
  EXPECT_EQ(h.g().b, 1);
  EXPECT_EQ(h.g().coins, 5);
  // The set keeps the right choice and the kept one; the others draw as empty texts.
  for (char l : {'A', 'B', 'C', 'D'}) {
    const std::string& text = teka::choice::choice_text(r, l);
    bool kept = r.answer[0] == l || r.extra.at("keep")[0] == l;
    EXPECT_EQ(drawn(h, text), kept) << l;
  }
  ASSERT_TRUE(h.tap("o_petunjuk_millionaireAudience"));
  h.step();
  EXPECT_TRUE(drawn(h, r.extra.at("poll")));
  EXPECT_EQ(h.g().coins, 1);
  // With 1 coin a tap still goes through; the purse shows 0.
  ASSERT_TRUE(h.tap("o_petunjuk_millionaireFriend"));
  h.step();
  EXPECT_EQ(h.g().coins, 0);
  EXPECT_TRUE(drawn(h, r.extra.at("friend")));
  // With none: the refusal, no stage.
  ASSERT_TRUE(h.tap("o_petunjuk_millionaireAudience"));
  h.step();
  ASSERT_NE(h.game().dialog(), nullptr);
  EXPECT_EQ(h.game().dialog()->text, teka::kRefusal);
  EXPECT_EQ(dynamic_cast<eng::Instance*>(h.first("o_petunjuk_millionaireAudience"))->frame(), 0);
  h.game().dialog_dismiss();

  // A blanked choice can still be chosen, and is wrong.
  char blanked = 'A';
  while (blanked == r.answer[0] || blanked == r.extra.at("keep")[0]) ++blanked;
  choose(h, blanked);
  EXPECT_EQ(h.first(button(blanked))->frame(), 1);
  ASSERT_TRUE(h.tap("o_cek_gandam"));
  h.step(101);
  EXPECT_EQ(h.game().room_name(), "RMENU");
}

TEST(Millionaire, HelpHoldsForOneQuestion) {
  Harness h;
  start(h, 0, 20);
  for (const char* l : {"o_petunjuk_millionaire5050", "o_petunjuk_millionaireAudience", "o_petunjuk_millionaireFriend"}) {
    ASSERT_TRUE(h.tap(l));
    h.step();
  }
  h.step(20);
  EXPECT_EQ(h.g().coins, 20 - 12 + 0);
  choose(h, row(1).answer[0]);
  ASSERT_TRUE(h.tap("o_cek_gandam"));
  h.step(104);
  ASSERT_EQ(h.game().room_name(), "r_millionaire");
  EXPECT_EQ(h.g().b, 0);
  const auto& r2 = row(2);
  for (char l : {'A', 'B', 'C', 'D'}) EXPECT_TRUE(drawn(h, teka::choice::choice_text(r2, l))) << l;
  EXPECT_FALSE(drawn(h, r2.extra.at("poll")));
  EXPECT_FALSE(drawn(h, r2.extra.at("friend")));
}

TEST(Millionaire, TheLastFriendIsUnsure) {
  const auto& r = row(40);
  EXPECT_EQ(r.extra.at("friend"), "Teman: Saya belum yakin#Saya rasa jawabannya " + r.extra.at("keep"));
  EXPECT_NE(r.extra.at("keep"), r.answer);
}
