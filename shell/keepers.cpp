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

static KeeperRow k(const char* name, const char* file, double* level, double* saved, int wrap = 0, bool hold = false,
            bool zero_klik = false, std::function<void()> extra = {}) {
  return KeeperRow{name, file, level, saved, wrap, hold, zero_klik, std::move(extra)};
}

const std::vector<KeeperRow>& keeper_rows() {
  static const std::vector<KeeperRow> rows = {
      k("oglobalskor_coin", "coins.ini", &G.coins, &G.high_coins),
      // Typed-answer games.
      k("oglobalskor_vorn", "dolm.ini", &G.skora, &G.higha, 0, true),
      k("oglobalskor_TK", "tekata.ini", &G.skortk, &G.hightk, 0, true),
      k("oglobalskor_gambar", "gambar.ini", &G.skorg, &G.highg, 0, true),
      k("oglobalskor_TL", "telucu.ini", &G.soalTL, &G.hightTL, 0, true),
      k("oglobalskor_anime", "anime.ini", &G.skorAN, &G.highAN),
      k("oglobalskor_inggris", "inggris.ini", &G.skoring, &G.highing),
      k("oglobalskor_mos", "mos.ini", &G.skorz, &G.highz, 0, true),
      k("oglobalskor_kode", "kode.ini", &G.skork, &G.highk, 0, true),
      k("oglobalskor_hitung", "hitung.ini", &G.skorh, &G.highh, 0, true),
      k("oglobalskor_drov", "drov.ini", &G.skorKK, &G.highKK),
      k("oglobalskor_masakan", "mskn.ini", &G.skorms, &G.highms, 0, false, false,
       [] {
         G.jawabanms.clear();
         G.ms = 0;
       }),
      // Crossword.
      k("oglobalskor", "xyz.ini", &G.skor, &G.high, 0, true, false,
       [] {
         G.skorjawaban = 0;
         G.soal.clear();
       }),
      // Survey-answer game.
      k("oglobalskor_kinrow", "kinrow.ini", &G.skorf, &G.highf, 0, true, false, [] { G.skorjawabanf = 0; }),
      // Choice quizzes and the brain duel: they start over after their last level.
      k("oglobalskor_millionaire", "millionaire.ini", &G.soalm, &G.highm, 40, false, true,
       [] {
         G.b = 0;
         G.skorjawabanm = 0;
       }),
      k("oglobalskor_cermat", "cermat.ini", &G.soalc, &G.highc, 40, false, false, [] { G.nyawac = 0; }),
      k("o_globalskor_benarsalah", "benarsalah.ini", &G.skorBS, &G.highBS, 40, false, false, [] { G.nyawaBS = 0; }),
      k("oglobalskor_Duel_otak", "duotak.ini", &G.buka, &G.high_buka, 4, false, false,
       [] {
         G.benar_1 = G.benar_2 = G.nyawa_1 = G.nyawa_2 = 0;
         G.soal_1 = G.soal_2 = G.berakhir_1 = G.berakhir_2 = G.total_berakhir = 0;
       }),
      // Puzzle and action games.
      k("oglobalskor_skata", "susun.ini", &G.skorsk, &G.highsk, 0, true, false,
       [] {
         G.klik_kata = 0;
         G.jawabansk.clear();
       }),
      k("oglobalskor_cocok", "cck.ini", &G.skorcck, &G.highcck, 0, false, false,
       [] {
         G.klikcck = 0;
         G.cck = 0;
         G.jawabancck.clear();
       }),
      k("oglobalskor_write", "write.ini", &G.skorw, &G.highw),
      k("oglobalskor_puzzle", "puzzle.ini", &G.skorPZ, &G.highp),
      k("oglobalskor_smart_flappy", "flappy.ini", &G.skorSF, &G.highSF),
      k("oglobalskor_dif", "dif.ini", &G.skordif, &G.highdif, 0, false, false,
       [] {
         G.klikdif = 0;
         G.dif = 0;
         G.jawabandif.clear();
       }),
  };
  return rows;
}

void register_keepers(eng::ObjectRegistry& reg) {
  for (const KeeperRow& row : keeper_rows()) {
    eng::ObjectDef def;
    def.persistent = true;
    def.visible = false;
    reg.add_type<ScoreKeeper>(row.name, def, &row);
  }
}

}  // namespace teka
