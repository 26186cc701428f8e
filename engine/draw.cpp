// Drawing: sprites, shapes and text in room coordinates, the room's background and a frame's
// instances in depth order.
#include <algorithm>
#include <cmath>

#include "engine/game.hpp"
#include "engine/raster.hpp"
#include "engine/textlayout.hpp"

namespace eng {

// The index is checked at both ends, so the -1 of a failed lookup comes back as null. The drawing
// calls rely on that null to draw nothing, and Instance relies on it to report no frames and an
// empty box.
const SpriteDesc* Game::sprite_desc(int spr) const {
  if (spr < 0 || spr >= static_cast<int>(assets_.sprites().size())) return nullptr;
  return &assets_.sprites()[static_cast<std::size_t>(spr)];
}

const FontDesc* Game::font(std::string_view name) const { return assets_.font(std::string(name)); }

void Game::draw_set_font(std::string_view name) {
  if (const FontDesc* f = font(name)) draw_font_ = f;
}

// The frame wraps in both directions. With 4 frames, 5 gives 1, and -1 leaves a remainder of -1
// that the added 4 turns into 3. A missing or frameless sprite gives -1, which callers test for
// before drawing.
ImageId Game::sprite_image(int spr, int frame) {
  const SpriteDesc* s = sprite_desc(spr);
  if (!s || s->frames.empty()) return -1;
  int n = static_cast<int>(s->frames.size());
  frame %= n;
  if (frame < 0) frame += n;
  return sprite_images_.get(spr, frame);
}

void Game::draw_sprite(int spr, double frame, double x, double y) { draw_sprite_ext(spr, frame, x, y, 1, 1, 0, 1); }

void Game::draw_sprite_ext(int spr, double frame, double x, double y, double xs, double ys, double angle,
                           double alpha) {
  if (!can_draw()) return;
  const SpriteDesc* s = sprite_desc(spr);
  if (!s) return;
  // Rounding down, not toward zero, makes -0.5 frame -1, which wraps to the last frame; a plain
  // cast would show frame 0.
  ImageId img = sprite_image(spr, static_cast<int>(std::floor(frame)));
  if (img < 0) return;
  float w = static_cast<float>(s->w * xs), h = static_cast<float>(s->h * ys);
  // The origin scales with the picture. For a 32 wide sprite with origin 10 and xs -2, ox is -20
  // and w is -64, so the box runs from x + 20 back to x - 44 and the origin still lies on x.
  float ox = static_cast<float>(s->ox * xs), oy = static_cast<float>(s->oy * ys);
  float dx = to_view_x(x) - ox, dy = to_view_y(y) - oy;
  // Negative scales mirror: move the box so the origin stays put.
  backend_.draw_image(img, 0, 0, static_cast<float>(s->w), static_cast<float>(s->h), dx, dy, w, h,
                      static_cast<float>(alpha) * draw_alpha_, static_cast<float>(-angle), ox, oy);
}

// Here x and y are the top left corner: the sprite's origin plays no part, unlike in
// draw_sprite_ext.
void Game::draw_sprite_stretched(int spr, double frame, double x, double y, double w, double h) {
  if (!can_draw()) return;
  const SpriteDesc* s = sprite_desc(spr);
  if (!s) return;
  ImageId img = sprite_image(spr, static_cast<int>(std::floor(frame)));
  if (img < 0) return;
  backend_.draw_image(img, 0, 0, static_cast<float>(s->w), static_cast<float>(s->h), to_view_x(x), to_view_y(y),
                      static_cast<float>(w), static_cast<float>(h), draw_alpha_);
}

void Game::draw_sprite_part(int spr, double frame, double left, double top, double w, double h, double x, double y) {
  if (!can_draw()) return;
  const SpriteDesc* s = sprite_desc(spr);
  if (!s) return;
  ImageId img = sprite_image(spr, static_cast<int>(std::floor(frame)));
  if (img < 0) return;
  // The left and top edges are clamped first, so the size can then be held to what remains. On a
  // 32 wide sprite, left 20 and w 30 give 12 pixels, drawn unscaled.
  double l = std::clamp(left, 0.0, static_cast<double>(s->w)), t = std::clamp(top, 0.0, static_cast<double>(s->h));
  double pw = std::clamp(w, 0.0, s->w - l), ph = std::clamp(h, 0.0, s->h - t);
  if (pw <= 0 || ph <= 0) return;
  backend_.draw_image(img, static_cast<float>(l), static_cast<float>(t), static_cast<float>(pw),
                      static_cast<float>(ph), to_view_x(x), to_view_y(y), static_cast<float>(pw),
                      static_cast<float>(ph), draw_alpha_);
}

void Game::draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
  draw_rectangle_color(x1, y1, x2, y2, draw_color_bgr_, draw_alpha_, outline);
}

// The corners may come in any order and both belong to the rectangle: x from 10 to 19 is 10 pixels
// wide, hence the + 1.
void Game::draw_rectangle_color(double x1, double y1, double x2, double y2, int bgr, double alpha, bool outline) {
  if (!can_draw()) return;
  float ax = to_view_x(std::min(x1, x2)), ay = to_view_y(std::min(y1, y2));
  float w = static_cast<float>(std::fabs(x2 - x1)) + 1, h = static_cast<float>(std::fabs(y2 - y1)) + 1;
  Color c = Color::bgr(bgr);
  float a = static_cast<float>(alpha);
  if (!outline) {
    backend_.fill_rect(ax, ay, w, h, c, a);
    return;
  }
  // The top and bottom lines take the full width and the sides leave out those rows, so a
  // translucent outline does not blend its corners twice.
  backend_.fill_rect(ax, ay, w, 1, c, a);
  backend_.fill_rect(ax, ay + h - 1, w, 1, c, a);
  backend_.fill_rect(ax, ay + 1, 1, h - 2, c, a);
  backend_.fill_rect(ax + w - 1, ay + 1, 1, h - 2, c, a);
}

void Game::draw_healthbar(double x1, double y1, double x2, double y2, double amount, int backcol, int mincol,
                          int maxcol, bool showback, bool showborder) {
  if (!can_draw()) return;
  double t = std::clamp(amount, 0.0, 100.0) / 100.0;
  if (showback) draw_rectangle_color(x1, y1, x2, y2, backcol, draw_alpha_, false);
  Color a = Color::bgr(mincol), b = Color::bgr(maxcol);
  // The difference is signed, so a channel can fall as well as rise: from 200 to 100 at t = 0.25
  // gives 175.
  auto mix = [&](std::uint8_t p, std::uint8_t q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
  int blended = mix(a.r, b.r) | (mix(a.g, b.g) << 8) | (mix(a.b, b.b) << 16);
  // At zero the bar must be skipped, because a rectangle of no length still fills one column of
  // pixels.
  if (t > 0) draw_rectangle_color(x1, y1, x1 + (x2 - x1) * t, y2, blended, draw_alpha_, false);
  if (showborder) draw_rectangle_color(x1, y1, x2, y2, 0, draw_alpha_, true);
}

void Game::draw_text_ext(double x, double y, std::string_view text, double sep, double wrap_w) {
  emit_text(x, y, text, sep, wrap_w, 1, 1);
}

void Game::draw_text_transformed(double x, double y, std::string_view text, double xscale, double yscale) {
  emit_text(x, y, text, -1, -1, xscale, yscale);
}

// Both public text calls end here. Text is recorded before the test for drawing, so a run that
// draws nothing can still list what it would have shown, in room coordinates and not view ones.
void Game::emit_text(double x, double y, std::string_view text, double sep, double wrap_w, double xscale,
                     double yscale) {
  if (record_draws_) {
    drawn_texts_.push_back(DrawnText{std::string(text), draw_font_ ? draw_font_->name : std::string(),
                                     static_cast<float>(x), static_cast<float>(y), draw_color_bgr_, draw_halign_});
  }
  if (!can_draw() || !draw_font_ || text.empty()) return;
  TextDraw t;
  t.font = draw_font_;
  t.text = text;
  t.x = to_view_x(x);
  t.y = to_view_y(y);
  t.align = draw_halign_;
  t.color = draw_color_;
  t.alpha = draw_alpha_;
  t.sep = static_cast<float>(sep);
  t.wrap_w = static_cast<float>(wrap_w);
  t.xscale = static_cast<float>(xscale);
  t.yscale = static_cast<float>(yscale);
  backend_.draw_text(t);
}

// Text of several lines measures as its widest line, before any scaling; without a font the width
// is 0.
float Game::string_width(std::string_view text) {
  if (!draw_font_) return 0;
  float w = 0;
  for (auto& line : split_hash_lines(text)) w = std::max(w, backend_.text_width(*draw_font_, line));
  return w;
}

void Game::draw_background() {
  const BackgroundDesc& bg = room_->background;
  backend_.clear(bg.color);
  if (bg.sprite.empty()) return;
  int spr = assets_.sprite_index(bg.sprite);
  const SpriteDesc* s = sprite_desc(spr);
  // A zero size must stop here: the tiling below divides by it and also uses it as the loop step.
  if (!s || s->w <= 0 || s->h <= 0) return;
  if (bg.stretch) {
    draw_sprite_stretched(spr, 0, view_x_, view_y_, view_w(), view_h());
    return;
  }
  if (!bg.tiled) {
    // Adding the origin cancels the one draw_sprite_ext takes off, so the picture's top left
    // corner lands on the offset.
    draw_sprite_ext(spr, 0, s->ox + bg_offset_x_, s->oy + bg_offset_y_, 1, 1, 0, 1);
    return;
  }
  // The scroll offset is brought to zero or less, within one tile. With 32 wide tiles an offset of
  // 70 leaves 6, then -26.
  double ox = std::fmod(bg_offset_x_, s->w), oy = std::fmod(bg_offset_y_, s->h);
  if (ox > 0) ox -= s->w;
  if (oy > 0) oy -= s->h;
  // This is the last tile edge at or before the view's left side. With the view at 100, ox -26 and
  // width 32, it is 3 * 32 - 26 = 70, and that tile reaches to 102.
  double start_x = std::floor((view_x_ - ox) / s->w) * s->w + ox;
  double start_y = std::floor((view_y_ - oy) / s->h) * s->h + oy;
  for (double ty = start_y; ty < view_y_ + view_h(); ty += s->h)
    for (double tx = start_x; tx < view_x_ + view_w(); tx += s->w) draw_sprite_ext(spr, 0, tx + s->ox, ty + s->oy, 1, 1, 0, 1);
}

// With hold set no backend frame is begun or ended, so the last picture stays, yet on_draw still
// runs for the instances.
void Game::draw_frame(bool hold) {
  holding_ = hold;
  if (!hold) backend_.begin_frame(view_w(), view_h(), rasterise_);
  bool drawing = can_draw();
  if (drawing) draw_background();
  // Sorting a separate list leaves instances_ in creation order, which the other passes depend on.
  // An instance created by an on_draw is not in the list and first draws in a later frame.
  draw_order_.clear();
  for (auto& in : instances_)
    if (in->alive_ && in->active_ && in->visible) draw_order_.push_back(in.get());
  // Higher depth is further back; equal depths draw in creation order.
  std::stable_sort(draw_order_.begin(), draw_order_.end(),
                   [](const Instance* a, const Instance* b) { return a->depth > b->depth; });
  // An earlier on_draw may have destroyed or deactivated this one, so both flags are tested again.
  // The pointer itself still holds, since destroy only marks.
  for (Instance* in : draw_order_)
    if (in->alive_ && in->active_) in->on_draw();
  if (drawing && dialog_open()) draw_dialog();
  holding_ = false;
  if (!hold) {
    backend_.end_frame();
    screen_current_ = !backend_.headless() || rasterise_;
  }
  if (!opts_.headless) sprite_images_.collect(std::chrono::milliseconds(4));
  // Start-up raised the thread count to 4 while nothing else ran; once a frame has been shown it
  // goes down to 1.
  if (!hold && picture_threads_until_shown_) {
    set_picture_threads(1);
    picture_threads_until_shown_ = false;
  }
  if (!hold && !after_first_frame_.empty()) {
    // Clearing the list after handing it on also tells enter_room that it may prepare neighbouring
    // rooms directly from now on.
    for (const auto& [r, keep] : after_first_frame_) sprite_images_.prepare(room_pictures(*r), false, keep);
    after_first_frame_.clear();
  }
}

}  // namespace eng
