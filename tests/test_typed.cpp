// The typed-answer template played through the real game: tile, level, typed answer, check,
// marks, relay, hints, the last level and progress across a restart.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/utf8.hpp"
#include "shell/shell.hpp"
#include "tests/harness.hpp"
#include "typed_answer/games.hpp"

using test::Harness;

namespace {

std::string key_for(char c) { return teka::key_object(c); }

void type(Harness& h, const std::string& text) {
  for (char c : text) {
    ASSERT_TRUE(h.tap(key_for(c))) << c;
    h.step();
  }
}

// From the menu: tap the tile and wait for the play room.
void start(Harness& h, const std::string& tile, const std::string& room) {
  ASSERT_TRUE(h.tap(tile));
  h.step(16);
  ASSERT_EQ(h.game().room_name(), room);
}

double mark_x(Harness& h, const char* mark) { return h.first(mark)->x; }

const teka::TypedGame& lucu() { return *teka::typed_game("TL"); }

}  // namespace

TEST(TypedAnswer, LevelPlayedEndToEnd) {
  Harness h;
  h.boot_to_menu();
  start(h, "o_main_lucu", "r_lucu");
  EXPECT_EQ(h.g().soalTL, 1);
  EXPECT_EQ(h.score("telucu.ini"), 1.0);  // the keeper saw level 1 in the tile's frame
  std::string answer = lucu().table->row(1)->answer;
  EXPECT_EQ(h.g().jawabanTL, answer);
  EXPECT_EQ(h.g().isi, "");
  type(h, answer);
  EXPECT_EQ(h.g().isi, answer);
  ASSERT_TRUE(h.tap("o_ok_cek_TL"));
  h.step();
  EXPECT_EQ(h.g().coins, 2);
  EXPECT_EQ(mark_x(h, "o_benar"), 230);
  EXPECT_EQ(h.log("sound").back().name, "STOMBOL");
  h.step(59);
  EXPECT_EQ(h.g().soalTL, 1);
  EXPECT_EQ(h.game().room_name(), "r_lucu");
  h.step();  // 60 frames after the tap: raised and written in this frame, relay entered at its end
  EXPECT_EQ(h.g().soalTL, 2);
  EXPECT_EQ(h.score("telucu.ini"), 2.0);
  EXPECT_EQ(h.game().room_name(), "r_extra_lucu");
  h.step();
  EXPECT_EQ(h.game().room_name(), "r_lucu");
  EXPECT_EQ(h.g().jawabanTL, lucu().table->row(2)->answer);
  EXPECT_EQ(mark_x(h, "o_benar"), 1000);
}

TEST(TypedAnswer, TypewriterRevealsOneCharacterPerFrameFromTheSecondFrame) {
  Harness h;
  h.boot_to_menu();
  start(h, "o_main_vorn", "r_dolm");
  // The room was entered at the end of the tile's frame; this is its first frame.
  std::string q = teka::typed_game("vorn")->table->row(1)->question;
  auto shown = [&] {
    for (auto& t : h.game().drawn_texts())
      if (t.font == "ffdrov_besar" && t.color == 32768) return t.text;
    return std::string("<none>");
  };
  h.step();
  EXPECT_EQ(shown(), "");
  h.step();
  EXPECT_EQ(shown(), eng::utf8::substr(q, 0, 1));
  EXPECT_EQ(shown(), "1");
  h.step();
  EXPECT_EQ(shown(), "1#");
  std::size_t len = eng::utf8::length(q);
  h.step(static_cast<int>(len) - 2);
  EXPECT_EQ(shown(), q);  // whole after len + 1 steps
  h.step(5);
  EXPECT_EQ(shown(), q);
}

TEST(TypedAnswer, WrongAnswerShowsTheMarkThirtyFramesAndChangesNothing) {
  Harness h;
  h.boot_to_menu();
  start(h, "o_main_vorn", "r_dolm");
  type(h, "SALAH");
  ASSERT_TRUE(h.tap("o_cek_vorn"));
  h.step();
  EXPECT_EQ(mark_x(h, "o_salah"), 230);
  auto sounds = h.log("sound");
  EXPECT_EQ(sounds[sounds.size() - 2].name, "SDSALAHXX");
  EXPECT_EQ(sounds.back().name, "STOMBOL");
  h.step(29);
  EXPECT_EQ(mark_x(h, "o_salah"), 230);
  h.step();
  EXPECT_EQ(mark_x(h, "o_salah"), 1000);
  EXPECT_EQ(h.g().coins, 0);
  EXPECT_EQ(h.g().skora, 1);
  EXPECT_EQ(h.g().isi, "SALAH");
  h.step(100);
  EXPECT_EQ(h.game().room_name(), "r_dolm");
}

TEST(TypedAnswer, RepeatedRightTapsPayAgainAndRestartTheWait) {
  Harness h;
  h.boot_to_menu();
  start(h, "o_main_vorn", "r_dolm");
  type(h, h.g().jawabana);
  for (int i = 0; i < 3; ++i) {
    h.tap("o_cek_vorn");
    h.step(10);
  }
  EXPECT_EQ(h.g().coins, 6);
  h.step(50);  // 59 frames after the last tap
  EXPECT_EQ(h.game().room_name(), "r_dolm");
  h.step();
  EXPECT_EQ(h.game().room_name(), "r_extra_dolm");
  EXPECT_EQ(h.g().skora, 2);
  h.step();  // the relay object leaves 2 frames after the relay room's entry
  EXPECT_EQ(h.game().room_name(), "r_extra_dolm");
  h.step();
  EXPECT_EQ(h.game().room_name(), "r_dolm");
}

TEST(TypedAnswer, BackKeyDuringTheWaitKeepsCoinsAndReplaysTheLevel) {
  Harness h;
  h.boot_to_menu();
  start(h, "o_main_vorn", "r_dolm");
  type(h, h.g().jawabana);
  h.tap("o_cek_vorn");
  h.step(20);
  h.back();
  h.step();
  EXPECT_EQ(h.game().room_name(), "RMENU");
  h.step(80);
  EXPECT_EQ(h.g().coins, 2);
  EXPECT_EQ(h.g().skora, 1);
  EXPECT_EQ(h.score("dolm.ini"), 1.0);
  start(h, "o_main_vorn", "r_dolm");
  EXPECT_EQ(h.g().skora, 1);
  EXPECT_EQ(h.g().isi, "");
}

TEST(TypedAnswer, VariantAParksTheRightMarkTenFramesBeforeTheRoomChanges) {
  Harness h;
  h.boot_to_menu();
  h.game().set_view(0, h.first("o_tebakan_mos")->y - 300);
  start(h, "o_tebakan_mos", "r_mos");
  // Wrong: the mark for 40 frames, no sound but the click.
  type(h, "X");
  h.tap("o_ok_cek_mos");
  h.step();
  EXPECT_EQ(mark_x(h, "o_salah"), 225);
  EXPECT_EQ(h.log("sound").back().name, "STOMBOL");
  h.step(39);
  EXPECT_EQ(mark_x(h, "o_salah"), 225);
  h.step();
  EXPECT_EQ(mark_x(h, "o_salah"), 1500);
  // Right: click, right sound, mark for 50 frames, then 10 without, then the relay.
  h.g().isi = h.g().jawabanz;
  h.tap("o_ok_cek_mos");
  h.step();
  EXPECT_EQ(mark_x(h, "o_benar"), 225);
  auto sounds = h.log("sound");
  EXPECT_EQ(sounds[sounds.size() - 2].name, "STOMBOL");
  EXPECT_EQ(sounds.back().name, "SDBENAR");
  EXPECT_EQ(h.g().coins, 2);
  h.step(49);
  EXPECT_EQ(mark_x(h, "o_benar"), 225);
  h.step();
  EXPECT_EQ(mark_x(h, "o_benar"), 1500);
  EXPECT_EQ(h.g().skorz, 1);
  h.step(10);
  EXPECT_EQ(h.g().skorz, 2);
  EXPECT_EQ(h.game().room_name(), "r_extra_mos");
  h.step(2);
  EXPECT_EQ(h.game().room_name(), "r_mos");
}

TEST(TypedAnswer, HintStagesPayFourCoinsEachThenRefuse) {
  Harness h;
  h.boot_to_menu();
  start(h, "o_main_vorn", "r_dolm");
  const auto* row = teka::typed_game("vorn")->table->row(1);
  auto has = [&](const std::string& s) {
    auto t = h.texts();
    return std::find(t.begin(), t.end(), s) != t.end();
  };
  h.g().coins = 10;
  h.step();
  EXPECT_FALSE(has(row->hint1));
  struct Stage {
    double coins;
    std::string shown;
  } stages[] = {{6, row->hint1}, {2, row->hint2}, {0, row->hint2}};
  for (auto& s : stages) {
    h.tap("o_petunjuk_vorn");
    h.step();
    EXPECT_EQ(h.g().coins, s.coins);
    EXPECT_TRUE(has(s.shown)) << s.shown;
  }
  EXPECT_EQ(h.first("o_arah")->x, 161);
  EXPECT_TRUE(h.log("message").empty());
  h.tap("o_petunjuk_vorn");
  h.step();
  ASSERT_EQ(h.log("message").size(), 1u);
  EXPECT_EQ(h.log("message")[0].text, teka::kRefusal);
  EXPECT_EQ(h.g().coins, 0);
}

TEST(TypedAnswer, HintWithNoCoinsClicksRefusesAndLeavesTheArrow) {
  Harness h;
  h.boot_to_menu();
  start(h, "o_main_lucu", "r_lucu");
  double arrow = h.first("o_arah")->x;
  h.tap("o_petunjuk_TL");
  h.step();
  EXPECT_EQ(h.log("message").size(), 1u);
  EXPECT_EQ(h.first("o_arah")->x, arrow);
  EXPECT_EQ(h.log("sound").back().name, "STOMBOL");
}

TEST(TypedAnswer, LastLevelGoesToTheMenuAndTheTileResetsBeforeStartingOver) {
  test::TempDir dir;
  std::ofstream(dir.path / "telucu.ini") << "[score]\nhighscore=52\n";
  Harness::Options o;
  o.save_dir = &dir.path;
  Harness h(o);
  h.boot_to_menu();
  start(h, "o_main_lucu", "r_lucu");
  EXPECT_EQ(h.g().soalTL, 52);
  type(h, h.g().jawabanTL);
  h.tap("o_ok_cek_TL");
  h.step(61);  // the tap's frame and 60 more
  EXPECT_EQ(h.score("telucu.ini"), 53.0);  // saved in the frame of the raise
  EXPECT_EQ(h.game().room_name(), "r_extra_lucu");
  EXPECT_EQ(h.g().soalTL, 0);  // the relay's room code ran on entry
  h.step();
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().soalTL, 0);
  h.step(5);
  // First tap: only resets the saved level in memory.
  h.tap("o_main_lucu");
  h.step(20);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().hightTL, 1);
  EXPECT_EQ(h.score("telucu.ini"), 53.0);
  // Second tap: level 1; the file keeps 53 until level 2 is reached.
  start(h, "o_main_lucu", "r_lucu");
  EXPECT_EQ(h.g().soalTL, 1);
  EXPECT_EQ(h.score("telucu.ini"), 53.0);
}

TEST(TypedAnswer, TileStartTable) {
  // Saved level → what a tap does, for an equality game (funny-riddle, N = 52); a value the game
  // never writes starts level 1 and is saved over.
  struct Case {
    const char* saved;
    const char* room;
    double level, saved_after;
  } cases[] = {{nullptr, "r_lucu", 1, 1}, {"1", "r_lucu", 1, 1}, {"17", "r_lucu", 17, 17},
               {"57", "r_lucu", 1, 1},   {"2.5", "r_lucu", 1, 1},  {"-1", "r_lucu", 1, 1},
               {"53", "RMENU", 0, 1}};
  for (auto& c : cases) {
    test::TempDir dir;
    if (c.saved) std::ofstream(dir.path / "telucu.ini") << "[score]\nhighscore=" << c.saved << "\n";
    Harness::Options o;
    o.save_dir = &dir.path;
    Harness h(o);
    h.boot_to_menu();
    h.tap("o_main_lucu");
    h.step(16);
    EXPECT_EQ(h.game().room_name(), c.room) << (c.saved ? c.saved : "none");
    EXPECT_EQ(h.g().soalTL, c.level) << (c.saved ? c.saved : "none");
    EXPECT_EQ(h.g().hightTL, c.saved_after) << (c.saved ? c.saved : "none");
  }
}

TEST(TypedAnswer, ProgressSurvivesARestart) {
  test::TempDir dir;
  Harness::Options o;
  o.save_dir = &dir.path;
  {
    Harness h(o);
    h.boot_to_menu();
    start(h, "o_main_vorn", "r_dolm");
    type(h, h.g().jawabana);
    h.tap("o_cek_vorn");
    h.step(61);
    EXPECT_EQ(h.g().skora, 2);
  }
  Harness h(o);
  h.boot_to_menu();
  EXPECT_EQ(h.g().higha, 2);
  EXPECT_EQ(h.g().coins, 2);
  start(h, "o_main_vorn", "r_dolm");
  EXPECT_EQ(h.g().skora, 2);
  EXPECT_EQ(h.g().jawabana, teka::typed_game("vorn")->table->row(2)->answer);
}

TEST(TypedAnswer, FurtherAcceptedAnswersArePaidInEveryKindOfCheck) {
  // A row's further answer typed on the keys, in games of each check: the shared buttons A and
  // B, the code chat's and the kitchen's own. A near miss of it stays wrong.
  struct Case {
    const char* game;
    const char* ini;
    const char* tile;
    const char* check;
    int level;
    const char* typed;
    bool paid;
  } cases[] = {
      {"anime", "anime.ini", "o_main_teanime", "o_cek_anime", 84, "4", true},
      {"anime", "anime.ini", "o_main_teanime", "o_cek_anime", 75, "22", true},
      {"vorn", "dolm.ini", "o_main_vorn", "o_cek_vorn", 109, "10", true},
      {"vorn", "dolm.ini", "o_main_vorn", "o_cek_vorn", 109, "1", false},
      {"TL", "telucu.ini", "o_main_lucu", "o_ok_cek_TL", 9, "TIMUN EMAS", true},
      {"TL", "telucu.ini", "o_main_lucu", "o_ok_cek_TL", 9, "TIMUN", false},
      {"TL", "telucu.ini", "o_main_lucu", "o_ok_cek_TL", 52, "HEWAN PELIHARAAN", true},
      {"masakan", "mskn.ini", "o_main_masakan", "o_cek_masakan", 17, "TERANG BULAN", true},
      {"masakan", "mskn.ini", "o_main_masakan", "o_cek_masakan", 6, "SATE PADANG", true},
      {"masakan", "mskn.ini", "o_main_masakan", "o_cek_masakan", 6, "SATE", false},
      {"mos", "mos.ini", "o_tebakan_mos", "o_ok_cek_mos", 14, "KAOS KAKI", true},
      {"kode", "kode.ini", "o_main_kode", "ook_kode", 3, "JAM TANGAN", true},
      {"kode", "kode.ini", "o_main_kode", "ook_kode", 3, "JAM DINDING", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.game) + " " + std::to_string(c.level) + " " + c.typed);
    test::TempDir dir;
    std::ofstream(dir.path / c.ini) << "[score]\nhighscore=" << c.level << "\n";
    Harness::Options o;
    o.save_dir = &dir.path;
    Harness h(o);
    h.boot_to_menu();
    h.game().set_view(0, std::max(0.0, h.first(c.tile)->y - 300));
    ASSERT_TRUE(h.tap(c.tile));
    h.step(16);
    const teka::TypedGame& g = *teka::typed_game(c.game);
    ASSERT_EQ(h.game().room_name(), g.play_room);
    ASSERT_EQ(*g.level, c.level);
    ASSERT_NE(*g.answer, c.typed);  // the further answer, not the stored one
    type(h, c.typed);
    ASSERT_EQ(h.g().isi, c.typed);
    ASSERT_TRUE(h.tap(c.check));
    h.step();
    EXPECT_EQ(h.g().coins, c.paid ? 2 : 0);
  }
}
