/*
 * Breaks text into lines for drawing. layout_lines first cuts at hard breaks through
 * split_hash_lines, then fills each paragraph word by word, measuring with the caller's width_of,
 * so no font is needed here.
 */
#include "engine/textlayout.hpp"

namespace eng {

// Starts with one line, so empty text gives one empty line and a trailing "#" adds another.
// Carriage returns are dropped.
std::vector<std::string> split_hash_lines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '#') {
      lines.back() += '#';
      ++i;
    } else if (c == '#' || c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  return lines;
}

namespace {

// A word with no letter or digit (ASCII; any other byte counts as a letter).
bool punctuation_only(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z')) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> layout_lines(std::string_view text, float wrap_w,
                                      const std::function<float(std::string_view)>& width_of) {
  std::vector<std::string> out;
  for (auto& para : split_hash_lines(text)) {
    // A paragraph that fits is kept exactly as it is; one that is wrapped loses its leading
    // spaces.
    if (wrap_w <= 0 || width_of(para) <= wrap_w) {
      out.push_back(para);
      continue;
    }
    std::string line;
    std::size_t i = 0;
    while (i <= para.size()) {
      std::size_t sp = para.find(' ', i);
      if (sp == std::string::npos) sp = para.size();
      std::string word = para.substr(i, sp - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && width_of(candidate) > wrap_w) {
        // A closing "..." or "?" never stands alone at a line's start: the word before it comes
        // down with it.
        std::size_t last = line.rfind(' ');
        if (punctuation_only(word) && last != std::string::npos) {
          out.push_back(line.substr(0, last));
          line = line.substr(last + 1) + " " + word;
        } else {
          out.push_back(line);
          line = word;
        }
      } else {
        line = candidate;
      }
      i = sp + 1;
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace eng
