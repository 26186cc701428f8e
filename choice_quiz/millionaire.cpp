// The millionaire quiz: question, choice board, the check with its answer blink, the prize
// ladder, the relay and the menu tile. A right choice leads on through the relay room; a wrong
// one, or none, back to the menu.
#include "choice_quiz/games.hpp"

#include <cmath>

#include "choice_quiz/answer_buttons.hpp"
#include "choice_quiz/shared_objects.hpp"
#include "shell/shell.hpp"

namespace teka::choice {
namespace {

using eng::Game;
using eng::Instance;

constexpr int kLast = 40;

// Timer 0 advances, timer 1 returns to the menu, timers 2..6 blink the chosen button.
class MillionaireCheck : public Instance {
 public:
  static constexpr int kAdvance = 0, kMenu = 1, kBlink = 2;
  static constexpr int kBlinkAt[5] = {15, 30, 45, 60, 75};

  void on_create() override { image_speed = 0; }
  void on_press() override { image_index = 1; }
  void on_release() override {
    Game& g = game();
    image_index = 0;
    snd::play(g, eng::sound<"STOMBOL">);
    if (G.isi == G.jawabanm) {
      snd::play(g, eng::sound<"SDBENAR">);
      G.coins += 2;
      set_timer(kAdvance, 100);
    } else {
      snd::play(g, eng::sound<"SDSALAHXX">);
      set_timer(kMenu, 100);
    }
    if (G.isi == "A" || G.isi == "B" || G.isi == "C" || G.isi == "D")
      for (int i = 0; i < 5; ++i) set_timer(kBlink + i, kBlinkAt[i]);
  }
  void on_timer(int n) override {
    Game& g = game();
    if (n == kAdvance) {
      G.soalm += 1;
      g.room_goto("r_extra_millionaire");
    } else if (n == kMenu) {
      g.room_goto("RMENU");
    } else if (n >= kBlink && n < kBlink + 5) {
      // The blink follows the letter chosen at this moment, judged by that letter.
      Instance* button = G.isi.size() == 1 ? millionaire_button(g, G.isi[0]) : nullptr;
      if (!button) return;
      bool lit = (n - kBlink) % 2 == 1;
      button->image_index = lit ? 1 : (G.isi == G.jawabanm ? 0 : 2);
    }
  }
};

class LadderBoard : public Instance {
 public:
  void on_create() override { image_speed = 0; }
};

// Stands on the rung of the current question: left column 1..20, right column 21..40, counted
// from the bottom.
class LadderMarker : public Instance {
 public:
  static constexpr double kRungY[20] = {333, 319, 304, 289, 274, 258, 243, 226, 211, 196,
                                        180, 163, 147, 131, 115, 99,  83,  69,  53,  37};
  void on_step() override {
    double q = G.soalm;
    if (!(q >= 1 && q <= kLast) || q != std::floor(q)) return;
    int n = static_cast<int>(q);
    x = n <= 20 ? 309 : 360;
    y = kRungY[(n - 1) % 20];
  }
  // The lit plate covers its rung's number, so it shows the number again in the plate's ink.
  void on_draw() override {
    draw_self();
    double q = G.soalm;
    if (!(q >= 1 && q <= kLast) || q != std::floor(q)) return;
    Game& g = game();
    g.draw_set_font("ffdrov");
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_set_color(0x4a1a00);  // dark brown (BGR)
    g.draw_text(x, y - 9, std::to_string(static_cast<int>(q)));
  }
};

}  // namespace

void register_millionaire(eng::ObjectRegistry& reg) {
  QuizTextRow question = question_row("OBJ_SOAL", millionaire_table(), &G.soalm, eng::font<"ffdrov_besar">, 148, 30, 250);
  question.sprite = "spr_soal_mil";
  register_quiz_text(reg, question);
  register_quiz_text(reg, answer_key_row("o_jawaban_gandam", millionaire_table(), &G.soalm, &G.jawabanm));

  ChoiceBoardRow board;
  board.name = "O_PILIHAN";
  board.table = &millionaire_table();
  board.level = &G.soalm;
  board.font = eng::font<"fftts">;  // the base text face, as the crossword's
  board.color = 16777215;
  board.ys[0] = 456, board.ys[1] = 528, board.ys[2] = 600, board.ys[3] = 672;
  board.fifty = true;
  register_choice_board(reg, board);

  reg.add_type<MillionaireCheck>("o_cek_gandam", object_def("spr_cek_mil"));
  reg.add_type<LadderBoard>("o_papan_mil", object_def("spr_papan_mil"));
  reg.add_type<LadderMarker>("o_indikator_uang", object_def("spr_indikator_uang", -10));

  QuizRelayRow relay;
  relay.name = "o_lanjut_million";
  relay.level = &G.soalm;
  relay.frames = 2;
  relay.play_room = "r_millionaire";
  relay.menu_level = 1;
  register_quiz_relay(reg, relay);

  register_quiz_tile(reg, "o_main_millionaire", &G.highm, &G.soalm, "r_millionaire", nullptr);

  register_lifelines(reg);
}

}  // namespace teka::choice
