// The brain duel: the answer check, lives and standing of each player, the board's level end,
// the continue button, relay and back key with the saved level, and every level played from the
// menu, through a knock-out and back round to level 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "choice_quiz/duel/duel.hpp"
#include "tests/harness.hpp"

using test::Harness;
namespace duel = teka::duel;

namespace {

constexpr double kShown = 215, kParked = 1000;

std::string key(int player, double q) { return duel::table(player)->row(q)->answer; }
std::string wrong(int player, double q) { return key(player, q) == "A" ? "B" : "A"; }

const char* const kButtons[2][4] = {{"aaaa", "bbbb", "cccc", "dddd"}, {"aaaa_2", "bbbb_2", "cccc_2", "dddd_2"}};

// Gives player `p` the letter as a tap on its answer button would: the button writes it one
// frame after the release and its light goes out 10 frames after; rooms without the buttons
// get the letter straight into the typed answer.
void answer(Harness& h, int p, const std::string& letter) {
  const std::string button = kButtons[p - 1][letter[0] - 'A'];
  if (h.game().object_id(button) >= 0 && h.first(button)) {
    ASSERT_TRUE(h.tap(button)) << button;
    h.step(11);
  } else {
    (p == 1 ? h.g().isi : h.g().isi_2) = letter;
    h.step();
  }
}

double& soal(Harness& h, int p) { return p == 1 ? h.g().soal_1 : h.g().soal_2; }

void answer_right(Harness& h, int p) { answer(h, p, key(p, soal(h, p))); }
void answer_wrong(Harness& h, int p) { answer(h, p, wrong(p, soal(h, p))); }

double x_of(Harness& h, const std::string& obj) { return h.first(obj)->x; }

void tap_tile(Harness& h) {
  if (h.game().room_name() != "RMENU") {
    ASSERT_TRUE(h.run_until_room("RMENU", 100));
  }
  eng::Instance* tile = h.first("o_main_duotak");
  ASSERT_NE(tile, nullptr);
  h.game().set_view(0, std::max(0.0, tile->y - 300));
  ASSERT_TRUE(h.tap("o_main_duotak"));
  ASSERT_TRUE(h.run_until_room(duel::kPlayRoom, 30));
  h.step(4);
}

void tap_continue(Harness& h) {
  ASSERT_TRUE(h.tap("o_lanjut_duel"));
  ASSERT_TRUE(h.run_until_room(duel::kRelayRoom, 3));
  ASSERT_TRUE(h.run_until_room(duel::kPlayRoom, 25));
  h.step(4);
}

// The player's question picture, choices picture and buttons are all gone, or all there.
void expect_set(Harness& h, int p, bool shown) {
  const std::string s = std::to_string(p);
  EXPECT_EQ(h.count("o_soal_duel_" + s), shown ? 1 : 0) << "player " << p;
  EXPECT_EQ(h.count("o_jawaban_" + s), shown ? 1 : 0) << "player " << p;
  for (const char* b : kButtons[p - 1])
    if (h.game().object_id(b) >= 0) {
      EXPECT_EQ(h.count(b), shown ? 1 : 0) << b;
    }
}

void expect_level_start(Harness& h, int level) {
  EXPECT_EQ(h.g().buka, level);
  const double first = duel::first_question(level);
  EXPECT_EQ(h.g().soal_1, first);
  EXPECT_EQ(h.g().soal_2, first);
  EXPECT_EQ(h.g().nyawa_1, 3);
  EXPECT_EQ(h.g().nyawa_2, 3);
  EXPECT_EQ(h.g().benar_1 + h.g().benar_2 + h.g().berakhir_1 + h.g().berakhir_2 + h.g().total_berakhir, 0);
  EXPECT_EQ(h.first("o_soal_duel_1")->frame(), first - 1);
  EXPECT_EQ(h.first("o_jawaban_2")->frame(), first - 1);
  expect_set(h, 1, true);
  expect_set(h, 2, true);
}

class Duel : public ::testing::Test {
 protected:
  void SetUp() override {
    h.boot_to_menu();
    tap_tile(h);
  }
  Harness h;
};

}  // namespace

// Every level from the menu with both players right throughout; the fourth continue starts over
// at level 1, then the back key opens level 2 for the next tap on the tile.
TEST(DuelPlaythrough, EveryLevelFromTheMenuThenRoundToLevelOne) {
  Harness h;
  h.boot_to_menu();
  EXPECT_FALSE(h.score("duotak.ini").has_value());
  tap_tile(h);
  for (int level = 1; level <= duel::kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    expect_level_start(h, level);
    for (int n = 1; n <= duel::kPerLevel; ++n) {
      answer_right(h, 2);
      answer_right(h, 1);
    }
    h.step();
    EXPECT_EQ(h.g().benar_1, 6);
    EXPECT_EQ(h.g().total_berakhir, 2);
    for (const char* o : {"o_kembali_lagi_1", "o_kembali_lagi_2", "o_hasil_besar_1", "o_hasil_besar_2"})
      EXPECT_EQ(x_of(h, o), kShown) << o;
    EXPECT_EQ(x_of(h, "o_hasil_1"), kParked);
    EXPECT_EQ(x_of(h, "o_gagal_1"), kParked);
    expect_set(h, 1, false);
    expect_set(h, 2, false);
    tap_continue(h);
    EXPECT_EQ(h.score("duotak.ini"), level < duel::kLevels ? level + 1 : 1);
  }
  expect_level_start(h, 1);
  h.back();
  ASSERT_TRUE(h.run_until_room("RMENU", 3));
  h.step();
  EXPECT_EQ(h.score("duotak.ini"), 2);
  tap_tile(h);
  expect_level_start(h, 2);
}

// Player 1 loses all three lives on the first questions; player 2 plays the level out alone,
// and the continue button brings both back at the next level's first question.
TEST_F(Duel, KnockOutLeavesTheOtherPlayerPlaying) {
  for (int i = 0; i < 3; ++i) answer_wrong(h, 1);
  h.step();
  EXPECT_EQ(h.g().nyawa_1, 0);
  EXPECT_EQ(h.g().berakhir_1, 3);
  EXPECT_EQ(h.first("o_life_1")->frame(), 3);
  expect_set(h, 1, false);
  EXPECT_EQ(x_of(h, "o_gagal_1"), kShown);
  EXPECT_EQ(x_of(h, "o_kembali_lagi_1"), kShown);
  expect_set(h, 2, true);
  EXPECT_EQ(x_of(h, "o_gagal_2"), kParked);
  // A wrong letter already on its way when the buttons went takes no life below none.
  h.g().isi = wrong(1, h.g().soal_1);
  h.step(2);
  EXPECT_EQ(h.g().nyawa_1, 0);
  for (int n = 1; n <= 6; ++n) answer_right(h, 2);
  h.step();
  EXPECT_EQ(h.g().total_berakhir, 1);
  EXPECT_EQ(x_of(h, "o_kembali_lagi_2"), kShown);
  EXPECT_EQ(x_of(h, "o_hasil_besar_2"), kParked);
  EXPECT_EQ(x_of(h, "o_hasil_2"), h.first("o_hasil_2")->xstart);
  tap_continue(h);
  expect_level_start(h, 2);
}

// How the sixth answer ends a player's level: only a right one shows the done picture (in the
// same frame) and counts towards the joint result.
TEST_F(Duel, TheSixthAnswerDecidesTheEnd) {
  struct Case {
    const char* name;
    int wrong_before;  // wrong answers among the first five
    bool sixth_right;
    double lives, joint;
    bool done_shown;
  } cases[] = {
      {"right sixth", 0, true, 3, 1, true},
      {"wrong sixth with lives left", 1, false, 1, 0, false},
      {"third wrong as the sixth", 2, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap_continue(h);  // a fresh level each time
    for (int n = 1; n <= 5; ++n) n <= c.wrong_before ? answer_wrong(h, 2) : answer_right(h, 2);
    const double q = h.g().soal_2;
    h.g().isi_2 = c.sixth_right ? key(2, q) : wrong(2, q);
    h.step();
    EXPECT_EQ(x_of(h, "o_kembali_lagi_2"), c.done_shown ? kShown : kParked);
    h.step();
    EXPECT_EQ(h.g().berakhir_2, 6);
    EXPECT_EQ(h.g().nyawa_2, c.lives);
    EXPECT_EQ(h.g().total_berakhir, c.joint);
    EXPECT_EQ(x_of(h, "o_gagal_2"), kParked);
    EXPECT_EQ(x_of(h, "o_kembali_lagi_2"), c.done_shown ? kShown : kParked);
    EXPECT_EQ(x_of(h, "o_hasil_besar_2"), kParked);
    expect_set(h, 2, false);
    expect_set(h, 1, true);
  }
}

// The standing pictures compare right answers only, also when both players are judged in one frame.
TEST_F(Duel, StandingFollowsRightAnswers) {
  auto standing = [&](int p) { return h.first("o_hasil_" + std::to_string(p))->frame(); };
  EXPECT_EQ(standing(1), 2);
  h.g().isi = key(1, 1);
  h.g().isi_2 = key(2, 1);
  h.step(2);
  EXPECT_EQ(h.g().benar_1, 1);
  EXPECT_EQ(h.g().benar_2, 1);
  EXPECT_EQ(standing(1), 2);
  EXPECT_EQ(standing(2), 2);
  answer_wrong(h, 1);
  answer_wrong(h, 1);
  h.step();
  EXPECT_EQ(standing(1), 2) << "lives lost do not count";
  answer_right(h, 2);
  h.step();
  EXPECT_EQ(standing(1), 1);
  EXPECT_EQ(standing(2), 0);
  EXPECT_EQ(h.first("o_life_1")->frame(), 2);
}

// The checker judges only one letter A..D for a question of the current level; anything else is
// left alone. A letter left over from another game is emptied when the room is entered.
TEST(DuelCheck, OnlyALetterForAQuestionOfTheLevelIsJudged) {
  Harness h;
  h.boot_to_menu();
  h.g().isi = "HELLO";
  h.g().isi_2 = "B";
  tap_tile(h);
  EXPECT_EQ(h.g().isi, "");
  EXPECT_EQ(h.g().isi_2, "");
  EXPECT_EQ(h.g().berakhir_1 + h.g().berakhir_2, 0);
  for (const char* typed : {"", "AB", "E", "a", " A"}) {
    h.g().isi = typed;
    h.step();
    EXPECT_EQ(h.g().isi, typed);
    EXPECT_EQ(h.g().soal_1, 1);
  }
  // A question number outside the level.
  h.g().soal_1 = 7;
  h.g().isi = key(1, 7);
  h.step();
  EXPECT_EQ(h.g().isi, key(1, 7));
  EXPECT_EQ(h.g().berakhir_1, 0);
  h.step();
  EXPECT_EQ(h.first("o_soal_duel_1")->frame(), 6) << "the pictures follow the number all the same";
  h.g().soal_1 = 1;
  h.g().isi = key(1, 1);
  h.step();
  EXPECT_EQ(h.g().isi, "");
  EXPECT_EQ(h.g().benar_1, 1);
  EXPECT_EQ(h.g().soal_1, 2);
  h.step();
  EXPECT_EQ(h.first("o_jawaban_1")->frame(), 1);
}

// The room's music starts 3 frames after entry; a release on a choices picture stops it for the
// rest of the level and clicks 3 frames later. The background scrolls sideways.
TEST_F(Duel, MusicBackgroundAndTheChoicesPicture) {
  EXPECT_TRUE(h.game().sound_playing(h.game().sound_index("sdbacks")));
  EXPECT_EQ(h.game().background_hspeed(), 2);
  EXPECT_EQ(h.game().background_vspeed(), 0);
  const auto frame = h.game().frame_number();
  ASSERT_TRUE(h.tap("o_jawaban_2"));
  h.step(5);
  EXPECT_FALSE(h.game().sound_playing(h.game().sound_index("sdbacks")));
  std::vector<std::int64_t> clicks;
  for (const auto& e : h.log("sound"))
    if (e.name == "STOMBOL" && e.frame > frame) clicks.push_back(e.frame - frame);
  EXPECT_EQ(clicks, std::vector<std::int64_t>{4}) << "the tap is handled in the next frame, the click 3 after";
  EXPECT_EQ(h.g().berakhir_2, 0);
  h.step(100);
  EXPECT_FALSE(h.game().sound_playing(h.game().sound_index("sdbacks")));
  EXPECT_DOUBLE_EQ(h.first("o_lanjut_duel")->image_speed, 0.015);
}

// Leaving and continuing in the middle of a level: the next level is opened and saved either
// way; from level 4 the saved level starts over at 1.
TEST(DuelProgress, BackKeyAndContinueOpenTheNextLevel) {
  Harness h;
  h.boot_to_menu();
  tap_tile(h);
  answer_wrong(h, 1);
  answer_right(h, 2);
  tap_continue(h);  // in the middle of level 1
  expect_level_start(h, 2);
  EXPECT_EQ(h.score("duotak.ini"), 2);
  answer_right(h, 1);
  h.back();  // in the middle of level 2, saved level 2
  ASSERT_TRUE(h.run_until_room("RMENU", 3));
  h.step();
  EXPECT_EQ(h.g().buka, 3);
  EXPECT_EQ(h.score("duotak.ini"), 3);
  EXPECT_EQ(h.g().total_berakhir + h.g().berakhir_1, 0);
  tap_tile(h);
  expect_level_start(h, 3);
  tap_continue(h);
  expect_level_start(h, 4);
  h.back();
  ASSERT_TRUE(h.run_until_room("RMENU", 3));
  h.step();
  EXPECT_EQ(h.g().buka, 5) << "the counter stays raised until the next tap";
  EXPECT_EQ(h.score("duotak.ini"), 1);
  EXPECT_EQ(h.g().high_buka, 1);
  tap_tile(h);
  expect_level_start(h, 1);
}

// Saved levels the tile can meet, from a restart with the file in place; anything that is no
// level starts level 1.
TEST(DuelProgress, TheTileStartsTheSavedLevel) {
  struct Case {
    const char* file;
    int level;
  } cases[] = {{"", 1}, {"[score]\nhighscore=0\n", 1}, {"[score]\nhighscore=3\n", 3},
               {"[score]\nhighscore=4\n", 4}, {"[score]\nhighscore=9\n", 1}, {"[score]\nhighscore=-2\n", 1},
               {"[score]\nhighscore=2.5\n", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempDir dir;
    {
      Harness::Options o;
      o.save_dir = &dir.path;
      Harness first(o);
      if (*c.file) first.write_file("duotak.ini", c.file);
    }
    Harness::Options o;
    o.save_dir = &dir.path;
    Harness h(o);
    h.boot_to_menu();
    tap_tile(h);
    expect_level_start(h, c.level);
  }
}

// The board in a room without the duel's objects: its creation still stops the sounds, starts
// the music 3 frames later and zeroes the four counts; its step changes nothing else.
TEST(DuelBoard, WorksAloneInAnotherRoom) {
  Harness h;
  h.boot_to_menu();
  h.g().berakhir_1 = h.g().berakhir_2 = 6;
  h.g().benar_1 = h.g().benar_2 = 4;
  h.g().total_berakhir = 2;
  const auto frame = h.game().frame_number();
  ASSERT_NE(h.game().instance_create(0, 0, "o_papan_tulis"), nullptr);
  EXPECT_EQ(h.g().berakhir_1 + h.g().berakhir_2 + h.g().benar_1 + h.g().benar_2, 0);
  EXPECT_EQ(h.g().total_berakhir, 2);
  const std::size_t count = h.game().instance_count();
  h.g().berakhir_1 = h.g().berakhir_2 = 6;
  h.step(4);
  EXPECT_EQ(h.game().instance_count(), count);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  ASSERT_FALSE(h.log("stop_all").empty());
  EXPECT_EQ(h.log("stop_all").back().frame, frame);
  bool music = false;
  for (const auto& e : h.log("sound")) music |= e.name == "sdbacks" && e.frame == frame + 3;
  EXPECT_TRUE(music);
}

// Two questions in a row with the same right letter: a tap on the button while it is still lit
// judges nothing; once it has gone dark, 10 frames after the first tap, it counts again.
TEST_F(Duel, SameLetterTwiceWaitsForTheButtonToGoDark) {
  // Questions 1 and 2 of player 1 with the same key, played as if they came in a row.
  h.g().soal_1 = 1;
  const std::string letter = key(1, 1);
  const std::string button = kButtons[0][letter[0] - 'A'];
  ASSERT_TRUE(h.tap(button));
  h.step(2);
  EXPECT_EQ(h.g().benar_1, 1);
  EXPECT_EQ(h.first(button)->frame(), 1);
  h.g().soal_1 = 1;  // the same question again, so the same letter is right
  h.g().benar_1 = h.g().berakhir_1 = 0;
  ASSERT_TRUE(h.tap(button));
  h.step(2);
  EXPECT_EQ(h.g().berakhir_1, 0) << "a tap on the lit button judges nothing";
  EXPECT_EQ(h.g().isi, "");
  h.step(7);
  EXPECT_EQ(h.first(button)->frame(), 0);
  ASSERT_TRUE(h.tap(button));
  h.step(2);
  EXPECT_EQ(h.g().benar_1, 1);
  EXPECT_EQ(h.g().soal_1, 2);
  EXPECT_EQ(h.g().isi_2, "") << "player 1's buttons never write player 2's answer";
}
