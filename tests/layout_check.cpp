/*
 * Lists what each instance draws in a frame and measures legibility from pixels. `replay` calls
 * the instances' draw handlers again with `replaying_` set, which makes the drawing overrides
 * store items instead of forwarding them. Outside a replay they forward, except for texts listed
 * in `skip`; rendering with and without a text gives the two pictures `ink_contrast` compares.
 * Uploaded bitmaps are copied on the way through so that `opaque_in` can look at their alpha
 * later.
 */
#include "tests/layout_check.hpp"

#include <algorithm>
#include <cmath>

#include "engine/textlayout.hpp"
#include "shell/shell.hpp"

namespace layout {

std::string Item::describe() const {
  switch (kind) {
    case Kind::Text: return owner + "'s text \"" + text + "\"";
    case Kind::Rect: return owner + "'s rectangle";
    default: return owner + "'s sprite";
  }
}

std::vector<Item> Recorder::replay(eng::Game& game) {
  std::vector<eng::Instance*> order;
  game.for_each_instance([&](eng::Instance& in) {
    if (in.visible) order.push_back(&in);
  });
  // Stable, so instances of equal depth keep the order the game listed them in. Depth 10 is drawn
  // before depth 0 and ends up beneath it.
  std::stable_sort(order.begin(), order.end(),
                   [](const eng::Instance* a, const eng::Instance* b) { return a->depth > b->depth; });
  items_.clear();
  replaying_ = true;
  for (eng::Instance* in : order) {
    // The draw calls don't say who made them, so the owner is noted before each handler runs.
    owner_ = in->object_name();
    in->on_draw();
  }
  replaying_ = false;
  return std::move(items_);
}

eng::ImageId Recorder::upload(const eng::Bitmap& bm) {
  eng::ImageId id = inner_.upload(bm);
  // Only valid ids are kept. The copy is needed because the wrapped backend is never asked for an
  // image's pixels.
  if (id >= 0) images_[id] = bm;
  return id;
}

void Recorder::fill_rect(float x, float y, float w, float h, eng::Color c, float alpha) {
  if (!replaying_) return inner_.fill_rect(x, y, w, h, c, alpha);
  Item it;
  it.kind = Item::Kind::Rect;
  it.owner = owner_;
  it.box = {x, y, w, h};
  it.color = c;
  it.alpha = alpha;
  items_.push_back(it);
}

void Recorder::draw_image(eng::ImageId img, float sx, float sy, float sw, float sh, float dx, float dy, float dw,
                          float dh, float alpha, float angle_deg, float ox, float oy) {
  if (!replaying_) return inner_.draw_image(img, sx, sy, sw, sh, dx, dy, dw, dh, alpha, angle_deg, ox, oy);
  Item it;
  it.owner = owner_;
  it.image = img;
  it.sx = sx, it.sy = sy, it.sw = sw, it.sh = sh;
  // A negative size mirrors the image about its own box.
  it.box = {std::min(dx, dx + dw), std::min(dy, dy + dh), std::fabs(dw), std::fabs(dh)};
  it.alpha = alpha;
  items_.push_back(it);
}

eng::RectF Recorder::text_box(const eng::TextDraw& t) {
  auto lines = eng::layout_lines(t.text, t.wrap_w, [&](std::string_view s) { return inner_.text_width(*t.font, s); });
  float w = 0;
  for (auto& l : lines) w = std::max(w, inner_.text_width(*t.font, l));
  // A negative `sep` selects the font's own line height.
  float sep = t.sep >= 0 ? t.sep : inner_.line_height(*t.font);
  float h = sep * static_cast<float>(lines.size());
  // The anchor is measured before scaling and scaled with the text: centred at x 200, 100 wide,
  // xscale 2, the box starts at 100 and is 200 wide.
  float anchor = t.align == eng::HAlign::Left ? 0.0f : t.align == eng::HAlign::Center ? w / 2 : w;
  return {t.x - anchor * t.xscale, t.y, w * t.xscale, h * t.yscale};
}

void Recorder::draw_text(const eng::TextDraw& t) {
  if (!replaying_) {
    for (auto& [text, box] : skip)
      if (text == t.text && std::fabs(box.y - t.y) < 0.5f && t.font) {
        eng::RectF b = text_box(t);
        if (std::fabs(b.x - box.x) < 0.5f) return;
      }
    return inner_.draw_text(t);
  }
  if (!t.font || t.text.empty()) return;
  Item it;
  it.kind = Item::Kind::Text;
  it.owner = owner_;
  it.text = std::string(t.text);
  it.box = text_box(t);
  it.color = t.color;
  it.alpha = t.alpha;
  it.cap = cap_height(*t.font) * t.yscale;
  items_.push_back(it);
}

float Recorder::cap_height(const eng::FontDesc& f) {
  // Cached by address, so a font description must stay in place and unchanged while the recorder
  // is in use.
  auto found = caps_.find(&f);
  if (found != caps_.end()) return found->second;
  return caps_[&f] = static_cast<float>(teka::fnt::cap_height(inner_, f));
}

int Recorder::opaque_in(const Item& im, const eng::RectF& r) const {
  auto found = images_.find(im.image);
  // An image uploaded before this recorder was in place has no copy here and counts as zero opaque
  // pixels.
  if (found == images_.end() || im.box.w <= 0 || im.box.h <= 0) return 0;
  const eng::Bitmap& bm = found->second;
  int x0 = static_cast<int>(std::floor(std::max(r.x, im.box.x))), x1 = static_cast<int>(std::ceil(std::min(r.x + r.w, im.box.x + im.box.w)));
  int y0 = static_cast<int>(std::floor(std::max(r.y, im.box.y))), y1 = static_cast<int>(std::ceil(std::min(r.y + r.h, im.box.y + im.box.h)));
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Samples at the pixel's centre: a 32-wide source in a 64-wide box maps the first pixel to
      // 0.25, so source column 0.
      int px = static_cast<int>(im.sx + (x + 0.5f - im.box.x) * im.sw / im.box.w);
      int py = static_cast<int>(im.sy + (y + 0.5f - im.box.y) * im.sh / im.box.h);
      if (px < 0 || py < 0 || px >= bm.w || py >= bm.h) continue;
      // The image's alpha scales the pixel's: 200 at 0.5 gives 100 and counts, 200 at 0.3 gives 60
      // and doesn't.
      if (bm.at(px, py)[3] * im.alpha > 64) ++n;
    }
  return n;
}

namespace {
// Relative luminance: each channel is made linear before weighting, from 0 for black to 1 for
// white.
double lum(eng::Color c) {
  auto ch = [](std::uint8_t v) {
    double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
}
}  // namespace

double contrast(eng::Color a, eng::Color b) {
  // The 0.05 keeps the divisor above zero; white on black gives 1.05 / 0.05 = 21.
  double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Ink ink_contrast(const eng::Bitmap& with, const eng::Bitmap& without, const eng::RectF& box, eng::Color text) {
  Ink out;
  std::vector<double> ratios;
  int x0 = std::max(0, static_cast<int>(box.x)), x1 = std::min(with.w, static_cast<int>(std::ceil(box.x + box.w)));
  int y0 = std::max(0, static_cast<int>(box.y)), y1 = std::min(with.h, static_cast<int>(std::ceil(box.y + box.h)));
  // Pictures of different sizes can't be compared, so the result keeps its defaults, zero pixels
  // and contrast 21. Check `pixels` before relying on `contrast`.
  if (with.w != without.w || with.h != without.h) return out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* a = with.at(x, y);
      const std::uint8_t* b = without.at(x, y);
      int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
      // Differences are summed over red, green and blue, so faint edge pixels drop out: 20 + 20 +
      // 7 = 47 is skipped.
      if (d < 48) continue;
      ratios.push_back(contrast(text, eng::Color{b[0], b[1], b[2], 255}));
    }
  out.pixels = static_cast<int>(ratios.size());
  if (ratios.empty()) return out;
  std::sort(ratios.begin(), ratios.end());
  // Skips the lowest hundredth: of 250 ratios, index 2 ignores the two worst. Below 100 ratios it
  // is the minimum.
  out.contrast = ratios[ratios.size() / 100];
  return out;
}

}  // namespace layout
