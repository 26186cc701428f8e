// Find-the-difference: the spots over the copy's differences, the do-not-touch rest of the copy,
// the lives display, the room controllers and the menu tile.
#include "puzzle_action/dif/dif.hpp"

#include <cmath>
#include <string>

#include "puzzle_action/end_room.hpp"
#include "shell/music.hpp"
#include "shell/shell.hpp"

namespace teka {
namespace {

using eng::Game;
using eng::Instance;

constexpr int kRooms = 10;
const char* const kSpots[] = {"o_dif_benar_1", "o_dif_benar_2", "o_dif_benar_3"};

std::string dif_room(int level) { return level == 1 ? "r_dif" : "r_dif" + std::to_string(level); }

// One difference: the first press counts it; 15 frames after the third is found the room moves on.
class Spot : public Instance {
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_press() override {
    image_index = 1;
    snd::play(game(), eng::sound<"STOMBOL">);
    if (presses_ == 0) {
      snd::play(game(), eng::sound<"SDBENAR">);
      G.klik_dif += 1;
    }
    set_timer(0, 1);
  }
  void on_timer(int n) override {
    if (n == 0) {
      presses_ += 1;
      if (G.klik_dif == 3) {
        G.coins += 2;
        set_timer(1, 15);
      }
    } else if (n == 1) {
      // Spots pressed in one frame run out in one frame: the first moves on, the rest see the
      // room change already asked for and leave the level counter alone.
      if (game().room_change_pending()) return;
      G.skordif += 1;
      G.klik_dif = 0;
      game().room_goto_next();
    }
  }

 private:
  double presses_ = 0;  // this spot's own press count
};

// The copy outside the spots: a release there costs a life; out of lives, the menu.
class DoNotTouch : public Instance {
 public:
  void on_create() override {
    image_index = 1;
    image_speed = 0;
  }
  void on_release() override {
    Game& g = game();
    // The area leaves the spots free: a tap on a spot is never also a wrong tap.
    for (const char* s : kSpots)
      if (g.instance_at(g.mouse_x(), g.mouse_y(), g.object_id(s))) return;
    snd::play(g, eng::sound<"SDSALAHXX">);
    G.nyawa_dif -= 1;
    set_timer(0, 1);
  }
  void on_timer(int n) override {
    if (n == 0 && G.nyawa_dif <= 0) set_timer(1, 15);
    if (n == 1) game().room_goto("RMENU");
  }
  void on_draw() override {}
};

class Lives : public Instance {
 public:
  void on_create() override {
    G.nyawa_dif = 3;
    image_index = 0;
    image_speed = 0;
  }
  void on_step() override {
    double n = G.nyawa_dif;
    if (n == 3 || n == 2 || n == 1 || n == 0) image_index = 3 - n;
  }
};

class RoomControl : public Instance {
 public:
  void on_create() override {
    G.klik_dif = 0;
    music::start_on_entry(*this);
  }
  void on_timer(int n) override {
    music::on_timer(*this, n);
  }
  void on_back() override { game().room_goto("RMENU"); }
  void on_draw() override {}
};

class ResetControl : public Instance {
 public:
  void on_create() override {
    G.klik_dif = 0;
    G.nyawa_dif = 0;
  }
  void on_draw() override {}
};

void start(Game& g) {
  int k = level_from_saved(G.highdif, kRooms);
  if (k == 0) {
    G.highdif = 1;
    G.skordif = 1;
    return;
  }
  G.skordif = k;
  g.room_goto(dif_room(k));
}

}  // namespace

void register_dif(eng::ObjectRegistry& reg) {
  for (const char* s : kSpots) reg.add_type<Spot>(s, object_def("spr_dif_spot", -10));
  reg.add_type<DoNotTouch>("o_jangan_sentuh", object_def("spr_jangan_sentuh"));
  reg.add_type<Lives>("o_life_dif", object_def("spr_life_dif", -20));
  reg.add_type<RoomControl>("o_kontrol_dif_dalam", {});
  reg.add_type<ResetControl>("o_kontrol_dif", {});
  register_end_room(reg, "o_akhir_dif");
  TileRow tile;
  tile.name = "o_main_dif";
  tile.sprite = "spr_tile_dif";
  tile.drag_rule = false;
  tile.on_release = [](Game&) {
    G.nyawa_dif = 3;
    G.klik_dif = 0;
  };
  tile.start = start;
  register_tile(reg, tile);
}

}  // namespace teka
