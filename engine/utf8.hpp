#pragma once
// Texts are handled by character (code point), never by byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::utf8 {

// Number of code points. Invalid bytes count as one character each.
std::size_t length(std::string_view s);
// Byte offset of the character at index `ch` (0-based); s.size() when past the end.
std::size_t offset(std::string_view s, std::size_t ch);
// The character at 0-based index `ch`, as UTF-8; empty when out of range.
std::string char_at(std::string_view s, std::size_t ch);
// `count` characters from 0-based index `ch`.
std::string substr(std::string_view s, std::size_t ch, std::size_t count = std::string::npos);
// Removes the last character; no-op on an empty string.
void pop_back(std::string& s);
// Decodes into code points (invalid bytes become U+FFFD).
std::vector<char32_t> decode(std::string_view s);
void append(std::string& out, char32_t cp);
std::string encode(const std::vector<char32_t>& cps);
bool valid(std::string_view s);

}  // namespace eng::utf8
