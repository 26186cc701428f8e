/*
 * Turns a game's JSON text into a table of level rows and finds the row for a level counter.
 * Loading reads the whole file and hands its text to the parser, which checks the outer shape,
 * then each row field by field, then the fields the caller requires. The first problem throws a
 * ContentError, so a caller gets a complete table or none. Row order in the file is the level
 * order, starting at 1.
 */
#include "typed_answer/content.hpp"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/utf8.hpp"

namespace teka {

// Level 1 is rows_[0]; 2.5 has no row. Writing the first test as !(level >= 1) also turns NaN
// away, and infinity fails the size test, so the cast only sees a whole number in range. The
// pointer aims into this table and lasts no longer than its rows.
const LevelRow* ContentTable::row(double level) const {
  if (!(level >= 1) || level != std::floor(level) || level > static_cast<double>(rows_.size())) return nullptr;
  return &rows_[static_cast<std::size_t>(level) - 1];
}

ContentTable ContentTable::parse(const std::string& text, const std::string& file,
                                 const std::vector<std::string>& required) {
  ContentTable t;
  t.file_ = file;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // parse_error, and out_of_range for numbers like 1E555
    throw ContentError(file + ": not valid JSON: " + e.what());
  }
  if (!j.is_object() || !j.contains("rows") || !j["rows"].is_array())
    throw ContentError(file + ": expected an object with an array \"rows\"");
  const auto& rows = j["rows"];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    // Counted from 1, so the number in a message equals the level that shows the row.
    std::string where = file + ": row " + std::to_string(i + 1);
    if (!r.is_object()) throw ContentError(where + ": expected an object");
    LevelRow row;
    for (auto it = r.begin(); it != r.end(); ++it) {
      if (it.key() == "also") {
        if (!it.value().is_array()) throw ContentError(where + ": field \"also\": expected a list of texts");
        for (const auto& a : it.value()) {
          if (!a.is_string()) throw ContentError(where + ": field \"also\": expected a list of texts");
          std::string v = a.get<std::string>();
          if (!eng::utf8::valid(v)) throw ContentError(where + ": field \"also\": not valid UTF-8");
          if (v.empty()) throw ContentError(where + ": field \"also\": empty");
          row.also.push_back(std::move(v));
        }
        continue;
      }
      // Applies to unknown names too, since they end up in extra, which holds texts only.
      if (!it.value().is_string())
        throw ContentError(where + ": field \"" + it.key() + "\": expected a text");
      std::string v = it.value().get<std::string>();
      if (!eng::utf8::valid(v)) throw ContentError(where + ": field \"" + it.key() + "\": not valid UTF-8");
      if (it.key() == "answer") row.answer = v;
      else if (it.key() == "question") row.question = v;
      else if (it.key() == "hint1") row.hint1 = v;
      else if (it.key() == "hint2") row.hint2 = v;
      else row.extra[it.key()] = v;
    }
    // Tests presence only: a required question may still be an empty text.
    for (const auto& f : required)
      if (!r.contains(f)) throw ContentError(where + ": missing field \"" + f + "\"");
    // An answer may be absent when the caller does not require it, but never empty when given.
    if (r.contains("answer") && row.answer.empty()) throw ContentError(where + ": field \"answer\": empty");
    t.rows_.push_back(std::move(row));
  }
  if (t.rows_.empty()) throw ContentError(file + ": no rows");
  return t;
}

ContentTable ContentTable::load(const std::filesystem::path& path, const std::vector<std::string>& required) {
  // Binary mode keeps the platform from translating line ends before the parser sees the bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path.string() + ": cannot read the content file");
  std::ostringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path.string(), required);
}

}  // namespace teka
