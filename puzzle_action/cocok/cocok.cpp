// Card matching: a tap turns a card up and the other pairs' cards down; both cards of a pair
// turned with no other pair tapped in between leave the board. Eight pairs clear the room.
#include "puzzle_action/cocok/cocok.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "shell/music.hpp"
#include "shell/shell.hpp"

namespace teka::cocok {
namespace {

using eng::Game;
using eng::Instance;

constexpr int kPairs = 8;

// The two card objects of a pair.
std::array<eng::ObjId, 2> card_ids(Game& g, int pair) {
  const std::string key = pairs()[static_cast<std::size_t>(pair)].key;
  return {g.object_id("o_" + key + "_a"), g.object_id("o_" + key + "_b")};
}

void zero_counters() {
  for (const PairRow& p : pairs()) *p.counter = 0;
}

// A pair counts while both its cards are on the board, so a second check of the same pair (its
// other card tapped within the first card's delay) finds it gone and counts nothing.
bool on_board(Game& g, int pair) {
  bool any = false, all = true;
  for (eng::ObjId id : card_ids(g, pair))
    g.for_each(id, [&](Instance& c) {
      any = true;
      if (c.y == kOffBoard) all = false;
    });
  return any && all;
}

class Card : public Instance {
 public:
  explicit Card(const CardRow* row) : row_(row) {}
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_release() override {
    Game& g = game();
    snd::play(g, eng::sound<"STOMBOL">);
    for (int p = 0; p < kPairs; ++p)
      if (p != row_->pair) *pairs()[static_cast<std::size_t>(p)].counter = 0;
    if (frame() != 0) return;  // already face up
    for (int p = 0; p < kPairs; ++p)
      if (p != row_->pair)
        for (eng::ObjId id : card_ids(g, p)) g.set_frame(id, 0);
    set_timer(0, 1);
    set_timer(1, row_->check_delay);
  }
  void on_timer(int n) override {
    double& counter = *pairs()[static_cast<std::size_t>(row_->pair)].counter;
    if (n == 0) {
      counter += 1;
      image_index = 1;
    } else if (n == 1 && counter == 2 && on_board(game(), row_->pair)) {
      for (eng::ObjId id : card_ids(game(), row_->pair)) game().set_y(id, kOffBoard);
      G.cocok += 1;
    }
  }

 private:
  const CardRow* row_;
};

// The room controller: music, countdown, time-out, clearing and the back key.
class WaktuCocok : public Instance {
 public:
  double waktuku = 0, lihat_waktuku = 0;

  void on_create() override {
    music::start_on_entry(*this);
    waktuku = kSeconds;
    lihat_waktuku = kSeconds;
    set_timer(1, kTimeOut);
    G.cocok = 0;
    zero_counters();
    font_ = fnt::get(game(), eng::font<"FCOMIC">);
  }
  void on_timer(int n) override {
    music::on_timer(*this, n, 0);
    if (n == 1) game().room_goto("RMENU");
  }
  void on_step() override {
    Game& g = game();
    // Real time, held at 0 once spent (never below, so the display never reads "-0").
    waktuku = waktuku > 0 ? std::max(0.0, waktuku - g.delta_time()) : 0;
    // Sums of frame times miss whole numbers by a hair; that hair is no second.
    lihat_waktuku = waktuku > 1e-9 ? std::ceil(waktuku - 1e-9) : 0;
    if (G.cocok == kPairs) {
      snd::play(g, eng::sound<"SDBENAR">);
      G.skorcck += 1;
      G.coins += 2;
      g.room_goto_next();
    }
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_font(font_);
    g.draw_set_color(eng::colors::green);
    g.draw_set_halign(eng::HAlign::Center);
    char buf[48];
    std::snprintf(buf, sizeof buf, "Sisa waktu :  %g", lihat_waktuku);
    g.draw_text(kClockX, kClockY, buf);
  }
  void on_back() override {
    zero_counters();
    game().room_goto("RMENU");
  }

 private:
  const eng::FontDesc* font_ = nullptr;
};

class KontrolCocok : public Instance {
 public:
  void on_create() override {
    zero_counters();
    G.cocok = 0;
  }
  void on_draw() override {}
};

class JudulCocok : public Instance {
 public:
  void on_create() override { font_ = fnt::get(game(), eng::font<"ffdrov_besar">); }
  void on_draw() override {
    Game& g = game();
    g.draw_set_font(font_);
    g.draw_set_color(eng::colors::green);
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_text(kClockX, kClockY + 2, "Cocokkan Kartu, dalam waktu :  ");
  }

 private:
  const eng::FontDesc* font_ = nullptr;
};

// A slow sand-timer: its frame 20 comes 4000 frames after its creation.
class SlowTimer : public Instance {
 public:
  void on_create() override { image_speed = 0.005; }
  void on_step() override {
    if (image_index >= 20) game().room_goto("RMENU");
  }
};

// The counter display: all cards face down 120 frames after it appears.
class Lihat : public Instance {
 public:
  void on_create() override {
    Game& g = game();
    g.set_frame(g.object_id("o_coin"), 1);
    zero_counters();
    image_index = 0;
    image_speed = 0;
    set_timer(0, 120);
  }
  void on_timer(int n) override {
    if (n != 0) return;
    for (int p = 0; p < kPairs; ++p)
      for (eng::ObjId id : card_ids(game(), p)) game().set_frame(id, 0);
  }
  void on_step() override {
    for (const PairRow& p : pairs())
      if (*p.counter > 2) *p.counter = 0;
  }
  void on_draw() override {
    draw_self();
    Game& g = game();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", G.cocok);
    g.draw_text(kCounterX, 10, buf);
    double y = 30;
    for (const PairRow& p : pairs()) {
      std::snprintf(buf, sizeof buf, "%g", *p.counter);
      g.draw_text(kCounterX, y, buf);
      y += 20;
    }
  }
};

void start_room(Game& g) {
  int k = level_from_saved(G.highcck, static_cast<int>(rooms().size()));
  if (k == 0) {
    // All cleared: the next tap starts over. The level counter goes too, or the keeper would
    // copy the old 6 straight back into the saved level and the game could never restart.
    G.highcck = 1;
    G.skorcck = 0;
    return;
  }
  G.skorcck = k;
  g.room_goto(rooms()[static_cast<std::size_t>(k) - 1]);
}

}  // namespace

const std::vector<PairRow>& pairs() {
  static const std::vector<PairRow> rows = {
      {"bumi", &G.klik_a},  {"gas", &G.klik_b},  {"rambutan", &G.klik_c}, {"rumah", &G.klik_d},
      {"hantu", &G.klik_e}, {"hati", &G.klik_f}, {"raja", &G.klik_g},     {"tangan", &G.klik_h},
  };
  return rows;
}

const std::vector<CardRow>& cards() {
  static const std::vector<CardRow> rows = [] {
    std::vector<CardRow> v;
    for (int p = 0; p < kPairs; ++p)
      for (const char* side : {"_a", "_b"}) {
        std::string key = pairs()[static_cast<std::size_t>(p)].key;
        // The first earth card checks sooner than every other card.
        int delay = key == "bumi" && std::string(side) == "_a" ? 2 : 4;
        v.push_back({"o_" + key + side, p, delay});
      }
    return v;
  }();
  return rows;
}

const std::vector<std::string>& rooms() {
  static const std::vector<std::string> r = {"r_cocok", "r_cocok2", "r_cocok3", "r_cocok4", "r_cocok5"};
  return r;
}

namespace {

// The board's number over the table as a board starts, fading out: two boards look alike, and
// this tells the player that a new one began. It draws only; the cards under it stay live.
class BoardBanner : public Instance {
 public:
  static constexpr int kFull = 24, kShown = 40;
  void on_create() override {
    const auto& r = rooms();
    auto it = std::find(r.begin(), r.end(), game().room_name());
    image_index = it == r.end() ? 0 : static_cast<double>(it - r.begin());
    image_speed = 0;
  }
  void on_step() override {
    if (++age_ >= kShown) destroy();
  }
  void on_draw() override {
    double alpha = age_ < kFull ? 1.0 : 1.0 - static_cast<double>(age_ - kFull) / (kShown - kFull);
    double scale = age_ < 6 ? 0.8 + 0.2 * age_ / 6.0 : 1.0;
    game().draw_sprite_ext(sprite, image_index, x, y, scale, scale, 0, alpha);
  }

 private:
  int age_ = 0;
};

}  // namespace

void register_objects(eng::ObjectRegistry& reg) {
  reg.add_type<BoardBanner>("o_papan_cocok", object_def("spr_papan_cocok", -60));
  for (const CardRow& c : cards()) {
    std::string sprite = std::string("spr_kartu_") + pairs()[static_cast<std::size_t>(c.pair)].key;
    reg.add_type<Card>(c.name, object_def(sprite), &c);
  }
  reg.add_type<WaktuCocok>("o_waktu_cocok", {});
  reg.add_type<KontrolCocok>("o_kontrol_cocok", {});
  reg.add_type<JudulCocok>("o_waktu_cocokzz", {});
  reg.add_type<SlowTimer>("o_waktu", object_def("spr_waktu"));
  reg.add_type<Lihat>("o_lihat", object_def("spr_lihat"));
  reg.add_room_code("akhir_cocok", [](Game& g) { g.room_goto("RMENU"); });
  TileRow tile;
  tile.name = "o_main_cocok";
  tile.sprite = "spr_tile_cocok";
  tile.start = start_room;
  register_tile(reg, tile);
}

}  // namespace teka::cocok
