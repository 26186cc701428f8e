// The true-false game: forty statements, three lives. Each button judges the answer itself one
// frame after its tap; right or wrong, the next statement follows 50 frames later, and with no
// lives left the game returns to the menu.
#include "choice_quiz/games.hpp"

#include "choice_quiz/shared_objects.hpp"
#include "shell/shell.hpp"

namespace teka::choice {
namespace {

using eng::Game;
using eng::Instance;

constexpr double kMarkX = 215, kParkedX = 1000;

struct TrueFalseRow {
  const char* name;
  char letter;
  const char* partner;
  const char* sprite;
};

const TrueFalseRow kButtons[] = {
    {"o_tomb_benar", 'B', "o_tomb_salah", "spr_tomb_benar"},
    {"o_tomb_salah", 'S', "o_tomb_benar", "spr_tomb_salah"},
};

// The letter is appended, so a tap on the partner after a judgement makes two letters and is
// judged wrong. One timer judges, one parks the marks (and leaves at no lives), one moves on.
// The judgement has the highest number: timers count down in number order within a frame, so
// the two it starts begin counting in the next frame and run their full 30 and 50 frames.
class TrueFalseButton : public Instance {
 public:
  static constexpr int kJudge = 2, kPark = 0, kNext = 1;
  explicit TrueFalseButton(const TrueFalseRow* row) : row_(row) {}
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_release() override {
    Game& g = game();
    snd::play(g, eng::sound<"STOMBOL">);
    if (frame() != 0) return;
    g.set_frame(g.object_id(row_->partner), 0);
    G.isi += row_->letter;
    set_timer(kJudge, 1);
  }
  void on_timer(int n) override {
    Game& g = game();
    if (n == kJudge) {
      image_index = 1;
      if (G.isi == G.jawabanBS) {
        snd::play(g, eng::sound<"SDBENAR">);
        move_mark(g, "o_benar", kMarkX);
        G.coins += 2;
      } else {
        snd::play(g, eng::sound<"SDSALAHXX">);
        move_mark(g, "o_salah", kMarkX);
        G.nyawaBS -= 1;
      }
      set_timer(kPark, 30);
      set_timer(kNext, 50);
    } else if (n == kPark) {
      move_mark(g, "o_benar", kParkedX);
      move_mark(g, "o_salah", kParkedX);
      if (G.nyawaBS <= 0) g.room_goto("RMENU");
    } else if (n == kNext) {
      G.skorBS += 1;
      g.room_goto("r_extra_benarsalah");
    }
  }

 private:
  const TrueFalseRow* row_;
};

// Points the hint arrow at the right button: through the middle, then one frame later beside
// FALSE (x 30) or TRUE (x 250). The arrow takes this room's sprite, pointing right.
class TrueFalseHint : public Instance {
 public:
  double a = 0;  // hint stage
  void on_create() override {
    Game& g = game();
    image_index = 0;
    image_speed = 0;
    a = 0;
    int spr = spr::id(g, eng::sprite<"spr_arah_kanan">);
    g.for_each(g.object_id("o_arah"), [spr](Instance& arrow) { arrow.sprite = spr; });
  }
  void on_press() override { image_index = 1; }
  void on_release() override {
    Game& g = game();
    snd::play(g, eng::sound<"STOMBOL">);
    image_index = 0;
    if (!buy_hint(g, a)) return;
    g.set_x(g.object_id("o_arah"), 163);
    set_timer(0, 1);
  }
  void on_timer(int n) override {
    if (n != 0) return;
    if (G.jawabanBS == "S") game().set_x(game().object_id("o_arah"), 30);
    else if (G.jawabanBS == "B") game().set_x(game().object_id("o_arah"), 250);
  }
};

}  // namespace

void register_benar_salah(eng::ObjectRegistry& reg) {
  QuizTextRow content = question_row("o_soal_jawaban_besalah", benarsalah_table(), &G.skorBS, eng::font<"ffdrov_big">, -1, 130, 320);
  content.prefix = "Benar atau salah,#";
  content.answer = &G.jawabanBS;
  content.draws_isi = true;
  content.isi_y = 1000;
  register_quiz_text(reg, content);

  for (const TrueFalseRow& r : kButtons) reg.add_type<TrueFalseButton>(r.name, object_def(r.sprite), &r);
  eng::ObjectDef hint = object_def("spr_petunjuk");
  hint.pictures = [](eng::PictureNeeds& n) { n.sprite("spr_arah_kanan"); };
  reg.add_type<TrueFalseHint>("o_petunjuk_besalah", hint);
  register_lives_display(reg, "o_life_benar_salah", "spr_nyawa", &G.nyawaBS);

  QuizRelayRow relay;
  relay.name = "o_lanjut_besalah";
  relay.level = &G.skorBS;
  relay.frames = 20;
  relay.play_room = "r_benar_salah";
  relay.menu_level = 0;
  register_quiz_relay(reg, relay);

  register_quiz_tile(reg, "o_main_besalah", &G.highBS, &G.skorBS, "r_benar_salah", &G.nyawaBS);
}

}  // namespace teka::choice
