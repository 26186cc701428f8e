// Every level table of the list of games is checked at start: one row short or one too many,
// loading stops with the file, the rows it holds and the rows its game plays.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/harness.hpp"

namespace fs = std::filesystem;

namespace {

// A copy of the level tables with `file`'s rows changed by `delta` (the last row dropped or
// repeated).
fs::path content_with(const test::TempDir& dir, const std::string& file, int delta) {
  const fs::path src = fs::path(TEKA_SOURCE_DIR);
  fs::copy(src / "content", dir.path / "content", fs::copy_options::recursive);
  nlohmann::json j;
  std::ifstream(dir.path / "content" / file) >> j;
  auto& rows = j.at("rows");
  if (delta < 0) rows.erase(rows.end() - 1);
  else rows.push_back(rows.back());
  std::ofstream(dir.path / "content" / file) << j.dump(1);
  return dir.path / "content";
}

}  // namespace

TEST(LevelTables, ARowShortOrTooManyStopsTheStartNamingFileAndCounts) {
  for (const teka::GameRow& game : teka::games())
    for (const teka::TableNeed& t : game.tables)
      for (int delta : {-1, 1}) {
        SCOPED_TRACE(t.file + (delta < 0 ? " one row short" : " one row too many"));
        test::TempDir dir;
        const fs::path content = content_with(dir, t.file, delta);
        try {
          teka::load_level_tables(test::runtime().assets, content);
          ADD_FAILURE() << "loaded";
        } catch (const eng::AssetError& e) {
          const std::string what = e.what();
          EXPECT_NE(what.find(t.file), std::string::npos) << what;
          EXPECT_NE(what.find(std::to_string(t.rows + delta) + " rows"), std::string::npos) << what;
          EXPECT_NE(what.find("plays " + std::to_string(t.rows)), std::string::npos) << what;
        }
      }
  // The loads above replaced the tables the other tests read.
  teka::load_level_tables(test::runtime().assets, fs::path(TEKA_SOURCE_DIR) / "content");
}
