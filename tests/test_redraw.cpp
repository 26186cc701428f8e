// Partial redraws against whole ones: what changes under an unchanged opaque picture is left as
// it was, so every case here puts changes under, over and beside such a picture, over a moving
// background, and compares each frame with one drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/backend.hpp"

namespace {

// A w×h picture: `alpha(x, y)` per pixel, colours varying so a misplaced pixel shows.
eng::Bitmap picture(int w, int h, int seed, const std::function<int(int, int)>& alpha) {
  eng::Bitmap bm(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = bm.at(x, y);
      // The casts keep the low byte, so the colours wrap: with seed 1, x = 40 gives 320, stored as
      // 64.
      p[0] = static_cast<std::uint8_t>(x * 7 + seed * 40);
      p[1] = static_cast<std::uint8_t>(y * 5 + seed * 90);
      p[2] = static_cast<std::uint8_t>((x ^ y) * 3 + seed);
      p[3] = static_cast<std::uint8_t>(alpha(x, y));
    }
  return bm;
}

// A panel: opaque but for rounded corners and a soft top edge.
int panel_alpha(int x, int y, int w, int h) {
  // (cx, cy) is the nearest point of the panel inset by r, so d is 0 in the middle and grows only
  // near the border. For 100×60, pixel (0, 0) is measured from (9, 9): d is about 12.7, so it is
  // transparent. Both sides must be at least 19, or clamp's bounds cross.
  int r = 9, cx = std::clamp(x, r, w - 1 - r), cy = std::clamp(y, r, h - 1 - r);
  double d = std::hypot(x - cx, y - cy);
  if (d > r) return 0;
  // Comes after the corner test, so the soft top rows don't fill in the cut corners.
  if (y < 2) return 128;
  return d > r - 1 ? 200 : 255;
}

// A scene runs once per backend for each frame, so draw must depend on f alone.
struct Scene {
  const char* name;
  // Draws frame `f` given the images: background tile, panel, small sprite.
  std::function<void(eng::Backend&, int f, eng::ImageId bg, eng::ImageId panel, eng::ImageId dot)> draw;
};

constexpr int kW = 200, kH = 150;

void tiles(eng::Backend& b, eng::ImageId bg, float ox, float oy) {
  // fmod keeps the sign, so the start lies between -128 and 0 and no gap opens at the top or left:
  // an offset of -3 starts at -67, then -3, 61 and 125.
  for (float y = std::fmod(oy, 64.0f) - 64; y < kH; y += 64)
    for (float x = std::fmod(ox, 64.0f) - 64; x < kW; x += 64) b.draw_image(bg, 0, 0, 64, 64, x, y, 64, 64, 1);
}

void panel(eng::Backend& b, eng::ImageId p, float x, float y) { b.draw_image(p, 0, 0, 100, 60, x, y, 100, 60, 1); }
void dot(eng::Backend& b, eng::ImageId d, float x, float y, float a = 1) { b.draw_image(d, 0, 0, 20, 20, x, y, 20, 20, a); }

TEST(PartialRedraw, ChangesAroundAnOpaquePictureMatchAWholeRedraw) {
  const Scene scenes[] = {
      {"background scrolls across under a still panel",
       [](eng::Backend& b, int f, auto bg, auto p, auto) {
         tiles(b, bg, 2.0f * f, 0);
         panel(b, p, 50, 30);
       }},
      {"background scrolls down by fractions under a panel between pixels",
       [](eng::Backend& b, int f, auto bg, auto p, auto) {
         tiles(b, bg, 0, 1.5f * f);
         panel(b, p, 50.5f, 30.25f);
       }},
      {"a sprite moves under the panel and out from under it",
       [](eng::Backend& b, int f, auto bg, auto p, auto d) {
         tiles(b, bg, 0, 0);
         dot(b, d, 40 + 4.0f * f, 50);
         panel(b, p, 50, 30);
       }},
      {"a sprite over the panel moves, fades, then is gone",
       [](eng::Backend& b, int f, auto bg, auto p, auto d) {
         tiles(b, bg, 3.0f * f, 0);
         panel(b, p, 50, 30);
         if (f < 12) dot(b, d, 60 + 2.0f * f, 40, f < 6 ? 1.0f : 0.5f);
       }},
      {"the panel goes, showing what changed under it",
       [](eng::Backend& b, int f, auto bg, auto p, auto d) {
         tiles(b, bg, 2.0f * f, 0);
         dot(b, d, 70, 45 + f);
         // Frame 9 is the first without the panel; by then the background has moved 18 pixels and
         // the sprite 9, all of which must appear at once.
         if (f < 9) panel(b, p, 50, 30);
       }},
      {"a second panel is drawn first, then over the first",
       [](eng::Backend& b, int f, auto bg, auto p, auto) {
         tiles(b, bg, 2.0f * f, 0);
         // From frame 10 the same two panels stand in the same places and only their order
         // differs, which must still change the overlap.
         if (f >= 5 && f < 10) panel(b, p, 70, 50);
         panel(b, p, 50, 30);
         if (f >= 10) panel(b, p, 70, 50);
       }},
      {"an opaque fill over a changing one, and a clear that changes colour",
       [](eng::Backend& b, int f, auto, auto, auto d) {
         b.clear(eng::Color{static_cast<std::uint8_t>(f * 10), 40, 90, 255});
         b.fill_rect(20, 20, 80, 60, eng::Color{static_cast<std::uint8_t>(200 - f * 5), 10, 10, 255}, 1);
         dot(b, d, 30 + f, 30);
         b.fill_rect(40, 30, 60, 40, eng::Color{10, 220, 30, 255}, 1);
       }},
      {"the view scrolls with a panel fixed on screen",
       [](eng::Backend& b, int f, auto bg, auto p, auto d) {
         tiles(b, bg, 0, -3.0f * f);
         dot(b, d, 120, 100 - 3.0f * f);
         panel(b, p, 50, 30);
       }},
  };
  for (const Scene& s : scenes) {
    SCOPED_TRACE(s.name);
    eng::BackendOptions o;
    o.headless = true;
    auto kept = eng::make_backend(o);
    o.full_redraw = true;
    auto whole = eng::make_backend(o);
    eng::ImageId ids[3];
    // The second pass overwrites ids, and both backends then draw with them, so each must upload
    // the same pictures in the same order.
    for (eng::Backend* b : {kept.get(), whole.get()}) {
      ids[0] = b->upload(picture(64, 64, 1, [](int, int) { return 255; }));
      ids[1] = b->upload(picture(100, 60, 2, [](int x, int y) { return panel_alpha(x, y, 100, 60); }));
      // A disc at alpha 180, so whatever lies beneath it shows through and counts in the
      // comparison.
      ids[2] = b->upload(picture(20, 20, 3, [](int x, int y) { return (x - 10) * (x - 10) + (y - 10) * (y - 10) < 90 ? 180 : 0; }));
    }
    // Twenty frames take in every switch in the scenes, the last at frame 12.
    for (int f = 0; f < 20; ++f) {
      for (eng::Backend* b : {kept.get(), whole.get()}) {
        b->begin_frame(kW, kH, true);
        s.draw(*b, f, ids[0], ids[1], ids[2]);
        b->end_frame();
      }
      eng::Bitmap a, w;
      ASSERT_TRUE(kept->frame_pixels(a));
      ASSERT_TRUE(whole->frame_pixels(w));
      // Exact equality, with no tolerance; a mismatch ends the whole test, so later scenes don't
      // run.
      ASSERT_TRUE(a.px == w.px) << "frame " << f;
    }
  }
}

}  // namespace
