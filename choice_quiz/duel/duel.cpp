// The brain duel's player sets (question and choices pictures, answer checkers, lives displays,
// standing pictures and the end pictures they move), its continue button, relay, back object,
// menu tile and the duel room's scrolling background. The answer buttons are the choice quizzes'
// and the board that ends each level is `o_papan_tulis`.
#include "choice_quiz/duel/duel.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "shell/shell.hpp"

namespace teka::duel {
namespace {

using eng::Game;
using eng::Instance;

constexpr double kShownX = 215;

// One player's globals and the objects of that player's set.
struct Player {
  int n;
  std::string* typed;
  double* soal;
  double* nyawa;
  double* benar;
  double* berakhir;
  const double* rival_benar;
  // The question picture, the choices picture and the four answer buttons: what vanishes when
  // the player is done or knocked out.
  std::array<const char*, 6> set;
  const char* knockout;
  const char* done;
};

const Player kPlayers[2] = {
    {1, &G.isi, &G.soal_1, &G.nyawa_1, &G.benar_1, &G.berakhir_1, &G.benar_2,
     {"o_soal_duel_1", "o_jawaban_1", "aaaa", "bbbb", "cccc", "dddd"}, "o_gagal_1", "o_kembali_lagi_1"},
    {2, &G.isi_2, &G.soal_2, &G.nyawa_2, &G.benar_2, &G.berakhir_2, &G.benar_1,
     {"o_soal_duel_2", "o_jawaban_2", "aaaa_2", "bbbb_2", "cccc_2", "dddd_2"}, "o_gagal_2", "o_kembali_lagi_2"},
};

std::unique_ptr<ContentTable> g_tables[2];

bool whole(double v) { return v == std::floor(v); }

// The question number as a picture frame: 1..24 gives 0..23, anything else -1.
int picture_frame(double q) { return q >= 1 && q <= kQuestions && whole(q) ? static_cast<int>(q) - 1 : -1; }

void move_x(Game& g, const char* obj, double x) { g.set_x(g.object_id(obj), x); }

void hide_set(Game& g, const Player& p) {
  for (const char* obj : p.set) g.deactivate(g.object_id(obj));
}

// Judges the player's typed answer every frame against the key of the current question.
class AnswerChecker : public Instance {
 public:
  explicit AnswerChecker(const Player* p) : p_(p) {}
  void on_create() override { p_->typed->clear(); }
  void on_step() override {
    const double level = G.buka, q = *p_->soal;
    if (!(level >= 1 && level <= kLevels && whole(level))) return;
    const int last = kPerLevel * static_cast<int>(level);
    if (!(whole(q) && q >= first_question(static_cast<int>(level)) && q <= last)) return;
    const std::string& a = *p_->typed;
    if (a.size() != 1 || a[0] < 'A' || a[0] > 'D') return;
    const LevelRow* row = g_tables[p_->n - 1] ? g_tables[p_->n - 1]->row(q) : nullptr;
    if (!row) return;
    const bool right = a == row->answer;
    p_->typed->clear();
    *p_->soal += 1;
    *p_->berakhir += 1;
    if (right) {
      *p_->benar += 1;
      if (q == last) {
        G.total_berakhir += 1;
        move_x(game(), p_->done, kShownX);
      }
    } else {
      // The lives display takes the buttons away at 0; a letter already on its way must not
      // carry the count below it.
      *p_->nyawa = std::max(0.0, *p_->nyawa - 1);
    }
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_font(fnt::get(g, eng::font<"default">));
    g.draw_set_color(0xFFFFFF);
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_text(g.room_width() / 2.0, y + 500, *p_->typed);
  }

 private:
  const Player* p_;
};

// The question or choices picture: shows the player's current question.
class QuestionPicture : public Instance {
 public:
  QuestionPicture(const Player* p, bool choices) : p_(p), choices_(choices) {}
  void on_create() override {
    image_index = 0;
    follow();
  }
  void on_step() override { follow(); }
  void on_release() override {
    if (!choices_) return;
    game().sound_stop_all();
    set_timer(0, 3);
  }
  void on_timer(int n) override {
    if (n == 0) snd::play(game(), eng::sound<"STOMBOL">);
  }

 private:
  void follow() {
    image_speed = 0;
    int f = picture_frame(*p_->soal);
    if (f >= 0) image_index = f;
  }
  const Player* p_;
  bool choices_;
};

// Hearts left; at none the player's pictures and buttons go and the knock-out shows.
class LivesDisplay : public Instance {
 public:
  explicit LivesDisplay(const Player* p) : p_(p) {}
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_step() override {
    const double lives = *p_->nyawa;
    image_speed = 0;
    image_index = lives >= 3 ? 0 : lives >= 2 ? 1 : lives >= 1 ? 2 : 3;
    if (lives > 0) return;
    Game& g = game();
    hide_set(g, *p_);
    if (*p_->berakhir < kPerLevel) {
      move_x(g, p_->knockout, kShownX);
      move_x(g, p_->done, kShownX);
    }
  }

 private:
  const Player* p_;
};

// Ahead, behind or level with the other player, by right answers in this level.
class Standing : public Instance {
 public:
  explicit Standing(const Player* p) : p_(p) {}
  void on_create() override {
    image_speed = 0;
    follow();
  }
  void on_step() override { follow(); }

 private:
  void follow() {
    image_speed = 0;
    const double mine = *p_->benar, theirs = *p_->rival_benar;
    image_index = mine > theirs ? 0 : mine < theirs ? 1 : 2;
  }
  const Player* p_;
};

class ContinueButton : public Instance {
 public:
  void on_create() override { image_speed = 0.015; }
  void on_release() override { game().room_goto(kRelayRoom); }
};

void reset_ends() { G.berakhir_1 = G.berakhir_2 = G.total_berakhir = 0; }

void enter_level(Game& g, int level) {
  G.buka = level;
  G.soal_1 = G.soal_2 = first_question(level);
  g.room_goto(kPlayRoom);
}

class Relay : public Instance {
 public:
  void on_create() override {
    reset_ends();
    G.nyawa_1 = G.nyawa_2 = 3;
    G.buka += 1;
    set_timer(0, 20);
  }
  void on_timer(int n) override {
    if (n != 0) return;
    // After the last level the duel starts over at level 1; a counter that is no level at all
    // (only a hostile save could make one) does the same.
    const double level = G.buka;
    enter_level(game(), level >= 1 && level <= kLevels && whole(level) ? static_cast<int>(level) : 1);
  }
};

// The back key leaves for the menu and opens the next level, finished or not.
class BackDuel : public Instance {
 public:
  void on_back() override {
    G.buka += 1;
    reset_ends();
    game().room_goto("RMENU");
  }
};

void start(Game& g) {
  // The keeper keeps the saved level within 0..4 (5 is written and wrapped to 1 at once), so a
  // tap always enters the duel.
  const int level = level_from_saved(G.high_buka, kLevels, false);
  G.nyawa_1 = G.nyawa_2 = 3;
  enter_level(g, level);
}

}  // namespace

std::string content_file(int player) { return "duotak" + std::to_string(player) + ".json"; }

const ContentTable* table(int player) {
  return player == 1 || player == 2 ? g_tables[player - 1].get() : nullptr;
}

void load_content(const std::filesystem::path& content_dir) {
  for (int p = 1; p <= 2; ++p)
    g_tables[p - 1] = std::make_unique<ContentTable>(
        ContentTable::load(content_dir / content_file(p), {"question", "answer", "a", "b", "c", "d"}));
}

void register_objects(eng::ObjectRegistry& reg) {
  for (const Player& p : kPlayers) {
    const std::string s = "_" + std::to_string(p.n);
    for (const char* kind : {"soal_duel", "jawaban"}) {
      const std::string sprite = std::string("spr_") + kind + s;
      eng::ObjectDef def = object_def(sprite);
      // The question the player starts on, and the next one.
      def.pictures = [&p, sprite](eng::PictureNeeds& n) {
        int f = std::max(picture_frame(*p.soal), 0);
        n.frame(sprite, f);
        if (picture_frame(*p.soal + 1) >= 0) n.frame(sprite, f + 1);
      };
      reg.add_type<QuestionPicture>(std::string("o_") + kind + s, def, &p, kind[0] == 'j');
    }
    eng::ObjectDef checker;
    reg.add_type<AnswerChecker>("o_jawaban_ganda" + s, checker, &p);
    reg.add_type<LivesDisplay>("o_life" + s, object_def("spr_life_duel"), &p);
    reg.add_type<Standing>("o_hasil" + s, object_def("spr_hasil_duel"), &p);
    // The end pictures have no behaviour: others move them on screen.
    reg.add_type<Instance>("o_gagal" + s, object_def("spr_gagal_duel", -5));
    reg.add_type<Instance>("o_kembali_lagi" + s, object_def("spr_kembali_lagi_duel", -5));
    reg.add_type<Instance>("o_hasil_besar" + s, object_def("spr_hasil_besar_duel", -5));
  }
  reg.add_type<ContinueButton>("o_lanjut_duel", object_def("spr_lanjut_duel"));
  reg.add_type<Relay>("o_lanjut_duotak", relay_def(kPlayRoom));
  reg.add_type<BackDuel>("o_back_duel", eng::ObjectDef{});
  reg.add_room_code(kPlayRoom, [](Game& g) {
    g.set_background_speed(2, 0);
    // A player who comes in without lives has no buttons from the first frame on, which takes
    // its taps before the lives display's first step.
    for (const Player& p : kPlayers)
      if (*p.nyawa <= 0) hide_set(g, p);
  });
  TileRow tile;
  tile.name = "o_main_duotak";
  tile.sprite = "spr_tile_duotak";
  tile.start = start;
  register_tile(reg, tile);
}

}  // namespace teka::duel
