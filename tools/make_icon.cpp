// Draws the program's icon from the opening screen's art: the logo, bulb and sky cut square and
// given round corners. The art is data, so the icon is remade from it rather than drawn apart.
// Usage: teka-icon ASSETS_DIR SIZE OUT.png        writes a SIZE x SIZE icon
//        teka-icon ASSETS_DIR SIZE --check FILE   exits 1 when FILE's pixels differ from a fresh icon
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/assets.hpp"
#include "engine/backend.hpp"
#include "engine/raster.hpp"

namespace {

// The square of the 480x800 opening screen that holds "Teka Ria", the bulb and the question mark.
constexpr int kCropX = 57, kCropY = 82, kCropSide = 372;
constexpr float kCornerRadius = 0.18f;  // of the side, as launchers round their tiles

eng::Bitmap make_icon(const std::string& assets_dir, int size) {
  eng::AssetDB assets;
  assets.load(assets_dir);
  const eng::SpriteDesc* bg = assets.sprite("spr_bg_start");
  if (!bg) throw std::runtime_error(assets_dir + ": no sprite \"spr_bg_start\" to draw the icon from");
  eng::BackendOptions opts;
  opts.headless = true;
  auto backend = eng::make_backend(opts);
  backend->init_assets(assets);  // the logo's letters are text in the game's fonts
  eng::Bitmap screen = eng::render_sprite_frame(*bg, 0, assets, backend.get());
  if (screen.w < kCropX + kCropSide || screen.h < kCropY + kCropSide)
    throw std::runtime_error("spr_bg_start is smaller than the icon's square");
  eng::Bitmap square(kCropSide, kCropSide);
  for (int y = 0; y < kCropSide; ++y)
    std::copy_n(screen.at(kCropX, kCropY + y), kCropSide * 4, square.at(0, y));
  eng::Bitmap icon = eng::resize(square, size, size);
  eng::Bitmap mask(size, size);
  const eng::Color white{255, 255, 255, 255};
  eng::fill_round_rect(mask, 0, 0, static_cast<float>(size), static_cast<float>(size), kCornerRadius * size, white,
                       white, false, false);
  for (std::size_t i = 3; i < icon.px.size(); i += 4) icon.px[i] = static_cast<std::uint8_t>(icon.px[i] * mask.px[i] / 255);
  return icon;
}

bool save_png(const eng::Bitmap& bm, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(bm.px.data()), bm.w, bm.h, 32,
                                                      bm.w * 4, SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

// How many pixels of FILE differ from `bm`; -1 when FILE cannot be read or has another size.
long count_differences(const eng::Bitmap& bm, const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return -1;
  long diff = -1;
  if (s->w == bm.w && s->h == bm.h) {
    diff = 0;
    for (int y = 0; y < bm.h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
      for (int x = 0; x < bm.w; ++x) {
        const std::uint8_t* a = bm.at(x, y);
        const std::uint8_t* b = row + x * 4;
        // Colour under a fully transparent pixel is invisible, so encoders may drop it.
        if (a[3] == 0 && b[3] == 0) continue;
        if (!std::equal(a, a + 4, b)) ++diff;
      }
    }
  }
  SDL_FreeSurface(s);
  return diff;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 5 && std::string(argv[3]) == "--check";
  int size = 0;
  const std::string size_arg = argc > 2 ? argv[2] : "";
  auto [end, ec] = std::from_chars(size_arg.data(), size_arg.data() + size_arg.size(), size);
  if ((argc != 4 && !check) || ec != std::errc() || end != size_arg.data() + size_arg.size() || size < 16 ||
      size > 1024) {
    std::fprintf(stderr, "usage: %s ASSETS_DIR SIZE OUT.png | %s ASSETS_DIR SIZE --check FILE (SIZE 16 to 1024)\n",
                 argv[0], argv[0]);
    return 2;
  }
  try {
    eng::Bitmap icon = make_icon(argv[1], size);
    if (check) {
      long diff = count_differences(icon, argv[4]);
      if (diff == 0) return 0;
      if (diff < 0)
        std::fprintf(stderr, "%s: unreadable or not %dx%d\n", argv[4], size, size);
      else
        std::fprintf(stderr, "%s: %ld pixels differ from the icon drawn from the art\n", argv[4], diff);
      std::fprintf(stderr, "remake it with: teka-icon %s %d %s\n", argv[1], size, argv[4]);
      return 1;
    }
    if (!save_png(icon, argv[3])) {
      std::fprintf(stderr, "cannot write %s\n", argv[3]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
