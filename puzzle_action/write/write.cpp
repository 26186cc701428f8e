// The typing game: the phrase typed out as its prompt, the ship, the falling rock, the bullet,
// the start button, the failure, the relay and the tile.
#include "puzzle_action/write/write.hpp"

#include <optional>

#include "shell/music.hpp"
#include "shell/shell.hpp"
#include "typed_answer/typewriter.hpp"

namespace teka::typing {
namespace {

using eng::Game;
using eng::Instance;
using eng::ObjId;

std::optional<ContentTable>& stored() {
  static std::optional<ContentTable> t;
  return t;
}

std::vector<ObjId> ids(Game& g, const std::vector<std::string>& names) {
  std::vector<ObjId> out;
  for (const auto& n : names) out.push_back(g.object_id(n));
  return out;
}

void switch_keys(Game& g, bool on) {
  static const eng::ObjectRegistry* owner = nullptr;
  static std::vector<ObjId> keys;
  if (owner != &g.objects()) {
    keys = ids(g, typing_keys());
    owner = &g.objects();
  }
  for (ObjId id : keys) on ? g.activate(id) : g.deactivate(id);
}

class Content : public Instance {
 public:
  void on_create() override {
    Game& g = game();
    music::start_on_entry(*this);
    const LevelRow* r = table() ? table()->row(G.skorw) : nullptr;
    G.jawabanw = r ? r->answer : std::string();
    whole_ = r ? prompt(static_cast<int>(G.skorw), r->answer) : std::string();
    G.isi.clear();
    tw_ = Typewriter{};
    font_ = fnt::get(g, eng::font<"default">);
    bullet_ = g.object_id("o_peluru");
  }
  void on_timer(int n) override {
    music::on_timer(*this, n);
  }
  void on_step() override {
    tw_.step(whole_);
    // An empty phrase (no level loaded) is never typed by the empty answer.
    if (!G.jawabanw.empty() && G.isi == G.jawabanw)
      game().for_each(bullet_, [](Instance& b) { b.vspeed = kBulletSpeed; });
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_font(font_);
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_set_color(eng::colors::white);
    const double mid = g.room_width() / 2.0;
    g.draw_text(mid, 453, G.isi);
    g.draw_text_ext(mid, 11, tw_.tek, -1, 380);
  }

 private:
  Typewriter tw_;
  std::string whole_;
  const eng::FontDesc* font_ = nullptr;
  ObjId bullet_ = -1;
};

class Ship : public Instance {
 public:
  void on_create() override {
    image_speed = 0.05;
    switch_keys(game(), false);
  }
};

class Bullet : public Instance {
 public:
  void on_create() override { image_speed = 0.05; }
  void on_collision(Instance& rock) override {
    rock.x = 1600;
    x = 3000;
    G.coins += 2;
    game().room_goto_next();
  }
};

class Rock : public Instance {
 public:
  void on_create() override {
    image_speed = 0.07;
    vspeed = 0.5;
    set_timer(0, kRoomTime);
  }
  void on_timer(int n) override {
    if (n == 0) game().room_goto("RMENU");
  }
  // The rock reaches the ship: everything leaves the screen but the failure board.
  void on_collision(Instance&) override {
    // Rock and ship are parked at the same place, where they would meet again every frame.
    if (failed_) return;
    failed_ = true;
    Game& g = game();
    hspeed = vspeed = 0;
    x = 1500;
    g.set_x(g.object_id("o_peluru"), 1500);
    g.set_x(g.object_id("o_pesawat"), 1500);
    g.set_x(g.object_id("o_papan_gagal"), 215);
    snd::play(g, eng::sound<"SDSALAHXX">);
    ObjId start = g.object_id("o_mulai_mengetik");
    g.set_x(start, 1500);
    // Parked and stopped, so a start tap's timer still running cannot bring the keys back.
    g.deactivate(start);
    switch_keys(g, false);
    g.deactivate(g.object_id("o_peluru"));
  }

 private:
  bool failed_ = false;
};

class StartButton : public Instance {
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_press() override { image_index = 1; }
  void on_release() override {
    image_index = 0;
    snd::play(game(), eng::sound<"STOMBOL">);
    set_timer(0, kKeysAfter);
  }
  void on_timer(int n) override {
    if (n != 0) return;
    x = 1500;
    switch_keys(game(), true);
  }
};

// The failure board and the relay room's picture have no behaviour of their own.
class Picture : public Instance {};

class Relay : public Instance {
 public:
  void on_create() override { set_timer(0, kRelayFrames); }
  void on_timer(int n) override {
    if (n != 0) return;
    // Raised and, after the last phrase, reset in one event: the keeper never sees 21.
    G.skorw += 1;
    relay_or_menu(game(), G.skorw, kPhrases, kPlayRoom);
  }
  void on_draw() override {}
};

}  // namespace

const std::vector<std::string>& typing_keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {"o_papan_tulis", "AA_new"};
    for (char c = 'B'; c <= 'Z'; ++c) k.push_back(c == 'X' ? std::string("X_X_new") : std::string("X") + c + "_new");
    k.push_back("o_penghapus_write");
    k.push_back("o_spasi");
    return k;
  }();
  return keys;
}

std::string prompt(int n, const std::string& phrase) { return std::to_string(n) + "#Ketik : " + phrase; }

const ContentTable* table() { return stored() ? &*stored() : nullptr; }

void load_content(const std::filesystem::path& dir) {
  stored().reset();
  std::filesystem::path p = dir / kContentFile;
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) return;
  stored() = ContentTable::load(p, {"answer"});
}

void register_objects(eng::ObjectRegistry& reg) {
  reg.add_type<Content>("o_soal_dan_jawaban_write", {});
  reg.add_type<Ship>("o_pesawat", object_def("spr_pesawat"));
  eng::ObjectDef rock = object_def("spr_batu");
  rock.collides_with = {"o_pesawat"};
  reg.add_type<Rock>("o_batu", rock);
  eng::ObjectDef bullet = object_def("spr_peluru", 5);
  bullet.collides_with = {"o_batu"};
  reg.add_type<Bullet>("o_peluru", bullet);
  reg.add_type<StartButton>("o_mulai_mengetik", object_def("spr_mulai_mengetik"));
  reg.add_type<Picture>("o_papan_gagal", object_def("spr_papan_gagal", -20));
  reg.add_type<Picture>("o_hore_write", object_def("spr_hore_write"));
  reg.add_type<Relay>("o_lanjut_write", relay_def(kPlayRoom));
  reg.add_room_code("write", [](Game& g) { g.set_background_speed(0, 3); });
  reg.add_room_code("extra_write", [](Game& g) { g.set_background_speed(0, 4); });
  TileRow tile;
  tile.name = "o_main_write";
  tile.sprite = "spr_tile_write";
  tile.start = [](Game& g) {
    // The saved phrase stops at the last one, so there is no all-solved case.
    start_at_saved_level(g, G.highw, G.skorw, kPhrases, kPlayRoom, [](double) { return false; }, 1);
  };
  register_tile(reg, tile);
}

}  // namespace teka::typing
