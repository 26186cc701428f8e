// Score files a crash, a disk fault or a curious player left behind: the game still starts,
// reads each as the keeper rules say (garbage as a missing key, real numbers as numbers) and
// writes a clean file on the next rise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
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
