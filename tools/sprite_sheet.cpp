// Renders every frame of every sprite (or those whose name starts with a prefix) into one PNG, so
// the art can be reviewed without running the game. Usage: teka-sprite-sheet OUT.png [NAME_PREFIX]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/raster.hpp"
#include "tools/sheet.hpp"

namespace {

constexpr int kGap = 8;
constexpr int kCell = 12;  // checkerboard squares, so transparent pixels show as such

// One frame's spot on the sheet. Spots are gathered first and painted later, because the sheet's
// height is known only once the last shelf is laid. x and y are sheet pixels; ox and oy count from
// the frame's own top left corner.
struct Placed {
  eng::ImageId img;
  int x, y, w, h;
  float ox, oy;
  bool mark_origin;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUT.png [NAME_PREFIX]\n", argv[0]);
    // Status 2 is kept for a bad command line; every later failure ends with 1.
    return 2;
  }
  const std::string out = argv[1];
  const std::string prefix = argc > 2 ? argv[2] : "";

  return sheet::run([&] {
    sheet::Canvas canvas;
    const eng::AssetDB& assets = canvas.assets;
    eng::Backend* backend = canvas.backend.get();
    const float label_h = canvas.label_h;

    std::vector<const eng::SpriteDesc*> chosen;
    int widest = 0;
    for (const auto& s : assets.sprites()) {
      // An empty prefix matches every name, and a name shorter than the prefix never matches.
      if (s.name.compare(0, prefix.size(), prefix) != 0) continue;
      chosen.push_back(&s);
      widest = std::max(widest, s.w);
    }
    if (chosen.empty()) {
      std::fprintf(stderr, "no sprite name starts with \"%s\"\n", prefix.c_str());
      return 1;
    }

    // Shelf layout: each sprite starts a new shelf under its name; its frames run left to right.
    const int sheet_w = std::max(1000, widest + 2 * kGap);
    std::vector<Placed> placed;
    std::vector<sheet::Label> labels;
    int y = kGap;
    for (const eng::SpriteDesc* s : chosen) {
      labels.push_back({s->name + "  " + std::to_string(s->w) + "x" + std::to_string(s->h) + "  origin " +
                            std::to_string(static_cast<int>(s->ox)) + "," + std::to_string(static_cast<int>(s->oy)) +
                            "  frames " + std::to_string(s->frames.size()),
                        kGap, y});
      y += static_cast<int>(label_h) + 2;
      int x = kGap, shelf_h = 0;
      for (std::size_t f = 0; f < s->frames.size(); ++f) {
        // With 300 pixel frames on a 1000 pixel sheet, x runs 8, 316, 624; the fourth would start
        // at 932 and end past the edge, so it wraps. The x > kGap test keeps a row's first frame
        // from wrapping and leaving an empty row.
        if (x + s->w + kGap > sheet_w && x > kGap) {
          x = kGap;
          y += shelf_h + kGap;
          shelf_h = 0;
        }
        eng::Bitmap bm = eng::render_sprite_frame(*s, static_cast<int>(f), assets, backend);
        placed.push_back({backend->upload(bm), x, y, s->w, s->h, s->ox, s->oy, s->ox != 0 || s->oy != 0});
        x += s->w + kGap;
        shelf_h = std::max(shelf_h, s->h);
      }
      y += shelf_h + 2 * kGap;
    }
    const int sheet_h = y;

    backend->begin_frame(sheet_w, sheet_h, true);
    backend->clear(eng::Color{48, 44, 60, 255});
    for (const Placed& p : placed) {
      for (int cy = 0; cy < p.h; cy += kCell)
        for (int cx = 0; cx < p.w; cx += kCell) {
          // The pattern restarts at each frame's corner, and its first square is the light one.
          bool dark = ((cx / kCell) + (cy / kCell)) % 2 != 0;
          // Squares at the right and bottom edges are cut to the frame: a width of 30 gives 12, 12
          // and 6.
          backend->fill_rect(static_cast<float>(p.x + cx), static_cast<float>(p.y + cy),
                             static_cast<float>(std::min(kCell, p.w - cx)), static_cast<float>(std::min(kCell, p.h - cy)),
                             dark ? eng::Color{92, 92, 104, 255} : eng::Color{120, 120, 132, 255}, 1.0f);
        }
      const float w = static_cast<float>(p.w), h = static_cast<float>(p.h);
      backend->draw_image(p.img, 0, 0, w, h, static_cast<float>(p.x), static_cast<float>(p.y), w, h, 1.0f);
      // Painted after the image so that the art cannot cover it. Each bar is 11 long and 2 thick.
      if (p.mark_origin) {  // a small cross where the instance position lands
        const float ox = static_cast<float>(p.x) + p.ox, oy = static_cast<float>(p.y) + p.oy;
        backend->fill_rect(ox - 5, oy - 1, 11, 2, eng::Color{255, 40, 40, 255}, 1.0f);
        backend->fill_rect(ox - 1, oy - 5, 2, 11, eng::Color{255, 40, 40, 255}, 1.0f);
      }
    }
    if (!canvas.finish(labels, out)) return 1;
    std::printf("%s: %zu sprites, %zu frames, %dx%d\n", out.c_str(), chosen.size(), placed.size(), sheet_w, sheet_h);
    return 0;
  });
}
