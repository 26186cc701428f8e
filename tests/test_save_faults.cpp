// Saves under faults: a write that fails and is tried again, a link planted where a save puts its
// temporary file, and the leftovers of an earlier crash at start-up.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/save_writer.hpp"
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

TEST(SaveWriter, SavesAreMadeInTheOrderHandedOverWhileTheCallerGoesOn) {
  std::mutex m;
  std::condition_variable cv;
  bool disk_free = false;
  std::vector<double> made;
  {
    eng::SaveWriter w([&](const fs::path&, const std::string&, const std::string&, double v) {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return disk_free; });  // a slow disk
      made.push_back(v);
      return v != 2;
    });
    for (double v : {1, 2, 3}) w.submit("x.ini", "x.ini", "score", "highscore", v);
    EXPECT_TRUE(w.take_done().empty()) << "the caller does not wait for the disk";
    {
      std::lock_guard lock(m);
      disk_free = true;
    }
    cv.notify_all();
    w.wait();
    auto done = w.take_done();
    ASSERT_EQ(done.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(done[i].value, i + 1);
      EXPECT_EQ(done[i].ok, i != 1);  // each report says what happened to its own save
    }
    w.submit("x.ini", "x.ini", "score", "highscore", 4);
  }  // the end waits for the last save
  EXPECT_EQ(made, (std::vector<double>{1, 2, 3, 4}));
}

TEST(SaveFaults, WithoutWaitingForTheDiskTheFileStillEndsWithEveryRiseAndAFailureIsTriedAgain) {
  test::TempDir dir;
  Harness::Options o;
  o.save_dir = &dir.path;
  o.wait_for_saves = false;  // as in a window
  {
    Harness h(o);
    h.boot_to_menu();
    for (int level = 1; level <= 30; ++level) {
      h.g().soalTL = level;  // a rise in every frame, faster than saves may be made
      h.step();
    }
    h.game().wait_for_writes();
    EXPECT_EQ(h.score("telucu.ini"), 30.0);
    auto writes = h.log("write");
    ASSERT_FALSE(writes.empty());
    double last = 0;
    for (const auto& e : writes) {
      if (e.name != "telucu.ini") continue;
      EXPECT_TRUE(e.ok);
      EXPECT_GT(e.value, last) << "reported in the order made";
      last = e.value;
    }
    EXPECT_EQ(last, 30);

    // A failed save is reported as failed and tried again a second later.
    fs::path file = dir.path / "telucu.ini";
    fs::remove(file);
    fs::create_directories(file / "x");
    h.g().soalTL = 31;
    h.step();
    h.game().wait_for_writes();
    EXPECT_FALSE(h.log("write").back().ok);
    fs::remove_all(file);
    h.step(h.game().room_speed() + 1);
    h.game().wait_for_writes();
    EXPECT_TRUE(h.log("write").back().ok);
    EXPECT_EQ(h.score("telucu.ini"), 31.0);

    h.g().soalTL = 32;
    h.step();  // handed over; the end of the run waits for it
  }
  EXPECT_EQ(eng::ini::read_real(dir.path / "telucu.ini", "score", "highscore"), 32);
}
