// The window's frame scaler: rows at a time, but every pixel as the per-pixel bilinear formula
// gives it, for whole frames and for the rectangles scaled again after a change.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/raster_scale.hpp"

namespace {

// The formula, one destination pixel at a time: source position at the pixel's centre in 16.16
// fixed point, then across, then down, each channel (a*(256-w) + b*w) >> 8.
std::uint32_t expected_pixel(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh, int x, int y) {
  auto tap = [](int d, int sn, int dn, int& i0, int& i1, std::uint32_t& w) {
    std::int64_t step = (static_cast<std::int64_t>(sn) << 16) / dn;
    std::int64_t u = d * step + step / 2 - 32768;
    i0 = i1 = 0, w = 0;
    if (u <= 0) return;
    i0 = static_cast<int>(u >> 16);
    if (i0 >= sn - 1) {
      i0 = i1 = sn - 1;
      return;
    }
    i1 = i0 + 1, w = static_cast<std::uint32_t>((u >> 8) & 0xFF);
  };
  auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    std::uint32_t out = 0;
    for (int c = 0; c < 32; c += 8) {
      std::uint32_t ca = (a >> c) & 0xFF, cb = (b >> c) & 0xFF;
      out |= ((ca * (256 - w) + cb * w) >> 8) << c;
    }
    return out;
  };
  int x0, x1, y0, y1;
  std::uint32_t wx, wy;
  tap(x, sw, dw, x0, x1, wx);
  tap(y, sh, dh, y0, y1, wy);
  auto at = [&](int sx, int sy) { return src[static_cast<std::size_t>(sy) * sw + sx]; };
  return mix(mix(at(x0, y0), at(x1, y0), wx), mix(at(x0, y1), at(x1, y1), wx), wy);
}

TEST(FrameScaler, EveryPixelAsTheFormulaGivesIt) {
  std::mt19937 rng(5);
  struct Case {
    int sw, sh, dw, dh;
  };
  // Up and down, the window's own 595×993, odd sizes, one-pixel frames and the 1:1 copy.
  for (Case c : {Case{480, 800, 595, 993}, Case{480, 800, 423, 706}, Case{37, 23, 101, 59}, Case{64, 40, 17, 9},
                 Case{1, 1, 7, 5}, Case{5, 3, 5, 3}, Case{9, 9, 9, 31}}) {
    std::vector<std::uint32_t> src(static_cast<std::size_t>(c.sw) * c.sh);
    for (auto& p : src) p = rng();
    // Stretches of one colour too, where blending must leave the colour as it is.
    for (std::size_t i = 0; i < src.size() / 3; ++i) src[i] = 0xFF336699u;
    std::vector<std::uint32_t> dst(static_cast<std::size_t>(c.dw) * c.dh, 0xDEADBEEFu);
    eng::Pixels32 s{src.data(), c.sw, c.sh, static_cast<std::size_t>(c.sw)};
    eng::Pixels32 d{dst.data(), c.dw, c.dh, static_cast<std::size_t>(c.dw)};
    // A part first (only it is written), then the rest over it.
    eng::PixelRect part{c.dw / 3, c.dh / 4, c.dw / 2 + 1, c.dh / 2 + 1};
    eng::scale_rect(s, d, part);
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x) {
        bool inside = x >= part.x && x < part.x + part.w && y >= part.y && y < part.y + part.h;
        std::uint32_t want = inside ? expected_pixel(src, c.sw, c.sh, c.dw, c.dh, x, y) : 0xDEADBEEFu;
        ASSERT_EQ(dst[static_cast<std::size_t>(y) * c.dw + x], want)
            << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " at " << x << "," << y;
      }
    eng::scale_rect(s, d, eng::PixelRect{-5, -5, c.dw + 10, c.dh + 10});  // clipped to the frame
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x)
        ASSERT_EQ(dst[static_cast<std::size_t>(y) * c.dw + x], expected_pixel(src, c.sw, c.sh, c.dw, c.dh, x, y))
            << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " at " << x << "," << y;
  }
}

// The kept rows against a fresh scaling of each frame: frames that move up and down by a few rows
// with a strip drawn anew, rectangles changed in place, and a sideways move that scales every row
// again, as the window does; after each, every shown pixel is the one the whole frame gives.
TEST(FrameScaler, KeptRowsFollowMovesAndChanges) {
  struct Case {
    int sw, sh, dw, dh;
  };
  for (Case c : {Case{480, 800, 595, 993}, Case{37, 23, 101, 59}, Case{64, 40, 17, 9}, Case{9, 9, 9, 9}}) {
    std::mt19937 rng(11);
    const auto W = static_cast<std::size_t>(c.sw);
    std::vector<std::uint32_t> src(W * c.sh);
    for (auto& p : src) p = rng();
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(c.dw) * c.dh), want(shown.size());
    eng::Pixels32 s{src.data(), c.sw, c.sh, W};
    eng::Pixels32 d{shown.data(), c.dw, c.dh, static_cast<std::size_t>(c.dw)};
    eng::Pixels32 w{want.data(), c.dw, c.dh, static_cast<std::size_t>(c.dw)};
    eng::AcrossRows rows;
    rows.reset(c.sw, c.sh, c.dw, c.dh);
    // Scales the rectangle across from the frame, as the window reads it: in bands of rows.
    auto across = [&](eng::PixelRect r) {
      eng::PixelRect from = rows.source_for(r);
      for (int y = from.y; y < from.y + from.h; y += 3) {
        eng::PixelRect band{from.x, y, from.w, std::min(3, from.y + from.h - y)};
        std::vector<std::uint32_t> px(static_cast<std::size_t>(band.w) * band.h);
        for (int k = 0; k < band.h; ++k)
          std::copy_n(src.begin() + static_cast<std::ptrdiff_t>((band.y + k) * W + band.x), band.w,
                      px.begin() + static_cast<std::ptrdiff_t>(k * band.w));
        rows.update(r, eng::Pixels32{px.data(), band.w, band.h, static_cast<std::size_t>(band.w)}, band);
      }
    };
    const eng::PixelRect all{0, 0, c.sw, c.sh};
    across(all);
    rows.down(d, eng::PixelRect{0, 0, c.dw, c.dh});
    for (int step = 0; step < 12; ++step) {
      std::vector<eng::PixelRect> drawn, changed;
      int dy = 0;
      if (step % 3 == 2) {  // changed in place: a few rectangles near each other, each read and shown in turn
        for (int k = 0; k < 3; ++k) {
          eng::PixelRect r{static_cast<int>(rng() % W), static_cast<int>(rng() % c.sh),
                           1 + static_cast<int>(rng() % 9), 1 + static_cast<int>(rng() % 7)};
          if (k > 0) r.x = std::min(c.sw - 1, changed.back().x + 2), r.y = changed.back().y;
          r.w = std::min(r.w, c.sw - r.x), r.h = std::min(r.h, c.sh - r.y);
          for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) src[y * W + x] = rng();
          changed.push_back(r);
        }
        for (const auto& r : changed) {
          across(r);
          rows.down(d, eng::scaled_reach(c.sw, c.sh, c.dw, c.dh, r));
        }
        changed.clear();
      } else if (step == 7) {  // moved sideways by one column
        for (int y = 0; y < c.sh; ++y) {
          std::copy_backward(src.begin() + y * W, src.begin() + y * W + W - 1, src.begin() + y * W + W);
          src[y * W] = rng();
        }
        drawn = changed = {all};
      } else {  // moved down or up; the strip uncovered drawn anew
        dy = step % 2 ? 3 : -2;
        if (dy > 0) std::copy_backward(src.begin(), src.end() - dy * W, src.end());
        else std::copy(src.begin() - dy * W, src.end(), src.begin());
        eng::PixelRect strip = dy > 0 ? eng::PixelRect{0, 0, c.sw, dy} : eng::PixelRect{0, c.sh + dy, c.sw, -dy};
        for (int y = strip.y; y < strip.y + strip.h; ++y)
          for (int x = 0; x < c.sw; ++x) src[y * W + x] = rng();
        drawn = {strip};
        changed = {all};
        rows.move(dy);
      }
      for (const auto& r : drawn) across(r);
      for (const auto& r : changed) rows.down(d, eng::scaled_reach(c.sw, c.sh, c.dw, c.dh, r));
      eng::scale_rect(s, w, eng::PixelRect{0, 0, c.dw, c.dh});
      for (std::size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], want[i]) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << ", step " << step
                                     << " (moved " << dy << "), at " << i % c.dw << "," << i / c.dw;
    }
  }
}

}  // namespace
