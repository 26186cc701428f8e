// Score files as long as one may be (64 KiB), for every keeper of the list: start-up reads them
// and a save lands in them keeping every foreign entry. How the time grows with the lines is
// measured by teka-bench (BM_ScoreFileWithManyLines).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/harness.hpp"

TEST(LongScoreFiles, EveryKeeperReadsAndSavesAFullFileKeepingForeignEntries) {
  test::TempDir dir;
  for (const teka::KeeperRow& row : teka::keeper_rows()) {
    // A saved level past a start-over game's last level makes its keeper rewrite its file at once.
    std::ofstream out(dir.path / row.file);
    out << "[score]\nhighscore=" << (row.wrap_last > 0 ? row.wrap_last + 1 : 1) << "\n";
    for (int k = 1; k <= 10900; ++k) out << k << "=\n";
    out << "[last]\nkey=7\n";
  }
  test::Harness::Options o;
  o.save_dir = &dir.path;
  {
    test::Harness h(o);
    h.step(45);
    ASSERT_EQ(h.game().room_name(), "RMENU");
  }
  for (const teka::KeeperRow& row : teka::keeper_rows()) {
    SCOPED_TRACE(row.file);
    std::ifstream in(dir.path / row.file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    EXPECT_LT(text.size(), 65536u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10904);
    EXPECT_NE(text.find("\nhighscore=1\n"), std::string::npos);
    EXPECT_NE(text.find("\n[last]\nkey=7\n"), std::string::npos);
  }
}
