/*
 * Reads a hash-prefixed hex colour into a Color, writing to out only after all digits have been
 * accepted.
 */
#include "engine/types.hpp"

namespace eng {

bool parse_hex_color(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha starts opaque for the six-digit form. "#ff8000" fills the first three entries with 255,
  // 128 and 0.
  std::uint8_t v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = hex(s[i + 1]), lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    v[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  out = Color{v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace eng
