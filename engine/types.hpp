#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  // The games' colour numbers: red in the low byte, green in the middle, blue in the high byte.
  static constexpr Color bgr(int v) {
    return Color{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                 static_cast<std::uint8_t>((v >> 16) & 0xFF), 255};
  }
  static constexpr Color rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return Color{r, g, b, a};
  }
  constexpr int to_bgr() const { return r | (g << 8) | (b << 16); }
  bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr int white = 16777215;
inline constexpr int green = 32768;
inline constexpr int teal = 8421376;
inline constexpr int black = 0;
inline constexpr int red = 255;
}  // namespace colors

// Parses "#rrggbb" or "#rrggbbaa"; false when malformed.
bool parse_hex_color(const std::string& s, Color& out);

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// An RGBA8 image, rows top to bottom, not premultiplied.
struct Bitmap {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;  // w*h*4
  Bitmap() = default;
  Bitmap(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_ * 4, 0) {}
  std::uint8_t* at(int x, int y) { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
  const std::uint8_t* at(int x, int y) const { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
  bool empty() const { return w <= 0 || h <= 0; }
};

enum class HAlign { Left, Center, Right };

}  // namespace eng
