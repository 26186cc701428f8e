// The quiz-bowl game: forty questions with three lives. A right check pays and moves on through
// the relay room; a wrong one takes a life and leaves the player on the question; with no
// lives left the game returns to the menu.
#include "choice_quiz/games.hpp"

#include "choice_quiz/shared_objects.hpp"
#include "shell/shell.hpp"

namespace teka::choice {
namespace {

using eng::Game;
using eng::Instance;

constexpr double kMarkX = 210, kParkedX = 1000;

// Timer 0 shows the right mark, timer 1 parks both marks (and leaves at no lives), timer 2
// moves on.
class CermatCheck : public Instance {
 public:
  void on_create() override { image_speed = 0; }
  void on_press() override { image_index = 1; }
  void on_release() override {
    Game& g = game();
    image_index = 0;
    if (G.isi == G.jawabanc) {
      set_timer(0, 10);
      set_timer(1, 40);
      set_timer(2, 60);
      G.coins += 2;
      snd::play(g, eng::sound<"SDBENAR">, 1);
    } else {
      G.nyawac -= 1;
      move_mark(g, "o_salah", kMarkX);
      set_timer(1, 50);
      snd::play(g, eng::sound<"SDSALAHXX">, 1);
    }
    snd::play(g, eng::sound<"STOMBOL">, 1);
  }
  void on_timer(int n) override {
    Game& g = game();
    if (n == 0) {
      move_mark(g, "o_benar", kMarkX);
    } else if (n == 1) {
      move_mark(g, "o_benar", kParkedX);
      move_mark(g, "o_salah", kParkedX);
      if (G.nyawac <= 0) g.room_goto("RMENU");
    } else if (n == 2) {
      g.room_goto("r_extra_cermat");
    }
  }
};

// Sells a move of the hint arrow to the row of the right choice. The arrow takes this room's
// sprite, whose point sits below its place, so that the rows' places point at their bars.
class CermatHint : public Instance {
 public:
  double a = 0;  // hint stage
  static constexpr double kRowY[4] = {348, 429, 488, 548};

  void on_create() override {
    Game& g = game();
    image_index = 0;
    image_speed = 0;
    a = 0;
    int spr = spr::id(g, eng::sprite<"spr_arah_cermat">);
    g.for_each(g.object_id("o_arah"), [spr](Instance& arrow) { arrow.sprite = spr; });
  }
  void on_press() override {
    image_index = 1;
    image_speed = 0;
  }
  void on_release() override {
    snd::play(game(), eng::sound<"STOMBOL">, 1);
    if (buy_hint(game(), a)) set_timer(1, 4);
  }
  void on_timer(int n) override {
    if (n != 1 || a < 1 || G.jawabanc.size() != 1) return;
    char l = G.jawabanc[0];
    if (l >= 'A' && l <= 'D') game().set_y(game().object_id("o_arah"), kRowY[l - 'A']);
  }
};

}  // namespace

void register_cermat(eng::ObjectRegistry& reg) {
  register_quiz_text(reg, question_row("o_soal_cermat", cermat_table(), &G.soalc, eng::font<"ffdrov_besar">, -1, 100, 320));
  register_quiz_text(reg, answer_key_row("o_jawaban_cermat", cermat_table(), &G.soalc, &G.jawabanc));

  ChoiceBoardRow board;
  board.name = "o_pilihan_cermat";
  board.table = &cermat_table();
  board.level = &G.soalc;
  board.font = eng::font<"ffdrov_besar">;
  board.color = 32768;
  board.ys[0] = 406, board.ys[1] = 465, board.ys[2] = 525, board.ys[3] = 587;
  register_choice_board(reg, board);

  reg.add_type<CermatCheck>("o_cek_cermat", object_def("spr_cek"));
  eng::ObjectDef hint = object_def("spr_petunjuk");
  hint.pictures = [](eng::PictureNeeds& n) { n.sprite("spr_arah_cermat"); };
  reg.add_type<CermatHint>("o_petunjuk_cerdas_cermat", hint);
  register_lives_display(reg, "o_life_cermat", "spr_nyawa", &G.nyawac);

  QuizRelayRow relay;
  relay.name = "o_lanjut_cermat";
  relay.level = &G.soalc;
  relay.frames = 20;
  relay.raises = true;
  relay.play_room = "r_cermat";
  relay.menu_level = 0;
  register_quiz_relay(reg, relay);

  register_quiz_tile(reg, "o_main_cermat", &G.highc, &G.soalc, "r_cermat", &G.nyawac);
}

}  // namespace teka::choice
