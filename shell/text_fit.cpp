#include "shell/text_fit.hpp"

namespace teka {

void draw_text_fitted(eng::Game& g, const eng::FontDesc* font, double x, double y, double width, std::string_view text) {
  g.draw_set_font(font);
  double w = g.string_width(text);
  if (w <= width || w <= 0 || !font) {
    g.draw_text(x, y, text);
    return;
  }
  double s = width / w;
  double lh = g.backend().line_height(*font);
  g.draw_text_transformed(x, y + (1 - s) * lh / 2, text, s, s);
}

}  // namespace teka
