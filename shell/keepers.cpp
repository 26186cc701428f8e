// Score keepers: one class, one row per game. Each keeper lives from start-up to the end of
// the run and saves its game's progress the moment the level counter rises.
#include <cmath>
#include <cstdint>
#include <cstdio>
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
    std::string unreadable;
    disk_ = eng::ini::read_real_opt(g.save_path(row_->file), "score", "highscore", &unreadable);
    *row_->saved = disk_.value_or(0.0);
    if (!unreadable.empty()) {
      // It may hold progress the player cannot see now (a run under another user, a planted
      // FIFO): it stays as it is, and this game is played without saving.
      no_save_ = true;
      std::fprintf(stderr, "teka-ria: cannot read the score file \"%s\" (%s); this game's progress will not be saved\n",
                   g.save_path(row_->file).c_str(), unreadable.c_str());
    }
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
    if (no_save_) return;
    if (rose) {
      want_ = saved;
      // Only a write that changes what the file holds, or will hold once the save being made
      // is reported.
      std::optional<double> will = in_flight_ ? std::optional<double>(sent_) : disk_;
      pending_ = !will || *will != saved;
    }
    eng::Game& g = game();
    // Saves are made on the writer thread; what the file holds is known once the last one is
    // reported.
    if (in_flight_ && !g.write_pending(row_->file)) {
      in_flight_ = false;
      if (g.last_write_ok(row_->file).value_or(false)) disk_ = sent_;
      pending_ = !disk_ || *disk_ != want_;
    }
    // A rise is handed over at once, behind any save still being made. A failed save (full disk,
    // unwritable folder) is tried again at most once a second until the file holds the value, so
    // freeing the disk loses nothing.
    if (!pending_ || (!rose && (in_flight_ || g.frame_number() - last_try_ < g.room_speed()))) return;
    last_try_ = g.frame_number();
    g.ini_write_real(row_->file, "score", "highscore", want_);
    sent_ = want_;
    disk_.reset();  // old or new until reported
    in_flight_ = true;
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
  double sent_ = 0;             // what the last save handed over writes
  bool in_flight_ = false;      // a save handed over is not yet reported
  bool pending_ = false;        // a write of `want_` is still owed
  bool no_save_ = false;        // the file is there but unreadable: never written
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
