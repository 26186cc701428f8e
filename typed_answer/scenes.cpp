// The scenes three play rooms add to the shared one: the whispering relay (speech bubbles, their
// schedule, the characters), the code chat (story line, typed answer, chat panel, check) and the
// kitchen (scrolling recipe, chef, check).
#include "typed_answer/scenes.hpp"

#include <algorithm>

#include "engine/textlayout.hpp"
#include "shell/music.hpp"
#include "shell/shell.hpp"
#include "shell/text_fit.hpp"
#include "typed_answer/games.hpp"
#include "typed_answer/typewriter.hpp"

namespace teka {
namespace {

using eng::Game;
using eng::Instance;

// The games' rows never move, so each is looked up once, not every frame.
const TypedGame& drov() {
  static const TypedGame* g = typed_game("drov");
  return *g;
}
const TypedGame& kode() {
  static const TypedGame* g = typed_game("kode");
  return *g;
}
const TypedGame& masakan() {
  static const TypedGame* g = typed_game("masakan");
  return *g;
}

const LevelRow* row_of(const TypedGame& g) { return g.table ? g.table->row(*g.level) : nullptr; }

std::string extra(const LevelRow* r, const char* field) {
  if (!r) return {};
  auto it = r->extra.find(field);
  return it == r->extra.end() ? std::string() : it->second;
}

// ------------------------------------------------------------------ misheard-word game

struct BubbleRow {
  const char* name;
  const char* prefix;
  const char* word;  // the row's field appended, or nullptr
  double x;
};

const BubbleRow kBubbles[] = {
    {"o_bicara_soal_drov_1", "Kata Budi:# %$&@zz !", nullptr, 405},
    {"o_bicara_soal_drov_2", "Kata Anto :# ", "word1", 294},
    {"o_bicara_soal_drov_3", "Kata Bowo :# ", "word2", 178},
    {"o_bicara_soal_drov_4_kamu", "Yang kamu#dengar :# ", "word3", 60},
};
const char* const kQuestionBubble = "o_bicara_soal_drov_5_bertanya";

class SpeechBubble : public Instance {
 public:
  explicit SpeechBubble(const BubbleRow* row) : row_(row) {}
  void on_create() override { font_ = fnt::get(game(), eng::font<"ffdrov">); }
  void on_step() override {
    // The line is the table's for the current level; built again only when the level changes.
    if (*drov().level != level_ || whole_.empty()) {
      level_ = *drov().level;
      whole_ = row_->prefix;
      if (row_->word) whole_ += extra(row_of(drov()), row_->word);
    }
    tw_.step(whole_);
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_set_font(font_);
    g.draw_set_color(eng::colors::teal);
    g.draw_text_ext(row_->x, 40, tw_.tek, -1, 200);
  }

 private:
  const BubbleRow* row_;
  Typewriter tw_;
  double level_ = 0;
  std::string whole_;
  const eng::FontDesc* font_ = nullptr;
};

class SpeechScheduler : public Instance {
 public:
  void on_create() override {
    Game& g = game();
    for (auto& b : kBubbles) g.deactivate(g.object_id(b.name));
    g.deactivate(g.object_id(kQuestionBubble));
    const int at[] = {30, 60, 95, 130, 165};
    for (int n = 1; n <= 5; ++n) set_timer(n, at[n - 1]);
  }
  void on_timer(int n) override {
    Game& g = game();
    if (n >= 1 && n <= 4) g.activate(g.object_id(kBubbles[n - 1].name));
    if (n == 5) g.activate(g.object_id(kQuestionBubble));
  }
  void on_draw() override {}
};

class Characters : public Instance {
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
    const int at[] = {10, 20, 30, 40, 50, 70, 90, 110, 120, 130};
    for (int t = 0; t < 10; ++t) set_timer(t, at[t]);
  }
  void on_timer(int n) override {
    static const int frame[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1};
    if (n >= 0 && n < 10) image_index = frame[n];
  }
};

// ------------------------------------------------------------------ code-riddle game

class KodeAnswer : public Instance {  // OS1_kode
 public:
  void on_create() override {
    if (const LevelRow* r = row_of(kode())) G.jawabank = r->answer;
    G.isi.clear();
    font_ = fnt::get(game(), eng::font<"ffkode">);
  }
  void on_draw() override {
    Game& g = game();
    draw_self();
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_set_color(eng::colors::black);
    draw_text_fitted(g, font_, x, y - 80, kode().answer_w, G.isi);
  }

 private:
  const eng::FontDesc* font_ = nullptr;
};

class KodeStory : public Instance {  // O_CERITA
 public:
  void on_create() override {
    music::start_on_entry(*this);
    font_ = fnt::get(game(), eng::font<"ffcomic">);
  }
  void on_timer(int n) override {
    music::on_timer(*this, n);
  }
  void on_step() override {
    const LevelRow* r = row_of(kode());
    tw_.step(r ? r->question : std::string());
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_set_font(font_);
    g.draw_set_color(eng::colors::white);
    g.draw_text_ext(g.room_width() / 2.0, 68, tw_.tek, -1, 360);
  }

 private:
  Typewriter tw_;
  const eng::FontDesc* font_ = nullptr;
};

class MessagePanel : public Instance {  // OPSN
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
    riddle_ = G.skork;
    const int at[] = {150, 200, 250, 300, 400};
    for (int t = 0; t < 5; ++t) set_timer(t, at[t]);
  }
  void on_timer(int n) override {
    double k = G.skork;
    // After a right answer the counter already names the next riddle: its scene must not show
    // here, so a reveal falling due then is skipped.
    if (k != riddle_ || scene(k, n) < 0) return;
    image_index = scene(k, n);
    if (n < 4) snd::play(game(), eng::sound<"STOMBOL">, 1);
  }
  // The frame of riddle k's scene n (0..4), -1 for a counter that names no riddle.
  static int scene(double k, int n) {
    return k >= 1 && k <= 42 && k == static_cast<int>(k) ? 5 * (static_cast<int>(k) - 1) + n + 1 : -1;
  }

 private:
  double riddle_ = 0;
};

class KodeCheck : public Instance {  // ook_kode
 public:
  void on_create() override { image_speed = 0; }
  void on_press() override { image_index = 1; }
  void on_release() override {
    Game& g = game();
    bool right = answer_right(kode(), G.isi);
    if (right) {
      g.sound_stop_all();
      snd::play(g, eng::sound<"SDBENAR">, 0);
      G.coins += 2;
    } else {
      snd::play(g, eng::sound<"SDSALAHXX">, 0);
    }
    image_index = 0;
    if (right) {
      g.set_x(g.object_id("osenang"), 0);
      set_timer(3, 150);
      G.skork += 1;
      g.deactivate(g.object_id("o_petunjuk_kode_keras"));
      g.deactivate(g.object_id("O_CERITA"));
      g.deactivate(g.object_id("Openghapus_kode"));
      x = 500;
    } else {
      g.set_x(g.object_id("omarah"), 0);
      set_timer(2, 150);
    }
  }
  void on_timer(int n) override {
    if (n == 2) game().set_x(game().object_id("omarah"), 500);
    if (n == 3) game().room_goto("r_extra_kode");
  }
};

// ------------------------------------------------------------------ dish-guessing game

class Recipe : public Instance {  // o_resep_a
 public:
  std::string resep1;
  void on_create() override {
    resep1 = extra(row_of(masakan()), "recipe");
    x = 103;
    y = -140;
    G.isi.clear();
    font_ = fnt::get(game(), eng::font<"ffdrov_besar">);
  }
  void on_step() override {
    y += 0.5;
    // The pass ends on reaching the bottom; comparing with >= keeps a fractional step from
    // ever running past it.
    if (y >= 230) y = -140;
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_font(font_);
    g.draw_set_color(eng::colors::black);
    if (!font_) return;
    // The recipe scrolls through its notebook and shows only there: a line is drawn while it
    // lies wholly between the label and the foot of the page, fading in and out at both edges.
    const double lh = g.backend().line_height(*font_), fade = 18;
    const auto lines = eng::split_hash_lines(resep1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      double top = y + lh * static_cast<double>(i);
      if (top < kPageTop || top + lh > kPageFoot) continue;
      g.draw_set_alpha(std::min({1.0, (top - kPageTop) / fade, (kPageFoot - top - lh) / fade}));
      g.draw_text(x, top, lines[i]);
    }
    g.draw_set_alpha(1);
  }
  static constexpr double kPageTop = 146, kPageFoot = 376;  // below the "Resep" label, above the foot

 private:
  const eng::FontDesc* font_ = nullptr;
};

class Chef : public Instance {  // o_koki
 public:
  void on_create() override {
    G.ms = 0;
    image_index = 0;
    image_speed = 0;
  }
  void on_step() override {
    if (G.ms > 0) image_index = 1;
  }
};

class DishCheck : public Instance {  // o_cek_masakan
 public:
  void on_create() override { image_speed = 0; }
  void on_press() override { image_index = 1; }
  void on_release() override {
    Game& g = game();
    image_index = 0;
    if (answer_right(masakan(), G.isi)) {
      g.deactivate(g.object_id("o_resep_a"));
      g.deactivate(g.object_id("o_arah"));
      snd::play(g, eng::sound<"SDBENAR">, 1);
      set_timer(0, 2);
      set_timer(1, 110);
      G.coins += 2;
    } else {
      snd::play(g, eng::sound<"SDSALAHXX">, 1);
      g.set_x(g.object_id("o_salah"), 230);
      set_timer(2, 30);
    }
    snd::play(g, eng::sound<"STOMBOL">, 1);
  }
  void on_timer(int n) override {
    Game& g = game();
    if (n == 0) {
      G.ms += 1;
      g.set_x(g.object_id("o_benar"), 240);
    } else if (n == 1) {
      g.room_goto_next();
      G.ms = 0;
      G.skorms += 1;
    } else if (n == 2) {
      g.set_x(g.object_id("o_salah"), 1000);
    }
  }
};

class Plain : public Instance {};

}  // namespace

void register_scene_objects(eng::ObjectRegistry& reg) {
  for (const BubbleRow& b : kBubbles) reg.add_type<SpeechBubble>(b.name, object_def(), &b);
  reg.add_type<SpeechScheduler>("o_activate_bicara_drov", object_def());
  reg.add_type<Characters>("o_drov", object_def("spr_drov"));
  reg.add_type<KodeAnswer>("OS1_kode", object_def());
  reg.add_type<KodeStory>("O_CERITA", object_def());
  eng::ObjectDef panel = object_def("spr_opsn");
  // Its first frame and the riddle's first scene; each later one is drawn while the one before
  // it shows.
  panel.pictures = [](eng::PictureNeeds& n) {
    n.frame("spr_opsn", 0);
    if (MessagePanel::scene(G.skork, 0) >= 0) n.frame("spr_opsn", MessagePanel::scene(G.skork, 0));
  };
  reg.add_type<MessagePanel>("OPSN", panel);
  reg.add_type<KodeCheck>("ook_kode", object_def("spr_cek"));
  reg.add_type<Plain>("osenang", object_def("spr_senang", -41));  // in front of the angry card
  reg.add_type<Plain>("omarah", object_def("spr_marah", -40));
  reg.add_type<Plain>("Openghapus_kode", object_def("spr_hapus_kode"));
  reg.add_type<Recipe>("o_resep_a", object_def());
  reg.add_type<Chef>("o_koki", object_def("spr_koki"));
  reg.add_type<DishCheck>("o_cek_masakan", object_def("spr_cek"));
}

}  // namespace teka
