#pragma once
// What the layout check sees of a frame: every sprite, rectangle and text an instance drew, in
// drawing order and named by the instance's object, plus the rendered pixels, and the rules a
// player's eye applies to them (inside the screen and its panel, nothing over what must be read,
// enough contrast, the mark on top).
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend.hpp"
#include "engine/game.hpp"
#include "tests/forward_backend.hpp"

namespace layout {

struct Item {
  enum class Kind { Image, Rect, Text };
  Kind kind = Kind::Image;
  std::string owner;  // object name of the instance that drew it
  eng::RectF box;     // view coordinates
  int image = -1;     // Image: what was drawn, and which part of it
  float sx = 0, sy = 0, sw = 0, sh = 0;
  float alpha = 1;
  std::string text;  // Text
  eng::Color color;
  float cap = 0;  // Text: the height of its capitals on screen, in pixels
  std::string describe() const;  // "OWNER's text "..."" or "OWNER's sprite"
};

// Forwards everything to the real backend; keeps a copy of every uploaded image (to tell its
// opaque pixels) and, while replaying, records the draw calls instead of drawing them.
class Recorder final : public test::Forward {
 public:
  explicit Recorder(eng::Backend& inner) : Forward(inner) {}

  // Draws the current frame again without rendering it, each instance in the engine's drawing
  // order (higher depth first, then creation order), and returns what each one drew.
  std::vector<Item> replay(eng::Game& game);
  // Texts (by text and top-left) left out of the frames rendered from now on, until cleared.
  std::vector<std::pair<std::string, eng::RectF>> skip;
  // Opaque pixels (alpha above a quarter) of an image item inside `r` (view coordinates).
  int opaque_in(const Item& image, const eng::RectF& r) const;

  bool drawing() const override { return replaying_ || inner_.drawing(); }
  eng::ImageId upload(const eng::Bitmap& bm) override;
  void fill_rect(float x, float y, float w, float h, eng::Color c, float alpha) override;
  void draw_image(eng::ImageId img, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                  float alpha, float angle_deg, float ox, float oy) override;
  void draw_text(const eng::TextDraw& t) override;

 private:
  eng::RectF text_box(const eng::TextDraw& t);
  float cap_height(const eng::FontDesc& f);  // of "H", unscaled
  std::unordered_map<const eng::FontDesc*, float> caps_;
  bool replaying_ = false;
  std::string owner_;
  std::vector<Item> items_;
  std::unordered_map<eng::ImageId, eng::Bitmap> images_;
};

// WCAG contrast ratio of two opaque colours, 1 to 21.
double contrast(eng::Color a, eng::Color b);

// Pixels where the text of `with` differs from `without` inside `box`, and the lowest contrast of
// the text colour against `without` over all but the worst 1% of them.
struct Ink {
  int pixels = 0;
  double contrast = 21;
};
Ink ink_contrast(const eng::Bitmap& with, const eng::Bitmap& without, const eng::RectF& box, eng::Color text);

}  // namespace layout
