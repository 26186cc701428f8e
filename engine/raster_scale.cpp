#include "engine/raster_scale.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace eng {
namespace {

// Source position of each destination index, pixel centres aligned: 16.16 fixed point.
struct Tap {
  int i0, i1;
  std::uint32_t w;  // weight of i1, 0..256
};

Tap tap(int d, int sn, int dn) {
  std::int64_t step = (static_cast<std::int64_t>(sn) << 16) / dn;
  std::int64_t u = d * step + step / 2 - 32768;
  if (u <= 0) return {0, 0, 0};
  int i = static_cast<int>(u >> 16);
  if (i >= sn - 1) return {sn - 1, sn - 1, 0};
  return {i, i + 1, static_cast<std::uint32_t>((u >> 8) & 0xFF)};
}

// Two channels at a time: red and blue, then alpha and green, each in 16 bits of headroom.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  std::uint32_t iw = 256 - w;
  std::uint32_t rb = (((a & 0xFF00FFu) * iw + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  std::uint32_t ag = (((a >> 8) & 0xFF00FFu) * iw + ((b >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

void scale_rect(const Pixels32& src, const Pixels32& dst, PixelRect a) {
  int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
  int x1 = std::min(a.x + a.w, dst.w), y1 = std::min(a.y + a.h, dst.h);
  if (x0 >= x1 || y0 >= y1 || src.w <= 0 || src.h <= 0) return;
  if (src.w == dst.w && src.h == dst.h) {
    for (int y = y0; y < y1; ++y)
      std::memcpy(dst.row(y) + x0, src.row(y) + x0, static_cast<std::size_t>(x1 - x0) * 4);
    return;
  }
  static thread_local std::vector<Tap> xs;
  xs.resize(static_cast<std::size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) xs[static_cast<std::size_t>(x - x0)] = tap(x, src.w, dst.w);
  for (int y = y0; y < y1; ++y) {
    Tap ty = tap(y, src.h, dst.h);
    const std::uint32_t* r0 = src.row(ty.i0);
    const std::uint32_t* r1 = src.row(ty.i1);
    std::uint32_t* out = dst.row(y);
    for (int x = x0; x < x1; ++x) {
      const Tap& t = xs[static_cast<std::size_t>(x - x0)];
      std::uint32_t top = lerp(r0[t.i0], r0[t.i1], t.w);
      std::uint32_t bot = lerp(r1[t.i0], r1[t.i1], t.w);
      out[x] = lerp(top, bot, ty.w);
    }
  }
}

PixelRect scaled_reach(int sw, int sh, int dw, int dh, PixelRect c) {
  if (c.empty() || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return {};
  // A destination pixel reads the two source pixels around its centre; one pixel of margin on
  // each side covers the fixed-point rounding.
  auto lo = [](int s, int sn, int dn) {
    return std::max(0, static_cast<int>(std::floor((s - 0.5) * dn / sn - 0.5)) - 1);
  };
  auto hi = [](int s, int sn, int dn) {
    return std::min(dn, static_cast<int>(std::ceil((s + 0.5) * dn / sn + 0.5)) + 1);
  };
  int x0 = lo(c.x, sw, dw), x1 = hi(c.x + c.w, sw, dw);
  int y0 = lo(c.y, sh, dh), y1 = hi(c.y + c.h, sh, dh);
  if (x0 >= x1 || y0 >= y1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng
