// Score files a crash, a disk fault or a curious player left behind: the game still starts,
// reads each as the keeper rules say (garbage as a missing key, real numbers as numbers) and
// writes a clean file on the next rise.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "tests/harness.hpp"

using test::Harness;

namespace {

// Literal bytes, NULs included.
template <std::size_t N>
std::string bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

// `head` followed by comment lines up to exactly `size` bytes.
std::string padded(std::string head, std::size_t size) {
  std::string pad = ";" + std::string(size - head.size() - 2, 'x') + "\n";
  return head + pad;
}

struct HostileCase {
  const char* name;
  std::string text;
  std::optional<double> reads;  // what the file is worth; nullopt = as if the key were missing
};

const std::vector<HostileCase>& hostile_cases() {
  static const std::vector<HostileCase> cases = {
      {"empty", "", std::nullopt},
      {"binary bytes", bytes("\0\xff\xfe[score]\0highscore=\x01\x02\n\x80\x81\n"), std::nullopt},
      {"binary value", "[score]\nhighscore=\xff\xfe\x07\n", std::nullopt},
      {"1 MB value", "[score]\nhighscore=" + std::string(1 << 20, '9') + "\n", std::nullopt},
      {"1 MB line, no newline", "[score]\nhighscore=1" + std::string(1 << 20, 'x'), std::nullopt},
      {"NaN", "[score]\nhighscore=NaN\n", std::nullopt},
      {"inf", "[score]\nhighscore=inf\n", std::nullopt},
      {"-inf", "[score]\nhighscore=-inf\n", std::nullopt},
      {"1e999 overflows", "[score]\nhighscore=1e999\n", std::nullopt},
      {"1e308", "[score]\nhighscore=1e308\n", 1e308},
      {"-1e308", "[score]\nhighscore=-1e308\n", -1e308},
      {"missing section", "highscore=9\n", std::nullopt},
      {"other section", "[skor]\nhighscore=9\n", std::nullopt},
      {"missing key", "[score]\nother=5\n", std::nullopt},
      {"UTF-8 BOM", "\xEF\xBB\xBF[score]\nhighscore=3\n", 3},
      {"CRLF line ends", "[score]\r\nhighscore=4\r\n", 4},
      {"duplicate keys, first wins", "[score]\nhighscore=6\nhighscore=9\n", 6},
      {"duplicate keys, first is garbage", "[score]\nhighscore=abc\nhighscore=9\n", std::nullopt},
      // A score file is small: one over 64 KiB is not read at all, however well formed.
      {"64 KiB exactly", padded("[score]\nhighscore=7\n", 64 * 1024), 7},
      {"over 64 KiB", padded("[score]\nhighscore=7\n", 64 * 1024 + 1), std::nullopt},
  };
  return cases;
}

// A rewritten file is the game's own format: text lines only, one highscore entry under
// [score], and the next start-up reads the new value.
void expect_clean(const Harness& h, const std::string& file, double value, double& reread) {
  EXPECT_EQ(h.score(file), value);
  std::string text = h.file_text(file);
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); }))
      << "garbage carried over";
  EXPECT_LT(text.size(), 200u);
  std::istringstream in(text);
  std::string line, section;
  int entries = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') section = line;
    else if (section == "[score]" && line.rfind("highscore=", 0) == 0) ++entries;
  }
  EXPECT_EQ(entries, 1) << text;
  Harness::Options o;
  o.save_dir = &h.save_dir();
  Harness again(o);
  again.boot_to_menu();
  reread = file == "coins.ini" ? again.g().high_coins : again.g().hightTL;
}

}  // namespace

TEST(HostileSaves, LevelFileReadAsTheKeeperRulesSayAndRewrittenOnTheNextRise) {
  for (const auto& c : hostile_cases()) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::ofstream(dir.path / "telucu.ini", std::ios::binary) << c.text;
    Harness::Options o;
    o.save_dir = &dir.path;
    Harness h(o);
    h.boot_to_menu();
    ASSERT_EQ(h.game().room_name(), "RMENU");
    // The level counter starts at 0, so a negative saved level is raised to 0 in the first frame.
    double saved = std::max(c.reads.value_or(0.0), 0.0);
    EXPECT_EQ(h.g().hightTL, saved);
    if (c.reads && *c.reads < 0) {
      EXPECT_EQ(h.score("telucu.ini"), 0.0);
    }

    double next = std::floor(saved) + 1;
    if (next == saved) {
      // 1e308 + 1 is 1e308: no rise is possible, and the file keeps its number.
      h.g().soalTL = next;
      h.step();
      EXPECT_EQ(h.score("telucu.ini"), saved);
      continue;
    }
    h.g().soalTL = next;
    h.step();
    double reread = -1;
    expect_clean(h, "telucu.ini", next, reread);
    EXPECT_EQ(reread, next);
    if (std::string(c.name) == "missing key") {
      EXPECT_EQ(eng::ini::read_real_opt(dir.path / "telucu.ini", "score", "other"), 5.0);
    }
  }
}

TEST(HostileSaves, CoinFileClampedOrReadAsMissingAndRewrittenOnTheNextRise) {
  for (const auto& c : hostile_cases()) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    std::ofstream(dir.path / "coins.ini", std::ios::binary) << c.text;
    Harness::Options o;
    o.save_dir = &dir.path;
    Harness h(o);
    h.boot_to_menu();
    ASSERT_EQ(h.game().room_name(), "RMENU");
    // Real numbers follow the purse's clamp: 1e308 fills it, -1e308 empties it.
    double best = std::max(c.reads.value_or(0.0), 0.0);
    EXPECT_EQ(h.g().high_coins, best);
    EXPECT_EQ(h.g().coins, std::clamp(best, 0.0, 20.0));
    h.step(5);
    EXPECT_EQ(h.g().coins, std::clamp(best, 0.0, 20.0));

    if (best >= 20) {
      // A full purse never rises above a best balance of 1e308: the file keeps its number.
      EXPECT_EQ(h.score("coins.ini"), best);
      continue;
    }
    double next = std::floor(best) + 1;
    h.g().coins = next;
    h.step();
    double reread = -1;
    expect_clean(h, "coins.ini", next, reread);
    EXPECT_EQ(reread, next);
  }
}

namespace {

// Forms of a score file that is there but cannot be read. Root reads a mode-000 file, so that
// form is left out under root; the others stop root as well.
struct UnreadableCase {
  const char* name;
  void (*make)(const std::filesystem::path&);
  bool needs_non_root;
};

const UnreadableCase kUnreadable[] = {
    {"mode 000",
     [](const std::filesystem::path& p) {
       std::ofstream(p) << "[score]\nhighscore=30\n";
       std::filesystem::permissions(p, std::filesystem::perms::none);
     },
     true},
    {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, false},
    // Opened the usual way, a FIFO with no writer blocks its reader for ever.
    {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false},
};

}  // namespace

TEST(HostileSaves, UnreadableScoreFileIsNamedOnceLeftAsItIsAndTheGamePlaysWithoutSavingIt) {
  for (const auto& c : kUnreadable) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && ::geteuid() == 0) continue;  // root reads it: nothing to test
    test::TempDir dir;
    std::filesystem::path file = dir.path / "millionaire.ini";
    c.make(file);
    auto status = std::filesystem::symlink_status(file);
    Harness::Options o;
    o.save_dir = &dir.path;
    testing::internal::CaptureStderr();
    std::string err;
    {
      Harness h(o);
      h.boot_to_menu();
      err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(h.g().highm, 0);
      h.g().soalm = 3;  // a level solved: played on, not saved
      h.step(2 * h.game().room_speed());
      EXPECT_EQ(h.g().highm, 3);
      for (const auto& e : h.log("write")) EXPECT_NE(e.name, "millionaire.ini");
      h.g().soalTL = 2;  // the other games still save
      h.step();
      EXPECT_EQ(h.score("telucu.ini"), 2.0);
    }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("\"" + file.string() + "\""), std::string::npos) << err;
    EXPECT_NE(err.find(c.needs_non_root ? "Permission denied" : "not a regular file"), std::string::npos) << err;
    auto after = std::filesystem::symlink_status(file);
    EXPECT_EQ(after.type(), status.type());
    EXPECT_EQ(after.permissions(), status.permissions());
    if (c.needs_non_root) {
      std::filesystem::permissions(file, std::filesystem::perms::owner_read);
      EXPECT_EQ(eng::ini::read_real(file, "score", "highscore"), 30);
    }
  }
}

TEST(HostileSaves, ScoreFileAtTheReadLimitStaysReadableThroughASaveAndARestart) {
  test::TempDir dir;
  // Another program's entries fill the file to the last byte a read accepts.
  std::string text = "[score]\nhighscore=3\n[lain]\n";
  for (int n = 0; text.size() < 64 * 1024 - 40; ++n) text += "kunci" + std::to_string(n) + "=nilai\n";
  text += "akhir=" + std::string(64 * 1024 - text.size() - 14, 'x') + "\n";
  text += "z=1234\n";
  ASSERT_EQ(text.size(), 64u * 1024);
  std::ofstream(dir.path / "telucu.ini", std::ios::binary) << text;
  Harness::Options o;
  o.save_dir = &dir.path;
  {
    Harness h(o);
    h.boot_to_menu();
    ASSERT_EQ(h.g().hightTL, 3);
    h.g().soalTL = 10;  // one digit more than the file held
    h.step();
  }
  std::ifstream in(dir.path / "telucu.ini", std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_LE(after.size(), 64u * 1024);
  EXPECT_NE(after.find("kunci0=nilai\n"), std::string::npos) << "the other entries are kept while they fit";
  Harness again(o);
  again.boot_to_menu();
  EXPECT_EQ(again.g().hightTL, 10);
}
