#pragma once
// Bilinear scaling of 32-bit frames (four 8-bit channels, each filtered alike), a rectangle at a
// time: the window shows the room's frame scaled, and only the part that changed is scaled again.
#include <cstddef>
#include <cstdint>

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

}  // namespace eng
