#include "engine/raster_scale.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

ScaleTap scale_tap(int d, int sn, int dn) {
  std::int64_t step = (static_cast<std::int64_t>(sn) << 16) / dn;
  std::int64_t u = d * step + step / 2 - 32768;
  if (u <= 0) return {0, 0, 0};
  int i = static_cast<int>(u >> 16);
  if (i >= sn - 1) return {sn - 1, sn - 1, 0};
  return {i, i + 1, static_cast<std::uint32_t>((u >> 8) & 0xFF)};
}

namespace {

using Tap = ScaleTap;
Tap tap(int d, int sn, int dn) { return scale_tap(d, sn, dn); }

// Two channels at a time: red and blue, then alpha and green, each in 16 bits of headroom.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  std::uint32_t iw = 256 - w;
  std::uint32_t rb = (((a & 0xFF00FFu) * iw + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  std::uint32_t ag = (((a >> 8) & 0xFF00FFu) * iw + ((b >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

// A destination row blends two source rows, each first scaled across; consecutive destination
// rows share their source rows, so each source row is scaled across once, then the pair is blended
// down with one weight for the whole row. Every pixel comes out as the per-pixel formula gives it:
// across first, then down, each channel (a*(256-w) + b*w) >> 8.
namespace {

// Each destination pixel of a row blends the source pixel left of its centre with the next one.
// `wts` holds each pixel's weight four times over (one per channel), for the vector path.
void across(const std::uint32_t* row, int sw, const std::vector<Tap>& xs, const std::uint16_t* wts,
            std::uint32_t* out) {
  const std::size_t n = xs.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  // Two pixel pairs a vector half: loaded as neighbours, so the last column stays for the loop below.
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
  for (; i + 4 <= n && xs[i + 3].i0 + 1 < sw; i += 4) {
    __m128i res[2];
    for (int k = 0; k < 2; ++k) {
      const Tap& ta = xs[i + 2 * k];
      const Tap& tb = xs[i + 2 * k + 1];
      __m128i qa = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + ta.i0));
      __m128i qb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + tb.i0));
      __m128i lr = _mm_unpacklo_epi32(qa, qb);  // left a, left b, right a, right b
      __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wts + 4 * (i + 2 * k)));
      __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(lr, zero), _mm_sub_epi16(full, w)),
                                  _mm_mullo_epi16(_mm_unpackhi_epi8(lr, zero), w));
      res[k] = _mm_srli_epi16(sum, 8);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(res[0], res[1]));
  }
#endif
  (void)wts;
  (void)sw;
  for (; i < n; ++i) {
    const Tap& t = xs[i];
    out[i] = t.w ? lerp(row[t.i0], row[t.i1], t.w) : row[t.i0];
  }
}

void down(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, std::uint32_t* out, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wb = _mm_set1_epi16(static_cast<short>(w)), wa = _mm_set1_epi16(static_cast<short>(256 - w));
  for (; i + 4 <= n; i += 4) {
    __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // Each channel in 16 bits: a*(256-w) + b*w stays below 65536.
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
  }
#endif
  for (; i < n; ++i) out[i] = lerp(a[i], b[i], w);
}

}  // namespace

void scale_rect(const Pixels32& src, const Pixels32& dst, PixelRect a) {
  int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
  int x1 = std::min(a.x + a.w, dst.w), y1 = std::min(a.y + a.h, dst.h);
  if (x0 >= x1 || y0 >= y1 || src.w <= 0 || src.h <= 0) return;
  const std::size_t n = static_cast<std::size_t>(x1 - x0);
  if (src.w == dst.w && src.h == dst.h) {
    for (int y = y0; y < y1; ++y) std::memcpy(dst.row(y) + x0, src.row(y) + x0, n * 4);
    return;
  }
  static thread_local std::vector<Tap> xs;
  static thread_local std::vector<std::uint16_t> wts;
  static thread_local std::vector<std::uint32_t> rows[2];
  xs.resize(n);
  wts.resize(n * 4);
  for (int x = x0; x < x1; ++x) {
    std::size_t i = static_cast<std::size_t>(x - x0);
    xs[i] = tap(x, src.w, dst.w);
    for (std::size_t c = 0; c < 4; ++c) wts[4 * i + c] = static_cast<std::uint16_t>(xs[i].w);
  }
  int held[2] = {-1, -1};  // the source row each buffer holds, scaled across
  int older = 0;
  auto scaled = [&](int sy) -> const std::uint32_t* {
    for (int k = 0; k < 2; ++k)
      if (held[k] == sy) {
        older = 1 - k;
        return rows[k].data();
      }
    int k = older;
    older = 1 - older;
    rows[k].resize(n);
    across(src.row(sy), src.w, xs, wts.data(), rows[k].data());
    held[k] = sy;
    return rows[k].data();
  };
  for (int y = y0; y < y1; ++y) {
    Tap ty = tap(y, src.h, dst.h);
    std::uint32_t* out = dst.row(y) + x0;
    const std::uint32_t* r0 = scaled(ty.i0);
    if (ty.w == 0) {
      std::memcpy(out, r0, n * 4);
      continue;
    }
    const std::uint32_t* r1 = scaled(ty.i1);
    if (r0 == r1) {
      std::memcpy(out, r0, n * 4);
      continue;
    }
    down(r0, r1, ty.w, out, n);
  }
}

void AcrossRows::reset(int sw, int sh, int dw, int dh) {
  sw_ = std::max(0, sw), sh_ = std::max(0, sh), dw_ = std::max(0, dw), dh_ = std::max(0, dh), top_ = 0;
  xs_.resize(static_cast<std::size_t>(dw_));
  ys_.resize(static_cast<std::size_t>(dh_));
  if (sw_ == 0 || sh_ == 0) dw_ = dh_ = 0, xs_.clear(), ys_.clear();
  for (int x = 0; x < dw_; ++x) xs_[static_cast<std::size_t>(x)] = tap(x, sw_, dw_);
  for (int y = 0; y < dh_; ++y) ys_[static_cast<std::size_t>(y)] = tap(y, sh_, dh_);
  rows_.assign(static_cast<std::size_t>(dw_) * sh_, 0);
}

void AcrossRows::move(int dy) {
  if (sh_ > 0) top_ = ((top_ - dy) % sh_ + sh_) % sh_;
}

void AcrossRows::columns(int sx0, int sx1, int& x0, int& x1) const {
  // Taps only move right along the row: the columns reading [sx0, sx1) are one run.
  auto first = std::partition_point(xs_.begin(), xs_.end(), [&](const Tap& t) { return std::max(t.i0, t.i1) < sx0; });
  auto last = std::partition_point(first, xs_.end(), [&](const Tap& t) { return t.i0 < sx1; });
  x0 = static_cast<int>(first - xs_.begin()), x1 = static_cast<int>(last - xs_.begin());
}

PixelRect AcrossRows::source_for(PixelRect c) const {
  int y0 = std::max(c.y, 0), y1 = std::min(c.y + c.h, sh_);
  int x0, x1;
  columns(std::max(c.x, 0), std::min(c.x + c.w, sw_), x0, x1);
  if (y0 >= y1 || x0 >= x1) return {};
  const Tap& a = xs_[static_cast<std::size_t>(x0)];
  const Tap& b = xs_[static_cast<std::size_t>(x1 - 1)];
  int s0 = std::min(a.i0, a.i1), s1 = std::max(b.i0, b.i1) + 1;
  return {s0, y0, s1 - s0, y1 - y0};
}

void AcrossRows::update(PixelRect c, const Pixels32& px, PixelRect at) {
  int y0 = std::max({c.y, at.y, 0}), y1 = std::min({c.y + c.h, at.y + at.h, sh_});
  int x0, x1;
  columns(std::max(c.x, 0), std::min(c.x + c.w, sw_), x0, x1);
  if (y0 >= y1 || x0 >= x1) return;
  // The taps of those columns, counted from the first column `px` holds.
  const std::size_t n = static_cast<std::size_t>(x1 - x0);
  local_.resize(n);
  wts_.resize(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    Tap t = xs_[static_cast<std::size_t>(x0) + i];
    t.i0 = std::clamp(t.i0 - at.x, 0, std::max(0, px.w - 1));
    t.i1 = std::clamp(t.i1 - at.x, 0, std::max(0, px.w - 1));
    local_[i] = t;
    for (std::size_t k = 0; k < 4; ++k) wts_[4 * i + k] = static_cast<std::uint16_t>(t.w);
  }
  for (int sy = y0; sy < y1; ++sy) across(px.row(sy - at.y), px.w, local_, wts_.data(), row(sy) + x0);
}

void AcrossRows::down(const Pixels32& dst, PixelRect a) const {
  int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
  int x1 = std::min({a.x + a.w, dst.w, dw_}), y1 = std::min({a.y + a.h, dst.h, dh_});
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t n = static_cast<std::size_t>(x1 - x0);
  for (int y = y0; y < y1; ++y) {
    const Tap& ty = ys_[static_cast<std::size_t>(y)];
    std::uint32_t* out = dst.row(y) + x0;
    const std::uint32_t* r0 = row(ty.i0) + x0;
    if (ty.w == 0 || ty.i0 == ty.i1) std::memcpy(out, r0, n * 4);
    else eng::down(r0, row(ty.i1) + x0, ty.w, out, n);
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
