// The survey-answer game: the content object with its 160 answer slots and typewriter question,
// the board intro, the answer cards, the two check buttons, the relay, the back objects, the
// hint button and the menu tile.
#include "survey_answer/survey.hpp"

#include <array>
#include <cmath>
#include <memory>

#include "shell/music.hpp"
#include "shell/reveal.hpp"
#include "shell/shell.hpp"
#include "shell/text_fit.hpp"
#include "typed_answer/typewriter.hpp"

namespace teka {
namespace {

using eng::Game;
using eng::Instance;

constexpr const char* kSentinel = "QOZ";
std::unique_ptr<ContentTable> g_table;
std::array<std::string, 4 * kinrow::kLevels> g_slots;
// Per level, the further forms each card accepts (`also1` .. `also4`, split at "|").
std::vector<std::array<std::vector<std::string>, 4>> g_also;

// The level being played, or 0 when the counter stands outside 1..40.
int level_now() {
  double l = G.skorf;
  return (l >= 1 && l <= kinrow::kLevels && l == std::floor(l)) ? static_cast<int>(l) : 0;
}

// The answer field's inside, which the typed answer's one line never leaves.
constexpr double kEntryWidth = 400;

const char* const kCards[] = {"ojawaban1_kinrow", "ojawaban2_kinrow", "ojawaban3_kinrow", "ojawaban4_kinrow"};

// Writes the slots on entry, reveals the question and draws it with the typed answer.
class Content : public Instance {
 public:
  void on_create() override {
    Game& g = game();
    music::start_on_entry(*this);
    for (int l = 1; l <= kinrow::kLevels; ++l)
      for (int k = 1; k <= 4; ++k) kinrow::slot(4 * (l - 1) + k) = kinrow::answer(l, k);
    G.isi.clear();
    tw_ = Typewriter{};
    // The base text face, as the crossword's, at the sizes of the typed-answer games' texts.
    font_ = fnt::get(g, eng::font<"ffbase_soal">);
    answer_font_ = fnt::get(g, eng::font<"ffbase_jawab">);
  }
  void on_timer(int n) override {
    music::on_timer(*this, n);
  }
  void on_step() override {
    const LevelRow* r = g_table ? g_table->row(G.skorf) : nullptr;
    tw_.step(r ? std::string_view(r->question) : std::string_view());
  }
  void on_draw() override {
    Game& g = game();
    const double w = g.room_width() / 2.0;
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_set_color(eng::colors::white);
    draw_text_fitted(g, answer_font_, w, y + 88, kEntryWidth, G.isi);
    g.draw_set_font(font_);
    g.draw_text_ext(w, 40, tw_.tek, -1, 380);
  }

 private:
  Typewriter tw_;
  const eng::FontDesc* font_ = nullptr;
  const eng::FontDesc* answer_font_ = nullptr;
};

// The board's intro: a click and a new frame at 10, 40, 70, 100 and 130 frames.
class Board : public Instance {
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
    for (int t = 0; t < 5; ++t) set_timer(t, 10 + 30 * t);
  }
  void on_timer(int n) override {
    if (n < 0 || n > 4) return;
    image_index = 5 - n;
    snd::play(game(), eng::sound<"STOMBOL">, 1);
  }
};

// An answer card shows the level's frame from its creation; the count is 4(L-1) on entry.
class Card : public Instance {
 public:
  void on_create() override {
    if (frame() >= 0) {
      image_index = frame();
      image_speed = 0;
    }
  }
  // The level's card, -1 for none.
  static double frame() {
    double c = G.skorjawabanf;
    return c >= 0 && c <= 4 * (kinrow::kLevels - 1) && std::fmod(c, 4) == 0 ? c / 4 : -1;
  }
};

// Checks 100 frames after the last release; the fourth answer found pays (unless this is the
// twin that pays nothing) and, 150 frames after the last check, moves on.
class Check : public Instance {
 public:
  explicit Check(bool pays) : pays_(pays) {}
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_press() override {
    image_index = 1;
    game().sound_stop(snd::id(game(), eng::sound<"SDSALAHXX">));
  }
  void on_release() override {
    image_index = 0;
    snd::play(game(), eng::sound<"STOMBOL">, 1);
    if (pays_) snd::play(game(), eng::sound<"sdmembuktikan">);
    set_timer(2, 100);
  }
  void on_timer(int n) override {
    Game& g = game();
    if (n == 0) {
      G.skorf += 1;
      g.room_goto("r_extra_kinrow");
    } else if (n == 2) {
      check(g);
    }
  }

 private:
  void check(Game& g) {
    // A check in the frame the level ends would read the next level's slots, and one with the
    // counter outside the table reads none: neither counts anything.
    int level = level_now();
    if (level == 0 || g.room_change_pending()) return;
    snd::play(g, eng::sound<"SDSALAHXX">);
    std::vector<RevealRow> rows;
    const double w = g.room_width() / 2.0;
    for (int k = 1; k <= 4; ++k)
      rows.push_back({&kinrow::slot(4 * (level - 1) + k), g.object_id(kCards[k - 1]), w, &kinrow::also(level, k)});
    reveal_matches(g, rows, G.skorjawabanf, {eng::sound<"SDSALAHXX">, eng::sound<"SDBENAR">}, kSentinel);
    if (G.skorjawabanf == 4.0 * level) {
      snd::play(g, eng::sound<"sdmenyapu">);
      set_timer(0, 150);
      if (pays_) G.coins += 2;
    }
  }
  bool pays_;
};

class Relay : public Instance {
 public:
  void on_create() override { set_timer(0, 2); }
  void on_timer(int n) override {
    if (n != 0) return;
    if (G.skorf < 41) {
      game().room_goto("r_kinrow");
    } else {
      game().room_goto("RMENU");
      G.skorf = 0;
    }
  }
  void on_draw() override {}
};

class Back : public Instance {
 public:
  explicit Back(const char* room) : room_(room) {}
  void on_back() override { game().room_goto(room_); }
  void on_draw() override {}

 private:
  const char* room_;
};

// Sells the hint lines: the first at stage 1 (the button stays lit), the second from stage 2.
class Hint : public Instance {
 public:
  double a = 0;  // hint stage
  void on_create() override {
    image_index = 0;
    image_speed = 0;
    game().ads().show_banner_bottom();
    a = 0;
    font_ = fnt::get(game(), eng::font<"fontKinrow">);
  }
  void on_press() override { image_index = 1; }
  void on_release() override {
    image_index = 0;
    snd::play(game(), eng::sound<"STOMBOL">, 1);
    buy_hint(game(), a);
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_font(font_);
    g.draw_set_color(eng::colors::white);
    draw_self();
    const LevelRow* r = level_now() && g_table ? g_table->row(G.skorf) : nullptr;
    if (!r || a < 1) return;
    double s = hint_scale(g);
    g.draw_text_transformed(g.room_width() / 2.0, 290, a < 2 ? r->hint1 : r->hint2, s, s);
    if (a < 2) image_index = 1;
  }

 private:
  const eng::FontDesc* font_ = nullptr;
};

void start(Game& g) {
  if (start_at_saved_level(g, G.highf, G.skorf, kinrow::kLevels, "r_kinrow",
                           [](double s) { return s == kinrow::kLevels + 1; }, 1))
    G.skorjawabanf = 4 * (G.skorf - 1);
}

}  // namespace

namespace kinrow {

std::string& slot(int s) { return g_slots[static_cast<std::size_t>(s - 1)]; }

std::string* slot_by_name(std::string_view name) {
  // jawaban<s>f, s = 1..160 without leading zeros.
  if (name.size() < 9 || name.substr(0, 7) != "jawaban" || name.back() != 'f') return nullptr;
  std::string_view num = name.substr(7, name.size() - 8);
  if (num.empty() || num.size() > 3 || num[0] == '0') return nullptr;
  int s = 0;
  for (char c : num) {
    if (c < '0' || c > '9') return nullptr;
    s = s * 10 + (c - '0');
  }
  return s >= 1 && s <= 4 * kLevels ? &slot(s) : nullptr;
}

const std::string& answer(int level, int k) {
  static const std::string none;
  const LevelRow* r = g_table ? g_table->row(level) : nullptr;
  if (!r) return none;
  if (k == 1) return r->answer;
  auto it = r->extra.find("answer" + std::to_string(k));
  return it == r->extra.end() ? none : it->second;
}

const std::vector<std::string>& also(int level, int k) {
  static const std::vector<std::string> none;
  if (level < 1 || level > static_cast<int>(g_also.size()) || k < 1 || k > 4) return none;
  return g_also[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(k - 1)];
}

}  // namespace kinrow

const ContentTable* survey_table() { return g_table.get(); }

namespace {

// A further form: capitals A to Z, single blanks between words, 2 to 23 characters.
bool form_ok(const std::string& f) {
  if (f.size() < 2 || f.size() > 23 || f.front() == ' ' || f.back() == ' ') return false;
  for (std::size_t i = 0; i < f.size(); ++i)
    if (!(f[i] >= 'A' && f[i] <= 'Z') && !(f[i] == ' ' && f[i + 1] != ' ')) return false;
  return true;
}

}  // namespace

void load_survey_content(const std::filesystem::path& content_dir) {
  auto table = std::make_unique<ContentTable>(ContentTable::load(
      content_dir / "kinrow.json", {"question", "answer", "answer2", "answer3", "answer4", "hint1", "hint2"}));
  std::vector<std::array<std::vector<std::string>, 4>> also(table->size());
  for (std::size_t l = 0; l < table->size(); ++l) {
    const LevelRow& r = table->rows()[l];
    for (int k = 1; k <= 4; ++k) {
      auto it = r.extra.find("also" + std::to_string(k));
      if (it == r.extra.end()) continue;
      std::string where = table->file() + ": row " + std::to_string(l + 1) + ": field \"also" + std::to_string(k) + "\"";
      std::size_t start = 0;
      while (true) {
        std::size_t bar = it->second.find('|', start);
        std::string f = it->second.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!form_ok(f)) throw ContentError(where + ": \"" + f + "\" is no form of capitals and single blanks");
        also[l][static_cast<std::size_t>(k - 1)].push_back(f);
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
    }
  }
  g_table = std::move(table);
  g_also = std::move(also);
}

void register_survey(eng::ObjectRegistry& reg) {
  reg.add_type<Content>("OS1_kinrow", {});
  reg.add_type<Board>("OPAPAN4JAWABAN_kinrow", object_def("spr_papan_kinrow"));
  for (int k = 0; k < 4; ++k) {
    eng::ObjectDef card = object_def("spr_kinrow_card_" + std::to_string(k + 1));
    card.pictures = [sprite = card.sprite](eng::PictureNeeds& n) { n.frame(sprite, Card::frame()); };
    reg.add_type<Card>(kCards[k], card);
  }
  reg.add_type<Check>("ook_new", object_def("spr_cek"), true);
  reg.add_type<Check>("o_ok_cek_mosxx", object_def("spr_cek"), false);
  reg.add_type<Relay>("o_lanjut_kinrow", relay_def("r_kinrow"));
  reg.add_type<Back>("o_back_kinrow", {}, "RMENU");
  reg.add_type<Back>("oback_kinrow", {}, "level1");
  reg.add_type<Hint>("OPETUNJUK_kinrow", object_def("spr_petunjuk"));
  TileRow tile;
  tile.name = "o_main_kinrow";
  tile.sprite = "spr_tile_kinrow";
  tile.start = start;
  register_tile(reg, tile);
}

}  // namespace teka
