// The picture puzzle: the board controller deals and judges, the tiles take the taps and draws,
// the free hint puts one part home, the restart deals again.
#include "puzzle_action/puzzle/puzzle.hpp"

#include <cmath>
#include <numeric>
#include <vector>

#include "shell/music.hpp"
#include "shell/shell.hpp"

namespace teka::puzzle {
namespace {

using eng::Game;
using eng::Instance;

eng::ObjId tile_id(Game& g) { return g.object_id("obj_puzzle"); }

int picture_sprite(Game& g) { return spr::id(g, eng::sprite<"spr_puzzle">); }

void exchange(Tile& a, Tile& b) { std::swap(a.goal_index, b.goal_index); }

class Control : public Instance {
 public:
  int menang = 0;
  // The picture this deal shows. The index moves on at the win, but the board keeps showing the
  // picture just solved until the next deal.
  double picture = 0;

  void on_create() override {
    Game& g = game();
    picture = G.skorPZ;
    std::vector<int> parts(kTiles);
    std::iota(parts.begin(), parts.end(), 0);
    g.shuffle(parts);
    for (int i = 0; i < kTiles; ++i) {
      auto* t = static_cast<Tile*>(
          g.instance_create(kBoardX + (i % kGrid) * kPart, kBoardY + (i / kGrid) * kPart, tile_id(g)));
      t->cur_index = i;
      t->goal_index = parts[static_cast<std::size_t>(i)];
      t->selected = 0;
      t->picture = picture;
    }
    G.progress = 0;
    menang = 0;
    // Small enough for the label to stand clear above the bar 22 pixels below its top.
    font_ = fnt::get(g, eng::font<"ffdrov">);
  }
  void on_step() override {
    Game& g = game();
    scr_progress_update(g);
    if (G.progress == kTiles && menang == 0) {
      menang = 1;
      G.skorPZ += 1;
      G.coins += 2;
      set_timer(0, 8);
    }
    // In the same step as the raise, so the keeper never sees a picture past the last.
    if (G.skorPZ > kPictures - 1) G.skorPZ = 0;
  }
  void on_timer(int n) override {
    if (n != 0) return;
    Game* g = &game();
    // "Tidak" ends the program; the back key does what it does in the room, back to the menu.
    g->show_question(
        "Lanjut ?",
        [g](bool yes) {
          if (yes) g->room_restart();
          else g->game_end();
        },
        [g] { g->for_each_instance([](Instance& in) { in.on_back(); }); });
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_color(eng::colors::white);
    g.draw_sprite_stretched(picture_sprite(g), picture, 6, 16, 148, 148);
    g.draw_rectangle(6, 16, 154, 164, true);
    g.draw_set_font(font_);
    g.draw_set_halign(eng::HAlign::Left);
    g.draw_text(190, 18, "UP");
    g.draw_healthbar(170, 40, 318, 56, G.progress / kTiles * 100, eng::colors::black, eng::colors::red,
                     eng::colors::green, true, true);
    // The tiles' outlines, drawn next, take the board's dark brown: it parts light tiles clearly.
    g.draw_set_color(0x1b2a3e);
  }

 private:
  const eng::FontDesc* font_ = nullptr;
};

class Hint : public Instance {
 public:
  void on_create() override { image_speed = 0; }
  void on_release() override {
    image_index = 0;
    Game& g = game();
    Tile* off = nullptr;
    g.for_each_as<Tile>(tile_id(g), [&](Tile& t) {
      if (!off && t.goal_index != t.cur_index) off = &t;
    });
    if (!off) return;
    Tile* home = nullptr;
    g.for_each_as<Tile>(tile_id(g), [&](Tile& t) {
      if (!home && t.cur_index == off->goal_index) home = &t;
    });
    if (home) exchange(*off, *home);
  }
};

class Restart : public Instance {
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
    music::start_on_entry(*this);
  }
  void on_timer(int n) override {
    music::on_timer(*this, n, 0);
  }
  void on_press() override { image_index = 1; }
  void on_release() override {
    image_index = 0;
    snd::play(game(), eng::sound<"STOMBOL">);
    game().room_restart();
  }
  // A finger that slides off leaves the button up.
  void on_global_release() override { image_index = 0; }
};

void start(Game& g) {
  // A saved picture outside 0..9 (a damaged file) opens the first one, and is forgotten, so the
  // keeper saves the progress made from there.
  double s = G.highp;
  if (!(s >= 0 && s <= kPictures - 1 && s == std::floor(s))) G.highp = s = 0;
  G.skorPZ = s;
  g.room_goto(kRoom);
}

}  // namespace

void Tile::on_step() {
  Game& g = game();
  double mx = g.mouse_x(), my = g.mouse_y();
  if (contains(mx, my)) {
    if (g.mouse_pressed()) selected = 1 - selected;
    return;
  }
  if (!g.mouse_released() || selected != 1) return;
  // The release over another tile swaps; over anything else the mark stays.
  auto* other = static_cast<Tile*>(g.instance_at(mx, my, tile_id(g)));
  if (!other) return;
  exchange(*this, *other);
  g.for_each_as<Tile>(tile_id(g), [](Tile& t) { t.selected = 0; });
}

void Tile::on_draw() {
  Game& g = game();
  g.draw_sprite_part(picture_sprite(g), picture, (goal_index % kGrid) * kPart, (goal_index / kGrid) * kPart, kPart,
                     kPart, x, y);
  g.draw_rectangle(x, y, x + kPart, y + kPart, true);
  // A light rim inside the dark outline: each part reads as a tile of its own.
  g.draw_rectangle_color(x + 1, y + 1, x + kPart - 1, y + kPart - 1, eng::colors::white, 0.5, true);
  if (selected) g.draw_sprite(spr::id(g, eng::sprite<"spr_mark">), 0, x, y);
}

void scr_progress_update(Game& g) {
  int n = 0;
  g.for_each_as<Tile>(tile_id(g), [&](Tile& t) { n += t.goal_index == t.cur_index; });
  G.progress = n;
}

void register_objects(eng::ObjectRegistry& reg) {
  eng::ObjectDef control;
  // The deal's picture and the next deal's, and the parts it lays out.
  control.pictures = [](eng::PictureNeeds& n) {
    n.frame("spr_puzzle", G.skorPZ);
    n.frame("spr_puzzle", G.skorPZ + 1 > kPictures - 1 ? 0 : G.skorPZ + 1);
    n.object("obj_puzzle");
  };
  reg.add_type<Control>("obj_control", control);
  eng::ObjectDef tile_def = object_def("spr_puzzle_tile");
  tile_def.pictures = [](eng::PictureNeeds& n) { n.sprite("spr_mark"); };  // on the part picked up
  reg.add_type<Tile>("obj_puzzle", tile_def);
  reg.add_type<Hint>("obj_petunjuk", object_def("spr_petunjuk_puzzle"));
  reg.add_type<Restart>("obj_ulang", object_def("spr_ulang"));
  TileRow tile;
  tile.name = "obj_main";
  tile.sprite = "spr_tile_puzzle";
  tile.drag_rule = false;
  tile.start = start;
  register_tile(reg, tile);
}

}  // namespace teka::puzzle
