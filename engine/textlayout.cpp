#include "engine/textlayout.hpp"

namespace eng {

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

std::vector<std::string> layout_lines(std::string_view text, float wrap_w,
                                      const std::function<float(std::string_view)>& width_of) {
  std::vector<std::string> out;
  for (auto& para : split_hash_lines(text)) {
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
        out.push_back(line);
        line = word;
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
