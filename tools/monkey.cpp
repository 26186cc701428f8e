// Monkey run: random input against the real game, headless and in-process, with the game's
// invariants checked after every frame. A test tool, not part of the game.
//
//   teka-monkey --seed N --events N [--save-dir DIR] [--max-frames N] [--every-room]
//
// An event is one gesture: a tap, a lone press or release, a drag, a hold, a back key, a burst
// of presses and releases in one frame, or playing the room right (typing the answer, turning
// the pairs, tapping the spots). In the menu the tiles are visited in turn, so every game is
// played. Input comes from the tool's own seeded generator, so one seed always gives the same
// run; the final checksum (room sequence and globals) shows it. When the game quits it is started
// again on the same save area, so one run also covers many start-ups over saved progress.
//
// Saves are made on the game's writer thread, as in a window. After every frame each score file
// holds its keeper's saved level unless a save of it is still being made or failed and is due to
// be tried again, so a lost save is seen the frame it happens. With --every-room the run fails
// unless it entered every room in room order and every game's score file rose at least once.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/setup.hpp"
#include "engine/backend.hpp"
#include "engine/game.hpp"
#include "engine/ini.hpp"
#include "engine/utf8.hpp"
#include "app/games.hpp"
#include "shell/state.hpp"
#include "typed_answer/games.hpp"

namespace {

namespace fs = std::filesystem;
using Kind = eng::InputEvent::Kind;

constexpr std::size_t kMaxAnswer = 30;  // characters the answer keyboard accepts
// Rooms a run with --every-room may miss, as no play reaches them: the older level select (only
// the back key in its own rooms leads there) and the crossword's end room (the last puzzle leads
// to the menu).
const char* const kMayMiss[] = {
    "level", "level1", "level2", "level4", "level5", "level6", "level7", "level8", "level9", "level10",
    "level11", "r_akhir_tts",
};

struct Options {
  std::uint64_t seed = 1;
  std::int64_t events = 10000;
  std::string save_dir;
  std::int64_t max_frames = -1;
  bool every_room = false;
};

struct Violation : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
bool parse_num(const char* s, T& out) {
  std::string_view v(s);
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && p == v.data() + v.size();
}

// FNV-1a, enough to tell two runs apart.
struct Checksum {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void str(const std::string& s) { bytes(s.data(), s.size() + 1); }
  void num(double v) {
    if (v == 0) v = 0;  // -0 and 0 hash alike
    bytes(&v, sizeof v);
  }
  void num(std::int64_t v) { bytes(&v, sizeof v); }
};

class Monkey {
 public:
  Monkey(const Options& o, teka::Runtime& rt, eng::Backend& backend, fs::path save)
      : o_(o), rt_(rt), backend_(backend), save_(std::move(save)), rng_(o.seed) {
    for (const auto& room : rt_.assets.rooms()) {
      bool coin = false;
      for (const auto& in : room.instances) coin = coin || in.object == "o_coin";
      room_has_coin_.push_back(coin);
    }
    const auto& rows = teka::keeper_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      keeper_ids_.push_back(rt_.objects.id(rows[i].name));
      row_of_file_[rows[i].file] = i;
    }
    on_disk_.resize(rows.size());
    pending_.resize(rows.size());
    rose_.resize(rows.size());
  }

  // Returns the exit code.
  int run() {
    start_game();
    while (events_ < o_.events && !frame_cap_reached()) {
      if (game_->ended()) {
        settle_saves();
        check_save_area();
        ++restarts_;
        start_game();
        continue;
      }
      if (game_->dialog_open()) {
        // A dialog that comes back however it is answered would lock the player out.
        if (++answers_in_a_row_ > 1000) fail("a dialog keeps reopening after 1000 answers");
        answer_dialog();
      } else {
        answers_in_a_row_ = 0;
        send_event();
      }
    }
    settle_saves();
    check_save_area();
    report();
    if (o_.every_room) {
      std::string missing, still;
      for (const auto& room : rt_.assets.room_order())
        if (!visits_.count(room) && std::find(std::begin(kMayMiss), std::end(kMayMiss), room) == std::end(kMayMiss))
          missing += " " + room;
      // A game whose file never rose was never won far enough to save, or its keeper never saves.
      const auto& rows = teka::keeper_rows();
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rose_[i]) still += " " + rows[i].file;
      if (!missing.empty()) std::cerr << "teka-monkey: seed " << o_.seed << ": rooms never entered:" << missing << "\n";
      if (!still.empty()) std::cerr << "teka-monkey: seed " << o_.seed << ": score files that never rose:" << still << "\n";
      if (!missing.empty() || !still.empty()) return 1;
    }
    return 0;
  }

  std::string where() const {
    std::ostringstream s;
    s << "seed " << o_.seed << ", frame " << (game_ ? game_->frame_number() : 0) << " of start " << restarts_ + 1
      << " (" << frames_ << " in all), room " << (game_ && game_->room_index() >= 0 ? game_->room_name() : "-");
    return s.str();
  }

 private:
  // ---------------------------------------------------------------- running the game

  void start_game() {
    game_.reset();  // the old game's instances go before the new one starts
    teka::reset_globals();
    eng::GameOptions go;
    go.save_dir = save_;
    go.seed = rng_();
    go.headless = true;
    go.wait_for_saves = false;  // as in a window
    game_ = std::make_unique<eng::Game>(backend_, rt_.assets, rt_.objects, go);
    game_->log().keep_in_memory(true);
    game_->start();
    sum_.str("start");
    const auto& rows = teka::keeper_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      on_disk_[i] = disk_value(rows[i].file);
      pending_[i] = false;
    }
    after_frame();
  }

  // Every save the game handed over made and reported, as at the end of a run.
  void settle_saves() {
    game_->wait_for_writes();
    after_frame();
  }

  bool frame_cap_reached() const { return o_.max_frames >= 0 && frames_ >= o_.max_frames; }

  void step(int n = 1) {
    for (int i = 0; i < n && !game_->ended() && !frame_cap_reached(); ++i) {
      game_->frame();
      ++frames_;
      after_frame();
    }
  }

  // The save area changes only through the game's writes and the keepers' start-up, so a score
  // file is read after each write of it, and all of them at start-up and whenever the menu is
  // entered; what they hold is compared with the keepers after every frame.
  void after_frame() {
    bool entered_global = false, entered = false;
    const auto& log = game_->log().entries();
    std::map<std::string, std::size_t> last_write;  // score file → its last write reported here
    for (std::size_t k = 0; k < log.size(); ++k)
      if (log[k].event == "write") last_write[log[k].name] = k;
    for (std::size_t k = 0; k < log.size(); ++k) {
      const eng::LogEntry& e = log[k];
      if (e.event == "room") {
        ++visits_[e.name];
        entered_at_ = e.frame;
        sum_.str(e.name);
        sum_.num(static_cast<std::int64_t>(game_->frame_number()));
        if (e.name == "r_global") entered_global = true;
        if (e.name == "r_global" || e.name == "RMENU") entered = true;
      } else if (e.event == "write") {
        // While a later save of the file is being made, the file holds either; the last report
        // settles it.
        bool later = last_write[e.name] != k || game_->write_pending(e.name);
        auto row = row_of_file_.find(e.name);
        if (!e.ok) ++failed_writes_;
        else if (!later) check_written(e.name, e.value);
        else ++writes_;
        if (row != row_of_file_.end()) {
          std::size_t i = row->second;
          if (e.ok && e.value > on_disk_[i]) rose_[i] = true;
          if (!later) {
            pending_[i] = !e.ok;
            on_disk_[i] = disk_value(e.name);
          }
        }
      } else if (e.event == "dialog" || e.event == "message") {
        ++dialogs_seen_;
      }
    }
    game_->log().clear();
    check_invariants();
    if (entered_global) check_loaded_progress();
    if (entered) check_save_area();
    check_progress_kept();
  }

  [[noreturn]] void fail(const std::string& what) const { throw Violation(where() + ": " + what); }

  // ---------------------------------------------------------------- invariants

  bool typed_room() const {
    for (const auto& g : teka::typed_games())
      if (g.play_room == game_->room_name()) return true;
    return false;
  }

  void check_invariants() {
    const teka::State& G = teka::G;
    // The answer keyboard's limit; the crossword's letter tiles type with none.
    std::size_t len = eng::utf8::length(G.isi);
    if (len > kMaxAnswer && typed_room())
      fail("the typed answer holds " + std::to_string(len) + " characters (at most " + std::to_string(kMaxAnswer) +
           "): \"" + G.isi + "\"");
    int ix = game_->room_index();
    // The purse keeps its bounds from its first step on: a room entered at the end of this frame
    // has not stepped yet (a game that pays on its way out hands the menu 22 coins to clamp).
    if (ix >= 0 && room_has_coin_[static_cast<std::size_t>(ix)] && entered_at_ < game_->frame_number() &&
        !(G.coins >= 0 && G.coins <= 20))
      fail("coins " + fmt(G.coins) + " outside 0..20 in a room showing the purse");
    const auto& games = teka::typed_games();
    best_.resize(games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
      const teka::TypedGame& g = games[i];
      double v = *g.level;
      if (!(v >= 0 && v <= g.last + 1))
        fail("level counter of \"" + g.key + "\" is " + fmt(v) + ", outside 0.." + std::to_string(g.last + 1));
      best_[i] = std::max(best_[i], v);
    }
  }

  // A score file the game has just written must read back as the number it wrote.
  void check_written(const std::string& file, double value) {
    if (!std::isfinite(value)) fail("wrote a value that is not a finite number to " + file + ": " + fmt(value));
    std::optional<double> back = eng::ini::read_real_opt(save_ / file, "score", "highscore");
    if (!back) fail(file + " does not read as a number right after the game wrote " + fmt(value));
    if (*back != value) fail(file + " reads " + fmt(*back) + " right after the game wrote " + fmt(value));
    written_[file] = value;
    ++writes_;
  }

  double disk_value(const std::string& file) const {
    return eng::ini::read_real(save_ / file, "score", "highscore");
  }

  // Every live keeper's saved level is in its file: a keeper that rose without writing, or whose
  // write did not land and is not being tried again, loses the player's progress. A saved level
  // of 0 or 1 is the start of a game whatever the file holds: a game started over after its last
  // level keeps the higher level in its file until the next rise, and a tile may turn 0 into 1.
  void check_progress_kept() {
    const auto& rows = teka::keeper_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (pending_[i] || game_->write_pending(rows[i].file) || keeper_ids_[i] < 0 || !game_->first(keeper_ids_[i]))
        continue;
      double saved = *rows[i].saved, disk = on_disk_[i];
      if (disk == saved || saved <= 1) continue;
      fail("progress lost: " + rows[i].name + " holds saved level " + fmt(saved) + " but " + rows[i].file +
           " holds " + fmt(disk));
    }
  }

  // Every file in the save area reads without fault, and every score file the game wrote holds
  // what it wrote last.
  void check_save_area() {
    std::error_code ec;
    for (fs::directory_iterator it(save_, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::optional<double> v = eng::ini::read_real_opt(it->path(), "score", "highscore");
      std::string name = it->path().filename().string();
      auto w = written_.find(name);
      if (w == written_.end() || game_->write_pending(name)) continue;
      if (!v) fail(name + " no longer reads as a number (last written " + fmt(w->second) + ")");
      if (*v != w->second) fail(name + " reads " + fmt(*v) + " but the game last wrote " + fmt(w->second));
    }
    if (ec) fail("cannot list the save area " + save_.string() + ": " + ec.message());
    const auto& rows = teka::keeper_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (game_->write_pending(rows[i].file)) continue;
      double now = disk_value(rows[i].file);
      if (now != on_disk_[i])
        fail(rows[i].file + " changed to " + fmt(now) + " from " + fmt(on_disk_[i]) + " without a write");
    }
  }

  // Right after start-up the keepers hold what the files hold: progress survives a restart.
  void check_loaded_progress() {
    for (const auto& row : teka::keeper_rows()) {
      double disk = eng::ini::read_real(save_ / row.file, "score", "highscore");
      if (*row.saved != disk)
        fail("after start-up " + row.name + " holds " + fmt(*row.saved) + " but " + row.file + " holds " + fmt(disk));
    }
  }

  static std::string fmt(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
  }

  // ---------------------------------------------------------------- input

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

  void push(Kind k, float x = 0, float y = 0) {
    eng::InputEvent e;
    e.kind = k;
    e.x = x;
    e.y = y;
    game_->push_input(e);
    ++inputs_;
  }

  struct Point {
    float x, y;
  };

  // The screen: the current room's view (taller in some play rooms).
  float vw() const { return static_cast<float>(game_->view_w()); }
  float vh() const { return static_cast<float>(game_->view_h()); }

  // Mostly a point inside an instance the player can see (what a finger aims at), else anywhere.
  Point target() {
    if (chance(0.8)) {
      boxes_.clear();
      game_->for_each_instance([&](eng::Instance& in) {
        eng::RectF b = in.bbox();
        if (b.w <= 0 || b.h <= 0) return;
        float x0 = std::max(0.0f, game_->to_view_x(b.x)), y0 = std::max(0.0f, game_->to_view_y(b.y));
        float x1 = std::min(vw(), game_->to_view_x(b.x + b.w)), y1 = std::min(vh(), game_->to_view_y(b.y + b.h));
        if (x1 > x0 && y1 > y0) boxes_.push_back({x0, y0, x1 - x0, y1 - y0});
      });
      if (!boxes_.empty()) {
        const eng::RectF& b = boxes_[static_cast<std::size_t>(pick(static_cast<int>(boxes_.size())))];
        return {uniform(b.x, b.x + b.w), uniform(b.y, b.y + b.h)};
      }
    }
    return {uniform(0, vw()), uniform(0, vh())};
  }

  void send_event() {
    ++events_;
    sum_.num(static_cast<std::int64_t>(game_->frame_number()));
    double right = solve_chance();
    if (right > 0 && chance(right)) {
      solve();
      step(pick(4));
      return;
    }
    if (game_->room_name() == "RMENU" && chance(0.7)) {
      visit_menu_item();
      step(pick(4));
      return;
    }
    int r = pick(94);
    if (r < 46) {
      tap(target());
    } else if (r < 54) {
      Point p = target();
      push(Kind::Press, p.x, p.y);
    } else if (r < 62) {
      Point p = target();
      push(Kind::Release, p.x, p.y);
    } else if (r < 77) {
      drag();
    } else if (r < 85) {
      hold();
    } else if (r < 88) {
      push(Kind::Back);
    } else {
      // Several events in one frame, as a fast finger gives.
      for (int i = 0, n = 2 + pick(4); i < n; ++i) {
        Point p = target();
        push(pick(2) ? Kind::Press : Kind::Release, p.x, p.y);
      }
    }
    step(pick(4));
  }

  // Whether any instance with a box covers the screen point.
  bool instance_at(float x, float y) {
    bool hit = false;
    game_->for_each_instance([&](eng::Instance& in) {
      eng::RectF b = in.bbox();
      float x0 = game_->to_view_x(b.x), y0 = game_->to_view_y(b.y);
      hit = hit || (b.w > 0 && b.h > 0 && x >= x0 && x < x0 + b.w && y >= y0 && y < y0 + b.h);
    });
    return hit;
  }

  // The menu's tiles and buttons in turn, the least visited first, scrolled into view with a
  // drag when needed: the games far down the menu get played as often as the first ones.
  void visit_menu_item() {
    // A release that came with the menu may have started a tile already: let it.
    if (game_->frame_number() - entered_at_ < 20) {
      step(static_cast<int>(20 - (game_->frame_number() - entered_at_)));
      return;
    }
    eng::Instance* best = nullptr;
    std::int64_t fewest = 0;
    game_->for_each_instance([&](eng::Instance& in) {
      eng::RectF b = in.bbox();
      if (b.w <= 0 || b.h <= 0) return;
      std::int64_t n = menu_visits_[in.object_name()];
      if (!best || n < fewest) best = &in, fewest = n;
    });
    if (!best) return;
    eng::RectF b = best->bbox();
    float x = std::clamp(game_->to_view_x(b.x + b.w / 2), 1.0f, vw() - 1);
    float y = game_->to_view_y(b.y + b.h / 2);
    if (y < 40 || y > vh() - 40) {
      // A scroll beside the tiles where there is room, and slow: a short drag or one that starts
      // on the background counts as a tap on the tile it ends on and would start that game.
      float d = std::clamp(y - vh() / 2, -vh() + 240, vh() - 240);
      float from = vh() / 2 + d / 2, to = vh() / 2 - d / 2;
      for (float cx : {vw() - 3, 3.0f})
        if (!instance_at(cx, from) && !instance_at(cx, to)) {
          x = cx;
          break;
        }
      push(Kind::Press, x, from);
      for (int i = 1; i <= 10; ++i) {
        push(Kind::Move, x, from - d * static_cast<float>(i) / 10);
        step(1);
      }
      push(Kind::Release, x, to);
      return;
    }
    ++menu_visits_[best->object_name()];
    tap({x, y});
    step(20);  // a tile opens its game a moment after the tap
  }

  void tap(Point p) {
    push(Kind::Press, p.x, p.y);
    step(pick(3));
    push(Kind::Release, p.x, p.y);
  }

  void drag() {
    Point p = target(), to = target();
    // In a room taller than the screen (the menu) most drags scroll on purpose: they bring some
    // instance, seen or not, into the middle, so the games far down the menu get played too.
    bool tall = game_->room_height() > game_->view_h();
    if (chance(tall ? 0.6 : 0.2)) {
      std::vector<eng::RectF> all;
      game_->for_each_instance([&](eng::Instance& in) {
        eng::RectF r = in.bbox();
        if (r.w > 0 && r.h > 0) all.push_back(r);
      });
      if (!all.empty()) {
        const eng::RectF& r = all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
        float d = std::clamp(game_->to_view_y(r.y + r.h / 2) - vh() / 2, -vh() + 40, vh() - 40);
        p = {uniform(0, vw()), vh() / 2 + d / 2};
        to = {p.x + uniform(-20, 20), vh() / 2 - d / 2};
      }
    } else if (chance(0.5)) {
      to = {std::clamp(p.x + uniform(-60, 60), 0.0f, vw() - 1), uniform(0, vh())};
    }
    push(Kind::Press, p.x, p.y);
    step(pick(2));
    for (int i = 1, n = 2 + pick(6); i <= n; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(n);
      push(Kind::Move, p.x + (to.x - p.x) * t, p.y + (to.y - p.y) * t);
      step(pick(2));
    }
    push(Kind::Release, to.x, to.y);
  }

  // Mostly short holds; some pass the 20 frames after which a hold counter starts over.
  void hold() {
    Point p = target();
    push(Kind::Press, p.x, p.y);
    step(chance(0.2) ? 18 + pick(10) : 2 + pick(8));
    push(Kind::Release, p.x, p.y);
  }

  // Taps an instance's centre, press and release in one frame; false when the room has none or
  // its centre is off the screen, where no finger reaches.
  bool tap_object(const std::string& name) {
    eng::ObjId id = game_->object_id(name);
    eng::Instance* in = id < 0 ? nullptr : game_->first(id);
    if (!in) return false;
    eng::RectF b = in->bbox();
    float x = game_->to_view_x(b.x + b.w / 2), y = game_->to_view_y(b.y + b.h / 2);
    if (x < 0 || x >= vw() || y < 0 || y >= vh()) return false;
    push(Kind::Press, x, y);
    push(Kind::Release, x, y);
    step(1);
    return true;
  }

  // ---------------------------------------------------------------- playing a room right

  // The monkey's fingers for the list's plays: taps go through the same queue as its random input.
  class MonkeyFingers final : public teka::Fingers {
   public:
    explicit MonkeyFingers(Monkey& m) : m_(m) {}
    eng::Game& game() override { return *m_.game_; }
    void step(int frames) override { m_.step(frames); }
    bool tap(const std::string& object) override { return m_.tap_object(object); }
    void press_at(float x, float y) override { m_.push(Kind::Press, x, y), m_.step(1); }
    void move_to(float x, float y) override { m_.push(Kind::Move, x, y), m_.step(1); }
    void release_at(float x, float y) override { m_.push(Kind::Release, x, y), m_.step(1); }
    void answer_dialog(const std::string& text) override {
      m_.game_->dialog_answer(text);
      m_.step(1);
    }
    bool near_miss() override { return m_.chance(0.2); }

   private:
    Monkey& m_;
  };

  // The game whose play room this is, where the list knows its right play.
  const teka::GameRow* play_here() const {
    const teka::GameRow* row = teka::game_in_room(game_->room_name());
    return row && row->play ? row : nullptr;
  }

  // Chance per event of playing the current room right: often enough that runs reach the later
  // levels, the relays and the end of each game instead of circling level 1, seldom enough that
  // the random input still gets its turn.
  double solve_chance() const {
    const teka::GameRow* row = play_here();
    return row ? row->play_chance : 0;
  }

  void solve() {
    const teka::GameRow* row = play_here();
    if (!row || game_->halted()) return;
    ++solves_;
    MonkeyFingers f(*this);
    row->play(f);
  }

  void answer_dialog() {
    ++answers_;
    const eng::Dialog* d = game_->dialog();
    int r = pick(10);
    if (r < 4) {
      game_->dialog_dismiss();
    } else if (r < 8) {
      static const char* const texts[] = {"", "ya", "tidak", "y", "no", "1", "BUDI", "a b c", "ok", "Ω😀", "#;[x]="};
      std::string t = d && d->kind == eng::Dialog::Kind::Question ? (pick(2) ? "ya" : "tidak")
                                                                  : texts[pick(static_cast<int>(std::size(texts)))];
      game_->dialog_answer(t);
    } else {
      // Through the dialog's own input path: a tap answers it in the next frame.
      Point p = target();
      push(Kind::Press, p.x, p.y);
      push(Kind::Release, p.x, p.y);
      step(1);
    }
  }

  // ---------------------------------------------------------------- report

  void report() {
    const teka::State& G = teka::G;
    Checksum c = sum_;
    c.str(G.isi);
    c.num(G.coins);
    c.num(G.high_coins);
    c.num(G.klik);
    c.num(G.geser);
    c.num(G.klik_geser);
    for (const auto& row : teka::keeper_rows()) {
      c.num(*row.level);
      c.num(*row.saved);
    }
    for (const auto& g : teka::typed_games()) c.str(*g.answer);
    c.num(frames_);
    std::cout << "teka-monkey: seed " << o_.seed << ": " << events_ << " events (" << inputs_ << " input events, "
              << solves_ << " rooms played right, " << answers_ << " dialog answers), " << frames_ << " frames, "
              << restarts_ << " restarts, " << writes_ << " score writes (" << failed_writes_ << " failed), " << dialogs_seen_ << " dialogs\n";
    std::cout << "rooms reached:\n";
    for (const auto& [name, n] : visits_) std::cout << "  " << name << " " << n << "\n";
    std::cout << "menu items tapped in turn:\n";
    for (const auto& [name, n] : menu_visits_) std::cout << "  " << name << " " << n << "\n";
    std::cout << "highest level counter:\n";
    const auto& games = teka::typed_games();
    for (std::size_t i = 0; i < games.size() && i < best_.size(); ++i)
      if (games[i].table) std::cout << "  " << games[i].key << " " << best_[i] << " of " << games[i].last << "\n";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(c.h));
    std::cout << "checksum " << buf << "\n";
  }

  const Options& o_;
  teka::Runtime& rt_;
  eng::Backend& backend_;
  fs::path save_;
  std::mt19937_64 rng_;
  std::unique_ptr<eng::Game> game_;
  std::vector<bool> room_has_coin_;
  std::vector<eng::RectF> boxes_;

  std::int64_t events_ = 0, inputs_ = 0, frames_ = 0, restarts_ = 0, answers_ = 0, solves_ = 0, writes_ = 0;
  std::int64_t dialogs_seen_ = 0, answers_in_a_row_ = 0, failed_writes_ = 0, entered_at_ = 0;
  std::map<std::string, std::int64_t> visits_, menu_visits_;
  std::vector<eng::ObjId> keeper_ids_;         // per keeper row
  std::map<std::string, std::size_t> row_of_file_;  // score file → keeper row
  std::vector<double> on_disk_;                     // per keeper row: what its file holds
  std::vector<bool> pending_;                       // per keeper row: its last write failed
  std::vector<bool> rose_;                          // per keeper row: a write raised its file
  std::map<std::string, double> written_;  // score file → value last written
  std::vector<double> best_;  // highest level counter seen, per typed-answer game
  Checksum sum_;
};

const char* kUsage = "usage: teka-monkey --seed N --events N [--save-dir DIR] [--max-frames N] [--every-room]\n";

bool parse_args(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--every-room") {
      o.every_room = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--seed") {
      if (!parse_num(v, o.seed)) return false;
    } else if (a == "--events") {
      if (!parse_num(v, o.events) || o.events < 0) return false;
    } else if (a == "--max-frames") {
      if (!parse_num(v, o.max_frames) || o.max_frames < 0) return false;
    } else if (a == "--save-dir") {
      o.save_dir = v;
      if (o.save_dir.empty()) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_args(argc, argv, o)) {
    std::cerr << kUsage;
    return 2;
  }
  fs::path save;
  bool own_save = o.save_dir.empty();
  if (own_save) {
    std::string tmpl = (fs::temp_directory_path() / "teka-monkey-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      std::cerr << "teka-monkey: cannot make a temporary save area\n";
      return 2;
    }
    save = tmpl;
  } else {
    save = o.save_dir;
    std::error_code ec;
    fs::create_directories(save, ec);
    if (!fs::is_directory(save, ec)) {
      std::cerr << "teka-monkey: cannot use the save folder \"" << save.string() << "\"\n";
      return 2;
    }
  }

  int rc = 1;
  {
    teka::Runtime rt;
    std::unique_ptr<eng::Backend> backend;
    try {
      teka::load_runtime(rt, teka::default_assets_dir());
      eng::BackendOptions bo;
      bo.headless = true;
      backend = eng::make_backend(bo);
      backend->init_assets(rt.assets);
    } catch (const std::exception& e) {
      std::cerr << "teka-monkey: " << e.what() << "\n";
      return 1;
    }
    Monkey m(o, rt, *backend, save);
    try {
      rc = m.run();
    } catch (const Violation& v) {
      std::cerr << "teka-monkey: invariant broken: " << v.what() << "\n";
    } catch (const std::exception& e) {
      std::cerr << "teka-monkey: the game threw: " << m.where() << ": " << e.what() << "\n";
    }
  }
  std::error_code ec;
  if (rc == 0 && own_save) fs::remove_all(save, ec);
  else if (rc != 0) std::cerr << "teka-monkey: save area kept in " << save.string() << "\n";
  return rc;
}
