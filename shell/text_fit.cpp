#include "shell/text_fit.hpp"

#include <algorithm>

namespace teka {
namespace {

constexpr double kMinCap = 12.5;

}  // namespace

void draw_text_fitted(eng::Game& g, const eng::FontDesc* font, double x, double y, double width, std::string_view text) {
  g.draw_set_font(font);
  double w = g.string_width(text);
  if (w <= width || w <= 0 || !font) {
    g.draw_text(x, y, text);
    return;
  }
  // Narrowed to the width; lowered with it only while its capitals stay 12 px tall or more (a
  // capital is 0.62 to 0.73 of the font's size), then narrowed alone.
  double s = width / w;
  double sy = std::min(1.0, std::max(s, kMinCap / (0.62 * font->size)));
  double lh = g.backend().line_height(*font);
  g.draw_text_transformed(x, y + (1 - sy) * lh / 2, text, s, sy);
}

}  // namespace teka
