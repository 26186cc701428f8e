// Where a typed-answer game differs from the template: sounds, hint modes, the reset value,
// and texts holding more than ASCII.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/utf8.hpp"
#include "shell/shell.hpp"
#include "tests/harness.hpp"
#include "typed_answer/games.hpp"

using test::Harness;

namespace {

void open_game(Harness& h, const std::string& tile, const std::string& room) {
  h.game().set_view(0, std::max(0.0, h.first(tile)->y - 300));
  ASSERT_TRUE(h.tap(tile));
  h.step(16);
  ASSERT_EQ(h.game().room_name(), room);
}

// The question as the player reads it: the no-break blank that holds a dash to its letter
// group reads as a blank.
std::string question_shown(Harness& h, int colour = 32768) {
  for (auto& t : h.game().drawn_texts()) {
    if (t.color != colour || t.y >= 300) continue;
    std::string s = t.text;
    for (std::size_t p; (p = s.find("\u00a0")) != std::string::npos;) s.replace(p, 2, " ");
    return s;
  }
  return "<none>";
}

bool drawn(Harness& h, const std::string& s) {
  auto t = h.texts();
  return std::find(t.begin(), t.end(), s) != t.end();
}

}  // namespace

TEST(TypedGames, AnimeCheckPlaysOnlyTheClickAndItsHintShowsTheAnswer) {
  Harness h;
  h.boot_to_menu();
  open_game(h, "o_main_teanime", "r_anime");
  h.g().isi = "SALAH";
  h.tap("o_cek_anime");
  h.step();
  EXPECT_EQ(h.log("sound").back().name, "STOMBOL");
  h.g().isi = h.g().jawabanAN;
  std::size_t before = h.log("sound").size();
  h.tap("o_cek_anime");
  h.step();
  auto sounds = h.log("sound");
  ASSERT_EQ(sounds.size(), before + 1);
  EXPECT_EQ(sounds.back().name, "STOMBOL");
  EXPECT_EQ(h.first("o_benar")->x, 215);
  // The answer hint: the answer itself, blanks included, after one purchase; the press look is
  // reset at every release.
  h.g().coins = 8;
  h.press_object("o_petunjuk_anime");
  h.step();
  EXPECT_EQ(h.first("o_petunjuk_anime")->frame(), 1);
  h.release_object("o_petunjuk_anime");
  h.step();
  EXPECT_EQ(h.first("o_petunjuk_anime")->frame(), 0);
  EXPECT_TRUE(drawn(h, h.g().jawabanAN));
  EXPECT_EQ(h.first("o_arah")->x, 163);
}

// The all-solved value resets; anything past it is no value the game writes and starts level 1.
TEST(TypedGames, AllSolvedResetsForTheAnswerHintGamesAndAValuePastItStartsLevelOne) {
  for (auto [file, tile, saved, last] : {std::tuple{"anime.ini", "o_main_teanime", &teka::G.highAN, 90},
                                         std::tuple{"inggris.ini", "o_main_inggris", &teka::G.highing, 120}}) {
    for (int value : {last + 1, 150}) {
      SCOPED_TRACE(std::string(tile) + " " + std::to_string(value));
      test::TempDir dir;
      std::ofstream(dir.path / file) << "[score]\nhighscore=" << value << "\n";
      Harness::Options o;
      o.save_dir = &dir.path;
      Harness h(o);
      h.boot_to_menu();
      h.game().set_view(0, std::max(0.0, h.first(tile)->y - 300));
      h.tap(tile);
      h.step(16);
      EXPECT_EQ(h.game().room_name() == "RMENU", value == last + 1);
      EXPECT_EQ(*saved, 1);
    }
  }
}

TEST(TypedGames, EnglishWordPromptRevealsTheWordAtThe23rdCharacterAndItsHintDoesNotClick) {
  Harness h;
  h.boot_to_menu();
  open_game(h, "o_main_inggris", "r_inggris");
  const auto* row = teka::typed_game("inggris")->table->row(1);
  h.step(23);  // the room's first frame reveals nothing, then one character a frame
  std::string shown = question_shown(h);
  EXPECT_EQ(eng::utf8::length(shown), 22u);
  h.step();
  shown = question_shown(h);
  ASSERT_EQ(eng::utf8::length(shown), 23u);
  EXPECT_EQ(shown.substr(0, 22), "1#Bahasa Inggrisnya:# ");
  EXPECT_EQ(eng::utf8::char_at(row->question, 22), eng::utf8::char_at(shown, 22));
  std::size_t before = h.log("sound").size();
  h.g().coins = 4;
  h.tap("o_petunjuk_inggris");
  h.step();
  EXPECT_EQ(h.log("sound").size(), before);
  EXPECT_TRUE(drawn(h, h.g().jawabaning));
}

TEST(TypedGames, GuessTheWordRevealsTheEnDashAsOneCharacter) {
  Harness h;
  h.boot_to_menu();
  open_game(h, "o_tebak_kata", "r_tekata");
  const std::string q = teka::typed_game("TK")->table->row(1)->question;
  ASSERT_NE(q.find("\u2013"), std::string::npos);
  std::size_t len = eng::utf8::length(q);
  h.step();
  for (std::size_t n = 1; n <= len; ++n) {
    h.step();
    std::string shown = question_shown(h);
    ASSERT_TRUE(eng::utf8::valid(shown)) << "frame " << n;
    ASSERT_EQ(eng::utf8::length(shown), n);
  }
  EXPECT_EQ(question_shown(h), q);
}

TEST(TypedGames, GuessTheWordResetsToZeroSoTheFileHoldsOneFromTheFirstLevel) {
  test::TempDir dir;
  std::ofstream(dir.path / "tekata.ini") << "[score]\nhighscore=113\n";
  Harness::Options o;
  o.save_dir = &dir.path;
  Harness h(o);
  h.boot_to_menu();
  h.game().set_view(0, std::max(0.0, h.first("o_tebak_kata")->y - 300));
  h.tap("o_tebak_kata");
  h.step(16);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().hightk, 0);
  EXPECT_EQ(h.score("tekata.ini"), 113.0);
  open_game(h, "o_tebak_kata", "r_tekata");
  EXPECT_EQ(h.g().skortk, 1);
  EXPECT_EQ(h.score("tekata.ini"), 1.0);
}
