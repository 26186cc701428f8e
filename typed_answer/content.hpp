#pragma once
// Level tables of the typed-answer games: one JSON file per game under content/, read at start.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace teka {

// A malformed content file: the message names the file, the row and the field.
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LevelRow {
  std::string answer;
  std::string question;  // may be empty (picture games)
  std::string hint1, hint2;
  std::map<std::string, std::string> extra;  // game-specific texts
  // Further answers as right as the stored one ("also": ["TERANG BULAN"]), each compared exactly;
  // the stored answer stays the one hints and keepers show.
  std::vector<std::string> also;

  bool accepts(const std::string& typed) const {
    if (typed == answer) return true;
    for (const auto& a : also)
      if (typed == a) return true;
    return false;
  }
};

class ContentTable {
 public:
  // Row of a level counter value; nullptr when the value has no row (0, N+1, fractions).
  const LevelRow* row(double level) const;
  std::size_t size() const { return rows_.size(); }
  const std::vector<LevelRow>& rows() const { return rows_; }
  const std::string& file() const { return file_; }

  // {"rows": [{"answer": "...", "question": "...", "hint1": "...", "hint2": "...", "also": ["..."],
  //            other text fields}]}
  // `required` names the fields every row must have.
  static ContentTable parse(const std::string& text, const std::string& file, const std::vector<std::string>& required);
  static ContentTable load(const std::filesystem::path& path, const std::vector<std::string>& required);

 private:
  std::vector<LevelRow> rows_;
  std::string file_;
};

}  // namespace teka
