#pragma once
// A one-line text that must stay inside its field: drawn at its font's size while it fits, and
// scaled down about its centre line once it grows wider than the field.
#include <string_view>

#include "engine/game.hpp"

namespace teka {

// Draws `text` with the current colour and alignment in `font` (nullptr: the font set last),
// top at `y`, no wider than `width`.
void draw_text_fitted(eng::Game& g, const eng::FontDesc* font, double x, double y, double width, std::string_view text);

}  // namespace teka
