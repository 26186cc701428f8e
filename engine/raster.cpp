#include "engine/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <atomic>
#include <functional>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Shapes are drawn by coverage: each pixel gets the fraction of its area inside the shape (analytic
// distance for rects and ellipses, exact horizontal spans on 8 sub-scanlines for polygons) and is
// composited source-over. Outlines of rects and ellipses lie inside the shape's box, so a sprite's
// shapes never spill past the box they were given; polygon and line strokes are centred on the path.

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// std::floor by way of truncation, which this target does without a library call (the sign of
// a zero aside, the same value).
inline float floor_f(float v) {
  if (!(std::fabs(v) < 2.0e9f)) return std::floor(v);
  float t = static_cast<float>(static_cast<int>(v));
  return t > v ? t - 1.0f : t;
}

// Source-over of a straight-alpha colour (0..255 channels) with opacity `a` (0..1) onto a pixel.
inline void blend(std::uint8_t* d, float r, float g, float b, float a) {
  if (a <= 0.0f) return;
  if (a >= 0.9995f) {
    d[0] = static_cast<std::uint8_t>(r + 0.5f);
    d[1] = static_cast<std::uint8_t>(g + 0.5f);
    d[2] = static_cast<std::uint8_t>(b + 0.5f);
    d[3] = 255;
    return;
  }
  float da = d[3] * (1.0f / 255.0f);
  float k = da * (1.0f - a);
  float oa = a + k;
  float inv = 1.0f / oa;
  d[0] = static_cast<std::uint8_t>((r * a + d[0] * k) * inv + 0.5f);
  d[1] = static_cast<std::uint8_t>((g * a + d[1] * k) * inv + 0.5f);
  d[2] = static_cast<std::uint8_t>((b * a + d[2] * k) * inv + 0.5f);
  d[3] = static_cast<std::uint8_t>(oa * 255.0f + 0.5f);
}

// Blending one colour at one opacity onto equal pixels gives equal pixels: along a row of a flat
// or vertically graded area the blend is worked out once and reused.
struct BlendMemo {
  std::uint32_t in = 0, out = 0;
  float a = -1;
  void apply(std::uint8_t* d, float r, float g, float b, float alpha) {
    std::uint32_t v;
    std::memcpy(&v, d, 4);
    if (alpha == a && v == in) {
      std::memcpy(d, &out, 4);
      return;
    }
    blend(d, r, g, b, alpha);
    in = v, a = alpha;
    std::memcpy(&out, d, 4);
  }
};

// The colour at a point: flat or a two-colour gradient across a box.
struct Paint {
  Color c, c2;
  bool gradient = false, horizontal = false;
  float start = 0, len = 1;

  Paint(Color a, Color b, bool grad, bool horiz, float x, float y, float w, float h)
      : c(a), c2(b), gradient(grad), horizontal(horiz) {
    start = horiz ? x : y;
    len = std::max(horiz ? w : h, 1e-3f);
  }
  explicit Paint(Color a) : c(a), c2(a) {}

  // Straight colour as floats (0..255), alpha 0..1.
  void at(float px, float py, float out[4]) const {
    if (!gradient) {
      out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a * (1.0f / 255.0f);
      return;
    }
    float t = clamp01(((horizontal ? px : py) - start) / len);
    float a1 = c.a * (1.0f - t), a2 = c2.a * t;
    float a = a1 + a2;
    if (a <= 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
      return;
    }
    // Interpolate premultiplied so a fade to transparent keeps its hue.
    out[0] = (c.r * a1 + c2.r * a2) / a;
    out[1] = (c.g * a1 + c2.g * a2) / a;
    out[2] = (c.b * a1 + c2.b * a2) / a;
    out[3] = a * (1.0f / 255.0f);
  }
};

struct Box {
  int x0, y0, x1, y1;  // half-open pixel range
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The rows this thread draws: a large picture is drawn in bands of rows on several threads at
// once. Every pixel is worked out from its own place alone, so a band holds what the whole would.
thread_local int t_row0 = 0, t_row1 = std::numeric_limits<int>::max();

Box clip_box(const Bitmap& bm, float x0, float y0, float x1, float y1) {
  auto lo = [](float v, int max) { return std::clamp(static_cast<int>(std::floor(v)), 0, max); };
  auto hi = [](float v, int max) { return std::clamp(static_cast<int>(std::ceil(v)), 0, max); };
  if (!(x0 == x0) || !(y0 == y0) || !(x1 == x1) || !(y1 == y1)) return {0, 0, 0, 0};
  return {lo(x0, bm.w), std::max(lo(y0, bm.h), t_row0), hi(x1, bm.w), std::min(hi(y1, bm.h), t_row1)};
}

// Calls cov(px, py) at each pixel centre of the box and composites the paint with that coverage.
template <class Cov>
void paint_box(Bitmap& bm, const Box& b, const Paint& paint, Cov cov) {
  float col[4] = {0, 0, 0, 0};
  if (!paint.gradient) paint.at(0, 0, col);
  for (int y = b.y0; y < b.y1; ++y) {
    float py = y + 0.5f;
    if (paint.gradient && !paint.horizontal) paint.at(0, py, col);
    std::uint8_t* row = bm.at(0, y);
    BlendMemo memo;
    const bool across = paint.gradient && paint.horizontal;
    for (int x = b.x0; x < b.x1; ++x) {
      float px = x + 0.5f;
      float c = cov(px, py);
      if (c <= 0.0f) continue;
      if (across) {
        paint.at(px, py, col);
        blend(row + x * 4, col[0], col[1], col[2], col[3] * c);
      } else {
        memo.apply(row + x * 4, col[0], col[1], col[2], col[3] * c);
      }
    }
  }
}

// Overlap of the pixel [p-0.5, p+0.5] with [a, b].
inline float span_cover(float p, float a, float b) { return clamp01(std::min(p + 0.5f, b) - std::max(p - 0.5f, a)); }

// Signed distance to a rounded rectangle given by centre, half extents and corner radius.
inline float round_rect_sd(float px, float py, float cx, float cy, float hx, float hy, float r) {
  float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Approximate signed distance to an ellipse (good near the boundary, which is all coverage needs).
inline float ellipse_sd(float px, float py, float cx, float cy, float a, float b) {
  float dx = px - cx, dy = py - cy;
  float k0 = std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
  float k1 = std::sqrt((dx / (a * a)) * (dx / (a * a)) + (dy / (b * b)) * (dy / (b * b)));
  if (k1 < 1e-12f) return -std::min(a, b);
  return k0 * (k0 - 1.0f) / k1;
}

bool usable(float x, float y, float w, float h) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
}

// Squared distance from p to segment ab.
inline float seg_dist2(float px, float py, float ax, float ay, float bx, float by) {
  float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  float l2 = vx * vx + vy * vy;
  float t = l2 > 0 ? clamp01((wx * vx + wy * vy) / l2) : 0.0f;
  float dx = wx - t * vx, dy = wy - t * vy;
  return dx * dx + dy * dy;
}

// Premultiplied float copy, for filtering without dark fringes.
std::vector<float> premultiplied(const Bitmap& src) {
  std::vector<float> out(static_cast<std::size_t>(src.w) * src.h * 4);
  for (std::size_t i = 0; i < out.size(); i += 4) {
    float a = src.px[i + 3] * (1.0f / 255.0f);
    out[i] = src.px[i] * a;
    out[i + 1] = src.px[i + 1] * a;
    out[i + 2] = src.px[i + 2] * a;
    out[i + 3] = a;
  }
  return out;
}

// Per output index, the source indices and weights of its footprint (area averaging, 1-D).
struct Tap {
  int first = 0;
  std::vector<float> w;
};

std::vector<Tap> area_taps(int src_n, int dst_n) {
  std::vector<Tap> taps(static_cast<std::size_t>(dst_n));
  double scale = static_cast<double>(src_n) / dst_n;
  for (int o = 0; o < dst_n; ++o) {
    double a = o * scale, b = (o + 1) * scale;
    int i0 = std::clamp(static_cast<int>(std::floor(a)), 0, src_n - 1);
    int i1 = std::clamp(static_cast<int>(std::ceil(b)), i0 + 1, src_n);
    Tap& t = taps[static_cast<std::size_t>(o)];
    t.first = i0;
    double total = 0;
    for (int i = i0; i < i1; ++i) {
      double w = std::min<double>(b, i + 1) - std::max<double>(a, i);
      w = std::max(w, 0.0);
      t.w.push_back(static_cast<float>(w));
      total += w;
    }
    if (total <= 0) {
      t.w.assign(1, 1.0f);
    } else {
      for (auto& w : t.w) w = static_cast<float>(w / total);
    }
  }
  return taps;
}

const FontDesc* font_for(const AssetDB& assets, const std::string& name) {
  if (!name.empty())
    if (const FontDesc* f = assets.font(name)) return f;
  if (const FontDesc* f = assets.font("default")) return f;
  return assets.fonts().empty() ? nullptr : &assets.fonts().front();
}

void scale_alpha(Bitmap& bm, std::uint8_t a) {
  if (a == 255) return;
  for (std::size_t i = 3; i < bm.px.size(); i += 4) bm.px[i] = static_cast<std::uint8_t>((bm.px[i] * a + 127) / 255);
}

Bitmap text_bitmap(GlyphSource& glyphs, const FontDesc& font, int px, const std::string& text, Color c) {
  Bitmap bm = glyphs.render_text(font, px, text, Color{c.r, c.g, c.b, 255});
  if (bm.px.size() != static_cast<std::size_t>(std::max(bm.w, 0)) * std::max(bm.h, 0) * 4) return Bitmap{};
  scale_alpha(bm, c.a);
  return bm;
}

// Coverage of `src` grown by `r` pixels (a disc, soft-edged), painted in `c`.
Bitmap grow_alpha(const Bitmap& src, float r, Color c) {
  int g = std::max(1, static_cast<int>(std::ceil(r)));
  Bitmap out(src.w + 2 * g, src.h + 2 * g);
  // The disc's weights row by row, each row the run of columns it reaches (weights fall off
  // from the middle), so a pixel's reach is taken a row at a time in vector code.
  struct Run {
    int d;      // from the pixel to the run's first cell
    int first;  // into wgt
    int n;
  };
  std::vector<Run> runs;
  std::vector<float> wgt;
  for (int dy = -g; dy <= g; ++dy) {
    int lo = 1, hi = -1;
    for (int dx = -g; dx <= g; ++dx)
      if (clamp01(r + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy))) > 0) lo = std::min(lo, dx), hi = dx;
    if (hi < lo) continue;
    runs.push_back({dy * out.w + lo, static_cast<int>(wgt.size()), hi - lo + 1});
    for (int dx = lo; dx <= hi; ++dx) wgt.push_back(clamp01(r + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy))));
  }
  std::vector<float> a(static_cast<std::size_t>(out.w) * out.h, 0.0f);
  // A solid pixel whose eight neighbours are solid too adds nothing: wherever it reaches, one of
  // them is nearer, and (from 1.5 pixels of growth on) covers the pixel itself in full as well.
  const bool skip_inner = r >= 1.5f;
  auto solid = [&](int x, int y) { return src.at(x, y)[3] == 255; };
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      float sa = src.at(x, y)[3] * (1.0f / 255.0f);
      if (sa <= 0) continue;
      if (skip_inner && x > 0 && y > 0 && x + 1 < src.w && y + 1 < src.h && solid(x, y) && solid(x - 1, y - 1) &&
          solid(x, y - 1) && solid(x + 1, y - 1) && solid(x - 1, y) && solid(x + 1, y) && solid(x - 1, y + 1) &&
          solid(x, y + 1) && solid(x + 1, y + 1))
        continue;
      float* centre = &a[static_cast<std::size_t>(y + g) * out.w + (x + g)];
      for (const Run& run : runs) {
        float* d = centre + run.d;
        const float* w = wgt.data() + run.first;
        for (int k = 0; k < run.n; ++k) {
          float v = sa * w[k];
          d[k] = d[k] < v ? v : d[k];
        }
      }
    }
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint8_t* p = &out.px[i * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    // lround, exactly: a float plus a half is exact in double, and truncation floors a positive.
    p[3] = static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(a[i] * c.a) + 0.5));
  }
  return out;
}

Bitmap shrunk(const Bitmap& src, float w, float h);
void blit_sampled(Bitmap& dst, const Bitmap& src, float x, float y, float w, float h, float rotation_deg);

// A text or emoji shape's pictures, made once before its rows are drawn: the glyphs, and what
// takes longer (a text's grown outline, an emoji shrunk to its size).
struct ShapePictures {
  Bitmap main, shadow, outline;
  float w = 0, h = 0;  // an emoji's size on the sprite
};

void text_glyphs(ShapePictures& t, const Shape& s, const AssetDB& assets, GlyphSource& glyphs) {
  if (s.text.empty()) return;
  const FontDesc* font = font_for(assets, s.font);
  if (!font) return;
  int px = s.size > 0 ? std::max(1, static_cast<int>(std::lround(s.size))) : 0;
  t.main = text_bitmap(glyphs, *font, px, s.text, s.fill);
  if (t.main.empty()) return;
  if (s.shadow != 0) t.shadow = text_bitmap(glyphs, *font, px, s.text, s.shadow_color);
}

void text_outline(ShapePictures& t, const Shape& s) {
  // The halo is the glyphs' coverage grown by the outline width, composited once.
  if (!t.main.empty() && s.outline_w > 0) t.outline = grow_alpha(t.main, s.outline_w, s.outline);
}

void draw_text_shape(Bitmap& bm, const Shape& s, const ShapePictures& t) {
  if (t.main.empty()) return;
  float w = static_cast<float>(t.main.w), h = static_cast<float>(t.main.h);
  float left = s.align == HAlign::Left ? s.x : s.align == HAlign::Right ? s.x - w : s.x - w / 2;
  float top = s.y - h / 2;
  if (s.rotation == 0) {  // whole pixels keep unrotated text crisp
    left = std::round(left);
    top = std::round(top);
  }
  if (s.shadow != 0) blit(bm, t.shadow, left + s.shadow, top + s.shadow, w, h, s.rotation);
  if (s.outline_w > 0) {
    float g = static_cast<float>((t.outline.w - t.main.w) / 2);
    blit(bm, t.outline, left - g, top - g, w + 2 * g, h + 2 * g, s.rotation);
  }
  blit(bm, t.main, left, top, w, h, s.rotation);
}

void emoji_glyphs(ShapePictures& t, const Shape& s, GlyphSource& glyphs) {
  int px = std::max(1, static_cast<int>(std::lround(s.size)));
  t.main = glyphs.render_emoji(s.text, px);
  if (t.main.empty() || t.main.px.size() != static_cast<std::size_t>(t.main.w) * t.main.h * 4) {
    t.main = Bitmap{};
    return;
  }
  t.h = static_cast<float>(px);
  t.w = t.main.w * t.h / t.main.h;
}

void emoji_shrunk(ShapePictures& t) {
  if (!t.main.empty()) t.outline = shrunk(t.main, t.w, t.h);
}

void draw_emoji_shape(Bitmap& bm, const Shape& s, const ShapePictures& t) {
  if (t.main.empty()) return;
  const Bitmap& pic = t.outline.empty() ? t.main : t.outline;
  blit_sampled(bm, pic, s.x - t.w / 2, s.y - t.h / 2, t.w, t.h, s.rotation);
}

}  // namespace

// ---- primitives ------------------------------------------------------------------------------------------

void fill_round_rect(Bitmap& bm, float x, float y, float w, float h, float r, Color c, Color c2, bool gradient,
                     bool horizontal) {
  if (!usable(x, y, w, h) || bm.empty()) return;
  Paint paint(c, c2, gradient, horizontal, x, y, w, h);
  Box b = clip_box(bm, x - 1, y - 1, x + w + 1, y + h + 1);
  if (b.empty()) return;
  r = std::clamp(std::isfinite(r) ? r : 0.0f, 0.0f, std::min(w, h) / 2);
  if (r < 0.01f) {  // axis-aligned box: exact separable coverage
    float x1 = x + w, y1 = y + h;
    paint_box(bm, b, paint, [&](float px, float py) { return span_cover(px, x, x1) * span_cover(py, y, y1); });
    return;
  }
  float cx = x + w / 2, cy = y + h / 2, hx = w / 2, hy = h / 2;
  paint_box(bm, b, paint, [&](float px, float py) {
    float d = round_rect_sd(px, py, cx, cy, hx, hy, r);
    return clamp01(0.5f - d) * std::min(1.0f, w) * std::min(1.0f, h);
  });
}

void stroke_round_rect(Bitmap& bm, float x, float y, float w, float h, float r, float width, Color c) {
  if (!usable(x, y, w, h) || bm.empty() || !(width > 0)) return;
  Paint paint(c);
  Box b = clip_box(bm, x - 1, y - 1, x + w + 1, y + h + 1);
  if (b.empty()) return;
  r = std::clamp(std::isfinite(r) ? r : 0.0f, 0.0f, std::min(w, h) / 2);
  width = std::min(width, std::min(w, h) / 2);
  if (r < 0.01f) {
    float x1 = x + w, y1 = y + h;
    float ix0 = x + width, iy0 = y + width, ix1 = x1 - width, iy1 = y1 - width;
    paint_box(bm, b, paint, [&](float px, float py) {
      float outer = span_cover(px, x, x1) * span_cover(py, y, y1);
      float inner = span_cover(px, ix0, ix1) * span_cover(py, iy0, iy1);
      return outer - inner;
    });
    return;
  }
  float cx = x + w / 2, cy = y + h / 2, hx = w / 2, hy = h / 2;
  paint_box(bm, b, paint, [&](float px, float py) {
    float d = round_rect_sd(px, py, cx, cy, hx, hy, r);
    return clamp01(0.5f - d) - clamp01(0.5f - (d + width));
  });
}

void fill_ellipse(Bitmap& bm, float x, float y, float w, float h, Color c, Color c2, bool gradient, bool horizontal) {
  if (!usable(x, y, w, h) || bm.empty()) return;
  Paint paint(c, c2, gradient, horizontal, x, y, w, h);
  Box b = clip_box(bm, x - 1, y - 1, x + w + 1, y + h + 1);
  if (b.empty()) return;
  float cx = x + w / 2, cy = y + h / 2, a = w / 2, e = h / 2;
  paint_box(bm, b, paint, [&](float px, float py) { return clamp01(0.5f - ellipse_sd(px, py, cx, cy, a, e)); });
}

void stroke_ellipse(Bitmap& bm, float x, float y, float w, float h, float width, Color c) {
  if (!usable(x, y, w, h) || bm.empty() || !(width > 0)) return;
  Paint paint(c);
  Box b = clip_box(bm, x - 1, y - 1, x + w + 1, y + h + 1);
  if (b.empty()) return;
  float cx = x + w / 2, cy = y + h / 2, a = w / 2, e = h / 2;
  width = std::min(width, std::min(a, e));
  paint_box(bm, b, paint, [&](float px, float py) {
    float d = ellipse_sd(px, py, cx, cy, a, e);
    return clamp01(0.5f - d) - clamp01(0.5f - (d + width));
  });
}

void fill_polygon(Bitmap& bm, const std::vector<float>& pts, Color c) {
  std::size_t n = pts.size() / 2;
  if (n < 3 || bm.empty()) return;
  struct Edge {
    float x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  float minx = pts[0], maxx = pts[0], miny = pts[1], maxy = pts[1];
  for (std::size_t i = 0; i < n; ++i) {
    float ax = pts[2 * i], ay = pts[2 * i + 1];
    float bx = pts[2 * ((i + 1) % n)], by = pts[2 * ((i + 1) % n) + 1];
    if (!std::isfinite(ax) || !std::isfinite(ay)) return;
    minx = std::min(minx, ax), maxx = std::max(maxx, ax), miny = std::min(miny, ay), maxy = std::max(maxy, ay);
    if (ay == by) continue;
    if (ay < by)
      edges.push_back({ax, ay, bx, by, 1});
    else
      edges.push_back({bx, by, ax, ay, -1});
  }
  Box b = clip_box(bm, minx, miny, maxx, maxy);
  if (b.empty() || edges.empty()) return;
  constexpr int kSub = 8;
  const int bw = b.x1 - b.x0;
  std::vector<float> acc(static_cast<std::size_t>(bw) + 1);
  std::vector<std::pair<float, int>> xs;
  for (int y = b.y0; y < b.y1; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    bool any = false;
    for (int s = 0; s < kSub; ++s) {
      float sy = y + (s + 0.5f) / kSub;
      xs.clear();
      for (const auto& e : edges)
        if (sy >= e.y0 && sy < e.y1) xs.emplace_back(e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
      if (xs.size() < 2) continue;
      std::sort(xs.begin(), xs.end());
      int wind = 0;
      for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        wind += xs[i].second;
        if (wind == 0) continue;  // nonzero rule
        // Add the span [a, b) with exact partial coverage at its ends.
        float a = std::max(xs[i].first - b.x0, 0.0f), e = std::min(xs[i + 1].first - b.x0, static_cast<float>(bw));
        if (e <= a) continue;
        any = true;
        int ia = static_cast<int>(a), ie = static_cast<int>(e);
        constexpr float wgt = 1.0f / kSub;
        if (ia == ie) {
          acc[static_cast<std::size_t>(ia)] += (e - a) * wgt;
          continue;
        }
        acc[static_cast<std::size_t>(ia)] += (ia + 1 - a) * wgt;
        for (int k = ia + 1; k < ie; ++k) acc[static_cast<std::size_t>(k)] += wgt;
        if (ie < bw) acc[static_cast<std::size_t>(ie)] += (e - ie) * wgt;
      }
    }
    if (!any) continue;
    std::uint8_t* row = bm.at(0, y);
    BlendMemo memo;
    for (int k = 0; k < bw; ++k) {
      float cov = std::min(acc[static_cast<std::size_t>(k)], 1.0f);
      if (cov > 0) memo.apply(row + (b.x0 + k) * 4, c.r, c.g, c.b, c.a * (1.0f / 255.0f) * cov);
    }
  }
}

void stroke_polyline(Bitmap& bm, const std::vector<float>& pts, float width, Color c, bool closed) {
  std::size_t n = pts.size() / 2;
  if (n < 2 || bm.empty() || !(width > 0) || !std::isfinite(width)) return;
  // Lines thinner than a pixel are drawn one pixel wide and fainter.
  float alpha = std::min(width, 1.0f);
  float half = std::max(width, 1.0f) / 2;
  float minx = pts[0], maxx = pts[0], miny = pts[1], maxy = pts[1];
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(pts[2 * i]) || !std::isfinite(pts[2 * i + 1])) return;
    minx = std::min(minx, pts[2 * i]), maxx = std::max(maxx, pts[2 * i]);
    miny = std::min(miny, pts[2 * i + 1]), maxy = std::max(maxy, pts[2 * i + 1]);
  }
  std::size_t segs = closed ? n : n - 1;
  Box b = clip_box(bm, minx - half - 1, miny - half - 1, maxx + half + 1, maxy + half + 1);
  if (b.empty()) return;
  // Coverage is the union of round-capped segments: the largest over segments, each visited only
  // along the rows and columns its band can reach, then composited once.
  const int bw = b.x1 - b.x0;
  std::vector<float> cov(static_cast<std::size_t>(bw) * (b.y1 - b.y0), 0.0f);
  const float reach = half + 0.5f;
  for (std::size_t i = 0; i < segs; ++i) {
    std::size_t j = (i + 1) % n;
    float ax = pts[2 * i], ay = pts[2 * i + 1], bx = pts[2 * j], by = pts[2 * j + 1];
    float dx = bx - ax, dy = by - ay;
    int y0 = std::max(b.y0, static_cast<int>(std::floor(std::min(ay, by) - reach)));
    int y1 = std::min(b.y1, static_cast<int>(std::ceil(std::max(ay, by) + reach)));
    for (int y = y0; y < y1; ++y) {
      float py = y + 0.5f;
      float t0 = 0, t1 = 1;
      if (std::fabs(dy) > 1e-6f) {
        t0 = std::clamp((py - reach - ay) / dy, 0.0f, 1.0f);
        t1 = std::clamp((py + reach - ay) / dy, 0.0f, 1.0f);
        if (t0 > t1) std::swap(t0, t1);
      } else if (std::fabs(py - ay) > reach) {
        continue;
      }
      float xa = ax + dx * t0, xb = ax + dx * t1;
      int x0 = std::max(b.x0, static_cast<int>(std::floor(std::min(xa, xb) - reach)));
      int x1 = std::min(b.x1, static_cast<int>(std::ceil(std::max(xa, xb) + reach)));
      float* row = &cov[static_cast<std::size_t>(y - b.y0) * bw];
      for (int x = x0; x < x1; ++x) {
        float d2 = seg_dist2(x + 0.5f, py, ax, ay, bx, by);
        if (d2 >= reach * reach) continue;
        float c = clamp01(reach - std::sqrt(d2));
        float& slot = row[x - b.x0];
        if (c > slot) slot = c;
      }
    }
  }
  const float a = c.a * alpha * (1.0f / 255.0f);
  for (int y = b.y0; y < b.y1; ++y) {
    const float* row = &cov[static_cast<std::size_t>(y - b.y0) * bw];
    std::uint8_t* out = bm.at(0, y);
    for (int x = 0; x < bw; ++x)
      if (row[x] > 0) blend(out + (b.x0 + x) * 4, c.r, c.g, c.b, a * row[x]);
  }
}

Bitmap resize(const Bitmap& src, int w, int h) {
  if (w <= 0 || h <= 0) return Bitmap{};
  Bitmap out(w, h);
  if (src.empty() || src.px.size() != static_cast<std::size_t>(src.w) * src.h * 4) return out;
  std::vector<float> pm = premultiplied(src);
  auto tx = area_taps(src.w, w), ty = area_taps(src.h, h);
  // Horizontal pass into src.h × w, then vertical into h × w.
  std::vector<float> mid(static_cast<std::size_t>(src.h) * w * 4, 0.0f);
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < w; ++x) {
      const Tap& t = tx[static_cast<std::size_t>(x)];
      float* o = &mid[(static_cast<std::size_t>(y) * w + x) * 4];
      for (std::size_t k = 0; k < t.w.size(); ++k) {
        const float* s = &pm[(static_cast<std::size_t>(y) * src.w + t.first + static_cast<int>(k)) * 4];
        for (int ch = 0; ch < 4; ++ch) o[ch] += s[ch] * t.w[k];
      }
    }
  for (int y = 0; y < h; ++y) {
    const Tap& t = ty[static_cast<std::size_t>(y)];
    for (int x = 0; x < w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.w.size(); ++k) {
        const float* s = &mid[(static_cast<std::size_t>(t.first + static_cast<int>(k)) * w + x) * 4];
        for (int ch = 0; ch < 4; ++ch) acc[ch] += s[ch] * t.w[k];
      }
      std::uint8_t* d = out.at(x, y);
      float a = std::clamp(acc[3], 0.0f, 1.0f);
      if (a <= 0) continue;
      for (int ch = 0; ch < 3; ++ch) d[ch] = static_cast<std::uint8_t>(std::clamp(acc[ch] / a, 0.0f, 255.0f) + 0.5f);
      d[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
    }
  }
  return out;
}

namespace {

// Bilinear sampling skips texels when shrinking: what a picture drawn at w×h is sampled from is
// the picture area-averaged down to about that size first (empty: the picture itself).
Bitmap shrunk(const Bitmap& src, float w, float h) {
  if (src.empty() || !std::isfinite(w) || !std::isfinite(h) || !(w < src.w * 0.75f || h < src.h * 0.75f)) return {};
  if (src.px.size() != static_cast<std::size_t>(src.w) * src.h * 4) return {};
  int nw = std::clamp(static_cast<int>(std::lround(w)), 1, src.w);
  int nh = std::clamp(static_cast<int>(std::lround(h)), 1, src.h);
  return resize(src, nw, nh);
}

}  // namespace

void blit(Bitmap& dst, const Bitmap& src, float x, float y, float w, float h, float rotation_deg) {
  if (dst.empty() || src.empty() || !usable(x, y, w, h) || !std::isfinite(rotation_deg)) return;
  if (src.px.size() != static_cast<std::size_t>(src.w) * src.h * 4) return;
  Bitmap small = shrunk(src, w, h);
  blit_sampled(dst, small.empty() ? src : small, x, y, w, h, rotation_deg);
}

namespace {

#if defined(__SSE2__)
// A texel as premultiplied() makes it: the colour times a = alpha / 255, and a itself.
inline __m128 premultiplied_texel(const std::uint8_t* q) {
  const float a = q[3] * (1.0f / 255.0f);
  return _mm_mul_ps(_mm_set_ps(a, static_cast<float>(q[2]), static_cast<float>(q[1]), static_cast<float>(q[0])),
                    _mm_set_ps(1.0f, a, a, a));
}
#endif

void blit_sampled(Bitmap& dst, const Bitmap& src, float x, float y, float w, float h, float rotation_deg) {
  if (dst.empty() || src.empty() || !usable(x, y, w, h) || !std::isfinite(rotation_deg)) return;
  if (src.px.size() != static_cast<std::size_t>(src.w) * src.h * 4) return;
  const Bitmap* s = &src;
  float rot = std::fmod(rotation_deg, 360.0f);
  // Unscaled, unrotated, on whole pixels: a straight composite.
  if (rot == 0 && w == s->w && h == s->h && x == std::floor(x) && y == std::floor(y)) {
    int ox = static_cast<int>(x), oy = static_cast<int>(y);
    int x0 = std::max(0, ox), y0 = std::max({0, oy, t_row0});
    int x1 = std::min(dst.w, ox + s->w), y1 = std::min({dst.h, oy + s->h, t_row1});
    for (int yy = y0; yy < y1; ++yy)
      for (int xx = x0; xx < x1; ++xx) {
        const std::uint8_t* p = s->at(xx - ox, yy - oy);
        if (p[3]) blend(dst.at(xx, yy), p[0], p[1], p[2], p[3] * (1.0f / 255.0f));
      }
    return;
  }
  const int sw = s->w, sh = s->h;
  // Edges clamp when sampling; the rectangle's own edge is anti-aliased by coverage instead, so the
  // image ends exactly where it was placed. Texels are premultiplied as they are read (a copy
  // premultiplied ahead would be read again by every band of rows the picture crosses).
#if defined(__SSE2__)
  auto texel = [&](int ix, int iy) -> const std::uint8_t* {
    return s->at(std::clamp(ix, 0, sw - 1), std::clamp(iy, 0, sh - 1));
  };
#else
  std::vector<float> pm = premultiplied(*s);
  auto texel = [&](int ix, int iy) -> const float* {
    ix = std::clamp(ix, 0, sw - 1);
    iy = std::clamp(iy, 0, sh - 1);
    return &pm[(static_cast<std::size_t>(iy) * sw + ix) * 4];
  };
#endif
  // Counter-clockwise on screen for positive angles (y points down).
  float th = rot * kPi / 180.0f, cs = std::cos(th), sn = std::sin(th);
  float cx = x + w / 2, cy = y + h / 2;
  float ex = std::fabs(cs) * w / 2 + std::fabs(sn) * h / 2, ey = std::fabs(sn) * w / 2 + std::fabs(cs) * h / 2;
  Box b = clip_box(dst, cx - ex - 1, cy - ey - 1, cx + ex + 1, cy + ey + 1);
  float kx = sw / w, ky = sh / h;
  for (int yy = b.y0; yy < b.y1; ++yy)
    for (int xx = b.x0; xx < b.x1; ++xx) {
      float dx = xx + 0.5f - cx, dy = yy + 0.5f - cy;
      float lx = cs * dx - sn * dy, ly = sn * dx + cs * dy;
      float cov = clamp01(w / 2 + 0.5f - std::fabs(lx)) * clamp01(h / 2 + 0.5f - std::fabs(ly));
      if (cov <= 0) continue;
      float u = lx * kx + sw / 2.0f - 0.5f, v = ly * ky + sh / 2.0f - 0.5f;
      float fu = floor_f(u), fv = floor_f(v);
      int iu = static_cast<int>(fu), iv = static_cast<int>(fv);
      float au = u - fu, av = v - fv;
      const auto* t00 = texel(iu, iv);
      const auto* t10 = texel(iu + 1, iv);
      const auto* t01 = texel(iu, iv + 1);
      const auto* t11 = texel(iu + 1, iv + 1);
      if (t00[3] == 0 && t10[3] == 0 && t01[3] == 0 && t11[3] == 0) continue;  // clear: nothing to add
      float px[4];
#if defined(__SSE2__)
      // The four channels at once, each worked out as the plain loop below would.
      const __m128 a00 = premultiplied_texel(t00), a01 = premultiplied_texel(t01), vau = _mm_set1_ps(au);
      const __m128 top = _mm_add_ps(a00, _mm_mul_ps(_mm_sub_ps(premultiplied_texel(t10), a00), vau));
      const __m128 bot = _mm_add_ps(a01, _mm_mul_ps(_mm_sub_ps(premultiplied_texel(t11), a01), vau));
      const __m128 p = _mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bot, top), _mm_set1_ps(av)));
      const float pa = _mm_cvtss_f32(_mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)));
      if (pa <= 1e-4f) continue;
      _mm_storeu_ps(px, _mm_div_ps(p, _mm_set1_ps(pa)));
      blend(dst.at(xx, yy), px[0], px[1], px[2], std::min(pa, 1.0f) * cov);
#else
      for (int ch = 0; ch < 4; ++ch) {
        float top = t00[ch] + (t10[ch] - t00[ch]) * au;
        float bot = t01[ch] + (t11[ch] - t01[ch]) * au;
        px[ch] = top + (bot - top) * av;
      }
      if (px[3] <= 1e-4f) continue;
      blend(dst.at(xx, yy), px[0] / px[3], px[1] / px[3], px[2] / px[3], std::min(px[3], 1.0f) * cov);
#endif
    }
}

}  // namespace

// ---- sprites ---------------------------------------------------------------------------------------------

namespace {

// Text and emoji come from `pics` when made ahead, else are made on the spot from `glyphs`, one
// shape at a time (the font renderer is shared with the game's own text, which waits while a
// picture drawn ahead holds it).
void draw_shapes(Bitmap& bm, const std::vector<Shape>& shapes, const std::vector<ShapePictures>* pics,
                 const AssetDB& assets, GlyphSource* glyphs) {
  ShapePictures here;
  auto made = [&](std::size_t i) -> const ShapePictures& {
    if (pics) return (*pics)[i];
    here = ShapePictures{};
    if (shapes[i].kind == Shape::Kind::Text) {
      text_glyphs(here, shapes[i], assets, *glyphs);
      text_outline(here, shapes[i]);
    } else {
      emoji_glyphs(here, shapes[i], *glyphs);
      emoji_shrunk(here);
    }
    return here;
  };
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    switch (s.kind) {
      case Shape::Kind::Rect:
        if (s.has_fill) fill_round_rect(bm, s.x, s.y, s.w, s.h, s.radius, s.fill, s.fill2, s.gradient, s.gradient_horizontal);
        if (s.outline_w > 0) stroke_round_rect(bm, s.x, s.y, s.w, s.h, s.radius, s.outline_w, s.outline);
        break;
      case Shape::Kind::Ellipse:
        if (s.has_fill) fill_ellipse(bm, s.x, s.y, s.w, s.h, s.fill, s.fill2, s.gradient, s.gradient_horizontal);
        if (s.outline_w > 0) stroke_ellipse(bm, s.x, s.y, s.w, s.h, s.outline_w, s.outline);
        break;
      case Shape::Kind::Polygon:
        if (s.has_fill) fill_polygon(bm, s.points, s.fill);
        if (s.outline_w > 0) stroke_polyline(bm, s.points, s.outline_w, s.outline, true);
        break;
      case Shape::Kind::Line:
        if (s.points.size() >= 4)
          stroke_polyline(bm, s.points, s.outline_w, s.outline, false);
        else
          stroke_polyline(bm, {s.x, s.y, s.x + s.w, s.y + s.h}, s.outline_w, s.outline, false);
        break;
      case Shape::Kind::Text:
        if (glyphs) draw_text_shape(bm, s, made(i));
        break;
      case Shape::Kind::Emoji:
        if (glyphs) draw_emoji_shape(bm, s, made(i));
        break;
    }
  }
}

// Runs job(0..n-1) on `threads` threads, this one among them; a job's exception is rethrown here.
void share_out(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& job) {
  std::atomic<std::size_t> next{0};
  std::mutex m;
  std::exception_ptr failed;
  auto run = [&] {
    try {
      for (std::size_t k; (k = next.fetch_add(1)) < n;) job(k);
    } catch (...) {
      std::lock_guard<std::mutex> lock(m);
      if (!failed) failed = std::current_exception();
      next = n;
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads && t < n; ++t) helpers.emplace_back(run);
  run();
  for (std::thread& t : helpers) t.join();
  if (failed) std::rethrow_exception(failed);
}

// Pictures of at least this many pixels may be drawn in bands of kBandRows on a few threads (see
// set_picture_threads).
constexpr std::size_t kBandedPixels = 160000;
constexpr int kBandRows = 32;
std::atomic<unsigned> g_picture_threads{1};

}  // namespace

void set_picture_threads(unsigned n) { g_picture_threads = std::clamp(n, 1u, 8u); }

Bitmap render_sprite_frame(const SpriteDesc& sprite, int frame, const AssetDB& assets, GlyphSource* glyphs) {
  Bitmap bm(std::clamp(sprite.w, 0, 4096), std::clamp(sprite.h, 0, 4096));
  if (sprite.frames.empty() || bm.empty()) return bm;
  int n = static_cast<int>(sprite.frames.size());
  frame %= n;
  if (frame < 0) frame += n;
  const std::vector<Shape>& shapes = sprite.frames[static_cast<std::size_t>(frame)].shapes;
  const unsigned threads = static_cast<std::size_t>(bm.w) * bm.h >= kBandedPixels
                               ? std::min(g_picture_threads.load(), std::max(std::thread::hardware_concurrency(), 1u))
                               : 1u;
  if (threads == 1) {
    draw_shapes(bm, shapes, nullptr, assets, glyphs);
    return bm;
  }
  // Glyphs are asked for here, in the shapes' order; what is made of them, on the threads.
  std::vector<ShapePictures> pics;
  std::vector<std::size_t> made;
  if (glyphs) {
    pics.resize(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (shapes[i].kind == Shape::Kind::Text) text_glyphs(pics[i], shapes[i], assets, *glyphs);
      else if (shapes[i].kind == Shape::Kind::Emoji) emoji_glyphs(pics[i], shapes[i], *glyphs);
      else continue;
      made.push_back(i);
    }
  }
  share_out(made.size(), threads, [&](std::size_t k) {
    const std::size_t i = made[k];
    if (shapes[i].kind == Shape::Kind::Text) text_outline(pics[i], shapes[i]);
    else emoji_shrunk(pics[i]);
  });
  share_out(static_cast<std::size_t>((bm.h + kBandRows - 1) / kBandRows), threads, [&](std::size_t band) {
    struct Rows {
      Rows(int a, int b) { t_row0 = a, t_row1 = b; }
      ~Rows() { t_row0 = 0, t_row1 = std::numeric_limits<int>::max(); }
    } rows(static_cast<int>(band) * kBandRows, static_cast<int>(band + 1) * kBandRows);
    draw_shapes(bm, shapes, &pics, assets, glyphs);
  });
  return bm;
}

}  // namespace eng
