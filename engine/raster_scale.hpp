#pragma once
// Bilinear scaling of 32-bit frames (four 8-bit channels, each filtered alike), a rectangle at a
// time: the window shows the room's frame scaled, and only the part that changed is scaled again.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

struct Pixels32 {
  std::uint32_t* px = nullptr;
  int w = 0, h = 0;
  std::size_t pitch = 0;  // in pixels
  std::uint32_t* row(int y) const { return px + static_cast<std::size_t>(y) * pitch; }
};

// Scales the whole of `src` onto the whole of `dst`, writing only the destination rectangle `area`
// (clipped to `dst`). Every pixel written is the one a scaling of the whole frame gives.
void scale_rect(const Pixels32& src, const Pixels32& dst, PixelRect area);

// The destination pixels whose value depends on the source rectangle `changed`.
PixelRect scaled_reach(int sw, int sh, int dw, int dh, PixelRect changed);

// Where a destination index reads its source: the index left of its centre, the next one, and
// the weight of the next one (0..256), pixel centres aligned, in 16.16 fixed point.
struct ScaleTap {
  int i0 = 0, i1 = 0;
  std::uint32_t w = 0;
};
ScaleTap scale_tap(int d, int sn, int dn);

// A frame kept scaled across: every source row at the destination's width, as scale_rect's first
// pass makes it. A frame that moved up or down (a scrolling background) keeps its rows, moved, so
// only the rows drawn anew are scaled across again; the destination is blended down from the
// kept rows. Every pixel comes out as scale_rect gives it.
class AcrossRows {
 public:
  // Empty, for frames of sw×sh shown at dw×dh: every row is to be scaled across.
  void reset(int sw, int sh, int dw, int dh);
  bool sized(int sw, int sh, int dw, int dh) const { return sw == sw_ && sh == sh_ && dw == dw_ && dh == dh_; }
  // The frame moved down by `dy` rows (up when negative): row y holds what row y - dy held.
  void move(int dy);
  // The source pixels scaling `changed` across reads (its rows; the columns its destination
  // columns read), clipped to the frame.
  PixelRect source_for(PixelRect changed) const;
  // Scales across again the source rows of `changed` ∩ `px_at`, the rectangle whose pixels `px`
  // holds (as source_for gives it, or a band of its rows).
  void update(PixelRect changed, const Pixels32& px, PixelRect px_at);
  // Blends the kept rows down into the rectangle `area` of `dst` (clipped to it).
  void down(const Pixels32& dst, PixelRect area) const;

 private:
  std::uint32_t* row(int sy) { return rows_.data() + static_cast<std::size_t>((top_ + sy) % sh_) * dw_; }
  const std::uint32_t* row(int sy) const {
    return rows_.data() + static_cast<std::size_t>((top_ + sy) % sh_) * dw_;
  }
  // The destination columns [x0, x1) whose value reads a source column in [sx0, sx1).
  void columns(int sx0, int sx1, int& x0, int& x1) const;

  int sw_ = 0, sh_ = 0, dw_ = 0, dh_ = 0, top_ = 0;  // top_: the kept row that holds source row 0
  std::vector<ScaleTap> xs_, ys_;
  std::vector<std::uint32_t> rows_;
  std::vector<ScaleTap> local_;
  std::vector<std::uint16_t> wts_;
};

}  // namespace eng
