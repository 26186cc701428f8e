// The typing game in the real game: keys off until the start tap, the prompt, the bullet and
// the hit, the failure and the time-out, the relay and the tile, and all twenty phrases played
// from the menu to the end. Also the duel's board as the typing room uses it.
#include <gtest/gtest.h>

#include <algorithm>

#include "puzzle_action/write/write.hpp"
#include "tests/harness.hpp"

using test::Harness;
namespace typing = teka::typing;

namespace {

std::string key_for(char c) { return teka::key_object(c); }

const std::string& phrase(int n) { return typing::table()->row(n)->answer; }

// From the menu into the typing room at the saved phrase (nothing saved when 0).
void open_phrase(Harness& h, int saved) {
  if (saved > 0) h.write_file("write.ini", "[score]\nhighscore=" + std::to_string(saved) + "\n");
  h.boot_to_menu();
  ASSERT_TRUE(h.tap("o_main_write"));
  h.step(16);
  ASSERT_EQ(h.game().room_name(), typing::kPlayRoom);
}

int active_keys(Harness& h) {
  int n = 0;
  for (const auto& k : typing::typing_keys()) n += h.count(k);
  return n;
}

void start_typing(Harness& h) {
  ASSERT_TRUE(h.tap("o_mulai_mengetik"));
  h.step(typing::kKeysAfter + 1);
}

void type(Harness& h, const std::string& text) {
  for (char c : text) {
    ASSERT_TRUE(h.tap(key_for(c))) << c;
    h.step();
  }
}

int sounds(Harness& h, const std::string& name) {
  int n = 0;
  for (auto& e : h.log("sound")) n += e.name == name;
  return n;
}

}  // namespace

TEST(Write, KeysWakeTwentyFramesAfterTheStartTapWhileTheRockFalls) {
  Harness h;
  open_phrase(h, 0);
  EXPECT_EQ(h.g().skorw, 1);
  EXPECT_EQ(active_keys(h), 0);
  EXPECT_FALSE(h.tap("XS_new"));
  const double rock_y = h.first("o_batu")->y;
  h.step(30);
  EXPECT_DOUBLE_EQ(h.first("o_batu")->y, rock_y + 15);
  // The prompt types itself out.
  auto shown = [&] {
    for (auto& t : h.game().drawn_texts())
      if (t.y == 11) return t.text;
    return std::string("<none>");
  };
  EXPECT_EQ(shown(), typing::prompt(1, phrase(1)));
  ASSERT_TRUE(h.tap("o_mulai_mengetik"));
  h.step(typing::kKeysAfter);
  EXPECT_EQ(active_keys(h), 0);
  h.step();
  EXPECT_EQ(active_keys(h), static_cast<int>(typing::typing_keys().size()));
  EXPECT_GT(h.first("o_mulai_mengetik")->x, 480);
  EXPECT_EQ(h.count("o_1"), 0);  // the digit keys are not in this room
}

TEST(Write, TheBulletFliesTheMomentThePhraseIsTyped) {
  Harness h;
  open_phrase(h, 5);  // ANAK PINTAR
  start_typing(h);
  const std::string p = phrase(5);
  type(h, p.substr(0, 3) + "X");
  EXPECT_EQ(h.first("o_peluru")->vspeed, 0);
  ASSERT_TRUE(h.tap("o_penghapus_write"));
  h.step();
  type(h, p.substr(3, p.size() - 4));
  EXPECT_EQ(h.first("o_peluru")->vspeed, 0);  // one letter short
  type(h, p.substr(p.size() - 1));
  EXPECT_EQ(h.g().isi, p);
  EXPECT_EQ(h.first("o_peluru")->vspeed, typing::kBulletSpeed);
  const double coins = h.g().coins;
  for (int f = 0; f < 40 && h.game().room_name() == typing::kPlayRoom; ++f) h.step();
  EXPECT_EQ(h.game().room_name(), typing::kRelayRoom);
  EXPECT_EQ(h.g().coins, coins + 2);
  EXPECT_EQ(h.g().skorw, 5);
  h.step(typing::kRelayFrames);
  EXPECT_EQ(h.game().room_name(), typing::kPlayRoom);
  EXPECT_EQ(h.g().skorw, 6);
  EXPECT_EQ(h.g().jawabanw, phrase(6));
  h.step();
  EXPECT_EQ(h.score("write.ini"), 6);
}

TEST(Write, AHitWithAFullPurseShowsFull) {
  Harness h;
  open_phrase(h, 1);
  h.g().coins = 20;
  eng::Instance* bullet = h.first("o_peluru");
  bullet->vspeed = -(bullet->y - h.first("o_batu")->y);  // meets the rock in this frame's contacts
  h.step();
  ASSERT_EQ(h.game().room_name(), typing::kRelayRoom);
  EXPECT_EQ(h.g().coins, 20);
  auto texts = h.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "FULL"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "22"), texts.end());
}

TEST(Write, ATypedAnswerThatOnlyBeginsWithThePhraseFiresNothing) {
  Harness h;
  open_phrase(h, 1);
  start_typing(h);
  h.g().isi = phrase(1) + "A";
  h.step(3);
  EXPECT_EQ(h.first("o_peluru")->vspeed, 0);
}

TEST(Write, AFastBulletStillMeetsTheRock) {
  Harness h;
  open_phrase(h, 1);
  eng::Instance* bullet = h.first("o_peluru");
  eng::Instance* rock = h.first("o_batu");
  bullet->vspeed = -(bullet->y - rock->y) * 2;  // from below the rock to far above it in one frame
  h.step();
  EXPECT_EQ(h.game().room_name(), typing::kRelayRoom);
  EXPECT_EQ(h.g().coins, 2);
}

TEST(Write, TheRockReachingTheShipEndsThePhraseAtTheRoomsTimeOut) {
  Harness h;
  open_phrase(h, 3);
  const double coins = h.g().coins;
  const std::int64_t entered = h.log("room").back().frame;  // the room's creation, before its first frame
  auto room_frame = [&] { return h.game().frame_number() - entered; };
  while (h.first("o_papan_gagal")->x != 215 && room_frame() < typing::kRoomTime) h.step();
  ASSERT_LT(room_frame(), typing::kRoomTime - 16) << "the rock never reached the ship";
  h.step();
  EXPECT_EQ(sounds(h, "SDSALAHXX"), 1);
  for (const char* o : {"o_batu", "o_pesawat"}) EXPECT_EQ(h.first(o)->x, 1500) << o;
  EXPECT_EQ(h.count("o_peluru"), 0);
  EXPECT_EQ(active_keys(h), 0);
  EXPECT_EQ(h.count("o_mulai_mengetik"), 0);  // parked and stopped: nothing is left to tap
  h.step(5);
  EXPECT_EQ(sounds(h, "SDSALAHXX"), 1);  // once, though rock and ship are parked together
  // Back to the menu at the room's frame 550, with nothing paid or saved.
  while (h.game().room_name() == typing::kPlayRoom && room_frame() < 600) h.step();
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(room_frame(), typing::kRoomTime);
  EXPECT_EQ(h.g().coins, coins);
  EXPECT_EQ(h.g().skorw, 3);
  ASSERT_TRUE(h.tap("o_main_write"));
  h.step(16);
  EXPECT_EQ(h.g().skorw, 3);  // the same phrase again
}

TEST(Write, KeysStayOffAfterAFailureWhileTheStartTimerRuns) {
  Harness h;
  open_phrase(h, 1);
  // The start tap a few frames before the rock arrives.
  eng::Instance* rock = h.first("o_batu");
  eng::Instance* ship = h.first("o_pesawat");
  rock->y = ship->y - 64;  // meets the ship 8 frames after the tap
  ASSERT_TRUE(h.tap("o_mulai_mengetik"));
  h.step(typing::kKeysAfter + 60);
  ASSERT_EQ(h.first("o_papan_gagal")->x, 215);
  EXPECT_EQ(active_keys(h), 0);
  EXPECT_FALSE(h.tap("XS_new"));
}

TEST(Write, AfterTheLastPhraseTheMenuAndTheTileReopensIt) {
  Harness h;
  open_phrase(h, 20);
  start_typing(h);
  type(h, phrase(20));
  for (int f = 0; f < 40 && h.game().room_name() == typing::kPlayRoom; ++f) h.step();
  ASSERT_EQ(h.game().room_name(), typing::kRelayRoom);
  h.step(typing::kRelayFrames + 1);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skorw, 0);
  EXPECT_EQ(h.score("write.ini"), 20);  // never 21
  ASSERT_TRUE(h.tap("o_main_write"));
  h.step(16);
  EXPECT_EQ(h.game().room_name(), typing::kPlayRoom);
  EXPECT_EQ(h.g().skorw, 20);
}

TEST(Write, BackgroundsScrollDownwardAtTheirRoomsSpeeds) {
  Harness h;
  open_phrase(h, 1);
  EXPECT_EQ(h.game().background_vspeed(), 3);
  h.game().room_goto(typing::kRelayRoom);
  h.step();
  EXPECT_EQ(h.game().background_vspeed(), 4);
}

TEST(DuelBoard, InTheTypingRoomItOnlyStartsTheMusicAndZeroesTheDuelsCounts) {
  Harness h;
  h.boot_to_menu();
  h.g().berakhir_1 = 6;
  h.g().berakhir_2 = 6;
  h.g().benar_1 = h.g().benar_2 = 4;
  h.g().total_berakhir = 2;
  h.g().skorw = 1;
  h.game().room_goto(typing::kPlayRoom);
  h.step();
  EXPECT_EQ(h.g().berakhir_1, 0);
  EXPECT_EQ(h.g().berakhir_2, 0);
  EXPECT_EQ(h.g().benar_1, 0);
  EXPECT_EQ(h.g().benar_2, 0);
  EXPECT_EQ(h.g().total_berakhir, 2);  // left alone
  const std::size_t before = h.game().instance_count();
  ASSERT_TRUE(h.tap("o_mulai_mengetik"));
  h.step(typing::kKeysAfter + 10);  // the board steps with the joint result standing: nothing to act on
  EXPECT_EQ(h.game().instance_count(), before);
  EXPECT_EQ(h.count("o_papan_tulis"), 1);
  int loops = 0;
  for (auto& e : h.log("sound")) loops += e.name == "sdbacks";
  EXPECT_EQ(loops, 1);  // the content object's and the board's loop is one sound
  EXPECT_TRUE(h.game().sound_playing(h.game().sound_index("sdbacks")));
}

TEST(Write, EveryPhraseFromTheMenuToTheEnd) {
  Harness h;
  open_phrase(h, 0);
  for (int n = 1; n <= typing::kPhrases; ++n) {
    ASSERT_EQ(h.game().room_name(), typing::kPlayRoom) << n;
    ASSERT_EQ(h.g().skorw, n);
    ASSERT_EQ(h.g().jawabanw, phrase(n));
    start_typing(h);
    type(h, phrase(n));
    for (int f = 0; f < 40 && h.game().room_name() == typing::kPlayRoom; ++f) h.step();
    ASSERT_EQ(h.game().room_name(), typing::kRelayRoom) << n;
    h.step(typing::kRelayFrames + 1);
    if (n < typing::kPhrases) {
      EXPECT_EQ(h.score("write.ini"), n + 1);
    }
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skorw, 0);
  EXPECT_EQ(h.score("write.ini"), 20);
  EXPECT_EQ(h.g().coins, 20);
}
