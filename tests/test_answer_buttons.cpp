// The A-D answer buttons: choosing, choosing again, the click on every release, the duel sets'
// light that goes out by itself, and which typed answer each set writes.
#include <gtest/gtest.h>

#include "choice_quiz/answer_buttons.hpp"
#include "tests/harness.hpp"

using test::Harness;

namespace {

Harness::Options in_room(const char* room) {
  Harness::Options o;
  o.start_room = room;
  return o;
}

int clicks(Harness& h) {
  int n = 0;
  for (auto& e : h.log("sound"))
    if (e.name == "STOMBOL") ++n;
  return n;
}

int frame_of(Harness& h, const std::string& obj) { return h.first(obj)->frame(); }

// Taps in this frame's input and steps it: the frame of the release.
void tap(Harness& h, const std::string& obj) {
  ASSERT_TRUE(h.tap(obj)) << obj;
  h.step();
}

// The duel sets stand in no room yet: an empty room (the millionaire relay, held) gets all
// sixteen buttons' worth of the duel and millionaire sets.
void place_sets(Harness& h) {
  h.game().deactivate(h.game().object_id("o_lanjut_million"));
  const char* duel[] = {"aaaa", "bbbb", "cccc", "dddd", "aaaa_2", "bbbb_2", "cccc_2", "dddd_2"};
  for (int i = 0; i < 8; ++i) h.game().instance_create(10 + (i % 4) * 110, 40 + (i / 4) * 80, duel[i]);
  for (int i = 0; i < 4; ++i)
    h.game().instance_create(20, 240 + i * 80, std::string("O_") + static_cast<char>('A' + i) + "_Millionaire");
}

}  // namespace

TEST(AnswerButtons, ChoosingAndChoosingAgain) {
  Harness h(in_room("r_millionaire"));
  h.step();
  tap(h, "O_B_Millionaire");
  EXPECT_EQ(h.g().isi, "");  // the frame of the release: nothing yet
  EXPECT_EQ(frame_of(h, "O_B_Millionaire"), 0);
  h.step();
  EXPECT_EQ(h.g().isi, "B");
  EXPECT_EQ(frame_of(h, "O_B_Millionaire"), 1);

  // B lit, D tapped: B dark in that frame, D lit one frame later.
  tap(h, "O_D_Millionaire");
  EXPECT_EQ(frame_of(h, "O_B_Millionaire"), 0);
  EXPECT_EQ(frame_of(h, "O_D_Millionaire"), 0);
  EXPECT_EQ(h.g().isi, "");
  h.step();
  EXPECT_EQ(frame_of(h, "O_D_Millionaire"), 1);
  EXPECT_EQ(h.g().isi, "D");

  // The lit button again: one click, nothing else.
  int before = clicks(h);
  tap(h, "O_D_Millionaire");
  h.step();
  EXPECT_EQ(clicks(h), before + 1);
  EXPECT_EQ(h.g().isi, "D");
  EXPECT_EQ(frame_of(h, "O_D_Millionaire"), 1);

  // Still lit a thousand frames on.
  h.step(1000);
  EXPECT_EQ(frame_of(h, "O_D_Millionaire"), 1);
  EXPECT_EQ(h.g().isi, "D");

  // A button in the wrong-answer look ignores a tap but for the click.
  h.first("O_A_Millionaire")->image_index = 2;
  before = clicks(h);
  tap(h, "O_A_Millionaire");
  h.step();
  EXPECT_EQ(clicks(h), before + 1);
  EXPECT_EQ(h.g().isi, "D");
  EXPECT_EQ(frame_of(h, "O_A_Millionaire"), 2);
  EXPECT_EQ(frame_of(h, "O_D_Millionaire"), 1);
}

TEST(AnswerButtons, EveryReleaseClicksOnce) {
  Harness h(in_room("r_extra_millionaire"));
  place_sets(h);
  h.step();
  for (const auto& r : teka::choice::answer_button_rows()) {
    if (!h.first(r.name)) continue;  // the quiz-bowl set stands in its own room
    for (int twice = 0; twice < 2; ++twice) {  // dark, then lit
      int before = clicks(h);
      tap(h, r.name);
      EXPECT_EQ(clicks(h), before + 1) << r.name;
      h.step();
    }
  }
}

TEST(AnswerButtons, DuelLightGoesOutAfterTenFrames) {
  Harness h(in_room("r_extra_millionaire"));
  place_sets(h);
  h.step();
  tap(h, "aaaa");  // frame t
  h.step();        // t+1: lit, "A"
  EXPECT_EQ(h.g().isi, "A");
  EXPECT_EQ(frame_of(h, "aaaa"), 1);
  h.step(7);  // t+8
  EXPECT_EQ(frame_of(h, "aaaa"), 1);
  // A tap within the lit frames only clicks: the light keeps its schedule.
  h.g().isi.clear();
  tap(h, "aaaa");  // t+9
  EXPECT_EQ(frame_of(h, "aaaa"), 1);
  h.step();  // t+10: dark again
  EXPECT_EQ(frame_of(h, "aaaa"), 0);
  EXPECT_EQ(h.g().isi, "");
  // Chosen again after that.
  tap(h, "aaaa");
  h.step();
  EXPECT_EQ(h.g().isi, "A");
  EXPECT_EQ(frame_of(h, "aaaa"), 1);
  // A sister can be chosen while A is lit.
  tap(h, "cccc");
  EXPECT_EQ(frame_of(h, "aaaa"), 0);
  h.step();
  EXPECT_EQ(h.g().isi, "C");
}

TEST(AnswerButtons, EachSetWritesItsOwnTypedAnswer) {
  Harness h(in_room("r_extra_millionaire"));
  place_sets(h);
  h.step();
  h.g().isi = "X";
  tap(h, "bbbb_2");
  h.step();
  EXPECT_EQ(h.g().isi_2, "B");
  EXPECT_EQ(h.g().isi, "X");
  for (const char* b : {"dddd", "O_C_Millionaire"}) {
    tap(h, b);
    h.step();
    EXPECT_EQ(h.g().isi_2, "B") << b;
  }
  EXPECT_EQ(h.g().isi, "C");
  // The second player's set darkens only its own sisters.
  tap(h, "aaaa_2");
  EXPECT_EQ(frame_of(h, "bbbb_2"), 0);
  EXPECT_EQ(frame_of(h, "O_C_Millionaire"), 1);
}
