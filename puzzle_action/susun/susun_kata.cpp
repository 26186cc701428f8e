// Word arrangement: level set-up, the chunks, the six tiles with their markers and labels, the
// check, the retry, the paid order hint and the free sentence hint, the relay and the tile.
#include "puzzle_action/susun/susun_kata.hpp"

#include <optional>

#include "engine/utf8.hpp"
#include "shell/music.hpp"
#include "shell/shell.hpp"

namespace teka::susun {
namespace {

using eng::Game;
using eng::Instance;

std::optional<ContentTable>& stored() {
  static std::optional<ContentTable> t;
  return t;
}

const LevelRow* level_row() { return table() ? table()->row(G.skorsk) : nullptr; }

const std::string& chunk(const LevelRow* r, char letter) {
  static const std::string none;
  if (!r) return none;
  auto it = r->extra.find(std::string(1, letter));
  return it == r->extra.end() ? none : it->second;
}

struct Place {
  char letter;
  double text_x, text_y, column;
};
// The chunk's text (top left) and the tile's column; the tiles' rows are the room layout's.
const Place kPlaces[] = {{'A', kLeftText, 151, kLeftColumn},  {'B', kRightText, 151, kRightColumn},
                         {'C', kLeftText, 265, kLeftColumn},  {'D', kRightText, 265, kRightColumn},
                         {'E', kLeftText, 379, kLeftColumn},  {'F', kRightText, 379, kRightColumn}};

std::string tile_name(char l) { return std::string("o_rxyz_") + l; }
std::string marker_name(char l) { return std::string("o_koja_") + l; }

// Tile, marker and label E and F belong to the six-tile levels only. They switch themselves off
// as they are made, so not even a level's first frame, which comes before any step, takes a tap
// on an empty row.
void off_below_six(Instance& in, char letter) {
  if (letter >= 'E' && G.skorsk < kSixFrom) in.game().deactivate(in.object());
}

// Draws the typed answer 1000 pixels below the drawing object, at half the room width.
void draw_typed(Instance& in, eng::HAlign align) {
  Game& g = in.game();
  g.draw_set_font(fnt::get(g, eng::font<"default">));
  g.draw_set_halign(align);
  g.draw_set_color(eng::colors::white);
  g.draw_text(g.room_width() / 2.0, in.y + 1000, G.isi);
}

class LevelSetup : public Instance {
 public:
  void on_create() override {
    music::start_on_entry(*this);
    const LevelRow* r = level_row();
    G.jawabansk = r ? r->answer : std::string();
    G.isi.clear();
    Game& g = game();
    for (const char* n : {"o_rxyz_E", "o_rxyz_F", "o_koja_E", "o_koja_F", "o_huruf_ske", "o_huruf_skf"})
      four_only_.push_back(g.object_id(n));
  }
  void on_timer(int n) override {
    music::on_timer(*this, n);
  }
  void on_step() override {
    if (G.skorsk < kSixFrom)
      for (eng::ObjId id : four_only_) game().deactivate(id);
  }
  void on_draw() override { draw_typed(*this, eng::HAlign::Center); }

 private:
  std::vector<eng::ObjId> four_only_;
};

class Chunks : public Instance {
 public:
  void on_create() override { font_ = fnt::get(game(), eng::font<"default">); }
  void on_draw() override {
    Game& g = game();
    g.draw_set_font(font_);
    g.draw_set_halign(eng::HAlign::Left);
    g.draw_set_color(eng::colors::white);
    const LevelRow* r = level_row();
    for (const Place& p : kPlaces) {
      const std::string& c = chunk(r, p.letter);
      if (!c.empty()) g.draw_text(p.text_x, p.text_y, c);
    }
    draw_typed(*this, eng::HAlign::Left);
  }

 private:
  const eng::FontDesc* font_ = nullptr;
};

class WordTile : public Instance {
 public:
  explicit WordTile(char letter) : letter_(letter) {}
  void on_create() override {
    image_speed = 0;
    marker_ = game().object_id(marker_name(letter_));
    off_below_six(*this, letter_);
  }
  void on_release() override {
    G.klik_kata += 1;
    x = 1000;  // off screen until the retry
    if (eng::utf8::length(G.isi) < 6) G.isi += letter_;
    game().set_frame(marker_, G.klik_kata);
  }

 private:
  char letter_;
  eng::ObjId marker_ = -1;
};

// Order markers and letter labels: a still frame, set by others.
class Still : public Instance {
 public:
  explicit Still(char letter) : letter_(letter) {}
  void on_create() override {
    image_index = 0;
    image_speed = 0;
    off_below_six(*this, letter_);
  }

 private:
  char letter_;
};

class Check : public Instance {
 public:
  void on_step() override {
    // An empty answer order (no level loaded) is never solved by the empty typed answer.
    if (G.jawabansk.empty() || G.isi != G.jawabansk) return;
    G.skorsk += 1;
    G.coins += 2;
    game().room_goto_next();
  }
  void on_draw() override {}
};

class Retry : public Instance {
 public:
  void on_create() override { image_speed = 0; }
  void on_press() override { image_index = 1; }
  void on_release() override {
    Game& g = game();
    image_index = 0;
    G.klik_kata = 0;
    G.isi.clear();
    for (const Place& p : kPlaces) {
      if ((p.letter == 'E' || p.letter == 'F') && !(G.skorsk > 30)) continue;
      g.set_x(g.object_id(tile_name(p.letter)), p.column);
    }
    for (const Place& p : kPlaces) g.set_frame(g.object_id(marker_name(p.letter)), 0);
  }
};

// Both hints draw centred in the font and colour the drawing before them left set.
class OrderHint : public Instance {
 public:
  double a = 0;
  void on_create() override {
    image_index = 0;
    image_speed = 0;
    a = 0;
    game().deactivate(game().object_id("o_arah"));
  }
  void on_press() override { image_index = 1; }
  void on_release() override {
    Game& g = game();
    image_index = 0;
    snd::play(g, eng::sound<"STOMBOL">);
    if (buy_hint(g, a, 5, 5)) g.activate(g.object_id("o_arah"));
  }
  void on_draw() override {
    draw_self();
    if (a < 1) return;
    game().draw_set_halign(eng::HAlign::Center);
    game().draw_text(101, 506, G.jawabansk);
  }
};

class SentenceHint : public Instance {
 public:
  double a = 0;
  void on_create() override {
    image_index = 0;
    image_speed = 0;
    a = 0;
  }
  void on_press() override { image_index = 1; }  // kept pressed: the release does not restore it
  void on_release() override { a += 1; }
  void on_draw() override {
    draw_self();
    if (a < 1) return;
    const LevelRow* r = level_row();
    if (!r) return;
    game().draw_set_halign(eng::HAlign::Center);
    game().draw_text(240, 544, r->extra.at("sentence"));  // the hints' panel's middle
  }
};

class ResetForLevel : public Instance {
 public:
  void on_create() override {
    G.klik_kata = 0;
    G.isi.clear();
  }
  void on_draw() override {}
};

class Relay : public Instance {
 public:
  void on_create() override {
    G.isi.clear();
    set_timer(0, 15);
  }
  void on_timer(int n) override {
    if (n == 0) relay_or_menu(game(), G.skorsk, kLevels, kPlayRoom);
  }
  void on_draw() override {}
};

class ResetCounters : public Instance {
 public:
  void on_create() override {
    G.klik_kata = 0;
    G.skorsk = 0;
    G.jawabansk.clear();
  }
  void on_draw() override {}
};

class ToSukata : public Instance {
 public:
  void on_create() override { set_timer(0, 2); }
  void on_timer(int n) override {
    if (n == 0) game().room_goto("r_sukata");
  }
  void on_draw() override {}
};

}  // namespace

const ContentTable* table() { return stored() ? &*stored() : nullptr; }

void load_content(const std::filesystem::path& dir) {
  stored().reset();
  std::filesystem::path p = dir / kContentFile;
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) return;
  stored() = ContentTable::load(p, {"answer", "sentence", "A", "B", "C", "D"});
}

void register_objects(eng::ObjectRegistry& reg) {
  reg.add_type<LevelSetup>("o_jawaban_susun_kata", {});
  reg.add_type<Chunks>("o_acak_kata", {});
  reg.add_type<Check>("o_kontrol_cek", {});
  for (const Place& p : kPlaces) {
    reg.add_type<WordTile>(tile_name(p.letter), object_def("spr_susun_tile", 10), p.letter);
    reg.add_type<Still>(marker_name(p.letter), object_def("spr_susun_marker"), p.letter);
  }
  // Every tile's letter stands beside its chunk and stays when the tile is tapped away.
  for (const char* n : {"o_huruf_ska", "o_huruf_skb", "o_huruf_skc", "o_huruf_skd", "o_huruf_ske", "o_huruf_skf"}) {
    std::string letter(1, static_cast<char>('A' + (n[10] - 'a')));
    reg.add_type<Still>(n, object_def("spr_susun_label_" + letter), letter[0]);
  }
  reg.add_type<Retry>("o_ulangi", object_def("spr_susun_ulangi"));
  reg.add_type<OrderHint>("o_petunjuk_susunkata", object_def("spr_susun_urutan"));
  reg.add_type<SentenceHint>("o_petunjuk_susun_kata", object_def("spr_susun_kalimat"));
  reg.add_type<ResetForLevel>("o_extra_susun_kata", {});
  reg.add_type<Relay>("o_lanjut_susun_kata", relay_def(kPlayRoom));
  reg.add_type<ResetCounters>("o_kontrol_skor_kata", {});
  reg.add_type<ToSukata>("o_lanjut_skata", relay_def("r_sukata"));
  TileRow tile;
  tile.name = "o_main_kata";
  tile.sprite = "spr_tile_kata";
  tile.start = [](Game& g) {
    start_at_saved_level(g, G.highsk, G.skorsk, kLevels, kPlayRoom, [](double s) { return s == kLevels + 1; }, 1);
  };
  register_tile(reg, tile);
}

}  // namespace teka::susun
