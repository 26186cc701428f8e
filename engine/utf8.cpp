/*
 * Handles UTF-8 text by character instead of by byte. The functions that read text step through it
 * with seq_len, which always advances by at least one byte, so damaged text cannot stall a loop
 * and each bad byte counts as one character. append and encode go the other way, from code points
 * to bytes.
 */
#include "engine/utf8.hpp"

namespace eng::utf8 {
namespace {
// Length in bytes of the sequence starting at s[i], validated; 1 for an invalid byte.
std::size_t seq_len(std::string_view s, std::size_t i, char32_t* out = nullptr) {
  auto b = static_cast<unsigned char>(s[i]);
  std::size_t n;
  char32_t cp;
  if (b < 0x80) { if (out) *out = b; return 1; }
  if ((b & 0xE0) == 0xC0) { n = 2; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { n = 3; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { n = 4; cp = b & 0x07; }
  else { if (out) *out = 0xFFFD; return 1; }
  // A sequence cut off by the end of the text counts as one bad byte; its remaining bytes are then
  // judged one by one.
  if (i + n > s.size()) { if (out) *out = 0xFFFD; return 1; }
  for (std::size_t k = 1; k < n; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) { if (out) *out = 0xFFFD; return 1; }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Reject overlong forms and surrogates.
  if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    if (out) *out = 0xFFFD;
    return 1;
  }
  if (out) *out = cp;
  return n;
}
}  // namespace

std::size_t length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += seq_len(s, i)) ++n;
  return n;
}

// Turns a character index into a byte offset; an index past the end gives s.size(), which char_at
// and substr rely on.
std::size_t offset(std::string_view s, std::size_t ch) {
  std::size_t i = 0;
  while (ch > 0 && i < s.size()) { i += seq_len(s, i); --ch; }
  return i;
}

std::string char_at(std::string_view s, std::size_t ch) {
  std::size_t i = offset(s, ch);
  if (i >= s.size()) return {};
  return std::string(s.substr(i, seq_len(s, i)));
}

std::string substr(std::string_view s, std::size_t ch, std::size_t count) {
  std::size_t a = offset(s, ch);
  if (a >= s.size()) return {};
  std::size_t b = a;
  while (count > 0 && b < s.size()) { b += seq_len(s, b); --count; }
  return std::string(s.substr(a, b - a));
}

// Scans from the front so that the last boundary agrees with length, even in damaged text.
void pop_back(std::string& s) {
  if (s.empty()) return;
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); i += seq_len(s, i)) last = i;
  s.erase(last);
}

// Bad bytes become U+FFFD, so encoding the result may not restore the input.
std::vector<char32_t> decode(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp;
    i += seq_len(s, i, &cp);
    out.push_back(cp);
  }
  return out;
}

// U+20AC takes the three-byte branch and becomes E2 82 AC.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) out += static_cast<char>(cp);
  else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
  else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string encode(const std::vector<char32_t>& cps) {
  std::string s;
  for (char32_t c : cps) append(s, c);
  return s;
}

bool valid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp;
    std::size_t n = seq_len(s, i, &cp);
    // A high byte with length 1 is how seq_len reports an error. Testing for U+FFFD would also
    // reject a properly encoded one.
    if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace eng::utf8
