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
    // The side hops must not carry the plane off the screen, nor the jumps past its top: the
    // climb ends where this frame's move would take the plane's box above the room.
    x = std::clamp(x, 28.0, g.room_width() - 28.0);
    const double top = y - bbox().y;
    vspeed = std::max(vspeed, top - y - gravity);
    // A gate asks once per touch: a box cancelled or answered wrong while the plane still
    // touches it opens again only after the plane has left the gate and come back.
    for (int n = 0; n < 3; ++n) {
      if (!touching_[n]) asked_[n] = false;
      touching_[n] = false;
    }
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
      touching_[n - 1] = true;
      if (asking_ != 0 || asked_[n - 1] || !r) return;
      asking_ = n;
      asked_[n - 1] = true;
      // "jawab" shows in the empty box and is never part of the answer: the first key replaces it.
      g.style_next_dialog(question_look());
      request_ = g.get_string_async(*this, r->question, "", "jawab");
      return;
    }
  }

  // A side hop is a move like any other: one whose way meets a solid (a closed gate, the ground)
  // is undone and the contact reported, as the frame's motion does, so no hop ends inside a gate.
  void hop(double dx, double dy) {
    Game& g = game();
    eng::RectF from = bbox();
    x += dx;
    y += dy;
    eng::RectF to = bbox();
    float x0 = std::min(from.x, to.x), y0 = std::min(from.y, to.y);
    float x1 = std::max(from.x + from.w, to.x + to.w), y1 = std::max(from.y + from.h, to.y + to.h);
    Instance* met = nullptr;
    for (const std::string& name : g.objects().def(object()).collides_with)
      g.for_each(g.object_id(name), [&](Instance& o) {
        eng::RectF b = o.bbox();
        if (!met && o.solid && b.x < x1 && x0 < b.x + b.w && b.y < y1 && y0 < b.y + b.h) met = &o;
      });
    if (!met) return;
    x -= dx;
    y -= dy;
    on_collision(*met);
  }

  void on_dialog(int request, bool ok, const std::string& text) override {
    if (request != request_ || asking_ == 0) return;
    if (ok) *answer_of(asking_) = text;  // a cancelled box leaves the answer as it was
    asking_ = 0;
  }

 private:
  int asking_ = 0;  // the gate whose question box is open
  int request_ = 0;
  bool touching_[3] = {}, asked_[3] = {};  // per gate: met since the last step; asked in this touch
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
    g.for_each_as<Player>(g.object_id("o_player"), [&](Player& p) {
      p.image_index = 1;
      if (kind_ == 0) p.vspeed = -2;
      else p.hop(kind_ < 0 ? -10 : 10, -3);
    });
    set_timer(0, 5);
    set_timer(1, 10);
  }
  void on_release() override {
    image_index = 0;
    snd::play(game(), eng::sound<"STOMBOL">);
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
  int k = level_from_saved(G.highSF, kLevels);
  if (k == 0) {
    G.highSF = 0;
    G.skorSF = 0;
    return;
  }
  G.skorSF = k;
  g.room_goto("room" + std::to_string(44 + k));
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
