#pragma once
// CPU rasteriser for sprite descriptions: anti-aliased shapes composited into an RGBA bitmap.
#include <string>

#include "engine/assets.hpp"
#include "engine/types.hpp"

namespace eng {

// Text and emoji glyphs come from the backend's font renderer.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // `text` in `font` at pixel size `px` (0 = the font's own size), coloured `c`.
  virtual Bitmap render_text(const FontDesc& font, int px, const std::string& text, Color c) = 0;
  // Colour emoji glyph(s) scaled to `px` pixels high.
  virtual Bitmap render_emoji(const std::string& glyphs, int px) = 0;
};

// Draws one frame of a sprite at scale 1. Unknown fonts fall back to the first font.
Bitmap render_sprite_frame(const SpriteDesc& sprite, int frame, const AssetDB& assets, GlyphSource* glyphs);
// How many threads a picture of a whole screen is drawn on, in bands of rows (1, the default: the
// calling thread alone). Worth it only while a frame waits for it and nothing else needs the
// machine, as the first frame does for the start room's background; while a room runs, drawing
// ahead on more threads would take them from its frames.
void set_picture_threads(unsigned n);

// Primitive operations, exposed for tests.
void fill_round_rect(Bitmap& bm, float x, float y, float w, float h, float r, Color c, Color c2, bool gradient,
                     bool horizontal);
void stroke_round_rect(Bitmap& bm, float x, float y, float w, float h, float r, float width, Color c);
void fill_ellipse(Bitmap& bm, float x, float y, float w, float h, Color c, Color c2, bool gradient, bool horizontal);
void stroke_ellipse(Bitmap& bm, float x, float y, float w, float h, float width, Color c);
void fill_polygon(Bitmap& bm, const std::vector<float>& pts, Color c);
void stroke_polyline(Bitmap& bm, const std::vector<float>& pts, float width, Color c, bool closed);
// Source-over composite of `src` at (x,y), optionally scaled to w×h and rotated (degrees) about its centre.
void blit(Bitmap& dst, const Bitmap& src, float x, float y, float w, float h, float rotation_deg = 0);
// Resamples to w×h with area averaging (for downscaling the 109-pixel emoji glyphs).
Bitmap resize(const Bitmap& src, int w, int h);

}  // namespace eng
