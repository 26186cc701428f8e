// The older level-select screen `level`: eleven buttons that open their rooms once the saved
// level reaches their threshold, counted as taps only while the hold counter is below 20, and
// the back object that leads there.
#include "crossword/crossword.hpp"
#include "shell/shell.hpp"

namespace teka {
namespace {

using eng::Game;
using eng::Instance;

struct LevelButtonRow {
  const char* name;
  int start_frame;     // the locked look it is created with
  double threshold;    // opens when `high` reaches it
  const char* room;
  bool stops_sounds;   // on every release, acted on or not
};

const LevelButtonRow kButtons[] = {
    {"olv2", 2, 21, "level2", true},     {"olv3", 2, 41, "RMENU", true},
    {"olv4", 1, 61, "level4", false},    {"olv5", 1, 81, "level5", false},
    {"olv6", 1, 101, "level6", false},   {"olv7", 1, 121, "level7", false},
    {"olv8", 1, 141, "level8", false},   {"olv9", 1, 161, "level9", false},
    {"olv10", 1, 181, "level10", false}, {"olv_11", 1, 181, "level11", false},
};

// The release test sees the count of the press that is ending: releases over instances come
// before the counting instances' release-anywhere reset in the same frame.
bool counts_as_tap() { return G.klik < 20; }

class FirstLevelButton : public Instance {  // olv1, always open
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_press() override { image_index = 1; }
  void on_release() override {
    if (!counts_as_tap()) return;
    image_index = 0;
    game().sound_stop_all();
    game().room_goto("level1");
  }
};

class LevelButton : public Instance {
 public:
  explicit LevelButton(const LevelButtonRow* row) : row_(row) {}
  void on_create() override {
    image_index = row_->start_frame;
    image_speed = 0;
  }
  void on_step() override {
    if (G.high >= row_->threshold) image_index = 0;
  }
  void on_release() override {
    Game& g = game();
    if (counts_as_tap()) {
      if (G.high >= row_->threshold) g.room_goto(row_->room);
      else g.show_message("Terkunci");
    }
    if (row_->stops_sounds) g.sound_stop_all();
  }

 private:
  const LevelButtonRow* row_;
};

class BackToLevelSelect : public Instance {  // obackk2
 public:
  void on_back() override { game().room_goto("level"); }
  void on_draw() override {}
};

}  // namespace

void register_level_select(eng::ObjectRegistry& reg) {
  reg.add_type<FirstLevelButton>("olv1", object_def("spr_olv1"));
  for (const LevelButtonRow& row : kButtons)
    reg.add_type<LevelButton>(row.name, object_def(std::string("spr_") + row.name), &row);
  reg.add_type<BackToLevelSelect>("obackk2", {});
}

}  // namespace teka
