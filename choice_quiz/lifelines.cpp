// The millionaire lifelines: 50:50, ask the audience and phone a friend. Each paid tap takes
// 4 coins, also while its help already shows; the help holds for the current question only.
#include "choice_quiz/games.hpp"
#include "choice_quiz/tables.hpp"
#include "shell/shell.hpp"

namespace teka::choice {
namespace {

using eng::Game;

struct LifelineRow {
  const char* name;
  const char* sprite;
  const char* field;  // the help drawn while bought, nullptr: none of its own
  eng::FontName font;  // none: the font in force
  double x, y;
  double scale;       // the poll drawn a little smaller, so it fits beside the ladder
};

const LifelineRow kLifelines[] = {
    {"o_petunjuk_millionaire5050", "spr_5050", nullptr, {}, 0, 0, 1},
    {"o_petunjuk_millionaireAudience", "spr_penonton", "poll", eng::font<"FCOMIC">, 130, 205, 0.8},
    {"o_petunjuk_millionaireFriend", "spr_telepon", "friend", {}, 130, 270, 1},
};

class Lifeline : public eng::Instance {
 public:
  explicit Lifeline(const LifelineRow* row) : row_(row) {}
  double a = 0;  // the stage of the audience and friend; the 50:50 keeps its stage in `b`

  void on_create() override {
    image_index = 0;
    image_speed = 0;
    a = 0;
    if (!row_->field) G.b = 0;
    font_ = fnt::get(game(), row_->font);
  }
  void on_press() override { image_index = 1; }
  void on_release() override {
    image_index = 0;
    snd::play(game(), eng::sound<"STOMBOL">);
    buy_hint(game(), row_->field ? a : G.b);
  }
  void on_draw() override {
    draw_self();
    if (!row_->field || a < 1) return;
    const LevelRow* r = row_at(millionaire_table(), G.soalm);
    if (!r) return;
    Game& g = game();
    g.draw_set_font(font_);  // none: the font in force
    g.draw_set_halign(eng::HAlign::Center);
    g.draw_set_color(eng::colors::white);
    g.draw_text_transformed(row_->x, row_->y, r->extra.at(row_->field), row_->scale, row_->scale);
  }

 private:
  const LifelineRow* row_;
  const eng::FontDesc* font_ = nullptr;
};

}  // namespace

void register_lifelines(eng::ObjectRegistry& reg) {
  for (const LifelineRow& r : kLifelines) reg.add_type<Lifeline>(r.name, object_def(r.sprite), &r);
}

}  // namespace teka::choice
