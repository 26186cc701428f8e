// Saves under faults: a write that fails and is tried again, a link planted where a save puts its
// temporary file, and the leftovers of an earlier crash at start-up.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness.hpp"

namespace fs = std::filesystem;
using test::Harness;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(SaveFaults, FailedKeeperWriteIsTriedAgainOnceASecondUntilTheFileHoldsTheLevel) {
  Harness h;
  h.boot_to_menu();
  // A folder in the score file's place makes every write of it fail, as a full disk does.
  fs::path file = h.save_dir() / "telucu.ini";
  fs::remove(file);
  fs::create_directories(file / "x");
  std::size_t before = h.log("write").size();
  h.g().soalTL = 5;
  h.step();
  auto writes = h.log("write");
  ASSERT_EQ(writes.size(), before + 1);
  EXPECT_EQ(writes.back().name, "telucu.ini");
  EXPECT_FALSE(writes.back().ok);
  EXPECT_NE(writes.back().to_json().find("\"ok\": false"), std::string::npos);
  EXPECT_EQ(h.g().hightTL, 5);

  h.step(h.game().room_speed() - 1);  // not within the same second
  EXPECT_EQ(h.log("write").size(), before + 1);
  h.step();
  EXPECT_EQ(h.log("write").size(), before + 2);

  fs::remove_all(file);  // the disk is freed
  h.step(h.game().room_speed());
  EXPECT_EQ(h.score("telucu.ini"), 5.0);
  writes = h.log("write");
  EXPECT_TRUE(writes.back().ok);
  std::size_t landed = writes.size();
  h.step(3 * h.game().room_speed());  // the file holds the level: no more writes
  EXPECT_EQ(h.log("write").size(), landed);
}

TEST(SaveFaults, LinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
  test::TempDir dir;
  fs::path save = dir.path / "save", outside = dir.path / "outside";
  fs::create_directories(save);
  std::ofstream(outside) << "keep";
  // The names a save of this process would try first, each a link to a file outside the folder.
  for (int n = 0; n < 300; ++n)
    fs::create_symlink(outside, save / (".telucu.ini.tmp" + std::to_string(::getpid()) + "_" + std::to_string(n)));
  ASSERT_TRUE(eng::ini::write_real(save / "telucu.ini", "score", "highscore", 3));
  EXPECT_EQ(slurp(outside), "keep");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(save / "telucu.ini")));
  EXPECT_EQ(eng::ini::read_real(save / "telucu.ini", "score", "highscore"), 3);
}

TEST(SaveFaults, StartUpRemovesTheTemporaryFilesOfAnInterruptedSaveOnly) {
  test::TempDir dir;
  std::ofstream(dir.path / "telucu.ini") << "[score]\nhighscore=4\n";
  std::ofstream(dir.path / ".telucu.ini.tmp4242_7") << "[score]\nhighscore=9\n";
  for (const char* other : {"catatan.tmp1_2", ".telucu.ini.tmp", ".telucu.ini.tmpx_1"})
    std::ofstream(dir.path / other) << "x";
  Harness::Options o;
  o.save_dir = &dir.path;
  Harness h(o);
  h.boot_to_menu();
  EXPECT_FALSE(fs::exists(dir.path / ".telucu.ini.tmp4242_7"));
  for (const char* other : {"catatan.tmp1_2", ".telucu.ini.tmp", ".telucu.ini.tmpx_1"})
    EXPECT_TRUE(fs::exists(dir.path / other)) << other;
  EXPECT_EQ(h.g().hightTL, 4);
}
