#pragma once
// Helpers shared by the level-table tests.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "typed_answer/content.hpp"

namespace rules {

// A table of the source tree's content/ folder.
inline teka::ContentTable load_table(const std::string& file, const std::vector<std::string>& required) {
  return teka::ContentTable::load(std::filesystem::path(TEKA_SOURCE_DIR) / "content" / file, required);
}

// The table back in its file form, with the fields its rows hold, for tests to break.
inline nlohmann::json as_json(const teka::ContentTable& t) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& r : t.rows()) {
    nlohmann::json row{{"answer", r.answer}};
    if (!r.question.empty()) row["question"] = r.question;
    if (!r.hint1.empty()) row["hint1"] = r.hint1;
    if (!r.hint2.empty()) row["hint2"] = r.hint2;
    for (const auto& [k, v] : r.extra) row[k] = v;
    if (!r.also.empty()) row["also"] = r.also;
    rows.push_back(row);
  }
  return nlohmann::json{{"rows", rows}};
}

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
