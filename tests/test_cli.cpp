// The program's command line: options, the input script and headless screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/runner.hpp"
#include "tests/harness.hpp"

namespace {

int run(std::vector<std::string> args, std::string* err = nullptr) {
  args.insert(args.begin(), "teka-ria");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  int rc = teka::run_program(static_cast<int>(argv.size()), argv.data());
  std::string e = testing::internal::GetCapturedStderr();
  if (err) *err = e;
  return rc;
}

std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Cli, BadOptionsExitWithCodeTwoAndOneLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "x"}, {"--frames", "-3"}, {"--seed", "abc"}, {"--bogus"},
      {"--screenshot-every", "0", "/tmp"}, {"--screenshot-every", "5"}, {"--save-dir", ""},
  };
  for (auto& args : bad) {
    std::string err;
    EXPECT_EQ(run(args, &err), 2) << args[0];
    EXPECT_EQ(err.rfind("teka-ria: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

TEST(Cli, MalformedScriptLineIsNamedBeforeTheRunStarts) {
  test::TempDir dir;
  std::ofstream(dir.path / "s.txt") << "# ok\n10 tap o_coin\n12 press 10\n";
  std::string err;
  EXPECT_EQ(run({"--headless", "--save-dir", (dir.path / "save").string(), "--script", (dir.path / "s.txt").string()}, &err), 2);
  EXPECT_NE(err.find("s.txt:3:"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "save" / "coins.ini"));  // nothing ran
}

TEST(Cli, HeadlessRunWritesScreenshotsLogAndSaves) {
  test::TempDir dir;
  auto save = dir.path / "save", shots = dir.path / "shots", png = dir.path / "out.png", log = dir.path / "log.jsonl";
  std::ofstream(dir.path / "s.txt") << "45 tap o_main_update\n";
  EXPECT_EQ(run({"--headless", "--frames", "60", "--seed", "3", "--save-dir", save.string(), "--screenshot",
                 png.string(), "--screenshot-every", "30", shots.string(), "--log", log.string(), "--script",
                 (dir.path / "s.txt").string()}),
            0);
  EXPECT_EQ(read(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(std::filesystem::exists(shots / "frame_000030.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "frame_000060.png"));
  EXPECT_TRUE(std::filesystem::exists(save / "telucu.ini"));
  std::string text = read(log);
  EXPECT_NE(text.find("{\"frame\": 40, \"event\": \"room\", \"name\": \"RMENU\"}"), std::string::npos);
  EXPECT_NE(text.find("\"event\": \"sound\", \"name\": \"STOMBOL\""), std::string::npos);  // the scripted tap
}
