// Score keepers: one class, one row per game. Each keeper lives from start-up to the end of
// the run and saves its game's progress the moment the level counter rises.
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/ini.hpp"
#include "shell/keepers.hpp"

namespace teka {
namespace {

class ScoreKeeper : public eng::Instance {
 public:
  explicit ScoreKeeper(const KeeperRow* row) : row_(row) {}

  void on_create() override {
    *row_->level = 0;
    *row_->saved = 0;
    if (row_->reset_extra) row_->reset_extra();
    if (row_->hold_counter || row_->zero_klik) G.klik = 0;
    eng::Game& g = game();
    g.file_create_empty(row_->file);  // only when missing
    disk_ = eng::ini::read_real_opt(g.save_path(row_->file), "score", "highscore");
    *row_->saved = disk_.value_or(0.0);
  }

  void on_step() override {
    double& level = *row_->level;
    double& saved = *row_->saved;
    bool rose = false;
    if (level > saved) {
      saved = level;
      rose = true;
    }
    if (row_->wrap_last > 0 && saved > row_->wrap_last) {
      saved = 1;
      rose = true;
    }
    if (rose) {
      want_ = saved;
      pending_ = !disk_ || *disk_ != saved;  // only a write that changes the file
    }
    // One write at most per frame. A failed one (full disk, unwritable folder) is tried again at
    // most once a second until the file holds the value, so freeing the disk loses nothing.
    eng::Game& g = game();
    if (!pending_ || (!rose && g.frame_number() - last_try_ < g.room_speed())) return;
    last_try_ = g.frame_number();
    if (g.ini_write_real(row_->file, "score", "highscore", want_)) {
      disk_ = want_;
      pending_ = false;
    } else {
      disk_.reset();
    }
  }

  void on_held() override {
    if (row_->hold_counter) G.klik += 1;
  }
  void on_global_release() override {
    if (row_->hold_counter && G.klik > 20) G.klik = 0;
  }
  void on_draw() override {}

 private:
  const KeeperRow* row_;
  std::optional<double> disk_;  // what the file holds, when known
  double want_ = 0;             // what the file should hold
  bool pending_ = false;        // a write of `want_` is still owed
  std::int64_t last_try_ = 0;   // frame of the last write
};

}  // namespace

void register_keepers(eng::ObjectRegistry& reg, const std::vector<KeeperRow>& rows) {
  for (const KeeperRow& row : rows) {
    eng::ObjectDef def;
    def.persistent = true;
    def.visible = false;
    reg.add_type<ScoreKeeper>(row.name, def, &row);
  }
}

}  // namespace teka
