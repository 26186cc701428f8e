#pragma once
// Line breaking shared by every text drawer: "#" is a line break, long lines wrap at word
// boundaries when a wrap width is given. Everything counts characters, never bytes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// "#" becomes a line break; "\#" stands for a literal "#".
std::vector<std::string> split_hash_lines(std::string_view text);
// Splits into lines: "#" breaks, and when wrap_w > 0 words move to a new line once the line
// would grow wider than wrap_w (a single word wider than wrap_w stands alone on its line).
std::vector<std::string> layout_lines(std::string_view text, float wrap_w,
                                      const std::function<float(std::string_view)>& width_of);

}  // namespace eng
