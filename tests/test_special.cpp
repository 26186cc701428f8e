// The three typed-answer games with objects of their own: schedules, own checks and the recipe.
#include <gtest/gtest.h>

#include "engine/utf8.hpp"
#include "shell/shell.hpp"
#include "tests/harness.hpp"
#include "typed_answer/games.hpp"

using test::Harness;

namespace {

// Scrolls the menu so that the tile lies 300 below the view's top, or stays at 0 for tiles higher
// up, and the tap lands on screen. It returns in the frame that enters the room; the frame numbers
// in the tests below count from there.
void open_game(Harness& h, const std::string& tile, const std::string& room) {
  h.game().set_view(0, std::max(0.0, h.first(tile)->y - 300));
  ASSERT_TRUE(h.tap(tile));
  // The first step takes the tap and the room changes 15 frames later, hence 16.
  h.step(16);
  ASSERT_EQ(h.game().room_name(), room);
}

bool active(Harness& h, const char* obj) { return h.count(obj) > 0; }

// The position must match exactly and the first text drawn there wins. The fallback tells a spot
// without text from one where an empty text was drawn.
std::string drawn_at(Harness& h, float x, float y) {
  for (auto& t : h.game().drawn_texts())
    if (t.x == x && t.y == y) return t.text;
  return "<none>";
}

}  // namespace

TEST(Misheard, BubblesFollowTheScheduleAndTheMusicWaitsForTheQuestion) {
  Harness h;
  h.boot_to_menu();
  open_game(h, "o_main_drov", "room49");
  const char* bubbles[] = {"o_bicara_soal_drov_1", "o_bicara_soal_drov_2", "o_bicara_soal_drov_3",
                           "o_bicara_soal_drov_4_kamu", "o_bicara_soal_drov_5_bertanya"};
  const int shown_at[] = {30, 60, 95, 130, 165};
  int music = h.game().sound_index("sdbacks");
  int frame = 0;
  for (int b = 0; b < 5; ++b) {
    // Stops one frame short, so each bubble is checked on both sides of its frame: the first is
    // still hidden after 29 steps and shows with the 30th.
    while (frame < shown_at[b] - 1) {
      h.step();
      ++frame;
    }
    EXPECT_FALSE(active(h, bubbles[b])) << bubbles[b] << " before frame " << shown_at[b];
    h.step();
    ++frame;
    EXPECT_TRUE(active(h, bubbles[b])) << bubbles[b] << " at frame " << shown_at[b];
    EXPECT_FALSE(h.game().sound_playing(music));
  }
  // The first bubble's line is whole and the same at every level.
  EXPECT_EQ(drawn_at(h, 405, 40), "Kata Budi:# %$&@zz !");
  h.step(3);
  EXPECT_TRUE(h.game().sound_playing(music));  // 3 frames after the question bubble shows
  EXPECT_EQ(h.first("o_drov")->frame(), 1);    // the characters picture rests on sub-image 1
}

TEST(Misheard, RightAnswerBeforeTheQuestionShowsIsPaidAndTheHintShowsTheArrow) {
  Harness h;
  h.boot_to_menu();
  open_game(h, "o_main_drov", "room49");
  EXPECT_FALSE(active(h, "o_arah"));
  h.step(5);
  // Enough for one hint: 4 less its price of 4 leaves 0, so the 2 coins at the end are the reward
  // for the answer alone.
  h.g().coins = 4;
  h.tap("o_petunjuk_drov");
  h.step();
  EXPECT_TRUE(active(h, "o_arah"));
  auto t = h.texts();
  EXPECT_NE(std::find(t.begin(), t.end(), h.g().jawabanKK), t.end());
  h.g().isi = h.g().jawabanKK;
  h.tap("o_cek_drov");
  h.step();
  EXPECT_EQ(h.g().coins, 2);
  EXPECT_EQ(h.first("o_benar")->x, 230);
}

TEST(CodeRiddle, RightAnswerRaisesAtOnceHidesTheStoryAndLeaves150FramesLater) {
  Harness h;
  h.boot_to_menu();
  open_game(h, "o_main_kode", "r_kode");
  h.step(120);
  EXPECT_EQ(h.first("OPSN")->frame(), 0);
  h.g().isi = h.g().jawabank;
  h.tap("ook_kode");
  h.step();
  EXPECT_EQ(h.g().skork, 2);
  EXPECT_EQ(h.score("kode.ini"), 2.0);  // written in the tap's frame
  EXPECT_EQ(h.g().coins, 2);
  EXPECT_FALSE(active(h, "O_CERITA"));
  EXPECT_FALSE(active(h, "o_petunjuk_kode_keras"));
  EXPECT_EQ(h.first("ook_kode")->x, 500);
  EXPECT_EQ(h.first("osenang")->x, 0);
  EXPECT_EQ(h.log("stop_all").back().frame, h.game().frame_number());
  // The tap was taken in frame 121, so this runs to frame 270, past 150, 200 and 250, where scenes
  // would otherwise appear.
  h.step(149);
  EXPECT_EQ(h.game().room_name(), "r_kode");
  EXPECT_EQ(h.first("OPSN")->frame(), 0);  // no scene of the next riddle while waiting
  h.step();
  EXPECT_EQ(h.game().room_name(), "r_extra_kode");
}

TEST(CodeRiddle, PanelRevealsTheScenesAndWrongTapsKeepTheAngryFace) {
  Harness h;
  h.boot_to_menu();
  open_game(h, "o_main_kode", "r_kode");
  struct Reveal {
    int frame, shown;
  } reveals[] = {{150, 1}, {200, 2}, {250, 3}, {300, 4}, {400, 5}};
  int frame = 0;
  for (auto& r : reveals) {
    // Steps to the frame before the reveal: 149 for the first, then 200 - 1 - 150 = 49.
    h.step(r.frame - 1 - frame);
    EXPECT_EQ(h.first("OPSN")->frame(), r.shown - 1);
    h.step();
    frame = r.frame;
    EXPECT_EQ(h.first("OPSN")->frame(), r.shown) << "frame " << r.frame;
  }
  // Three wrong taps 60 frames apart: the angry face stays until 150 frames after the last.
  h.g().isi = "ZZZ";
  // Each tap is taken by the first of its 60 steps, so the loop ends 59 frames after the third tap
  // and 179 after the first. The face still showing then proves that a new wrong tap starts the
  // 150 frames afresh.
  for (int i = 0; i < 3; ++i) {
    h.tap("ook_kode");
    h.step(60);
  }
  EXPECT_EQ(h.first("omarah")->x, 0);
  h.step(90);  // 149 frames after the third tap
  EXPECT_EQ(h.first("omarah")->x, 0);
  h.step();
  EXPECT_EQ(h.first("omarah")->x, 500);
  EXPECT_EQ(h.g().skork, 1);
}

TEST(DishGuessing, RightTapHidesTheRecipeTurnsTheChefAndLeavesByRoomOrder) {
  Harness h;
  h.boot_to_menu();
  open_game(h, "o_main_masakan", "r_masakan");
  EXPECT_FALSE(active(h, "o_arah"));
  h.step(10);
  h.g().isi = h.g().jawabanms;
  h.tap("o_cek_masakan");
  h.step();
  EXPECT_FALSE(active(h, "o_resep_a"));
  EXPECT_EQ(h.g().coins, 2);
  EXPECT_EQ(h.first("o_koki")->frame(), 0);
  h.step(2);
  EXPECT_EQ(h.first("o_koki")->frame(), 1);
  EXPECT_EQ(h.first("o_benar")->x, 240);
  EXPECT_EQ(h.g().skorms, 1);
  // 2 + 107 = 109 frames since the tap. Unlike in the code riddle, the level does not rise with
  // the tap: it is 2 once the room changes.
  h.step(107);
  EXPECT_EQ(h.game().room_name(), "r_masakan");
  h.step();  // 110 frames after the tap
  EXPECT_EQ(h.g().skorms, 2);
  EXPECT_EQ(h.score("mskn.ini"), 2.0);
  EXPECT_EQ(h.game().room_name(), "r_extra_masakan");
  EXPECT_EQ(h.g().ms, 0);
}

TEST(DishGuessing, RecipeScrollsInPassesOf740Frames) {
  Harness h;
  h.boot_to_menu();
  open_game(h, "o_main_masakan", "r_masakan");
  EXPECT_EQ(h.first("o_resep_a")->y, -140);
  h.step(739);
  // Half a unit a frame: -140 + 739 * 0.5 = 229.5. The 740th step starts the next pass instead of
  // reaching 230.
  EXPECT_EQ(h.first("o_resep_a")->y, 229.5);
  h.step();
  EXPECT_EQ(h.first("o_resep_a")->y, -140);
  // A wrong tap: the mark for 30 frames, nothing paid.
  h.g().isi = "SALAH";
  h.tap("o_cek_masakan");
  h.step();
  EXPECT_EQ(h.first("o_salah")->x, 230);
  h.step(30);
  EXPECT_EQ(h.first("o_salah")->x, 1000);
  EXPECT_EQ(h.g().coins, 0);
}
