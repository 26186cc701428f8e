/*
 * Supplies the table-driven objects that the choice quizzes configure with rows: question text,
 * answer key, choice board, relay, lives and menu tile. A row holds pointers to its quiz's level
 * and table, so the objects follow the global state without knowing which quiz they serve. The
 * relay sends the player back into the play room, where creation takes the answer key of the
 * current level and empties G.isi. The level must therefore be set before that room is entered.
 */
#include "choice_quiz/shared_objects.hpp"

#include <deque>

#include "shell/music.hpp"
#include "shell/shell.hpp"
#include "typed_answer/typewriter.hpp"

namespace teka::choice {
namespace {

using eng::Game;
using eng::Instance;

// Stores a copy and returns its lasting address. A deque leaves existing elements in place on
// push_back, so addresses handed out earlier stay valid; a vector could move them. Each Row type
// gets its own deque.
template <class Row>
const Row* keep(const Row& row) {
  // Rows live for the whole program, like the objects registered from them.
  static std::deque<Row> rows;
  rows.push_back(row);
  return &rows.back();
}

// A negative x asks for the middle of the room, which is how callers pass -1.
double middle(Game& g, double x) { return x < 0 ? g.room_width() / 2.0 : x; }

class QuizText : public Instance {
 public:
  explicit QuizText(const QuizTextRow* row) : row_(row) {}

  void on_create() override {
    Game& g = game();
    if (row_->starts_music) music::start_on_entry(*this);
    // The key is taken only here, at creation; a later level change renews the question text but
    // not the key. If the level has no row, the old key stays, though G.isi is still emptied.
    if (row_->answer) {
      if (const LevelRow* r = row_at(*row_->table, *row_->level)) *row_->answer = r->answer;
      G.isi.clear();
    }
    font_ = fnt::get(g, row_->font);
    isi_font_ = fnt::get(g, row_->isi_font);
  }
  void on_timer(int n) override {
    // All timers of this object go to the music code, so a timer added here for another purpose
    // would reach it as well.
    music::on_timer(*this, n);
  }
  void on_step() override {
    if (!font_) return;
    // The whole text is built again only when the level changes.
    if (*row_->level != level_) {
      level_ = *row_->level;
      const LevelRow* r = row_at(*row_->table, level_);
      // A level without a row gives an empty text, so the previous question does not linger.
      whole_ = r ? row_->prefix + r->question : std::string();
    }
    tw_.step(whole_);
  }
  void on_draw() override {
    Game& g = game();
    draw_self();
    if (row_->draws_isi) {
      g.draw_set_font(isi_font_);  // none: the font in force
      g.draw_set_color(eng::colors::white);
      g.draw_set_halign(eng::HAlign::Center);
      // With isi_below the height counts from the object, otherwise from the room: isi_y 500 on an
      // object at y 100 draws at 600.
      g.draw_text(g.room_width() / 2.0, row_->isi_below ? y + row_->isi_y : row_->isi_y, G.isi);
    }
    if (!font_) return;
    g.draw_set_font(font_);
    g.draw_set_color(row_->color);
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_text_ext(middle(g, row_->x), row_->y, tw_.tek, -1, row_->wrap);
  }

 private:
  const QuizTextRow* row_;
  Typewriter tw_;
  double level_ = -1;
  std::string whole_;
  const eng::FontDesc* font_ = nullptr;
  const eng::FontDesc* isi_font_ = nullptr;
};

class ChoiceBoard : public Instance {
 public:
  explicit ChoiceBoard(const ChoiceBoardRow* row) : row_(row) {}

  void on_create() override {
    // Entering the room drops a 50:50 bought for an earlier question.
    if (row_->fifty) G.b = 0;
    font_ = fnt::get(game(), row_->font);
  }
  void on_draw() override {
    Game& g = game();
    g.draw_set_font(font_);
    g.draw_set_color(row_->color);
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_text(g.room_width() / 2.0, y + row_->isi_below, G.isi);
    const LevelRow* r = row_at(*row_->table, *row_->level);
    if (!r) return;
    // The 50:50 set keeps the right choice and one wrong one, each at its own place.
    bool fifty = row_->fifty && G.b > 0;
    // If the answer is B and keep is D, B and D are drawn while A and C become empty strings.
    // Without the 50:50, keep is not consulted, because shown is already true.
    const std::string& keep = fifty ? r->extra.at("keep") : r->answer;
    for (int i = 0; i < 4; ++i) {
      char letter = static_cast<char>('A' + i);
      bool shown = !fifty || r->answer[0] == letter || keep[0] == letter;
      g.draw_text(row_->x, row_->ys[i], shown ? choice_text(*r, letter) : std::string());
    }
  }

 private:
  const ChoiceBoardRow* row_;
  const eng::FontDesc* font_ = nullptr;
};

// Stands between two questions. Only rows with raises count the level up here; for the others the
// level must already be raised on arrival, or the same question returns.
class QuizRelay : public Instance {
 public:
  explicit QuizRelay(const QuizRelayRow* row) : row_(row) {}
  void on_create() override {
    if (row_->raises) *row_->level += 1;
    set_timer(0, row_->frames);
  }
  void on_timer(int n) override {
    if (n != 0) return;
    // Level 40 is the last one played. At 41 the quiz is over: the player goes to the menu and the
    // level is set back to menu_level.
    if (*row_->level < 41) {
      game().room_goto(row_->play_room);
    } else {
      game().room_goto("RMENU");
      *row_->level = row_->menu_level;
    }
  }
  void on_draw() override {}

 private:
  const QuizRelayRow* row_;
};

class LivesDisplay : public Instance {
 public:
  explicit LivesDisplay(double* lives) : lives_(lives) {}
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_step() override {
    double n = *lives_;
    // Three lives show frame 0 and none shows frame 3. Any other count, such as -1, keeps the
    // picture that was there.
    if (n == 3 || n == 2 || n == 1 || n == 0) image_index = 3 - n;
    image_speed = 0;
  }

 private:
  double* lives_;
};

}  // namespace

void register_quiz_text(eng::ObjectRegistry& reg, const QuizTextRow& row) {
  const QuizTextRow* r = keep(row);
  reg.add_type<QuizText>(r->name, object_def(r->sprite), r);
}

// Leaves answer unset, so the object only shows the question; a caller may set it on the returned
// row, as the true-false game does, to let one object do both jobs.
QuizTextRow question_row(const std::string& name, QuizTable& table, double* level, eng::FontName font,
                         double x, double y, double wrap) {
  QuizTextRow r;
  r.name = name;
  r.table = &table;
  r.level = level;
  r.starts_music = true;
  r.font = font;
  r.color = 32768;
  r.x = x;
  r.y = y;
  r.wrap = wrap;
  return r;
}

// Sets no question font, since this object is there to take the key and draw the typed answer.
QuizTextRow answer_key_row(const std::string& name, QuizTable& table, double* level, std::string* answer) {
  QuizTextRow r;
  r.name = name;
  r.table = &table;
  r.level = level;
  r.answer = answer;
  r.draws_isi = true;
  r.isi_font = eng::font<"default">;
  r.isi_y = 500;
  r.isi_below = true;
  return r;
}

void register_quiz_tile(eng::ObjectRegistry& reg, const std::string& name, double* saved, double* level,
                        const std::string& room, double* lives) {
  constexpr int kLast = 40;  // every choice quiz has forty levels
  TileRow tile;
  tile.name = name;
  // The name must begin with o_main_, whose length is cut off: o_main_cermat gives
  // spr_tile_cermat.
  tile.sprite = "spr_tile_" + name.substr(std::string("o_main_").size());
  // Captures by value because the tap comes long after this function has returned. Lives are
  // refilled only when the start succeeds, and a quiz without lives passes nullptr.
  tile.start = [=](eng::Game& g) {
    if (start_at_saved_level(g, *saved, *level, kLast, room, [](double) { return false; }, 1) && lives) *lives = 3;
  };
  register_tile(reg, tile);
}

void register_choice_board(eng::ObjectRegistry& reg, const ChoiceBoardRow& row) {
  const ChoiceBoardRow* r = keep(row);
  reg.add_type<ChoiceBoard>(r->name, {}, r);
}

void register_quiz_relay(eng::ObjectRegistry& reg, const QuizRelayRow& row) {
  const QuizRelayRow* r = keep(row);
  reg.add_type<QuizRelay>(r->name, relay_def(r->play_room), r);
}

void register_lives_display(eng::ObjectRegistry& reg, const std::string& name, const std::string& sprite,
                            double* lives) {
  // Needs no stored row: the pointer itself is passed on, so it must outlive the registered type.
  reg.add_type<LivesDisplay>(name, object_def(sprite), lives);
}

// Showing and parking a mark are the same move; callers park at x 1000.
void move_mark(eng::Game& g, const char* mark, double x) { g.set_x(g.object_id(mark), x); }

}  // namespace teka::choice
