// The layout check: every play room driven through the states a player meets, each frame judged
// on its drawing list and its pixels. A failure names the game, the state and what collides.
//
// One row per game: {name, panels, states, apart}.
//   panels  {owner, text, box}: every text OWNER draws (only TEXT when given; kTyped stands for
//           the typed answer, kOther for any other text) lies inside BOX (room coordinates, or relative to an instance of
//           `of` when set). Checked in every state.
//   states  {name, go, read, on_top}, run in order on one fresh game: GO brings the game there
//           from the state before; READ lists texts {owner, text} that must be drawn, covered by
//           no other sprite or text, and stand out from the pixels under them (contrast 4.5:1);
//           ON_TOP names an object whose sprite nothing drawn later may cover.
//   apart   {object, object}: pairs whose sprites may not overlap, in every state.
// Every drawn text must also lie inside the screen. Typed-answer games get their rows from
// typed_row(); a new game adds a row to kRows with states of its own.
// Set TEKA_LAYOUT_SHOTS=DIR to keep a screenshot of every state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "choice_quiz/tables.hpp"
#include "choice_quiz/duel/duel.hpp"
#include "crossword/puzzles.hpp"
#include "engine/raster.hpp"
#include "engine/textlayout.hpp"
#include "puzzle_action/puzzle/puzzle.hpp"
#include "puzzle_action/susun/susun_kata.hpp"
#include "puzzle_action/write/write.hpp"
#include "shell/state.hpp"
#include "tests/harness.hpp"
#include "tests/layout_check.hpp"
#include "survey_answer/survey.hpp"
#include "typed_answer/games.hpp"

using layout::Item;
using test::Harness;
namespace susun = teka::susun;
namespace typing = teka::typing;

namespace {

// Text filters standing for what changes while the game runs.
const std::string kTyped = "\x01typed answer";  // whatever `isi` holds
const std::string kOther = "\x01other";         // anything but the typed answer

struct Box {
  Box() = default;
  Box(float x, float y, float w, float h, std::string of = {}) : x(x), y(y), w(w), h(h), of(std::move(of)) {}
  float x = 0, y = 0, w = 0, h = 0;
  std::string of;  // empty: room coordinates; else relative to the first instance of this object
};
struct Panel {
  std::string owner, text;
  Box box;
  std::string name;  // shown in failures
};
struct Read {
  std::string owner, text;
};
struct State {
  std::string name;
  std::function<void(Harness&)> go;
  std::vector<Read> read;
  std::string on_top;
};
struct Row {
  std::string game;
  std::vector<Panel> panels;
  std::vector<State> states;
  std::vector<std::pair<std::string, std::string>> apart;
  // What the marks judge and the player reads beside them (choices, questions, lives, clues):
  // no mark covers their texts or sprites, in any state.
  std::vector<std::string> judged = {};
  // Why the coin display does not stand in the header's place, (12, 12) on the screen: what a
  // game's rules fix there. Empty: it stands there.
  std::string coin_elsewhere = {};
  // Why the game has no shared header band at the top of the screen: what its rules fix there.
  // Empty: the band stands there, as its tile opens the game.
  std::string own_top = {};
};

const std::string kOpened = "opened from its tile";

std::array<int, 3> rgb(const eng::Bitmap& bm, int x, int y) {
  const std::uint8_t* p = bm.at(x, y);
  return {p[0], p[1], p[2]};
}
bool near(const std::array<int, 3>& a, const std::array<double, 3>& b, double tol) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tol) return false;
  return true;
}

// The shared header band, in the screen's pixels: 84 px tall across the screen, a gradient from a
// light shade of the game's colour down to the colour, a darker edge in its last 7 rows, and the
// white title right-aligned at x 411 on the band's middle, y 39. Empty when it stands there.
std::string header_band_fault(const eng::Bitmap& bm) {
  std::ostringstream m;
  const std::array<int, 3> edge = rgb(bm, 2, 80);
  std::array<double, 3> dark{}, colour{}, light{};
  for (int i = 0; i < 3; ++i) {
    dark[i] = edge[i];
    colour[i] = std::min(255.0, edge[i] / 0.82);
    light[i] = colour[i] + (255 - colour[i]) * 0.2;
  }
  // Left of the glass circles that light its right end.
  int off = 0;
  for (int y = 77; y < 84; ++y)
    for (int x = 0; x < 300; ++x) off += !near(rgb(bm, x, y), dark, 3);
  if (off > 7 * 300 / 20) {
    m << "the band's edge (y 77 to 83) is not one colour across its left part (" << off << " pixels differ)";
    return m.str();
  }
  if (near(rgb(bm, 2, 76), dark, 3) || near(rgb(bm, 2, 85), dark, 3)) return "the band's edge is not its rows 77 to 83";
  for (int y = 36; y < 77; ++y) {
    double t = (y + 0.5) / 84;
    std::array<double, 3> want{};
    for (int i = 0; i < 3; ++i) want[i] = light[i] + (colour[i] - light[i]) * t;
    if (!near(rgb(bm, 2, y), want, 8)) {
      auto got = rgb(bm, 2, y);
      m << "the band at (2, " << y << ") is rgb(" << got[0] << "," << got[1] << "," << got[2] << "), not the shade ("
        << static_cast<int>(want[0]) << "," << static_cast<int>(want[1]) << "," << static_cast<int>(want[2])
        << ") of its colour";
      return m.str();
    }
  }
  int right = -1, top = bm.h, bottom = -1;
  for (int y = 4; y < 77; ++y)
    for (int x = 200; x < 416; ++x) {
      const std::uint8_t* p = bm.at(x, y);
      if (std::min({p[0], p[1], p[2]}) < 245) continue;
      right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  if (right < 403 || right > 412 || std::abs((top + bottom) / 2.0 - 39) > 4) {
    m << "the title's white letters end at x " << right << ", rows " << top << " to " << bottom
      << ", not right-aligned at x 411 round y 39";
    return m.str();
  }
  return {};
}


// A header drawn as a picture of its own over the room: below the band only its shadow, a
// gradient down, so each of those rows is one colour across (a decoration reaching past the band
// showed as a pale, square-cut patch on the room under it).
TEST(LayoutHeader, AHeaderOfItsOwnShowsOnlyItsShadowBelowTheBand) {
  int seen = 0;
  for (const eng::SpriteDesc& s : test::runtime().assets.sprites()) {
    if (s.name.rfind("spr_header_", 0) != 0 || s.h <= 84) continue;
    ++seen;
    eng::Bitmap bm = eng::render_sprite_frame(s, 0, test::runtime().assets, &test::headless_backend());
    ASSERT_EQ(bm.w, 480) << s.name;
    for (int y = 84; y < bm.h; ++y)
      for (int x = 1; x < bm.w; ++x)
        ASSERT_TRUE(std::equal(bm.at(x, y), bm.at(x, y) + 4, bm.at(0, y)))
            << s.name << ": row " << y << " under the band differs at x " << x;
  }
  EXPECT_GE(seen, 4);  // the cards, the millionaire, the picture puzzle, flappy and typing
}


// The right and wrong marks, and the code riddle's wrong strip. Its right picture ends the level
// and may cover the clues.
const std::vector<std::string> kMarks = {"o_benar", "o_salah", "omarah"};

bool matches(const std::string& filter, const std::string& text) {
  if (filter.empty()) return true;
  if (filter == kTyped) return text == teka::G.isi;
  if (filter == kOther) return text != teka::G.isi;
  return filter == text;
}

std::string str(const eng::RectF& r) {
  std::ostringstream s;
  s << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
  return s.str();
}

bool overlaps(const eng::RectF& a, const eng::RectF& b, float min = 3) {
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > min && h > min;
}

bool inside(const eng::RectF& in, const eng::RectF& out, float slack = 0.5f) {
  return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
         in.y + in.h <= out.y + out.h + slack;
}

// Pixels where both images are opaque.
int shared_opaque(const layout::Recorder& r, const Item& a, const Item& b) {
  float x0 = std::max(a.box.x, b.box.x), x1 = std::min(a.box.x + a.box.w, b.box.x + b.box.w);
  float y0 = std::max(a.box.y, b.box.y), y1 = std::min(a.box.y + a.box.h, b.box.y + b.box.h);
  int n = 0;
  for (float y = std::floor(y0); y < y1; y += 1)
    for (float x = std::floor(x0); x < x1; x += 1) {
      eng::RectF px{x, y, 1, 1};
      if (r.opaque_in(a, px) && r.opaque_in(b, px)) ++n;
    }
  return n;
}

class Checker {
 public:
  Checker(const Row& row) : row_(row) {}

  void run() {
    layout::Recorder rec(test::headless_backend());
    Harness::Options o;
    o.backend = &rec;
    Harness h(o);
    h.boot_to_menu();
    const char* shots = std::getenv("TEKA_LAYOUT_SHOTS");
    for (const State& st : row_.states) {
      st.go(h);
      if (h.game().ended()) {
        ADD_FAILURE() << row_.game << " / " << st.name << ": the game ended";
        return;
      }
      auto items = rec.replay(h.game());
      rec.skip.clear();
      for (const Read& r : st.read)
        for (const Item& it : items)
          if (it.kind == Item::Kind::Text && it.owner == r.owner && matches(r.text, it.text))
            rec.skip.push_back({it.text, it.box});
      eng::Bitmap without, with;
      h.game().set_rasterise(true);
      h.step();
      rec.frame_pixels(without);
      rec.skip.clear();
      h.step();
      rec.frame_pixels(with);
      h.game().set_rasterise(false);
      if (shots) {
        std::filesystem::create_directories(shots);
        std::string name = row_.game + "-" + st.name + ".png";
        for (char& c : name)
          if (c == ' ' || c == '/') c = '_';
        rec.save_png((std::filesystem::path(shots) / name).string());
      }
      items = rec.replay(h.game());
      check(h, rec, st, items, with, without);
    }
  }

 private:
  void fail(const State& st, const std::string& what) { ADD_FAILURE() << row_.game << " / " << st.name << ": " << what; }

  eng::RectF view_box(Harness& h, const Box& b) {
    float x = b.x, y = b.y;
    if (!b.of.empty()) {
      eng::Instance* in = h.first(b.of);
      if (!in) return {-1e6f, -1e6f, 0, 0};
      x += static_cast<float>(in->x);
      y += static_cast<float>(in->y);
    }
    return {h.game().to_view_x(x), h.game().to_view_y(y), b.w, b.h};
  }

  void check(Harness& h, const layout::Recorder& rec, const State& st, const std::vector<Item>& items,
             const eng::Bitmap& with, const eng::Bitmap& without) {
    eng::RectF screen{0, 0, static_cast<float>(h.game().view_w()), static_cast<float>(h.game().view_h())};
    // The room in view coordinates: a text wholly outside it can never be scrolled into sight.
    eng::RectF room{h.game().to_view_x(0), h.game().to_view_y(0), static_cast<float>(h.game().room_width()),
                    static_cast<float>(h.game().room_height())};
    for (const Item& it : items) {
      if (it.kind != Item::Kind::Text) continue;
      if (!overlaps(it.box, room, 0)) continue;
      if (!inside(it.box, screen)) fail(st, it.describe() + " at " + str(it.box) + " leaves the screen");
      // Read at arm's length on the phone's 480 x 800, no capital is below 12 px.
      if (overlaps(it.box, screen, 0) && it.cap < 12) {
        std::ostringstream m;
        m << it.describe() << " has capitals " << it.cap << " px tall";
        fail(st, m.str());
      }
      for (const Panel& p : row_.panels) {
        if (p.owner != it.owner || !matches(p.text, it.text)) continue;
        eng::RectF b = view_box(h, p.box);
        if (!inside(it.box, b)) fail(st, it.describe() + " at " + str(it.box) + " leaves " + p.name + " " + str(b));
      }
    }
    for (const Read& r : st.read) {
      bool found = false;
      for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& t = items[i];
        if (t.kind != Item::Kind::Text || t.owner != r.owner || !matches(r.text, t.text)) continue;
        found = true;
        for (std::size_t j = 0; j < items.size(); ++j) {
          const Item& o = items[j];
          if (j == i) continue;
          if (o.kind == Item::Kind::Text) {
            if (overlaps(t.box, o.box)) fail(st, t.describe() + " " + str(t.box) + " and " + o.describe() + " " + str(o.box) + " overlap");
          } else if (j > i) {
            bool covers = o.kind == Item::Kind::Rect ? overlaps(t.box, o.box, 0) : rec.opaque_in(o, t.box) > 6;
            if (covers) fail(st, t.describe() + " " + str(t.box) + " is covered by " + o.describe() + " " + str(o.box));
          }
        }
        layout::Ink ink = layout::ink_contrast(with, without, t.box, t.color);
        if (ink.pixels == 0) {
          fail(st, t.describe() + " shows no pixels");
        } else if (ink.contrast < 4.5) {
          std::ostringstream s;
          s << t.describe() << " has contrast " << ink.contrast << ":1 against what is under it";
          fail(st, s.str());
        }
      }
      if (!found) fail(st, r.owner + " draws no text" + (r.text.empty() ? "" : " \"" + (r.text == kTyped ? teka::G.isi : r.text) + "\""));
    }
    for (const auto& [a, b] : row_.apart)
      for (const Item& p : items) {
        if (p.owner != a || p.kind != Item::Kind::Image) continue;
        for (const Item& q : items)
          if (q.owner == b && q.kind == Item::Kind::Image && shared_opaque(rec, p, q) > 6)
            fail(st, p.describe() + " " + str(p.box) + " and " + q.describe() + " " + str(q.box) + " overlap");
      }
    // In every state the game shows itself undimmed: not under a message, not back in the menu,
    // not on an end room's full-screen celebration.
    const std::string& shown = h.game().room_name();
    if (row_.own_top.empty() && !h.game().dialog_open() && shown != "RMENU" && shown.rfind("r_akhir", 0) != 0)
      if (std::string f = header_band_fault(with); !f.empty()) fail(st, "the header: " + f);
    if (eng::Instance* coin = h.first("o_coin"); coin && row_.coin_elsewhere.empty()) {
      float cx = h.game().to_view_x(coin->x), cy = h.game().to_view_y(coin->y);
      if (std::abs(cx - 12) > 0.5f || std::abs(cy - 12) > 0.5f) {
        std::ostringstream m;
        m << "the coin display stands at (" << cx << ", " << cy << "), not in the header at (12, 12)";
        fail(st, m.str());
      }
    }
    for (const Item& m : items) {
      if (m.kind != Item::Kind::Image || !overlaps(m.box, screen) ||
          std::find(kMarks.begin(), kMarks.end(), m.owner) == kMarks.end())
        continue;
      if (std::abs(m.box.x + m.box.w / 2 - screen.w / 2) > 1)
        fail(st, m.describe() + " " + str(m.box) + " stands off the screen's centre");
      for (const Item& o : items) {
        if (std::find(row_.judged.begin(), row_.judged.end(), o.owner) == row_.judged.end()) continue;
        bool covers = o.kind == Item::Kind::Image  ? shared_opaque(rec, m, o) > 6
                      : o.kind == Item::Kind::Text ? rec.opaque_in(m, o.box) > 6
                                                   : false;
        if (covers) fail(st, m.describe() + " " + str(m.box) + " covers " + o.describe() + " " + str(o.box));
      }
    }
    if (!st.on_top.empty()) {
      bool found = false;
      for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& m = items[i];
        if (m.owner != st.on_top || m.kind != Item::Kind::Image) continue;
        if (!overlaps(m.box, screen)) continue;
        found = true;
        for (std::size_t j = i + 1; j < items.size(); ++j) {
          const Item& o = items[j];
          if (o.owner == m.owner) continue;
          bool covers = o.kind == Item::Kind::Image ? shared_opaque(rec, m, o) > 6
                                                    : rec.opaque_in(m, o.box) > 6;
          if (covers) fail(st, m.describe() + " " + str(m.box) + " is covered by " + o.describe() + " " + str(o.box));
        }
      }
      if (!found) fail(st, st.on_top + " is not on screen");
    }
  }

  const Row& row_;
};

// The coin display at 0, at 13 and full, in the room the states before left.
std::vector<State> coin_states() {
  return {
      {"coins 0", [](Harness& h) { h.g().coins = 0, h.step(); }, {{"o_coin", "0"}}, ""},
      {"coins 13", [](Harness& h) { h.g().coins = 13, h.step(); }, {{"o_coin", "13"}}, ""},
      {"coins FULL", [](Harness& h) { h.g().coins = 20, h.step(); }, {{"o_coin", "FULL"}}, ""},
  };
}

// ---------------------------------------------------------------- typed-answer games

// The level whose `field` is longest (first of equals).
int longest(const teka::ContentTable& t, std::string teka::LevelRow::*field) {
  int best = 1;
  std::size_t len = 0;
  for (std::size_t i = 0; i < t.rows().size(); ++i) {
    std::size_t n = (t.rows()[i].*field).size();
    if (n > len) len = n, best = static_cast<int>(i) + 1;
  }
  return best;
}
int longest(const teka::TypedGame& g, std::string teka::LevelRow::*field) { return longest(*g.table, field); }

void enter(Harness& h, const teka::TypedGame& g, int level) {
  *g.level = level;
  h.game().room_goto(g.play_room);
  h.step();
}

Row typed_row(const std::string& key, std::vector<Panel> panels) {
  const teka::TypedGame* gp = teka::typed_game(key);
  Row row;
  row.game = key;
  row.panels = std::move(panels);
  if (key == "drov") {
    row.coin_elsewhere = "the speech bubbles of the scene fill the top of the screen";
    row.own_top = "the speech bubbles stand at y 40";
  }
  // The chalkboard over the story carries the title.
  if (key == "kode") row.own_top = "the story line is typed from y 68 and the keyboard fills the screen's foot";
  const bool own = gp->check == teka::Check::Own;
  const std::string typed_owner = key == "kode" ? "OS1_kode" : gp->content_obj;
  row.judged = {typed_owner};
  for (const std::string& o : {gp->content_obj, gp->picture_obj})
    if (!o.empty()) row.judged.push_back(o);
  if (key == "kode") row.judged.insert(row.judged.end(), {"O_CERITA", "OPSN"});
  if (key == "masakan") row.judged.push_back("o_resep_a");
  if (key == "drov")
    row.judged.insert(row.judged.end(), {"o_bicara_soal_drov_1", "o_bicara_soal_drov_2", "o_bicara_soal_drov_3",
                                         "o_bicara_soal_drov_4_kamu", "o_bicara_soal_drov_5_bertanya"});
  const std::string right = key == "kode" ? "osenang" : "o_benar";
  const std::string wrong = key == "kode" ? "omarah" : "o_salah";
  const Read hint{gp->hint_obj, ""}, typed{typed_owner, kTyped};
  // Picture games draw no question; the code riddle's story line is its own object's.
  const bool asks = gp->question != teka::Question::Picture && key != "kode";
  std::vector<Read> hint_read = {hint};
  if (asks) hint_read.push_back({gp->content_obj, kOther});
  // Long enough for every scene of a level to play out and its question to stand whole.
  const int settle = 460;
  row.states = {
      {"question in full",
       [gp](Harness& h) {
         const auto& g = *gp;
         enter(h, g, g.question == teka::Question::Typewriter || g.key == "kode" ? longest(g, &teka::LevelRow::question) : 1);
         h.step(settle);
       },
       {}, ""},
      {"hint 1",
       [gp](Harness& h) {
         const auto& g = *gp;
         enter(h, g, longest(g, g.hint == teka::HintMode::Answer ? &teka::LevelRow::answer : &teka::LevelRow::hint2));
         h.step(settle);
         h.g().coins = 20;
         h.tap(g.hint_obj);
         h.step(2);
       },
       hint_read, ""},
      {"hint 2",
       [gp](Harness& h) {
         h.g().coins = 20;
         h.tap(gp->hint_obj);
         h.step(2);
       },
       hint_read, ""},
      {"wrong mark",
       [gp](Harness& h) {
         const auto& g = *gp;
         enter(h, g, longest(g, &teka::LevelRow::answer));
         h.step(settle);
         h.g().isi = g.answer->substr(0, g.answer->size() - 1);
         h.tap(g.check_obj);
         h.step(3);
       },
       {typed}, wrong},
      {"right after wrong",
       [gp](Harness& h) {
         h.g().isi = *gp->answer;
         h.tap(gp->check_obj);
         h.step(4);
       },
       {typed}, right},
      {"longest answer typed",
       [gp](Harness& h) {
         const auto& g = *gp;
         enter(h, g, longest(g, &teka::LevelRow::answer));
         h.step(settle);
         h.g().isi = *g.answer;
         h.step();
       },
       {typed}, ""},
      {"30 characters typed",
       [](Harness& h) {
         h.g().isi = std::string(30, 'W');
         h.step();
       },
       {typed}, ""},
  };
  for (const State& st : coin_states()) row.states.push_back(st);
  (void)own;
  return row;
}

// The coin display's count stands in its pill, right of the coin.
const Panel kCoinPill{"o_coin", "", {64, 6, 100, 46, "o_coin"}, "the coin pill"};

// The shared play room: question panel from y 92 to 8 above the hint strip, the strip, and the
// answer field's dark inside, as the room's background draws them.
std::vector<Panel> shared_room(const std::string& key, float strip_y, float strip_h, float field_y, float field_h) {
  const teka::TypedGame& g = *teka::typed_game(key);
  return {kCoinPill,
          {g.content_obj, kOther, {14, 92, 452, strip_y - 100}, "the question panel"},
          {g.hint_obj, "", {30, strip_y, 420, strip_h}, "the hint strip"},
          {g.content_obj, kTyped, {34, field_y + 4, 412, field_h - 8}, "the answer field"}};
}

// ---------------------------------------------------------------- crossword

// The puzzle and box of the longest clue.
std::pair<int, int> longest_clue() {
  std::pair<int, int> best{1, 1};
  std::size_t len = 0;
  for (int k = 1; k <= 20; ++k)
    for (int n = 1; n <= 8; ++n)
      if (teka::tts::box(k, n)->clue.size() > len) len = teka::tts::box(k, n)->clue.size(), best = {k, n};
  return best;
}

void enter_puzzle(Harness& h, int k) {
  h.g().skor = k;
  h.g().skorjawaban = 8 * (k - 1);
  h.game().room_goto("soal" + std::to_string(k));
  h.step();
}

Row crossword_row() {
  Row row;
  row.game = "tts";
  row.coin_elsewhere = "the clue stands under a slim header and the grid fills the space below it";
  // A band of the shared make, 44 px tall.
  row.own_top = "the grid's rows stand from y 105 and its keys from y 550; the clue needs the space above the grid";
  row.panels = {kCoinPill,
                {"OS1", kOther, {20, 47, 440, 54}, "the clue panel"},
                {"OS1", kTyped, {34, 514, 412, 30}, "the answer field"},
                {"OPETUNJUK", "", {26, 40, 430, 382}, "the hint board"}};
  const Read clue{"OS1", kOther}, typed{"OS1", kTyped}, hints{"OPETUNJUK", ""};
  auto select = [](Harness& h, int n) {
    h.tap("O_KOTAK_" + std::to_string(n));
    h.step(2);
  };
  row.states = {
      {"puzzle entered", [](Harness& h) { enter_puzzle(h, 1), h.step(5); }, {}, ""},
      {"longest clue chosen",
       [select](Harness& h) {
         auto [k, n] = longest_clue();
         enter_puzzle(h, k);
         select(h, n);
       },
       {clue, typed}, ""},
      {"nine letters typed",
       [](Harness& h) {
         h.g().isi = "8     " + std::string(9, 'W');
         h.step();
       },
       {clue, typed}, ""},
      {"30 characters typed",
       [](Harness& h) {
         h.g().isi = "8     " + std::string(14, 'W') + std::string(10, 'B');
         h.step();
       },
       {clue, typed}, ""},
      {"words found",
       [select](Harness& h) {
         enter_puzzle(h, 8);
         for (int n = 1; n <= 8; ++n) {
           select(h, n);
           for (char c : teka::tts::box(8, n)->word) h.tap(c == 'A' ? "AA" : c == 'X' ? "X_X" : std::string("X") + c), h.step();
           h.tap("ook");
           h.step(11);
         }
         select(h, 4);
         h.g().isi += "DUA";
         h.step();
       },
       {clue, typed}, ""},
      // The found word keeps the start numbers of the words crossing it.
      {"puzzle 1, PROSES found",
       [select](Harness& h) {
         enter_puzzle(h, 1);
         for (int n = 1; n <= 8; ++n) {
           if (teka::tts::box(1, n)->word != "PROSES") continue;
           select(h, n);
           h.g().isi += "PROSES";
           h.tap("ook");
           h.step(11);
         }
       },
       {clue}, ""},
      {"lock tapped",
       [](Harness& h) {
         enter_puzzle(h, 2);
         h.tap("O_Kunci_Tombol");
         h.step(2);
       },
       {}, ""},
      {"hint 1",
       [](Harness& h) {
         h.game().dialog_answer("");
         enter_puzzle(h, 19);
         h.g().coins = 20;
         h.tap("OPETUNJUK");
         h.step(2);
       },
       {hints}, ""},
      {"hint 2",
       [](Harness& h) {
         h.tap("OPETUNJUK");
         h.step(2);
       },
       {hints}, ""},
      {"last puzzle", [select](Harness& h) { enter_puzzle(h, 20), select(h, 1); }, {clue, typed}, ""},
      {"coins 0", [](Harness& h) { enter_puzzle(h, 2), h.g().coins = 0, h.step(); }, {{"o_coin", "0"}}, ""},
      {"coins 13", [](Harness& h) { h.g().coins = 13, h.step(); }, {{"o_coin", "13"}}, ""},
      {"coins FULL", [](Harness& h) { h.g().coins = 20, h.step(); }, {{"o_coin", "FULL"}}, ""},
  };
  return row;
}

// ---------------------------------------------------------------- word arrangement

Row susun_row() {
  // The rows read the level table; only it, as every test process makes the rows at its start.
  susun::load_content(std::filesystem::path(TEKA_SOURCE_DIR) / "content");
  auto enter_level = [](Harness& h, int level) {
    h.g().skorsk = level;
    h.game().room_goto(susun::kPlayRoom);
    h.step(2);
  };
  auto chunks = [](int level) {
    std::vector<Read> r;
    for (const auto& [field, text] : susun::table()->row(level)->extra)
      if (field.size() == 1) r.push_back({"o_acak_kata", text});
    return r;
  };
  // The level with the widest chunk on a left tile, and the longest sentence.
  int widest = 21, longest = 31;
  std::vector<Read> six = chunks(33);
  six.push_back({"o_jawaban_susun_kata", kTyped});
  Row row;
  row.game = "susun";
  row.panels = {kCoinPill,
                {"o_acak_kata", kOther, {16, 124, 448, 330}, "the board"},
                {"o_jawaban_susun_kata", kTyped, {155, 621, 170, 32}, "the typed order's strip"},
                {"o_petunjuk_susunkata", "", {16, 498, 448, 112}, "the hints' panel"},
                {"o_petunjuk_susun_kata", "", {16, 498, 448, 112}, "the hints' panel"}};
  row.states = {
      {"widest chunks", [=](Harness& h) { enter_level(h, widest); }, chunks(widest), ""},
      {"six tiles, two tapped",
       [=](Harness& h) {
         enter_level(h, 33);
         h.tap("o_rxyz_B");
         h.step();
         h.tap("o_rxyz_F");
         h.step();
       },
       six, ""},
      {"both hints on the longest sentence",
       [=](Harness& h) {
         enter_level(h, longest);
         h.g().coins = 20;
         h.tap("o_petunjuk_susunkata");
         h.step();
         h.tap("o_petunjuk_susun_kata");
         h.step();
       },
       {{"o_petunjuk_susunkata", ""}, {"o_petunjuk_susun_kata", ""}}, ""},
      {"six tapped", [](Harness& h) {
         for (char l : std::string("ABCDEF")) {
           h.tap(std::string("o_rxyz_") + l);
           h.step();
         }
       },
       {{"o_jawaban_susun_kata", kTyped}}, ""},
  };
  for (const State& st : coin_states()) row.states.push_back(st);
  return row;
}

// ---------------------------------------------------------------- typing game

Row typing_row() {
  auto enter_phrase = [](Harness& h, int n) {
    h.g().skorw = n;
    h.game().room_goto(typing::kPlayRoom);
    h.step(2);
  };
  const Read prompt{"o_soal_dan_jawaban_write", kOther}, typed{"o_soal_dan_jawaban_write", kTyped};
  Row row;
  row.game = "write";
  row.panels = {kCoinPill,
                {"o_soal_dan_jawaban_write", kOther, {20, 6, 440, 60, ""}, "the prompt's band"},
                {"o_soal_dan_jawaban_write", kTyped, {16, 446, 448, 38, ""}, "the board's field"}};
  row.states = {
      {"longest prompt in full", [=](Harness& h) { enter_phrase(h, typing::kPhrases), h.step(60); }, {prompt}, ""},
      {"keys shown, the phrase typed",
       [](Harness& h) {
         h.tap("o_mulai_mengetik");
         h.step(typing::kKeysAfter + 1);
         h.g().isi = typing::table()->row(typing::kPhrases)->answer + "A";  // one past it: no shot
         h.step();
       },
       {prompt, typed}, ""},
      {"30 characters typed",
       [](Harness& h) {
         h.g().isi = "PERMAINAN TRADISIONAL NUSANTAR";
         h.step();
       },
       {typed}, ""},
      {"failure",
       [=](Harness& h) {
         enter_phrase(h, 1);
         for (int f = 0; f < typing::kRoomTime - 20 && h.first("o_papan_gagal")->x != 215; ++f) h.step();
       },
       {prompt}, "o_papan_gagal"},
      {"next phrase", [=](Harness& h) { enter_phrase(h, 2), h.step(40); }, {prompt}, ""},
  };
  for (const State& st : coin_states()) row.states.push_back(st);
  return row;
}

// ---------------------------------------------------------------- card matching

Row cards_row() {
  Row row;
  row.game = "cocok";
  row.panels = {kCoinPill, {"o_waktu_cocok", "", {0, 0, 480, 50}, "the countdown header"}};
  const Read clock{"o_waktu_cocok", ""};
  auto enter = [](Harness& h) {
    h.g().skorcck = 1;
    h.game().room_goto("r_cocok");
    h.step(2);
  };
  row.states = {
      {"room entered", enter, {clock}, ""},
      {"a card face up",
       [](Harness& h) {
         h.tap("o_bumi_a");
         h.step(6);
         h.tap("o_raja_b");
         h.step(3);
       },
       {clock}, "o_raja_b"},
      {"countdown spent",
       [enter](Harness& h) {
         enter(h);
         h.game().set_room_speed(15);
         h.step(700);
       },
       {{"o_waktu_cocok", "Sisa waktu :  0"}}, ""},
      // A cleared board gives way to the next, whose number shows over the table for a moment.
      {"next board begins",
       [enter](Harness& h) {
         enter(h);
         h.g().cocok = 8;
         h.step(4);
       },
       {clock}, "o_papan_cocok"},
      {"last board", [](Harness& h) { h.g().skorcck = 5, h.game().room_goto("r_cocok5"), h.step(50); }, {clock}, ""},
  };
  for (const State& st : coin_states()) row.states.push_back(st);
  return row;
}

// ---------------------------------------------------------------- picture puzzle

Row puzzle_row() {
  Row row;
  row.game = "puzzle";
  row.panels = {kCoinPill, {"obj_control", "UP", {164, 10, 162, 54}, "the progress panel"}};
  const Read label{"obj_control", "UP"};
  auto slot = [](int s) {
    namespace pz = teka::puzzle;
    return std::pair<float, float>(pz::kBoardX + (s % 6) * 80 + 40, pz::kBoardY + (s / 6) * 80 + 40);
  };
  row.states = {
      {"board dealt",
       [](Harness& h) {
         h.game().room_goto("room0");
         h.step(2);
       },
       {label}, ""},
      {"tile marked",
       [slot](Harness& h) {
         auto [x, y] = slot(14);
         h.press(h.game().to_view_x(x), h.game().to_view_y(y));
         h.step();
         h.release(h.game().to_view_x(80), h.game().to_view_y(100));
         h.step();
       },
       {label}, "obj_puzzle"},
      {"solved, asked to go on",
       [](Harness& h) {
         h.game().for_each(h.game().object_id("obj_puzzle"), [](eng::Instance& t) {
           auto& tile = dynamic_cast<teka::puzzle::Tile&>(t);
           tile.goal_index = tile.cur_index;
           tile.selected = 0;
         });
         h.step(10);
       },
       {label}, ""},
      {"next deal",
       [](Harness& h) {
         h.game().dialog_answer("ya");
         h.step(2);
       },
       {label}, ""},
  };
  for (const State& st : coin_states()) row.states.push_back(st);
  return row;
}

// ---------------------------------------------------------------- millionaire quiz

// The level whose question (or statement) is longest.
int longest_row(const teka::ContentTable& t) {
  int best = 1;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t.rows()[i].question.size() > t.rows()[best - 1].question.size()) best = static_cast<int>(i) + 1;
  return best;
}

Row millionaire_row() {
  Row row;
  row.game = "millionaire";
  row.panels = {kCoinPill,
                {"OBJ_SOAL", "", {16, 20, 264, 178}, "the question panel"},
                {"O_PILIHAN", kOther, {22, 439, 400, 272}, "the answer bars"},
                {"o_petunjuk_millionaireAudience", "", {8, 200, 264, 64}, "the space under the question"},
                {"o_petunjuk_millionaireFriend", "", {8, 266, 264, 60}, "the space under the question"}};
  const Read choices{"O_PILIHAN", kOther}, question{"OBJ_SOAL", ""};
  auto enter = [](Harness& h, int q) {
    h.g().soalm = q;
    h.game().room_goto("r_millionaire");
    h.step(140);  // the question typed out
  };
  row.states = {
      {"longest question", [enter](Harness& h) { enter(h, longest_row(*teka::choice::millionaire_table().table)); },
       {question, choices}, ""},
      {"every lifeline",
       [](Harness& h) {
         h.g().coins = 20;
         for (const char* l : {"o_petunjuk_millionaire5050", "o_petunjuk_millionaireAudience", "o_petunjuk_millionaireFriend"}) {
           h.tap(l);
           h.step();
         }
       },
       {question, choices, {"o_petunjuk_millionaireAudience", ""}, {"o_petunjuk_millionaireFriend", ""}}, ""},
      // Its closing "..." stays on the line of the word before it.
      {"question 5", [enter](Harness& h) { enter(h, 5); }, {question, choices}, ""},
      {"last question, the unsure friend",
       [enter](Harness& h) {
         enter(h, 40);
         h.g().coins = 20;
         h.tap("o_petunjuk_millionaireFriend");
         h.step(2);
       },
       {question, {"o_petunjuk_millionaireFriend", ""}}, ""},
      {"right answer blinking",
       [enter](Harness& h) {
         enter(h, 40);
         h.tap("O_" + teka::choice::millionaire_table().table->row(40)->answer + "_Millionaire");
         h.step(2);
         h.tap("o_cek_gandam");
         h.step(16);
       },
       {question}, ""},
      {"wrong answer blinking",
       [enter](Harness& h) {
         enter(h, 40);
         h.tap(teka::choice::millionaire_table().table->row(40)->answer == "A" ? "O_B_Millionaire" : "O_A_Millionaire");
         h.step(2);
         h.tap("o_cek_gandam");
         h.step(16);
       },
       // The chosen letter is drawn twice at one place (choice board and answer key): not read here.
       {question, choices}, ""},
  };
  for (const State& st : coin_states()) row.states.push_back(st);
  return row;
}

// ---------------------------------------------------------------- brain duel

void duel_answer(Harness& h, int player, bool right) {
  double& q = player == 1 ? h.g().soal_1 : h.g().soal_2;
  const teka::LevelRow* row = teka::duel::table(player)->row(q);
  if (!row) {
    ADD_FAILURE() << "duel: no question " << q << " for player " << player << " in " << h.game().room_name();
    return;
  }
  std::string key = row->answer;
  (player == 1 ? h.g().isi : h.g().isi_2) = right ? key : key == "A" ? "B" : "A";
  h.step(2);
}

void duel_level(Harness& h, int level) {
  // The old room's checkers still step in this frame: no letter may reach them.
  h.g().isi.clear();
  h.g().isi_2.clear();
  h.g().nyawa_1 = h.g().nyawa_2 = 3;
  h.g().buka = level;
  h.g().soal_1 = h.g().soal_2 = teka::duel::first_question(level);
  h.game().room_goto(teka::duel::kPlayRoom);
  h.step(4);
}

Row duel_row() {
  Row row;
  row.game = "duel";
  row.own_top = "two players share the screen, each half under a header of its own";
  // Each player's typed answer stands in that player's header, between lives and standing.
  row.panels = {{"o_jawaban_ganda_2", "", {140, 8, 164, 34}, "player 2's header"},
                {"o_jawaban_ganda_1", "", {140, 438, 164, 34}, "player 1's header"}};
  row.apart = {{"o_jawaban_1", "aaaa"}, {"o_jawaban_1", "dddd"}, {"o_jawaban_2", "aaaa_2"},
               {"o_jawaban_2", "dddd_2"}, {"o_soal_duel_1", "o_jawaban_1"}, {"o_soal_duel_2", "o_jawaban_2"},
               {"o_life_1", "o_hasil_1"}, {"o_life_2", "o_hasil_2"}, {"o_lanjut_duel", "aaaa_2"},
               {"o_lanjut_duel", "o_life_1"}, {"o_lanjut_duel", "o_hasil_1"}, {"o_gagal_1", "o_kembali_lagi_1"},
               {"o_hasil_besar_2", "o_kembali_lagi_2"}, {"o_soal_duel_1", "o_life_1"}, {"dddd_2", "o_hasil_1"}};
  row.states = {
      {"level from the menu",
       [](Harness& h) {
         h.game().set_view(0, std::max(0.0, h.first("o_main_duotak")->y - 300));
         h.tap("o_main_duotak");
         if (!h.run_until_room(teka::duel::kPlayRoom, 30)) ADD_FAILURE() << "duel: the tile did not start the duel";
         h.step(4);
       },
       {}, "o_lanjut_duel"},
      {"two right, one wrong",
       [](Harness& h) {
         duel_answer(h, 1, true);
         duel_answer(h, 1, true);
         duel_answer(h, 2, false);
       },
       {}, ""},
      {"letters left after the level",
       [](Harness& h) {
         duel_level(h, 1);
         h.g().soal_1 = h.g().soal_2 = 7;
         h.g().isi = "D";
         h.g().isi_2 = "B";
         h.step();
       },
       {{"o_jawaban_ganda_1", "D"}, {"o_jawaban_ganda_2", "B"}}, ""},
      {"player 2 knocked out, player 1 done",
       [](Harness& h) {
         duel_level(h, 2);
         for (int i = 0; i < 3; ++i) duel_answer(h, 2, false);
         for (int i = 0; i < 6; ++i) duel_answer(h, 1, true);
         h.step();
       },
       {}, "o_gagal_2"},
      {"joint result",
       [](Harness& h) {
         duel_level(h, 4);
         for (int i = 0; i < 6; ++i) duel_answer(h, 1, true), duel_answer(h, 2, true);
         h.step();
       },
       {}, "o_hasil_besar_1"},
  };
  return row;
}

// ---------------------------------------------------------------- quiz-bowl and true-false

Row cermat_row() {
  Row row;
  row.game = "cermat";
  row.panels = {kCoinPill,
                {"o_soal_cermat", "", {56, 84, 368, 232}, "the question panel"},
                {"o_pilihan_cermat", kTyped, {56, 84, 368, 232}, "the question panel"},
                {"o_pilihan_cermat", kOther, {58, 392, 328, 231}, "the answer bars"}};
  row.judged = {"o_soal_cermat", "o_pilihan_cermat", "aaaau", "bbbbu", "ccccu", "ddddu", "o_life_cermat"};
  const Read question{"o_soal_cermat", ""}, choices{"o_pilihan_cermat", kOther};
  auto enter = [](Harness& h, int q) {
    h.g().soalc = q;
    h.g().nyawac = 3;
    h.game().room_goto("r_cermat");
    h.step(80);  // the question typed out
  };
  row.states = {
      {"longest question", [enter](Harness& h) { enter(h, longest_row(*teka::choice::cermat_table().table)); },
       {question, choices}, ""},
      {"chosen and hinted",
       [](Harness& h) {
         h.g().coins = 20;
         h.tap("bbbbu");
         h.step(2);
         h.tap("o_petunjuk_cerdas_cermat");
         h.step(5);
       },
       // The chosen letter is drawn twice at one place (choices and answer object): not read here.
       {question, choices}, "o_arah"},
      {"wrong mark",
       [](Harness& h) {
         h.g().isi = "X";
         h.tap("o_cek_cermat");
         h.step(2);
       },
       {}, "o_salah"},
      {"right mark",
       [](Harness& h) {
         h.step(50);
         h.g().isi = h.g().jawabanc;
         h.tap("o_cek_cermat");
         h.step(12);
       },
       {}, "o_benar"},
      {"last question", [enter](Harness& h) { enter(h, 40); }, {question, choices}, ""},
      {"last life lost",
       [enter](Harness& h) {
         enter(h, 40);
         h.g().nyawac = 1;
         h.g().isi = h.g().jawabanc == "A" ? "B" : "A";
         h.tap("o_cek_cermat");
         h.step(2);
       },
       {question, choices}, "o_salah"},
  };
  for (const State& st : coin_states()) row.states.push_back(st);
  return row;
}

Row besalah_row() {
  Row row;
  row.game = "besalah";
  row.panels = {kCoinPill, {"o_soal_jawaban_besalah", kOther, {40, 112, 400, 250}, "the statement panel"}};
  row.judged = {"o_soal_jawaban_besalah", "o_tomb_benar", "o_tomb_salah", "o_life_benar_salah"};
  const Read statement{"o_soal_jawaban_besalah", kOther};
  auto enter = [](Harness& h, int s) {
    h.g().skorBS = s;
    h.g().nyawaBS = 3;
    h.game().room_goto("r_benar_salah");
    h.step(100);  // the statement typed out
  };
  row.states = {
      {"longest statement", [enter](Harness& h) { enter(h, longest_row(*teka::choice::benarsalah_table().table)); },
       {statement}, ""},
      {"hinted",
       [](Harness& h) {
         h.g().coins = 20;
         h.tap("o_petunjuk_besalah");
         h.step(3);
       },
       {statement}, "o_arah"},
      {"judged", [](Harness& h) { h.tap("o_tomb_benar"), h.step(3); }, {statement}, ""},
      {"judged wrong, a life lost",
       [enter](Harness& h) {
         enter(h, 1);
         h.tap(h.g().jawabanBS == "B" ? "o_tomb_salah" : "o_tomb_benar");
         h.step(3);
       },
       {statement}, "o_salah"},
      {"last statement, last life lost",
       [enter](Harness& h) {
         enter(h, 40);
         h.g().nyawaBS = 1;
         h.tap(h.g().jawabanBS == "B" ? "o_tomb_salah" : "o_tomb_benar");
         h.step(3);
       },
       {statement}, "o_salah"},
  };
  for (const State& st : coin_states()) row.states.push_back(st);
  return row;
}

// Rows of their own, by the list's key; every game of the list gets a row.
std::vector<Row> own_rows() {
  std::vector<Row> v;
  v.push_back(crossword_row());
  v.push_back(susun_row());
  v.push_back(cards_row());
  v.push_back(puzzle_row());
  v.push_back(typing_row());
  v.push_back(typed_row("vorn", shared_room("vorn", 367, 43, 427, 53)));
  v.push_back(typed_row("TK", shared_room("TK", 365, 45, 413, 50)));
  v.push_back(typed_row("TL", shared_room("TL", 349, 43, 427, 51)));
  v.push_back(typed_row("anime", shared_room("anime", 342, 43, 400, 47)));
  v.push_back(typed_row("inggris", shared_room("inggris", 366, 43, 422, 51)));
  v.push_back(typed_row("mos", shared_room("mos", 355, 45, 401, 48)));
  v.push_back(typed_row("gambar", {kCoinPill,
                                   {"o_petunjuk_tgr", "", {14, 480, 452, 36}, "the hint strip"},
                                   {"o_jawaban_tegambar", kTyped, {33, 521, 414, 40}, "the answer field"}}));
  v.push_back(typed_row("hitung", {kCoinPill,
                                   {"o_petunjuk_hitgambar", "", {30, 443, 420, 38}, "the hint strip"},
                                   {"o_jawban_hitgambar", kTyped, {33, 485, 414, 42}, "the answer field"}}));
  v.push_back(typed_row("drov", {kCoinPill,
                                 {"o_bicara_soal_drov_5_bertanya", kOther, {21, 323, 438, 72}, "the question card"},
                                 {"o_petunjuk_drov", "", {14, 397, 232, 38}, "the hint strip"},
                                 {"o_bicara_soal_drov_5_bertanya", kTyped, {32, 435, 416, 42}, "the answer field"}}));
  v.push_back(typed_row("masakan", {kCoinPill,
                                    {"o_resep_a", "", {13, 146, 180, 230}, "the recipe's notebook"},
                                    {"o_soal_jawaban_masakan", kOther, {312, 138, 158, 114}, "the chef's bubble"},
                                    {"o_petunjuk_masakan", "", {170, 394, 300, 36}, "the hint strip"},
                                    {"o_soal_jawaban_masakan", kTyped, {32, 436, 416, 40}, "the answer field"}}));
  v.push_back(typed_row("kode", {kCoinPill,
                                 {"O_CERITA", "", {0, 60, 480, 88}, "the chalkboard"},
                                 {"o_petunjuk_kode_keras", "", {10, 570, 460, 42}, "the hint strip"},
                                 {"OS1_kode", kTyped, {10, 462, 330, 44}, "the answer field"}}));
  // Find-the-difference: a found spot's circle stands in front of the picture.
  Row dif{"dif", {kCoinPill}, {}, {}};
  dif.states = {{"picture", [](Harness& h) { h.g().skordif = 1, h.game().room_goto("r_dif"), h.step(5); }, {}, ""},
                {"spot found", [](Harness& h) { h.tap("o_dif_benar_2"), h.step(2); }, {}, "o_dif_benar_2"},
                {"a life lost", [](Harness& h) { h.g().nyawa_dif = 2, h.step(); }, {}, "o_life_dif"},
                {"scene 8", [](Harness& h) { h.g().skordif = 8, h.game().room_goto("r_dif8"), h.step(5); }, {}, ""},
                {"last scene, two found",
                 [](Harness& h) {
                   h.g().skordif = 10;
                   h.game().room_goto("r_dif10");
                   h.step(5);
                   h.tap("o_dif_benar_1"), h.step(2);
                   h.tap("o_dif_benar_3"), h.step(2);
                 },
                 {}, "o_dif_benar_3"}};
  for (const State& st : coin_states()) dif.states.push_back(st);
  v.push_back(dif);
  // Flappy: the plane at rest is in front of everything.
  Row flappy{"flappy", {kCoinPill}, {}, {}};
  flappy.states = {{"level", [](Harness& h) { h.g().skorSF = 2, h.game().room_goto("room46"), h.step(40); }, {}, "o_player"},
                   // A gate asks its question in a box of the game's look.
                   {"gate asks",
                    [](Harness& h) {
                      eng::Instance* gate = h.first("o_pertanyaan");
                      eng::Instance* plane = h.first("o_player");
                      if (!gate || !plane) return ADD_FAILURE() << "flappy: no gate or plane";
                      plane->x = gate->bbox().x + 40;
                      plane->y = gate->bbox().y + gate->bbox().h / 2;
                      h.step(2);
                      if (!h.game().dialog_open()) ADD_FAILURE() << "flappy: the gate asked nothing";
                    },
                    {}, ""},
                   {"gate answered",
                    [](Harness& h) {
                      h.first("o_player")->y = 590;  // off the gate, which would ask again
                      h.game().dialog_answer("0");
                      h.step(2);
                    },
                    {}, ""}};
  for (const State& st : coin_states()) flappy.states.push_back(st);
  v.push_back(flappy);
  // The main menu: the chest and the mascot stand beside the "Pilih Permainan" ribbon and above
  // the first row of tiles; the coin count keeps to its pill also after a game was played.
  Row menu{"menu", {kCoinPill}, {}, {}};
  menu.own_top = "the menu's own band: the coins, the notice button and the title under it";
  menu.states = {{"top", [](Harness& h) { h.step(5); }, {{"o_coin", "0"}}, ""},
                 {"after a game",
                  [](Harness& h) {
                    h.game().room_goto("r_dolm");
                    h.step(5);
                    h.back();
                    h.step(5);
                  },
                  {{"o_coin", "0"}}, ""}};
  for (const State& st : coin_states()) menu.states.push_back(st);
  // Scrolled down, the top band with the coins stays at the top of the screen, over the tiles.
  menu.states.push_back({"scrolled to the middle",
                         [](Harness& h) {
                           h.game().set_view(0, 1200);
                           h.step(2);
                         },
                         {{"o_coin", "FULL"}}, "o_coin"});
  menu.apart = {{"o_harta", "O_JUDUL"},     {"OJOGET", "O_JUDUL"},     {"o_harta", "o_main_vorn"},
                {"OJOGET", "o_tebak_kata"}, {"o_harta", "ojudulmenu1"}, {"OJOGET", "ojudulmenu1"}};
  v.push_back(menu);
  // Survey-answer: question panel, hint strip and answer field of the room's background (room
  // coordinates; the view starts 84 above the room, where the header stands).
  Row kinrow{"kinrow",
             {kCoinPill,
              {"OS1_kinrow", kOther, {14, 24, 452, 86}, "the question panel"},
              {"OPETUNJUK_kinrow", "", {14, 284, 452, 58}, "the hint strip"},
              {"OS1_kinrow", kTyped, {34, 352, 412, 44}, "the answer field"}},
             {},
             {}};
  auto kinrow_level = [](Harness& h, int level) {
    h.g().skorf = level;
    h.g().skorjawabanf = 4 * (level - 1);
    h.game().room_goto("r_kinrow");
    h.step(140);
  };
  kinrow.states = {
      {"question in full", [kinrow_level](Harness& h) { kinrow_level(h, longest(*teka::survey_table(), &teka::LevelRow::question)); }, {{"OS1_kinrow", kOther}}, ""},
      {"hint 1",
       [kinrow_level](Harness& h) {
         kinrow_level(h, longest(*teka::survey_table(), &teka::LevelRow::hint1));
         h.g().coins = 20;
         h.tap("OPETUNJUK_kinrow");
         h.step(2);
       },
       {{"OPETUNJUK_kinrow", ""}, {"OS1_kinrow", kOther}}, ""},
      {"hint 2", [](Harness& h) { h.g().coins = 20, h.tap("OPETUNJUK_kinrow"), h.step(2); }, {{"OPETUNJUK_kinrow", ""}}, ""},
      {"answer found",
       [](Harness& h) {
         h.g().isi = teka::kinrow::answer(static_cast<int>(h.g().skorf), 2);
         h.tap("ook_new");
         h.step(102);
       },
       {}, "ojawaban2_kinrow"},
      {"30 characters typed", [](Harness& h) { h.g().isi = std::string(30, 'W'), h.step(); }, {{"OS1_kinrow", kTyped}}, ""},
      {"last level", [kinrow_level](Harness& h) { kinrow_level(h, teka::kinrow::kLevels); }, {{"OS1_kinrow", kOther}}, ""},
      // The check waits 100 frames after the tap; what was typed stays in its field meanwhile.
      {"check pending",
       [](Harness& h) {
         h.g().isi = "PENGGARIS";
         h.tap("ook_new");
         h.step(60);
       },
       {{"OS1_kinrow", kTyped}}, ""},
  };
  for (const State& st : coin_states()) kinrow.states.push_back(st);
  v.push_back(kinrow);
  v.push_back(millionaire_row());
  v.push_back(duel_row());
  v.push_back(cermat_row());
  v.push_back(besalah_row());
  return v;
}

// What every game's row checks at its end: the room as its tile opens it, and after a level
// played right.
std::vector<State> list_states(const teka::GameRow& game) {
  return {{kOpened,
           [&game](Harness& h) {
             h.game().room_goto("RMENU");
             h.step(2);
             h.open_game(game);
             h.step(5);
           },
           {}, ""},
          {"a level played right", [&game](Harness& h) { game.play(h.fingers()); }, {}, ""}};
}

std::vector<Row> rows() {
  std::vector<Row> own = own_rows(), v;
  for (const teka::GameRow& game : teka::games()) {
    auto it = std::find_if(own.begin(), own.end(), [&](const Row& r) { return r.game == game.key; });
    Row row = it != own.end() ? *it : Row{game.key, {kCoinPill}, {}, {}};
    if (it != own.end()) own.erase(it);
    for (State& st : list_states(game)) row.states.push_back(std::move(st));
    v.push_back(std::move(row));
  }
  for (Row& r : own) v.push_back(std::move(r));  // the menu
  return v;
}

const std::vector<Row>& kRows() {
  static const std::vector<Row> r = rows();
  return r;
}

class Layout : public testing::TestWithParam<std::size_t> {};

// Every level's hint, not only the longest: it stays inside its strip and clear of the arrow.
TEST(LayoutHints, EveryLevelsHintStaysInItsStripClearOfTheArrow) {
  layout::Recorder rec(test::headless_backend());
  Harness::Options o;
  o.backend = &rec;
  Harness h(o);
  h.boot_to_menu();
  for (const Row& row : kRows()) {
    const teka::TypedGame* g = teka::typed_game(row.game);
    if (!g || !g->table) continue;
    const Panel* strip = nullptr;
    for (const Panel& p : row.panels)
      if (p.owner == g->hint_obj) strip = &p;
    ASSERT_NE(strip, nullptr) << row.game << " has no hint strip";
    for (int level = 1; level <= g->last; ++level) {
      enter(h, *g, level);
      for (int stage = 1; stage <= 2; ++stage) {
        h.g().coins = 20;
        h.tap(g->hint_obj);
        h.step();
        auto items = rec.replay(h.game());
        const Item* hint = nullptr;
        for (const Item& it : items)
          if (it.owner == g->hint_obj && it.kind == Item::Kind::Text) hint = &it;
        ASSERT_NE(hint, nullptr) << row.game << " level " << level;
        eng::RectF b{h.game().to_view_x(strip->box.x), h.game().to_view_y(strip->box.y), strip->box.w, strip->box.h};
        EXPECT_TRUE(inside(hint->box, b)) << row.game << " level " << level << ": " << hint->describe() << " "
                                          << str(hint->box) << " leaves " << strip->name;
        for (const Item& it : items) {
          if (it.owner == "o_arah" && it.kind == Item::Kind::Image) {
            EXPECT_LE(rec.opaque_in(it, hint->box), 6) << row.game << " level " << level << ": the arrow covers "
                                                       << hint->describe();
          }
        }
      }
    }
  }
}

// Every hint line, whatever its game and font, has capitals of one height: the same as the first
// game's, within a pixel, at both stages.
TEST(LayoutHints, EveryHintLineSharesOneCapHeight) {
  test::runtime();
  struct HintLine {
    std::string game, hint_obj;
    std::function<void(Harness&)> enter;
  };
  std::vector<HintLine> lines;
  for (const teka::TypedGame& g : teka::typed_games())
    lines.push_back({g.key, g.hint_obj, [&g](Harness& h) { enter(h, g, 1); }});
  lines.push_back({"kinrow", "OPETUNJUK_kinrow", [](Harness& h) {
                     h.g().skorf = 1;
                     h.g().skorjawabanf = 0;
                     h.game().room_goto("r_kinrow");
                     h.step(2);
                   }});
  layout::Recorder rec(test::headless_backend());
  Harness::Options o;
  o.backend = &rec;
  Harness h(o);
  h.boot_to_menu();
  std::string first;
  float first_cap = 0;
  for (const HintLine& l : lines) {
    l.enter(h);
    for (int stage = 1; stage <= 2; ++stage) {
      h.g().coins = 20;
      h.tap(l.hint_obj);
      h.step();
      const Item* hint = nullptr;
      auto items = rec.replay(h.game());
      for (const Item& it : items)
        if (it.owner == l.hint_obj && it.kind == Item::Kind::Text) hint = &it;
      ASSERT_NE(hint, nullptr) << l.game << " draws no hint at stage " << stage;
      if (first.empty()) first = l.game, first_cap = hint->cap;
      EXPECT_NEAR(hint->cap, first_cap, 1) << l.game << "'s hint capitals are " << hint->cap << " px tall, " << first
                                           << "'s " << first_cap << " px";
    }
  }
}

// Every level's question, once whole, stands inside its panel, not only the longest one.
TEST(LayoutQuestions, EveryLevelsQuestionStaysInItsPanel) {
  layout::Recorder rec(test::headless_backend());
  Harness::Options o;
  o.backend = &rec;
  Harness h(o);
  h.boot_to_menu();
  for (const Row& row : kRows()) {
    const teka::TypedGame* g = teka::typed_game(row.game);
    if (!g || !g->table || g->question != teka::Question::Typewriter) continue;
    std::vector<const Panel*> panels;
    for (const Panel& p : row.panels)
      if (p.text == kOther || (p.owner != g->hint_obj && p.text != kTyped && p.owner != "o_coin")) panels.push_back(&p);
    ASSERT_FALSE(panels.empty()) << row.game << " has no question panel";
    for (int level = 1; level <= g->last; ++level) {
      enter(h, *g, level);
      h.step(static_cast<int>(g->table->row(level)->question.size()) + 2);
      for (const Item& it : rec.replay(h.game())) {
        if (it.kind != Item::Kind::Text) continue;
        for (const Panel* p : panels) {
          if (it.owner != p->owner || !matches(p->text, it.text)) continue;
          eng::RectF b{h.game().to_view_x(p->box.x), h.game().to_view_y(p->box.y), p->box.w, p->box.h};
          EXPECT_TRUE(inside(it.box, b)) << row.game << " level " << level << ": " << it.describe() << " "
                                         << str(it.box) << " leaves " << p->name;
        }
      }
    }
  }
}

// The menu's footer buttons look pressed while the finger is on them, and let go when it lifts.
TEST(LayoutMenu, FooterButtonsSinkWhilePressed) {
  layout::Recorder rec(test::headless_backend());
  Harness::Options o;
  o.backend = &rec;
  Harness h(o);
  h.boot_to_menu();
  for (const char* name : {"ONILAIRATING", "object635", "OSHARE", "o_tomb_keluar"}) {
    eng::Instance* b = h.first(name);
    ASSERT_NE(b, nullptr) << name;
    h.game().set_view(0, std::max(0.0, b->y - 400));
    // What the button shows: which picture, and where.
    auto look = [&] {
      for (const Item& it : rec.replay(h.game()))
        if (it.owner == name && it.kind == Item::Kind::Image) return std::pair(it.image, it.box.y);
      return std::pair(-1, 0.0f);
    };
    h.step();
    auto rest = look();
    h.press_object(name);
    h.step();
    EXPECT_NE(look(), rest) << name << " does not look pressed";
    h.release(-50, -50);
    h.step();
    EXPECT_EQ(look(), rest) << name << " stays pressed";
  }
}

// Guess-the-word shows the answer's letter groups joined by dashes: a wrapped line starts with a
// group, never with a dash.
TEST(LayoutText, LetterLinesBreakOnlyBetweenGroups) {
  layout::Recorder rec(test::headless_backend());
  Harness::Options o;
  o.backend = &rec;
  Harness h(o);
  h.boot_to_menu();
  const teka::TypedGame& g = *teka::typed_game("TK");
  const eng::FontDesc* font = h.game().font(g.question_font.c_str());
  ASSERT_NE(font, nullptr);
  for (int level = 1; level <= g.last; ++level) {
    enter(h, g, level);
    h.step(static_cast<int>(g.table->row(level)->question.size()) + 2);
    for (const Item& it : rec.replay(h.game())) {
      if (it.owner != g.content_obj || it.kind != Item::Kind::Text || it.text == h.g().isi) continue;
      auto lines = eng::layout_lines(it.text, static_cast<float>(g.wrap),
                                     [&](std::string_view t) { return rec.text_width(*font, t); });
      for (const std::string& line : lines) EXPECT_NE(line.rfind("\u2013", 0), 0u) << "level " << level << ": " << line;
    }
  }
}

// From a right answer to the next level's first frame, every frame shown is the last one of the
// level just played: no relay room without its keyboard or coins, no next level's text early.
struct Relay {
  const char* game;
  std::function<void(Harness&)> answer_right;  // in the play room, entered; ends by a tap
};

TEST(LayoutTransitions, ALevelChangeShowsNoRelayAndNoNextLevelEarly) {
  test::runtime();
  const std::vector<Relay> relays = {
      {"r_dolm",
       [](Harness& h) {
         h.g().isi = h.g().jawabana;
         h.tap("o_cek_vorn");
       }},
      {"r_cermat",
       [](Harness& h) {
         h.tap(h.g().jawabanc == "A" ? "aaaau" : h.g().jawabanc == "B" ? "bbbbu" : h.g().jawabanc == "C" ? "ccccu" : "ddddu");
         h.step(2);
         h.tap("o_cek_cermat");
       }},
      {"r_benar_salah", [](Harness& h) { h.tap(h.g().jawabanBS == "B" ? "o_tomb_benar" : "o_tomb_salah"); }},
      {"r_kinrow",
       [](Harness& h) {
         h.g().skorjawabanf = 4 * (h.g().skorf - 1) + 3;
         for (int k = 1; k <= 3; ++k) teka::kinrow::slot(4 * (static_cast<int>(h.g().skorf) - 1) + k) = "QOZ";
         h.g().isi = teka::kinrow::answer(static_cast<int>(h.g().skorf), 4);
         h.tap("ook_new");
       }},
  };
  for (const Relay& r : relays) {
    SCOPED_TRACE(r.game);
    Harness h;
    h.boot_to_menu();
    h.g().skora = h.g().soalc = h.g().skorBS = h.g().skorf = 1;
    h.g().skorjawabanf = 0;
    h.g().nyawac = h.g().nyawaBS = 3;
    h.game().room_goto(r.game);
    h.step(150);
    r.answer_right(h);
    h.game().set_rasterise(true);
    std::vector<std::pair<std::string, eng::Bitmap>> frames;
    for (int f = 0; f < 400; ++f) {
      h.step();
      eng::Bitmap bm;
      ASSERT_TRUE(test::headless_backend().frame_pixels(bm));
      frames.emplace_back(h.game().room_name(), std::move(bm));
      // Two frames into the next level's room: done.
      if (frames.size() > 2 && frames.back().first == r.game && frames[frames.size() - 2].first == r.game &&
          std::any_of(frames.begin(), frames.end(), [&](const auto& x) { return x.first != r.game; }))
        break;
    }
    auto left = std::find_if(frames.begin(), frames.end(), [&](const auto& x) { return x.first != r.game; });
    ASSERT_NE(left, frames.end()) << "the level did not end";
    ASSERT_NE(left, frames.begin());
    auto back = std::find_if(left, frames.end(), [&](const auto& x) { return x.first == r.game; });
    ASSERT_NE(back, frames.end()) << "the next level did not start";
    const eng::Bitmap& last = std::prev(left)->second;
    for (auto it = left; it != std::next(back); ++it)
      EXPECT_EQ(it->second.px, last.px) << "frame " << (it - frames.begin()) << " in " << it->first
                                        << " differs from the level's last frame";
    ASSERT_NE(std::next(back), frames.end());
    EXPECT_NE(std::next(back)->second.px, last.px) << "the next level never showed";
  }
}

}  // namespace

TEST_P(Layout, EveryStateReadsClearly) {
  test::runtime();  // loads the tables the rows read
  Checker(kRows()[GetParam()]).run();
}

INSTANTIATE_TEST_SUITE_P(Rooms, Layout, testing::Range<std::size_t>(0, kRows().size()),
                         [](const testing::TestParamInfo<std::size_t>& i) { return kRows()[i.param].game; });
