// The crossword's puzzle rooms: the room's content object, clue boxes and highlight markers,
// keyboard lock, crossword keyboard, clear and check buttons, answer images, hint board, back
// object, menu tile and end room.
#include "crossword/crossword.hpp"

#include <cmath>

#include "crossword/puzzles.hpp"
#include "crossword/slots.hpp"
#include "engine/utf8.hpp"
#include "shell/music.hpp"
#include "shell/reveal.hpp"
#include "shell/shell.hpp"

namespace teka {
namespace {

using eng::Game;
using eng::Instance;

constexpr double kPark = 1000;  // x of a hidden marker, board or image

void park_markers(Game& g) {
  for (const std::string& m : tts::marker_names()) g.set_x(g.object_id(m), kPark);
}

void move_lock(Game& g, double x) { g.set_position(g.object_id("O_Kunci_Tombol"), x, 550); }

// A button that shows frame 1 from press to release; `tap` runs on the release over it.
class PressButton : public Instance {
 public:
  void on_create() override { image_speed = 0; }
  void on_press() override { image_index = 1; }
  void on_release() override {
    image_index = 0;
    tap(game());
  }

 protected:
  virtual void tap(Game& g) = 0;
};

// ------------------------------------------------------------ puzzle room

// Writes the answer slots on entry and draws the clue and the typed answer.
class PuzzleContent : public Instance {
 public:
  void on_create() override {
    Game& g = game();
    music::start_on_entry(*this);
    tts::write_slots();
    G.soal.clear();
    G.isi.clear();
    font_ = fnt::get(g, eng::font<"fftts">);
  }
  void on_timer(int n) override {
    music::on_timer(*this, n);
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_halign(eng::HAlign::Left);
    g.draw_set_font(font_);
    g.draw_set_color(eng::colors::white);
    g.draw_text(x + 30, y - 370, G.soal);
    g.draw_text(50, y + 99, G.isi);
  }

 private:
  const eng::FontDesc* font_ = nullptr;
};

class Banner : public Instance {
 public:
  void on_create() override { game().ads().show_banner_bottom(); }
  void on_draw() override {}
};

// A found word's picture in its cells. Two of them set their frame on creation from the count.
class AnswerImage : public Instance {
 public:
  enum class Rule { None, QuarterCount, ZeroCount };
  explicit AnswerImage(Rule rule) : rule_(rule) {}
  void on_create() override {
    double c = G.skorjawaban;
    if (rule_ == Rule::QuarterCount && c >= 0 && c <= 156 && std::fmod(c, 4) == 0) {
      image_index = c / 4;
      image_speed = 0;
    } else if (rule_ == Rule::ZeroCount && c == 0) {
      image_index = 0;
      image_speed = 0;
    }
  }

 private:
  Rule rule_;
};

class Marker : public Instance {
 public:
  explicit Marker(bool starts_on_frame_1) : frame1_(starts_on_frame_1) {}
  void on_create() override {
    if (!frame1_) return;
    image_index = 1;
    image_speed = 0;
  }

 private:
  bool frame1_;
};

// Clue box n: selects its clue, lays its marker on the word and starts the entry with its prefix.
class ClueBox : public Instance {
 public:
  explicit ClueBox(int n) : n_(n) {}
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_release() override {
    Game& g = game();
    const tts::Box* b = tts::box(G.skor, n_);
    if (frame() == 0) {
      // Resets every instance's frame: deselects the other boxes and re-arms the letter tiles.
      g.set_all_frames(0);
      G.soal.clear();
      set_timer(0, 1);
    }
    if (b) {
      std::string own = b->marker();
      for (const std::string& m : tts::marker_names())
        if (m != own) g.set_x(g.object_id(m), kPark);
    }
    G.isi.clear();
    set_timer(1, 1);
    if (b) g.set_position(g.object_id(b->marker()), b->x(), b->y());
    move_lock(g, 390);
  }
  void on_timer(int t) override {
    if (t == 0) {
      if (const tts::Box* b = tts::box(G.skor, n_)) {
        image_index = 1;
        G.soal += b->clue;
      }
    } else if (t == 1) {
      G.isi += tts::prefix(n_);
    }
  }

 private:
  int n_;
};

// Lies over the keys until a clue box is chosen; a key beneath it still types (both take the
// release), and the entry is emptied again 4 frames later.
class KeyboardLock : public Instance {
 public:
  // Aside, it still catches taps beside the keys, but shows nothing there.
  void on_draw() override {
    if (x < 390) draw_self();
  }
  void on_release() override {
    game().show_message("Klik / buka soalnya dulu, temanku :)");
    set_timer(0, 4);
  }
  void on_timer(int n) override {
    if (n == 0) G.isi.clear();
  }
};

class CrosswordKey : public PressButton {
 public:
  CrosswordKey(char letter, int limit) : letter_(letter), limit_(limit) {}

 private:
  void tap(Game& g) override {
    if (G.isi.empty()) {
      G.isi = std::string(6, ' ') + letter_;
    } else if (eng::utf8::length(G.isi) < static_cast<std::size_t>(limit_)) {
      G.isi += letter_;
    }
    snd::play(g, eng::sound<"STOMBOL">);
  }
  char letter_;
  int limit_;
};

class ClearButton : public PressButton {
  void tap(Game& g) override {
    G.isi.clear();
    G.soal.clear();
    park_markers(g);
    snd::play(g, eng::sound<"snd_hapus">);
    for (int n = 1; n <= tts::kBoxes; ++n) g.set_frame(g.object_id("O_KOTAK_" + std::to_string(n)), 0);
    move_lock(g, 1);
  }
};

// Checks 10 frames after the last release; after a puzzle's eighth word it pays and, 150 frames
// after the last check, moves on to the next room in order (after the twentieth, the menu).
class CheckButton : public PressButton {
 public:
  void on_timer(int n) override {
    Game& g = game();
    if (n == 2) check(g);
    if (n == 0) {
      park_markers(g);
      G.skor += 1;
      if (G.skor < 21) g.room_goto_next();
      else g.room_goto("RMENU");
    }
  }

 private:
  void tap(Game& g) override {
    snd::play(g, eng::sound<"snd_pop">);
    set_timer(2, 10);
  }
  void check(Game& g) {
    snd::play(g, eng::sound<"SDSALAHXX">);
    if (!tts::box(G.skor, 1)) return;
    int k = static_cast<int>(G.skor);
    std::vector<RevealRow> rows;
    rows.reserve(tts::kBoxes);
    for (int n = 1; n <= tts::kBoxes; ++n)
      rows.push_back({&tts::slot(k, n), g.object_id(tts::image_name(k, n)), tts::box(k, n)->x()});
    reveal_matches(g, rows, G.skorjawaban, {eng::sound<"SDSALAHXX">, eng::sound<"SDBENAR">}, tts::kSentinel);
    if (G.skorjawaban == tts::kBoxes * G.skor) {
      snd::play(g, eng::sound<"sdmenyapu">);
      set_timer(0, 150);
      G.coins += 2;
    }
  }
};

// ------------------------------------------------------------ hint board

class HintButton : public Instance {
 public:
  double a = 0;  // hint stage

  void on_create() override {
    image_speed = 0;
    a = 0;
    font_ = fnt::get(game(), eng::font<"ffdrov">);
  }
  void on_release() override {
    Game& g = game();
    image_index = 0;
    g.set_position(g.object_id("o_papanpetunjuk"), 26, 40);
    eng::ObjId close = g.object_id("o_petunjuk_close");
    g.set_position(close, 346, 428);
    buy_hint(g, a);
    g.for_each(close, [](Instance& c) {
      c.image_index = 0;
      c.image_speed = 0;
    });
  }
  void on_draw() override {
    Game& g = game();
    draw_self();
    g.draw_set_font(font_);
    g.draw_set_color(32768);
    if (a < 1 || !tts::box(G.skor, 1)) return;
    for (int n = 1; n <= tts::kBoxes; ++n) {
      const tts::Box* b = tts::box(G.skor, n);
      g.draw_text(190, 80 + 30 * n, a >= 2 ? b->hint2 : b->hint1);
      image_index = 1;
    }
  }

 private:
  const eng::FontDesc* font_ = nullptr;
};

class HintClose : public Instance {
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_release() override {
    image_speed = 0.3;
    set_timer(0, 10);
    game().for_each_as<HintButton>(game().object_id("OPETUNJUK"), [](HintButton& h) { h.a = 0; });
  }
  void on_timer(int n) override {
    if (n != 0) return;
    Game& g = game();
    g.set_x(g.object_id("o_papanpetunjuk"), kPark);
    g.set_x(object(), kPark);
  }
};

class Panel : public Instance {};

// ------------------------------------------------------------ leaving and the hold counter

class BackToMenuLater : public Instance {
 public:
  void on_back() override {
    Game& g = game();
    set_timer(0, 10);
    g.set_x(g.object_id("o_papanpetunjuk"), kPark);
    g.set_x(g.object_id("o_petunjuk_close"), kPark);
    park_markers(g);
  }
  void on_timer(int n) override {
    if (n == 0) game().room_goto("RMENU");
  }
  void on_draw() override {}
};

class HoldCounter : public Instance {
 public:
  void on_create() override { G.klik = 0; }
  void on_held() override { G.klik += 1; }
  void on_global_release() override {
    if (G.klik > 20) G.klik = 0;
  }
  void on_draw() override {}
};

void start_puzzle(Game& g) {
  int k = level_from_saved(G.high, tts::kPuzzles);
  if (k == 0) {
    G.high = 1;  // in memory only: the next tap starts puzzle 1
    return;
  }
  G.skor = k;
  G.skorjawaban = tts::kBoxes * (k - 1);
  g.room_goto("soal" + std::to_string(k));
}

}  // namespace

void register_crossword_rooms(eng::ObjectRegistry& reg) {
  // Drawn after the coin display and before the hint board: the board covers the clue, and the
  // hint lines, which set no alignment, take OS1's left alignment rather than the coin's.
  reg.add_type<PuzzleContent>("OS1", object_def("", -150));
  reg.add_type<Banner>("O_TTS", {});
  for (int k = 1; k <= tts::kPuzzles; ++k)
    for (int n = 1; n <= tts::kBoxes; ++n) {
      std::string name = tts::image_name(k, n);
      auto rule = name == "ojawaban2"     ? AnswerImage::Rule::QuarterCount
                  : name == "ojawaban1j5" ? AnswerImage::Rule::ZeroCount
                                          : AnswerImage::Rule::None;
      reg.add_type<AnswerImage>(name, object_def("spr_tts_jawab_" + std::to_string(k) + "_" + std::to_string(n)),
                                rule);
    }
  for (const std::string& m : tts::marker_names())
    reg.add_type<Marker>(m, object_def("spr_tts_" + m.substr(1, 2), -5), m == "oD6_hijau");
  for (int n = 1; n <= tts::kBoxes; ++n)
    reg.add_type<ClueBox>("O_KOTAK_" + std::to_string(n), object_def("spr_kotak_" + std::to_string(n)), n);
  reg.add_type<KeyboardLock>("O_Kunci_Tombol", object_def("spr_tts_kunci", -50));
  for (char c = 'A'; c <= 'Z'; ++c) {
    reg.add_type<CrosswordKey>(tts::key_name(c), object_def(std::string("spr_tts_key_") + c), c, c <= 'B' ? 30 : 20);
  }
  reg.add_type<ClearButton>("Openghapus", object_def("spr_tts_hapus"));
  reg.add_type<CheckButton>("ook", object_def("spr_cek"));
  eng::ObjectDef board = object_def("spr_tts_papan", -200);
  board.shields = true;  // while open, the clue boxes under it take no taps
  reg.add_type<Panel>("o_papanpetunjuk", board);
  reg.add_type<HintButton>("OPETUNJUK", object_def("spr_petunjuk", -210));
  reg.add_type<HintClose>("o_petunjuk_close", object_def("spr_tts_tutup", -220));
  reg.add_type<BackToMenuLater>("obacklevel_1", {});
  reg.add_type<HoldCounter>("O_KLIK", {});
  reg.add_room_code("r_akhir_tts", [](Game& g) {
    if (G.skor > 20) {
      g.room_goto("RMENU");
      G.skor = 0;
    }
  });
  TileRow tile;
  tile.name = "o_main_tts";
  tile.sprite = "spr_tile_tts";
  tile.start = start_puzzle;
  register_tile(reg, tile);
}

}  // namespace teka
