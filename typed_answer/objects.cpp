// The typed-answer template: content object with typewriter text, check buttons A and B with
// their marks, relays, the hint button in its modes, the picture objects and the menu tiles,
// all driven by the games' rows.
#include "typed_answer/objects.hpp"

#include <algorithm>
#include <cmath>

#include "shell/music.hpp"
#include "shell/shell.hpp"
#include "shell/text_fit.hpp"
#include "typed_answer/games.hpp"
#include "typed_answer/typewriter.hpp"

namespace teka {
namespace {

using eng::Game;
using eng::Instance;

const LevelRow* row_of(const TypedGame& g) { return g.table ? g.table->row(*g.level) : nullptr; }

double middle(Game& game, double x) { return x < 0 ? game.room_width() / 2.0 : x; }

// Sets up a level on entry; shows the question as typewriter text revealed one character per
// frame from the room's second frame, "#" a line break.
class ContentObject : public Instance {
 public:
  explicit ContentObject(const TypedGame* g) : g_(g) {}

  void on_create() override {
    music::start_on_entry(*this);
    if (g_->clear_answer_first) g_->answer->clear();
    if (const LevelRow* r = row_of(*g_)) *g_->answer = r->answer;
    G.isi.clear();
    tw_ = Typewriter{};
    answer_font_ = fnt::get(game(), g_->answer_font);
    question_font_ = fnt::get(game(), g_->question_font);
  }
  void on_timer(int n) override {
    music::on_timer(*this, n);
  }
  void on_step() override {
    if (g_->question == Question::Picture) return;
    if (g_->question == Question::FixedTypewriter) {
      tw_.step(g_->fixed_text);
    } else {
      const LevelRow* r = row_of(*g_);
      tw_.step(r ? std::string_view(r->question) : std::string_view());
    }
  }
  void on_draw() override {
    Game& game = this->game();
    draw_self();
    game.draw_set_halign(eng::HAlign::Center);
    game.draw_set_font(answer_font_);
    game.draw_set_color(g_->answer_color);
    draw_text_fitted(game, answer_font_, middle(game, g_->answer_x), g_->answer_y, g_->answer_w, G.isi);
    if (g_->question == Question::Picture) return;
    game.draw_set_font(question_font_);
    game.draw_set_color(g_->question_color);
    game.draw_text_ext(middle(game, g_->question_x), g_->question_y, shown(), -1, g_->wrap);
  }

 private:
  // A wrapped line never starts with the dash that joins letter groups: the blank before a dash
  // holds the dash to the group before it.
  const std::string& shown() {
    if (tw_.tek.size() != shown_from_) {
      shown_from_ = tw_.tek.size();
      shown_.clear();
      for (std::size_t i = 0; i < tw_.tek.size(); ++i) {
        if (tw_.tek[i] == ' ' && tw_.tek.compare(i + 1, kDash.size(), kDash) == 0) shown_ += kNoBreakSpace;
        else shown_ += tw_.tek[i];
      }
    }
    return shown_;
  }
  static constexpr std::string_view kDash = "\u2013", kNoBreakSpace = "\u00a0";
  std::string shown_;
  std::size_t shown_from_ = std::string::npos;
  const TypedGame* g_;
  Typewriter tw_;
  const eng::FontDesc* answer_font_ = nullptr;
  const eng::FontDesc* question_font_ = nullptr;
};

// The picture of a picture game: sprite frame level − 1, held still.
class PictureObject : public Instance {
 public:
  explicit PictureObject(const TypedGame* g) : g_(g) {}
  void on_create() override {
    image_index = frame(image_number(), *g_->level);
    image_speed = 0;
    image_xscale = image_yscale = g_->picture_scale;
  }
  // A level counter outside the sheet shows its first frame rather than reading past it.
  static double frame(int frames, double level) {
    double f = level - 1;
    return (frames > 0 && f >= 0 && f < frames) ? std::floor(f) : 0;
  }

 private:
  const TypedGame* g_;
};

void move_mark(Game& game, const char* mark, double x) { game.set_x(game.object_id(mark), x); }

class CheckButton : public Instance {
 public:
  explicit CheckButton(const TypedGame* g) : g_(g) {}
  void on_create() override {
    image_speed = 0;
    image_index = 0;
  }
  void on_press() override { image_index = 1; }
  void on_release() override {
    Game& game = this->game();
    image_index = 0;
    bool right = answer_right(*g_, G.isi);
    if (g_->check == Check::A) {
      play(eng::sound<"STOMBOL">);
      if (right) {
        play(g_->right_sound);
        move_mark(game, "o_benar", g_->mark_x);
        set_timer(0, 50);
        set_timer(2, 60);
        G.coins += 2;
      } else {
        play(g_->wrong_sound);
        move_mark(game, "o_salah", g_->mark_x);
        set_timer(1, 40);
      }
    } else {
      if (right) {
        play(g_->right_sound);
        move_mark(game, "o_benar", g_->mark_x);
        set_timer(0, 60);
        G.coins += 2;
      } else {
        play(g_->wrong_sound);
        move_mark(game, "o_salah", g_->mark_x);
        set_timer(1, 30);
      }
      play(eng::sound<"STOMBOL">);
    }
  }
  void on_timer(int n) override {
    Game& game = this->game();
    if (g_->check == Check::A) {
      if (n == 0) move_mark(game, "o_benar", 1500);
      if (n == 1) move_mark(game, "o_salah", 1500);
      if (n == 2) advance();
    } else {
      if (n == 0) advance();
      if (n == 1) move_mark(game, "o_salah", 1000);
    }
  }

 private:
  void play(eng::SoundName name) {
    if (!name.empty()) snd::play(game(), name, 1);
  }
  // Raise and leave in one event: the keeper saves the raised level in this same frame.
  void advance() {
    *g_->level += 1;
    game().room_goto(g_->relay_room);
  }
  const TypedGame* g_;
};

class RelayObject : public Instance {
 public:
  explicit RelayObject(const TypedGame* g) : g_(g) {}
  void on_create() override { set_timer(0, 2); }
  void on_timer(int n) override {
    if (n == 0) relay(game(), *g_);
  }
  void on_draw() override {}

 private:
  const TypedGame* g_;
};

// The older relay objects that go straight back to their play room.
class PlainRelay : public Instance {
 public:
  explicit PlainRelay(const char* room) : room_(room) {}
  void on_create() override { set_timer(0, 2); }
  void on_timer(int n) override {
    if (n == 0) game().room_goto(room_);
  }
  void on_draw() override {}

 private:
  const char* room_;
};

class HintButton : public Instance {
 public:
  explicit HintButton(const TypedGame* g) : g_(g) {}
  double a = 0;  // hint stage

  void on_create() override {
    Game& game = this->game();
    image_index = 0;
    image_speed = 0;
    a = 0;
    font_ = fnt::get(game, g_->hint_font);
    if (g_->hide_arrow) game.deactivate(game.object_id("o_arah"));
    if (g_->hint_banner) game.ads().show_banner_bottom();
    if (g_->hint_interstitial) game.ads().show_interstitial();
  }
  void on_press() override {
    image_index = 1;
    image_speed = 0;
  }
  void on_release() override {
    Game& game = this->game();
    if (g_->hint_frame_reset) {
      image_index = 0;
      image_speed = 0;
    }
    if (g_->hint_click) snd::play(game, eng::sound<"STOMBOL">);
    if (buy_hint(game, a)) {
      eng::ObjId arrow = game.object_id("o_arah");
      if (g_->arrow_x >= 0) game.set_x(arrow, g_->arrow_x);
      else game.activate(arrow);
    }
  }
  void on_draw() override {
    Game& game = this->game();
    draw_self();
    game.draw_set_halign(eng::HAlign::Center);
    game.draw_set_font(font_);  // none: the font set last
    if (a <= 0) return;
    double x = middle(game, g_->hint_x);
    const LevelRow* r = g_->hint == HintMode::Answer ? nullptr : row_of(*g_);
    if (g_->hint != HintMode::Answer && !r) return;
    const std::string& text = g_->hint == HintMode::Answer ? *g_->answer : a >= 2 ? r->hint2 : r->hint1;
    // One cap height in every game; a line too wide for the strip at it is narrowed, not lowered.
    double s = hint_scale(game), w = game.string_width(text) * s, xs = w > kHintWidth ? s * kHintWidth / w : s;
    game.draw_text_transformed(x, g_->hint_y, text, xs, s);
  }

 private:
  const TypedGame* g_;
  const eng::FontDesc* font_ = nullptr;
};

// The right and wrong marks have no behaviour of their own. A game's mark x only tells whether
// the mark shows (on screen) or is parked; shown, its badge stands at the screen's centre
// whatever that x. The choice quizzes have no room for the full badge between their question and
// their choices, so theirs is smaller.
class Mark : public Instance {
 public:
  void on_create() override {
    const std::string& room = game().room_name();
    if (room == "r_cermat" || room == "r_benar_salah") image_xscale = image_yscale = 0.62;
  }
  void on_draw() override {
    if (sprite < 0 || x < 0 || x >= game().room_width()) return;
    game().draw_sprite_ext(sprite, image_index, game().view_x() + game().view_w() / 2.0, y, image_xscale,
                           image_yscale, image_angle, image_alpha);
  }
};

}  // namespace

void relay(eng::Game& game, const TypedGame& g) { relay_or_menu(game, *g.level, g.last, g.play_room); }

void register_typed_answer(eng::ObjectRegistry& reg) {
  // The right mark stands in front of the wrong one: after a wrong tap and then a right one
  // both show for a moment, and the one to read is the right one.
  reg.add_type<Mark>("o_benar", object_def("spr_benar", -41));
  reg.add_type<Mark>("o_salah", object_def("spr_salah", -40));
  reg.add_type<PlainRelay>("o_lanjut_gambar", relay_def("r_gambar"), "r_gambar");
  reg.add_type<PlainRelay>("o_lanjut_lucu", relay_def("r_lucu"), "r_lucu");
  for (const TypedGame& g : typed_games()) {
    const TypedGame* p = &g;
    if (g.question != Question::Own) reg.add_type<ContentObject>(g.content_obj, {}, p);
    if (g.question == Question::Picture) {
      eng::ObjectDef picture = object_def(g.picture_sprite);
      picture.pictures = [p](eng::PictureNeeds& n) {
        const eng::SpriteDesc* d = n.game().sprite_desc(n.game().sprite_index(p->picture_sprite));
        n.frame(p->picture_sprite, PictureObject::frame(d ? static_cast<int>(d->frames.size()) : 0, *p->level));
      };
      reg.add_type<PictureObject>(g.picture_obj, picture, p);
    }
    if (g.check != Check::Own) reg.add_type<CheckButton>(g.check_obj, object_def("spr_cek"), p);
    if (!g.relay_obj.empty()) reg.add_type<RelayObject>(g.relay_obj, relay_def(g.play_room), p);
    else
      reg.add_room_code("relay_" + g.key, [p](Game& game) { relay(game, *p); },
                        [p](eng::PictureNeeds& n) { n.room(p->play_room); });
    reg.add_type<HintButton>(g.hint_obj, object_def("spr_petunjuk"), p);
    TileRow tile;
    tile.name = g.tile_obj;
    tile.sprite = "spr_tile_" + g.key;
    if (g.key == "masakan") {
      tile.on_release = [](Game&) {
        G.isi.clear();
        G.ms = 0;
      };
    }
    tile.start = [p](Game& game) {
      const TypedGame& t = *p;
      double n = t.last;
      start_at_saved_level(
          game, *t.saved, *t.level, t.last, t.play_room,
          [&t, n](double s) { return t.solved_above ? s > n : s == n + 1; }, t.reset);
    };
    register_tile(reg, tile);
  }
}

}  // namespace teka
