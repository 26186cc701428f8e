// The desktop keyboard and wheel as the phone's finger: a level of every typing game and choice
// quiz solved with keys alone, the rules of a tap kept (pressed frame, limit, sound, locks,
// dialogs), the flappy game's arrows, the menu's wheel, and the frame loop paused while the
// window has no focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/runner.hpp"
#include "engine/utf8.hpp"
#include "puzzle_action/cocok/cocok.hpp"
#include "puzzle_action/write/write.hpp"
#include "tests/forward_backend.hpp"
#include "tests/harness.hpp"
#include "typed_answer/games.hpp"

using test::Harness;

namespace {

const std::vector<std::string> kKeyNames = [] {
  std::vector<std::string> v;
  for (char c = 'A'; c <= 'Z'; ++c) v.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) v.emplace_back(1, c);
  for (const char* k : {"SPACE", "BACKSPACE", "ENTER", "LEFT", "RIGHT", "UP", "DOWN"}) v.emplace_back(k);
  return v;
}();

// The right plays of the list of games, with every tap made by the key that stands for the
// object instead; a tap no key stands for is made by the finger and written down.
class KeyboardFingers final : public test::HarnessFingers {
 public:
  using HarnessFingers::HarnessFingers;
  bool tap(const std::string& object) override {
    for (const std::string& k : kKeyNames)
      if (teka::KeyRouter::target(h_.game(), k) == object) {
        h_.key(k);
        h_.step();
        return true;
      }
    fingered.push_back(object);
    return HarnessFingers::tap(object);
  }
  std::vector<std::string> fingered;
};

class KeysSolve : public testing::TestWithParam<std::string> {};

// The fourteen games where typing is the play, and the choice quizzes.
TEST_P(KeysSolve, FirstLevelWithTheKeyboardAlone) {
  const teka::GameRow& game = *teka::game_by_key(GetParam());
  Harness h;
  h.boot_to_menu();
  h.open_game(game);
  ASSERT_EQ(*game.keeper.level, game.first_level) << h.game().room_name();
  KeyboardFingers keys(h);
  game.play(keys);
  EXPECT_EQ(*game.keeper.level, game.first_level + 1) << h.game().room_name();
  EXPECT_TRUE(keys.fingered.empty()) << keys.fingered.front();
}

INSTANTIATE_TEST_SUITE_P(Games, KeysSolve,
                         testing::Values("vorn", "TK", "gambar", "TL", "anime", "inggris", "mos", "kode", "hitung",
                                         "drov", "masakan", "tts", "kinrow", "write", "millionaire", "cermat",
                                         "besalah"),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

// The duel's keys answer for the first player; the second answers on the screen.
TEST(Keys, DuelKeysAnswerForTheFirstPlayer) {
  const teka::GameRow& game = *teka::game_by_key("duel");
  Harness h;
  h.boot_to_menu();
  h.open_game(game);
  KeyboardFingers keys(h);
  game.play(keys);
  EXPECT_EQ(*game.keeper.level, 2);
  ASSERT_FALSE(keys.fingered.empty());
  for (const std::string& f : keys.fingered) EXPECT_TRUE(f.ends_with("_2") || f == "o_lanjut_duel") << f;
}

void open_typed_game(Harness& h) {
  h.boot_to_menu();
  h.open_game(*teka::game_by_key("vorn"));
}

TEST(Keys, AKeyIsAFingerOnItsKeyFromKeyDownToKeyUp) {
  Harness h;
  open_typed_game(h);
  ASSERT_EQ(h.game().room_name(), "r_dolm");
  auto key_sounds = [&h] {
    auto all = h.log("sound");
    return std::count_if(all.begin(), all.end(), [](const eng::LogEntry& e) { return e.name == "STOMBOL"; });
  };
  const auto sounds = key_sounds();
  ASSERT_TRUE(h.key_down("B"));
  for (int i = 0; i < 10; ++i) {  // held: pressed all along, typed once, at the release
    h.step();
    EXPECT_EQ(h.first("XB_new")->image_index, 1);
  }
  EXPECT_EQ(h.g().isi, "");
  EXPECT_EQ(key_sounds(), sounds);
  h.key_up("B");
  h.step();
  EXPECT_EQ(h.first("XB_new")->image_index, 0);
  EXPECT_EQ(h.g().isi, "B");
  EXPECT_EQ(key_sounds(), sounds + 1);

  // Digits and the blank type theirs, Backspace deletes, and a key pressed before the last one
  // is up lets that one go first.
  EXPECT_TRUE(h.type("7 Q"));
  EXPECT_TRUE(h.key("BACKSPACE"));
  h.step();
  EXPECT_EQ(h.g().isi, "B7 ");
  h.key_down("C");
  h.step();
  h.key_down("D");
  h.step();
  h.key_up("C");  // already let go
  h.key_up("D");
  h.step();
  EXPECT_EQ(h.g().isi, "B7 CD");
  EXPECT_EQ(h.first("XC_new")->image_index, 0);

  // The answer's limit holds as for the finger.
  EXPECT_TRUE(h.type(std::string(40, 'Z')));
  EXPECT_EQ(eng::utf8::length(h.g().isi), 30u);
  // Keys that stand for nothing here do nothing.
  for (const char* k : {"LEFT", "UP", "DOWN"}) EXPECT_FALSE(h.key(k)) << k;
}

TEST(Keys, AnOpenMessageTakesNoKeysAndEnterIsItsOk) {
  Harness h;
  open_typed_game(h);
  h.g().coins = 0;
  ASSERT_TRUE(h.tap("o_petunjuk_vorn"));  // no coins: the refusal
  h.step();
  ASSERT_TRUE(h.game().dialog_open());
  EXPECT_FALSE(h.key("A"));
  h.step();
  EXPECT_EQ(h.g().isi, "");
  EXPECT_TRUE(h.key("ENTER"));
  h.step();
  EXPECT_FALSE(h.game().dialog_open());
  EXPECT_EQ(h.g().isi, "");
  EXPECT_TRUE(h.key("A"));
  h.step();
  EXPECT_EQ(h.g().isi, "A");
}

// Before a clue box is chosen a letter meets the lock, as the finger does; a digit chooses one.
TEST(Keys, CrosswordLetterBeforeAClueBoxMeetsTheLock) {
  Harness by_key, by_finger;
  for (Harness* h : {&by_key, &by_finger}) {
    h->boot_to_menu();
    h->open_game(*teka::game_by_key("tts"));
    ASSERT_EQ(h->game().room_name(), "soal1");
  }
  by_key.key("K");
  by_finger.press_object("XK");
  by_finger.step();
  by_finger.release_object("XK");
  for (Harness* h : {&by_key, &by_finger}) h->step(6);
  ASSERT_TRUE(by_key.game().dialog_open());
  EXPECT_EQ(by_key.game().dialog()->text, by_finger.game().dialog()->text);
  EXPECT_EQ(by_key.g().isi, by_finger.g().isi);
  by_key.key("ENTER");
  by_key.step();
  EXPECT_TRUE(by_key.key("3"));
  by_key.step(3);
  EXPECT_EQ(by_key.first("O_KOTAK_3")->image_index, 1);
}

// The typing game's keys wait for its start button, which Enter taps.
TEST(Keys, TypingGameKeysWaitForTheStart) {
  Harness h;
  h.boot_to_menu();
  h.open_game(*teka::game_by_key("write"));
  ASSERT_EQ(h.game().room_name(), teka::typing::kPlayRoom);
  EXPECT_FALSE(h.key("A"));
  EXPECT_FALSE(h.key("1"));  // it has no digits
  EXPECT_TRUE(h.key("ENTER"));
  h.step(teka::typing::kKeysAfter + 2);
  EXPECT_TRUE(h.key("A"));
}

// An arrow is a finger on its button: the same flight, frame by frame.
TEST(Keys, FlappyArrowsFlyAsTheButtons) {
  Harness by_key, by_finger;
  for (Harness* h : {&by_key, &by_finger}) {
    h->boot_to_menu();
    h->open_game(*teka::game_by_key("flappy"));
    ASSERT_EQ(h->game().room_name(), "room45");
  }
  const std::pair<const char*, const char*> moves[] = {{"RIGHT", "o_kanan"}, {"UP", "o_lompat"}, {"LEFT", "o_kiri"}};
  for (auto [key, button] : moves) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(by_key.key_down(key));
    by_finger.press_object(button);
    for (int i = 0; i < 8; ++i) {
      by_key.step();
      by_finger.step();
      if (i == 3) {
        by_key.key_up(key);
        by_finger.release_object(button);
      }
      eng::Instance *a = by_key.first("o_player"), *b = by_finger.first("o_player");
      ASSERT_TRUE(a && b);
      EXPECT_EQ(a->x, b->x);
      EXPECT_EQ(a->y, b->y);
      EXPECT_EQ(by_key.first(button)->image_index, by_finger.first(button)->image_index);
    }
  }
}

// The wheel scrolls the menu as far as a drag of the same distance, within the same bounds,
// and is never a tap.
TEST(Keys, WheelScrollsTheMenuAsADrag) {
  Harness wheel, drag;
  for (Harness* h : {&wheel, &drag}) h->boot_to_menu();
  wheel.wheel(250);
  wheel.step();
  drag.press(240, 600);
  drag.step();
  drag.move(240, 350);
  drag.step();
  drag.release(240, 350);
  drag.step();
  EXPECT_EQ(wheel.game().view_y(), 250);
  EXPECT_EQ(wheel.game().view_y(), drag.game().view_y());

  const double bottom = wheel.game().room_height() - wheel.game().view_h();
  wheel.wheel(1e5);
  EXPECT_EQ(wheel.game().view_y(), bottom);
  wheel.wheel(-80);
  EXPECT_EQ(wheel.game().view_y(), bottom - 80);
  wheel.wheel(-1e5);
  EXPECT_EQ(wheel.game().view_y(), 0);
  // With the pointer over a tile, the wheel opens nothing.
  eng::Instance* tile = wheel.first("o_main_vorn");
  ASSERT_TRUE(tile);
  wheel.move(wheel.game().to_view_x(tile->x + 20), wheel.game().to_view_y(tile->y + 20));
  for (int i = 0; i < 30; ++i) {
    wheel.wheel(i % 2 ? 5 : -5);
    wheel.step();
  }
  EXPECT_EQ(wheel.game().room_name(), "RMENU");

  // Elsewhere it moves nothing.
  Harness typed;
  open_typed_game(typed);
  typed.wheel(300);
  EXPECT_EQ(typed.game().view_y(), 0);
}

// A run's script keys and wheel go through the same router as the window's.
TEST(Keys, ScriptedKeysSolveALevelAndTheWheelScrolls) {
  auto run = [](const std::string& text, std::int64_t frames, const std::function<void(eng::Game&)>& check) {
    test::TempDir save;
    teka::reset_globals();
    eng::GameOptions go;
    go.save_dir = save.path;
    go.seed = 2;
    eng::Game g(test::headless_backend(), test::runtime().assets, test::runtime().objects, go);
    g.start();
    teka::CliOptions o;
    o.frames = frames;
    ASSERT_EQ(teka::run_frames(g, test::headless_backend(), o, eng::parse_script(text, "keys.txt")), 0);
    check(g);
  };
  run("45 wheel 300\n46 wheel -50\n", 46, [](eng::Game& g) { EXPECT_EQ(g.view_y(), 250); });

  const teka::TypedGame& vorn = *teka::typed_game("vorn");
  const std::string answer = vorn.table->row(1)->answer;
  std::string text = "50 tap o_main_vorn\n";
  int f = 90;
  for (char c : answer) text += std::to_string(f += 3) + " key " + (c == ' ' ? "SPACE" : std::string(1, c)) + "\n";
  text += std::to_string(f + 3) + " key ENTER\n";
  run(text, f + 2, [&](eng::Game& g) {
    EXPECT_EQ(g.room_name(), vorn.play_room);
    EXPECT_EQ(teka::G.isi, answer);
  });
  run(text, f + 400, [&](eng::Game&) { EXPECT_EQ(*vorn.level, 2); });
}

// A window that loses focus: events and the clock of the frame loop, as the window gives them.
class Window final : public test::Forward {
 public:
  using Forward::Forward;
  std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
  std::int64_t lose_at = -1;  // the frame after which focus goes, or -1
  int away_waits = 0;         // waits for events until it comes back
  int frames = 0, waits = 0;
  std::vector<bool> sound_paused;

  void begin_frame(int w, int h, bool r) override {
    ++frames;
    Forward::begin_frame(w, h, r);
  }
  void wait_for_next_frame(int fps) override {
    now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
  }
  void wait_for_events(int ms) override {
    ++waits;
    now += std::chrono::milliseconds(ms);
  }
  void pause_sound(bool paused) override { sound_paused.push_back(paused); }
  void poll_events(std::vector<eng::InputEvent>& out) override {
    using K = eng::InputEvent::Kind;
    if (frames == lose_at && waits == 0) out.push_back(eng::InputEvent{K::FocusLost, 0, 0, {}});
    if (waits == away_waits && waits > 0 && !back_) {
      back_ = true;
      out.push_back(eng::InputEvent{K::FocusGained, 0, 0, {}});
    }
  }

 private:
  bool back_ = false;
};

struct CardRound {
  double game_time = 0;
  std::int64_t frames = 0;
  std::vector<std::string> texts;
};

// 300 frames of the first card room on the real clock of `w`.
CardRound card_round(Window& w) {
  test::TempDir save;
  teka::reset_globals();
  eng::GameOptions go;
  go.save_dir = save.path;
  go.seed = 5;
  go.headless = false;  // the countdown runs on real time
  go.start_room = teka::cocok::rooms().front();
  go.clock = [&w] { return w.now; };
  eng::Game g(w, test::runtime().assets, test::runtime().objects, go);
  g.set_record_draws(true);
  g.start();
  teka::CliOptions o;
  o.frames = 300;
  EXPECT_EQ(teka::run_frames(g, w, o, {}), 0);
  CardRound r{g.game_time(), g.frame_number(), {}};
  for (auto& t : g.drawn_texts()) r.texts.push_back(t.text);
  return r;
}

TEST(Keys, CardRoundLeftMinimisedForAMinuteKeepsItsCountdown) {
  Window plain(test::headless_backend()), away(test::headless_backend());
  away.lose_at = 120;
  away.away_waits = 300;  // a minute of waiting, 200 ms at a time
  CardRound a = card_round(plain), b = card_round(away);
  EXPECT_EQ(b.frames, 300);
  EXPECT_EQ(away.frames, plain.frames);  // no frame drawn while away
  EXPECT_GE(away.now - plain.now, std::chrono::seconds(60));
  EXPECT_NEAR(b.game_time, a.game_time, 1e-6);
  EXPECT_EQ(b.texts, a.texts);  // among them the countdown
  EXPECT_EQ(away.sound_paused, (std::vector<bool>{true, false}));
  EXPECT_TRUE(plain.sound_paused.empty());
}

}  // namespace
