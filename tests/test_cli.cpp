// The program's command line: options, the input script and headless screenshots.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "app/runner.hpp"
#include "app/save_lock.hpp"
#include "app/setup.hpp"
#include "engine/asset_needs.hpp"
#include "tests/engine_fixture.hpp"
#include "tests/harness.hpp"

namespace {

// Exercises the command line from the inside: run() puts the program name in front of the
// arguments, calls teka::run_program in this process and hands back the exit code and what went to
// stderr. The tests then compare the code, the message and the files left in a temporary folder.
// Where run() does not fit, a test forks a child for a process-wide limit or calls parse_cli or
// run_frames itself. GoogleTest allows one stderr capture at a time, so run() must not be called
// while the caller holds one; capturing stdout around it is fine.
int run(std::vector<std::string> args, std::string* err = nullptr) {
  args.insert(args.begin(), "teka-ria");
  std::vector<char*> argv;
  // The pointers go into the strings held by args, so the program name has to be inserted first:
  // growing the vector afterwards would leave them dangling.
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  int rc = teka::run_program(static_cast<int>(argv.size()), argv.data());
  std::string e = testing::internal::GetCapturedStderr();
  if (err) *err = e;
  return rc;
}

// A file that cannot be opened reads as "", the same as an empty one, so a test that must tell
// them apart also has to ask whether the file exists.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Counts line ends, not lines: a message without its final newline gives 0 and fails a check for
// 1.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Sets (or, with nullopt, unsets) environment variables for one test and puts them back after.
class Env {
 public:
  // The old value is copied into a string before put() runs, because the pointer from getenv may
  // no longer hold once the variable is changed. A variable that was unset is saved as nullopt,
  // which is not the same as an empty one.
  void set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    put(name, value);
  }
  ~Env() {
    // Undone newest first, so a name set twice gets its first value back: with "a" replaced by "b"
    // and then "c", the saved values are "a" and "b", and they are put back as "b", then "a".
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) put(it->first, it->second);
  }

 private:
  static void put(const std::string& name, const std::optional<std::string>& v) {
    // The last argument 1 lets setenv replace a value that is already there; with 0 it would keep
    // the old one.
    if (v) ::setenv(name.c_str(), v->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(Cli, BadOptionsExitWithCodeTwoAndOneLine) {
  // Each row is one command line that has to be refused: a value left out, not a number, negative,
  // zero as an interval, the second of two values missing, an unknown option, an empty folder
  // name.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "x"}, {"--frames", "-3"}, {"--seed", "abc"}, {"--bogus"},
      {"--screenshot-every", "0", "/tmp"}, {"--screenshot-every", "5"}, {"--save-dir", ""},
  };
  for (auto& args : bad) {
    std::string err;
    EXPECT_EQ(run(args, &err), 2) << args[0];
    // rfind with start position 0 can only match at the very beginning, so this is a prefix test.
    EXPECT_EQ(err.rfind("teka-ria: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// --help is the one list of options: each line's option, given arguments of the kinds it names,
// must be one parse_cli takes, and the program must take no option it does not list.
TEST(Cli, HelpListsEveryOptionOnALineOfItsOwnAndEachIsAccepted) {
  // run() captures only stderr, so the help text on stdout needs a capture of its own around the
  // call.
  testing::internal::CaptureStdout();
  std::string err;
  EXPECT_EQ(run({"--help"}, &err), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  EXPECT_EQ(err, "");
  test::TempDir dir;
  // Turns the argument words of the help text into values that parse. A new kind of argument in
  // the help needs an entry here, or the ASSERT in the loop fails.
  const std::map<std::string, std::string> sample = {
      {"N", "3"}, {"DIR", dir.path.string()}, {"FILE", (dir.path / "f").string()}, {"NAME", "RMENU"}};
  std::set<std::string> listed;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    // Option lines are known by two spaces and a dash; usage or heading lines are passed over.
    if (line.rfind("  -", 0) != 0) continue;
    // The option and its arguments end at the first double space after the indent; searching from
    // position 2 steps over the indent itself. A line "  --seed N  text" is cut to "  --seed N".
    std::istringstream words(line.substr(0, line.find("  ", 2)));
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    SCOPED_TRACE(line);
    EXPECT_TRUE(listed.insert(args[0]).second) << "listed twice";
    // The 4 stands for the two spaces of indent and the two before the help text. For "--seed" the
    // line must be longer than 6 + 4 = 10 characters.
    EXPECT_LT(args[0].size() + 4, line.size()) << "no help text";
    for (std::size_t i = 1; i < args.size(); ++i) {
      // ASSERT rather than EXPECT, since at() on the next line would throw for an unknown word.
      ASSERT_TRUE(sample.count(args[i])) << "unknown argument kind " << args[i];
      args[i] = sample.at(args[i]);
    }
    // From here on the option itself is args[1], no longer args[0].
    args.insert(args.begin(), "teka-ria");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    teka::CliOptions o;
    std::string error;
    bool ok = teka::parse_cli(static_cast<int>(argv.size()), argv.data(), o, error);
    // For these two, parse_cli reports through the error string, which holds the bare word:
    // "--help" gives "help". The other options have to return true.
    if (args[1] == "--help" || args[1] == "--version")
      EXPECT_EQ(error, args[1].substr(2));
    else
      EXPECT_TRUE(ok) << error;
  }
  const std::set<std::string> expected = {"--headless", "--save-dir", "--frames", "--script", "--screenshot",
                                          "--screenshot-every", "--log", "--seed", "--assets", "--room",
                                          "--version", "--help"};
  // Comparing whole sets works both ways: an option dropped from the help fails, and so does one
  // added there but not here.
  EXPECT_EQ(listed, expected);
}

TEST(Cli, VersionIsPrintedAlone) {
  // The first round passes --version twice, the second puts --headless before it, so the version
  // must win over a run that was also asked for.
  for (const char* opt : {"--version", "--headless"}) {
    SCOPED_TRACE(opt);
    testing::internal::CaptureStdout();
    std::string err;
    int rc = run({opt, "--version"}, &err);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(err, "");
    // regex_match has to cover the whole output, so any extra line or word fails.
    EXPECT_TRUE(std::regex_match(out, std::regex("teka-ria [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out;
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
  // The tap waits until frame 45 because the menu is entered at frame 40, as the log check below
  // shows; before that there is no menu button to hit.
  std::ofstream(dir.path / "s.txt") << "45 tap o_main_update\n";
  EXPECT_EQ(run({"--headless", "--frames", "60", "--seed", "3", "--save-dir", save.string(), "--screenshot",
                 png.string(), "--screenshot-every", "30", shots.string(), "--log", log.string(), "--script",
                 (dir.path / "s.txt").string()}),
            0);
  // The eight bytes that start any PNG file. They include a CR LF pair and a lone LF, which is one
  // reason read() opens files in binary mode.
  EXPECT_EQ(read(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
  // An interval of 30 over 60 frames gives pictures at 30 and 60, the last frame included; the
  // number is padded to six digits.
  EXPECT_TRUE(std::filesystem::exists(shots / "frame_000030.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "frame_000060.png"));
  EXPECT_TRUE(std::filesystem::exists(save / "telucu.ini"));
  std::string text = read(log);
  EXPECT_NE(text.find("{\"frame\": 40, \"event\": \"room\", \"name\": \"RMENU\"}"), std::string::npos);
  EXPECT_NE(text.find("\"event\": \"sound\", \"name\": \"STOMBOL\""), std::string::npos);  // the scripted tap
}

TEST(Cli, ScriptLineOverFourKibibytesIsMalformedAndQuotedShort) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    int line;  // 0 = the script is good
  };
  // The limit is 4096 bytes a line, and comments and a last line without an end are held to it
  // too. The good case sits right on the edge: "1 back" is 6 bytes and 4090 spaces make 4096, so
  // the CR after them must not count.
  const std::vector<Case> cases = {
      {"100 KB bad line", "1 back\n" + std::string(100 * 1024, 'x') + "\n", 2},
      {"long comment", "#" + std::string(5000, ' ') + "\n1 back\n", 1},
      {"long line, no line end", "1 tap " + std::string(5000, 'o'), 1},
      {"4096 bytes and a CR", "1 back" + std::string(4090, ' ') + "\r\n2 back\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto script = dir.path / "s.txt";
    std::ofstream(script, std::ios::binary) << c.text;
    std::string err;
    int rc = run({"--headless", "--frames", "2", "--save-dir", (dir.path / "save").string(), "--script", script.string()},
                 &err);
    if (c.line == 0) {
      EXPECT_EQ(rc, 0) << err;
      continue;
    }
    EXPECT_EQ(rc, 2);
    EXPECT_NE(err.find("s.txt:" + std::to_string(c.line) + ":"), std::string::npos) << err;
    EXPECT_EQ(lines(err), 1);
    // The offending line can be 100 KB long, so this bound fails if the message quotes it whole.
    EXPECT_LT(err.size(), 300u) << err;
  }
  // The quote is the line's first 80 characters, counted as characters, not bytes.
  std::ofstream(dir.path / "s.txt") << "1 " << std::string(50, 'a') << "\xC3\xA9" << std::string(100, 'b') << "\n";
  std::string err;
  EXPECT_EQ(run({"--headless", "--save-dir", (dir.path / "save").string(), "--script", (dir.path / "s.txt").string()}, &err), 2);
  // The 80 characters are "1 " (2), 50 times a, one é and 27 times b. The é takes two bytes, so a
  // count in bytes would stop after 26 times b.
  EXPECT_NE(err.find("\"1 " + std::string(50, 'a') + "\xC3\xA9" + std::string(27, 'b') + "...\""), std::string::npos) << err;
}

TEST(Cli, EndlessScriptWithoutLineEndsExitsWithCodeTwo) {
  test::TempDir dir;
  std::string err;
  // /dev/zero delivers NUL bytes without a newline and without an end, so the reader has to give
  // up at the limit; waiting for the end of the line or file would never return.
  EXPECT_EQ(run({"--headless", "--save-dir", dir.path.string(), "--script", "/dev/zero"}, &err), 2);
  EXPECT_NE(err.find("/dev/zero:1: line longer than 4096 bytes"), std::string::npos) << err;
  EXPECT_EQ(lines(err), 1);
}

TEST(Cli, MissingContentFolderBesideTheAssetsIsAnError) {
  test::TempDir dir;
  // Only assets is linked into the empty folder. The real content folder lies beside the link's
  // target, so a program that resolved the link first would find it and not fail.
  std::filesystem::create_directory_symlink(std::filesystem::path(TEKA_SOURCE_DIR) / "assets", dir.path / "assets");
  std::string err;
  // The trailing slash is deliberate input: parent_path() of "x/assets/" is "x/assets", not "x",
  // yet the message must still name the content folder next to assets.
  EXPECT_EQ(run({"--headless", "--frames", "1", "--save-dir", (dir.path / "save").string(), "--assets",
                 (dir.path / "assets/").string()}, &err), 1);
  EXPECT_NE(err.find((dir.path / "content").string() + ": missing"), std::string::npos) << err;
  EXPECT_EQ(lines(err), 1);
}

TEST(Cli, SaveFolderFollowsTheXdgRules) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg, home;
    std::string want;  // empty = no usable folder
  };
  // An absolute XDG_DATA_HOME wins; unset, empty or relative it counts for nothing and HOME
  // decides. A relative HOME is refused as well, which leaves the empty result.
  const std::vector<Case> cases = {
      {"XDG_DATA_HOME", "/data", "/home/budi", "/data/teka-ria"},
      {"relative XDG_DATA_HOME ignored", "data", "/home/budi", "/home/budi/.local/share/teka-ria"},
      {"empty XDG_DATA_HOME", "", "/home/budi", "/home/budi/.local/share/teka-ria"},
      {"HOME only", std::nullopt, "/home/budi", "/home/budi/.local/share/teka-ria"},
      {"no HOME", std::nullopt, std::nullopt, ""},
      {"relative HOME", "rel", "budi", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each round, so its destructor restores the variables before the next case sets
    // its own.
    Env env;
    env.set("XDG_DATA_HOME", c.xdg);
    env.set("HOME", c.home);
    EXPECT_EQ(teka::default_save_dir(), c.want);
  }
  test::TempDir dir;
  {
    Env env;
    env.set("XDG_DATA_HOME", dir.path.string());
    env.set("HOME", (dir.path / "home").string());
    EXPECT_EQ(run({"--headless", "--frames", "45"}), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path / "teka-ria" / "telucu.ini"));
    // Both variables point to usable places here; the folder under HOME must not even be created
    // when XDG_DATA_HOME is taken.
    EXPECT_FALSE(std::filesystem::exists(dir.path / "home"));
  }
  {
    Env env;
    env.set("XDG_DATA_HOME", std::nullopt);
    env.set("HOME", std::nullopt);
    std::string err;
    // With no folder to be had the run ends with 1, and the message has to point to the option
    // that helps.
    EXPECT_EQ(run({"--headless", "--frames", "45"}, &err), 1);
    EXPECT_NE(err.find("--save-dir"), std::string::npos) << err;
    EXPECT_EQ(lines(err), 1);
  }
}

TEST(Cli, SecondCopyOnTheSameSaveFolderExitsAndLeavesTheFirstCopysProgress) {
  test::TempDir dir;
  // The first copy holds the folder: it has saved level 4 and 6 coins and is writing a save.
  std::optional<teka::SaveLock> first(std::in_place);
  std::string why;
  // This lock and the one run() asks for belong to the same process, so the test needs a lock that
  // conflicts there too. POSIX fcntl record locks are owned per process and would let the second
  // one through.
  ASSERT_TRUE(first->acquire(dir.path, why)) << why;
  std::ofstream(dir.path / "dolm.ini") << "[score]\nhighscore=4\n";
  std::ofstream(dir.path / "coins.ini") << "[score]\nhighscore=6\n";
  std::ofstream(dir.path / ".coins.ini.tmp1_0") << "[score]\nhighscore=7\n";
  // A run that was not refused would reach this tap well within its 200 frames and have the chance
  // to touch the saves.
  std::ofstream(dir.path / "s.txt") << "50 tap o_main_vorn\n";
  std::string err;
  EXPECT_EQ(run({"--headless", "--frames", "200", "--save-dir", dir.path.string(), "--script",
                 (dir.path / "s.txt").string()}, &err), 1);
  EXPECT_NE(err.find("already running"), std::string::npos) << err;
  EXPECT_NE(err.find("\"" + dir.path.string() + "\""), std::string::npos) << err;
  EXPECT_EQ(lines(err), 1);
  EXPECT_EQ(read(dir.path / "dolm.ini"), "[score]\nhighscore=4\n");
  EXPECT_EQ(read(dir.path / "coins.ini"), "[score]\nhighscore=6\n");
  // The half-written save belongs to the copy that holds the lock, so a refused copy must not
  // clear it away as a leftover.
  EXPECT_TRUE(std::filesystem::exists(dir.path / ".coins.ini.tmp1_0"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "telucu.ini"));

  // Once the first copy has ended, the folder is free again.
  first.reset();
  EXPECT_EQ(run({"--headless", "--frames", "2", "--save-dir", dir.path.string()}), 0);
}

TEST(Cli, UnusableLockFileInAWritableFolderExitsNamingIt) {
  struct Case {
    const char* name;
    // Puts something unusable at the lock's path before the program starts. A plain function
    // pointer is enough because the lambdas capture nothing.
    void (*plant)(const std::filesystem::path& lock);
    bool needs_non_root;  // root opens a mode-000 file
  };
  const Case cases[] = {
      {"dangling link", [](const std::filesystem::path& l) { std::filesystem::create_symlink("nirgendwo", l); }, false},
      {"link to a lock elsewhere",
       [](const std::filesystem::path& l) {
         // Here the link's target exists and could be opened, so the refusal has to come from the
         // path being a link, not from a failed open.
         std::ofstream(l.parent_path() / "lain.lock");
         std::filesystem::create_symlink(l.parent_path() / "lain.lock", l);
       },
       false},
      {"mode 000",
       [](const std::filesystem::path& l) {
         // The braces matter: with parentheses this would declare a variable named l instead of
         // creating the file at path l.
         std::ofstream{l};
         std::filesystem::permissions(l, std::filesystem::perms::none);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && ::geteuid() == 0) continue;
    test::TempDir dir;
    std::filesystem::path lock = dir.path / "teka-ria.lock";
    c.plant(lock);
    std::string err;
    EXPECT_EQ(run({"--headless", "--frames", "2", "--save-dir", dir.path.string()}, &err), 1);
    EXPECT_NE(err.find("\"" + lock.string() + "\""), std::string::npos) << err;
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "telucu.ini")) << "ran unlocked";
  }
  // A folder nobody may write runs unlocked: no copy can save there.
  if (::geteuid() != 0) {
    test::TempDir dir;
    // Read and search without write: the folder can be entered, but no lock file can be created in
    // it.
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(run({"--headless", "--frames", "2", "--save-dir", dir.path.string()}), 0);
    std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
  }
}

TEST(Cli, FilesThatCannotBeWrittenExitOneNamingThemOrFailTheSaveAlone) {
  test::TempDir dir;
  std::string err;
  // A save folder that is a file is as unusable as any other.
  std::ofstream(dir.path / "berkas") << "x";
  EXPECT_EQ(run({"--headless", "--frames", "2", "--save-dir", (dir.path / "berkas").string()}, &err), 1);
  EXPECT_NE(err.find("\"" + (dir.path / "berkas").string() + "\""), std::string::npos) << err;
  EXPECT_EQ(lines(err), 1);
  // A screenshot on a full disk.
  EXPECT_EQ(run({"--headless", "--frames", "2", "--save-dir", (dir.path / "s").string(), "--screenshot", "/dev/full"},
                &err),
            1);
  // /dev/full opens normally and fails writes with "no space left", so the error only shows if the
  // result of writing is checked.
  EXPECT_NE(err.find("\"/dev/full\""), std::string::npos) << err;
  EXPECT_EQ(lines(err), 1);

  // Past a file-size limit the first save fails instead of killing the game (SIGXFSZ), and the
  // score file it would have replaced is left whole.
  std::ofstream(dir.path / "s.txt") << "100 tap o_main_lucu\n";
  std::string save = (dir.path / "batas").string(), script = (dir.path / "s.txt").string();
  // The limit is set in a child because it holds for the whole process, and a lowered hard limit
  // cannot be raised again without privilege; the later tests could not write their files.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // With a limit of 0, a write that would make a regular file grow fails and raises SIGXFSZ,
    // which kills the process unless it is ignored or handled.
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
    std::vector<std::string> args = {"teka-ria", "--headless", "--frames", "160", "--save-dir", save, "--script", script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::_exit(teka::run_program(static_cast<int>(argv.size()), argv.data()));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // False when a signal ended the child, which is how an unhandled SIGXFSZ would show up.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // An absent file reads as "" as well, so this says that no score text was written, not which of
  // the two it is.
  EXPECT_EQ(read(dir.path / "batas" / "telucu.ini"), "");
}

TEST(Cli, SpriteOrSoundThatOnlyTheCodeNamesIsCheckedAtStartUp) {
  // Listed before main, without the code that names them ever running.
  auto listed = [](eng::AssetKind k, const std::string& name) {
    for (const auto& n : eng::asset_needs())
      if (n.kind == k && n.name == name) return true;
    return false;
  };
  EXPECT_TRUE(listed(eng::AssetKind::Sprite, "spr_puzzle"));
  EXPECT_TRUE(listed(eng::AssetKind::Sound, "sdmembuktikan"));
  EXPECT_TRUE(listed(eng::AssetKind::Sound, "SDBENAR"));  // from a game's table row
  EXPECT_TRUE(listed(eng::AssetKind::Font, "ffkode"));
  EXPECT_TRUE(listed(eng::AssetKind::Font, "FCOMIC"));  // from a table at namespace scope
  EXPECT_TRUE(eng::missing_assets(test::runtime().assets, eng::asset_needs()).empty());

  // An asset tree without the file that describes one of them.
  namespace fs = std::filesystem;
  const fs::path src = fs::path(TEKA_SOURCE_DIR);
  // Each row gives the folder inside assets, the file to tamper with and the asset name the error
  // must quote. The empty folder stands for a file directly in assets.
  for (auto [folder, file, name] : {std::tuple{"sprites", "puzzle.json", "spr_puzzle"},
                                    std::tuple{"sounds", "kinrow.json", "sdmembuktikan"},
                                    std::tuple{"", "fonts.json", "ffkode"}}) {
    SCOPED_TRACE(file);
    test::TempDir dir;
    fs::create_directory(dir.path / "assets");
    fs::create_directory_symlink(src / "content", dir.path / "content");
    // Rebuilds the asset tree from links with one piece left out, so the source tree stays
    // untouched and nothing large is copied.
    for (const auto& e : fs::directory_iterator(src / "assets")) {
      if (e.path().filename() == file) {
        // The font table without the one font.
        nlohmann::json fonts = nlohmann::json::parse(read(e.path()));
        // All fonts share one table, so the file stays and only this key goes; leaving out the
        // whole file would test something else.
        fonts.erase(name);
        std::ofstream(dir.path / "assets" / file) << fonts.dump();
        continue;
      }
      // Entries that do not hold the tampered file are linked whole. For the font row the folder
      // is "", which matches no entry, so that goes for everything but fonts.json.
      if (e.path().filename() != folder) {
        fs::create_symlink(e.path(), dir.path / "assets" / e.path().filename());
        continue;
      }
      // This folder must be a real one filled with single links: linked whole, it would bring the
      // missing file back.
      fs::create_directory(dir.path / "assets" / folder);
      for (const auto& f : fs::directory_iterator(e.path()))
        if (f.path().filename() != file) fs::create_symlink(f.path(), dir.path / "assets" / folder / f.path().filename());
    }
    std::string err;
    EXPECT_EQ(run({"--headless", "--frames", "1", "--save-dir", (dir.path / "save").string(), "--assets",
                   (dir.path / "assets").string()}, &err), 1);
    EXPECT_NE(err.find("\"" + std::string(name) + "\""), std::string::npos) << err;
    EXPECT_EQ(lines(err), 1) << err;
  }
}

TEST(Cli, ExceptionInAFrameIsReportedInOneLineAndExitsWithCodeOne) {
  etest::World w;
  w.define("probe", etest::Behaviour().step([](etest::Probe& p) {
    // The newline inside the message is there on purpose, to see that the report still fits on one
    // line.
    if (p.game().frame_number() == 3) throw std::runtime_error("broken\nrow");
  }));
  eng::Game& g = w.start();
  w.make(0, 0, "probe");
  teka::CliOptions o;
  // Ends the run after ten frames should the exception be swallowed.
  o.frames = 10;
  testing::internal::CaptureStderr();
  // Called directly because the game comes from the test's own world, not from the command line;
  // that is why the capture is done here and not by run().
  int rc = teka::run_frames(g, etest::backend(), o, {});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 1);
  // The newline from the exception has become a space, and the room and frame tell where it was
  // thrown.
  EXPECT_EQ(err, "teka-ria: unexpected error in room r_main at frame 3: broken row\n");
}

// A window with no sound device plays silently and says so in one line, however much the audio
// library has to say (an empty ALSA configuration knows no device at all).
TEST(Cli, NoSoundDeviceIsOneLine) {
  test::TempDir dir;
  std::ofstream(dir.path / "asound.conf") << "";
  // A plain pair of name and value that hides the class Env inside this test.
  struct Env {
    const char* name;
    std::string value;
  } env[] = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_VIDEO_EGL_DRIVER", "none"}, {"SDL_AUDIODRIVER", "alsa"},
             {"ALSA_CONFIG_PATH", (dir.path / "asound.conf").string()}};
  for (auto& e : env) setenv(e.name, e.value.c_str(), 1);
  std::string err;
  // Without --headless, so the window and sound paths really run; the offscreen driver takes the
  // place of a display.
  int rc = run({"--frames", "3", "--save-dir", (dir.path / "save").string()}, &err);
  for (auto& e : env) unsetenv(e.name);
  EXPECT_EQ(rc, 0) << err;
  EXPECT_EQ(err.rfind("teka-ria: no sound device", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(Cli, ScriptTapOnAnInstanceOutsideTheRoomStopsTheRunNamingTheLine) {
  // The real assets with the menu's notice button parked past the room's right edge.
  test::TempDir dir;
  auto assets = dir.path / "assets";
  // A true copy, not links: the menu's file is rewritten below, and writing through a link would
  // change the source tree.
  std::filesystem::copy(teka::default_assets_dir(), assets, std::filesystem::copy_options::recursive);
  std::filesystem::create_directory_symlink(teka::default_assets_dir().parent_path() / "content", dir.path / "content");
  auto menu = assets / "rooms" / "RMENU.json";
  nlohmann::json room = nlohmann::json::parse(read(menu));
  // Moves the button to 20 past the room's width, so it still exists in the room but cannot be
  // reached by a tap.
  for (auto& in : room["instances"])
    if (in["object"] == "o_main_update") in["x"] = room["width"].get<int>() + 20;
  std::ofstream(menu) << room.dump(1);
  std::ofstream(dir.path / "s.txt") << "# the notice button\n45 tap o_main_update\n46 tap o_coin\n";
  auto save = dir.path / "save", log = dir.path / "log.jsonl";
  std::string err;
  EXPECT_EQ(run({"--headless", "--frames", "60", "--save-dir", save.string(), "--assets", assets.string(), "--log",
                 log.string(), "--script", (dir.path / "s.txt").string()},
                &err),
            2);
  EXPECT_NE(err.find("s.txt:2: cannot tap \"o_main_update\""), std::string::npos) << err;
  EXPECT_NE(err.find("outside room RMENU"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  std::string text = read(log);
  EXPECT_EQ(text.find("STOMBOL"), std::string::npos) << "the run went on past the refused tap";
}

// Without --headless and without a display the program says so at once and names --headless,
// rather than running unseen on a driver that shows nothing.
TEST(Cli, NoDisplayExitsWithCodeOneNamingHeadless) {
  // The cases are no DISPLAY, one naming an X server that is not expected to exist, and one set to
  // an empty string.
  const std::vector<std::pair<const char*, std::optional<std::string>>> displays = {
      {"none at all", std::nullopt}, {"one that is not there", ":4821"}, {"an empty one", ""}};
  for (const auto& [name, display] : displays) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    Env env;
    env.set("DISPLAY", display);
    env.set("WAYLAND_DISPLAY", std::nullopt);
    env.set("SDL_VIDEODRIVER", std::nullopt);
    std::string err;
    // A run that found some display anyway would end after its frames with 0.
    EXPECT_EQ(run({"--save-dir", dir.path.string(), "--frames", "5"}, &err), 1);
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("display"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  }
}

// The assets are read while the display is connected, but judged first: a broken asset folder is
// what a window run reports, with a display to connect to (the window is never made) or without.
TEST(Cli, BrokenAssetsAreReportedBeforeTheWindow) {
  // The empty string means no display at all. Both rounds must give the same message, so the
  // outcome cannot depend on which of the two problems is noticed first.
  for (const char* driver : {"offscreen", ""}) {
    SCOPED_TRACE(*driver ? driver : "no display");
    test::TempDir dir;
    Env env;
    env.set("DISPLAY", std::nullopt);
    env.set("WAYLAND_DISPLAY", std::nullopt);
    // Passes nullopt, not "", in the second round, so that the variable is really unset.
    env.set("SDL_VIDEODRIVER", *driver ? std::optional<std::string>(driver) : std::nullopt);
    std::string err;
    EXPECT_EQ(run({"--save-dir", (dir.path / "save").string(), "--frames", "5", "--assets",
                   (dir.path / "nowhere").string()}, &err), 1);
    // Compares the entire output, so an added complaint about the display would fail as well.
    EXPECT_EQ(err, "teka-ria: " + (dir.path / "nowhere").string() + ": assets folder not found\n");
  }
}
