// The flappy game: the plane with its slow, saw-tooth fall, the jump and side buttons, the
// question gates answered in a text box, the finish, the ground, the falling rocks and the tile.
#include "puzzle_action/flappy/flappy.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "puzzle_action/end_room.hpp"
#include "shell/music.hpp"
#include "shell/shell.hpp"

namespace teka {
namespace {

// A gate's question box in the sky and button blues of the game, with its badge on top.
eng::DialogLook question_look() {
  eng::DialogLook l;
  l.top = {235, 247, 255, 255};
  l.bottom = {187, 225, 255, 255};
  l.edge = {13, 71, 161, 255};
  l.ink = {13, 45, 96, 255};
  l.ok = {67, 160, 71, 255};
  l.no = {229, 83, 61, 255};
  l.single = {66, 165, 245, 255};
  l.badge = "spr_tanya_SF";
  return l;
}

using eng::Game;
using eng::Instance;

constexpr int kLevels = 4;
constexpr double kRestX = 240, kRestY = 592;
const char* const kGates[] = {"o_pertanyaan", "o_pertanyaan2", "o_pertanyaan3"};

std::unique_ptr<ContentTable> g_table;

std::string* answer_of(int gate) {
  switch (gate) {
    case 1: return &G.pertanyaan;
    case 2: return &G.pertanyaan2;
    default: return &G.pertanyaan3;
  }
}

// The table row of gate 1..3 on the current level.
const LevelRow* gate_row(int gate) {
  if (!g_table || !(G.skorSF >= 1 && G.skorSF <= kLevels) || G.skorSF != std::floor(G.skorSF)) return nullptr;
  return g_table->row((G.skorSF - 1) * 3 + gate);
}

class Player : public Instance {
 public:
  void on_create() override {
    image_speed = 0;
    image_index = 0;
    G.pertanyaan.clear();
    G.pertanyaan2.clear();
    G.pertanyaan3.clear();
  }

  void on_step() override {
    Game& g = game();
    gravity = 0.1;
    gravity_direction = 270;
    for (int n = 1; n <= 3; ++n) {
      const LevelRow* r = gate_row(n);
      if (r && *answer_of(n) == r->answer) g.deactivate(g.object_id(kGates[n - 1]));
    }
    if (vspeed > 1) vspeed = 0.1;
    // The side hops must not carry the plane off the screen.
    x = std::clamp(x, 28.0, g.room_width() - 28.0);
  }

  void on_collision(Instance& other) override {
    Game& g = game();
    const std::string& what = other.object_name();
    if (what == "o_tanah" || what == "o_tanah_rumput") {
      hspeed = vspeed = 0;
      x = kRestX;
      y = kRestY;
      return;
    }
    if (what == "o_finish") {
      if (g.room_change_pending()) return;
      G.skorSF += 1;
      G.coins += 2;
      g.room_goto_next();
      return;
    }
    for (int n = 1; n <= 3; ++n) {
      if (what != kGates[n - 1]) continue;
      // One box at a time: the gate stays touched for many frames, and its answer must reach
      // the gate that asked, not the one touched last.
      const LevelRow* r = gate_row(n);
      if (asking_ != 0 || !r) return;
      asking_ = n;
      g.style_next_dialog(question_look());
      request_ = g.get_string_async(*this, r->question, "jawab");
      return;
    }
  }

  void on_dialog(int request, bool ok, const std::string& text) override {
    if (request != request_ || asking_ == 0) return;
    if (ok) *answer_of(asking_) = text;  // a cancelled box leaves the answer as it was
    asking_ = 0;
  }

 private:
  int asking_ = 0;  // the gate whose question box is open
  int request_ = 0;
};

// The jump and side buttons: each beats the plane's wings once.
class FlyButton : public Instance {
 public:
  explicit FlyButton(int kind) : kind_(kind) {}
  void on_create() override {
    image_speed = 0;
    image_index = 0;
  }
  void on_press() override {
    Game& g = game();
    image_index = 1;
    g.for_each(g.object_id("o_player"), [&](Instance& p) {
      p.image_index = 1;
      if (kind_ == 0) {
        p.vspeed = -2;
      } else {
        p.x += kind_ < 0 ? -10 : 10;
        p.y -= 3;
      }
    });
    set_timer(0, 5);
    set_timer(1, 10);
  }
  void on_release() override {
    image_index = 0;
    snd::play(game(), "STOMBOL");
  }
  void on_timer(int n) override {
    Game& g = game();
    g.set_frame(g.object_id("o_player"), n == 0 ? 2 : 0);
  }

 private:
  int kind_;  // -1 left, 0 jump, 1 right
};

class Rock : public Instance {
 public:
  void on_create() override {
    image_speed = 0.2;
    bounce = true;  // off the solid ground; the next step turns it down again, so it settles
  }
  void on_step() override { motion_set(270, 0.3); }
};

class Finish : public Instance {
 public:
  void on_create() override {
    music::start_on_entry(*this);
  }
  void on_timer(int n) override {
    music::on_timer(*this, n);
  }
};

void start(Game& g) {
  if (G.highSF == 0) G.highSF = 1;
  double s = G.highSF;
  if (s >= 1 && s <= kLevels && s == std::floor(s)) {
    G.skorSF = s;
    g.room_goto("room" + std::to_string(44 + static_cast<int>(s)));
  } else if (s == kLevels + 1) {
    G.highSF = 0;
    G.skorSF = 0;
  }
}

eng::ObjectDef solid(const std::string& sprite) {
  eng::ObjectDef d = object_def(sprite);
  d.solid = true;
  return d;
}

}  // namespace

const ContentTable* flappy_table() { return g_table.get(); }

void load_flappy_content(const std::filesystem::path& content_dir) {
  g_table = std::make_unique<ContentTable>(ContentTable::load(content_dir / "flappy.json", {"question", "answer"}));
}

void register_flappy(eng::ObjectRegistry& reg) {
  eng::ObjectDef player = object_def("spr_player_SF", -10);
  player.collides_with = {"o_tanah", "o_tanah_rumput", "o_finish", "o_pertanyaan", "o_pertanyaan2", "o_pertanyaan3"};
  reg.add_type<Player>("o_player", player);
  reg.add_type<FlyButton>("o_kiri", object_def("spr_btn_kiri"), -1);
  reg.add_type<FlyButton>("o_lompat", object_def("spr_btn_lompat"), 0);
  reg.add_type<FlyButton>("o_kanan", object_def("spr_btn_kanan"), 1);
  for (int n = 0; n < 3; ++n)
    reg.add_type<Instance>(kGates[n], solid("spr_gate_SF_" + std::to_string(n + 1)));
  reg.add_type<Finish>("o_finish", object_def("spr_finish_SF"));
  reg.add_type<Instance>("o_tanah", solid("spr_tanah"));
  reg.add_type<Instance>("o_tanah_rumput", solid("spr_tanah_rumput"));
  eng::ObjectDef rock = object_def("spr_rintangan", -5);
  rock.collides_with = {"o_tanah", "o_tanah_rumput"};
  reg.add_type<Rock>("o_rintangan", rock);
  register_end_room(reg, "o_akhir_flappy");
  TileRow tile;
  tile.name = "o_main_SF";
  tile.sprite = "spr_tile_SF";
  tile.drag_rule = false;
  tile.start = start;
  register_tile(reg, tile);
}

}  // namespace teka
