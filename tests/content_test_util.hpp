#pragma once
// Helpers shared by the level-table tests.
#include <string>
#include <vector>

namespace rules {

inline std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += x + "\n";
  return s;
}

inline bool has_fault(const std::vector<std::string>& faults, const std::string& part) {
  for (auto& f : faults)
    if (f.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace rules
