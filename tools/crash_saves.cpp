// Score files under SIGKILL: a child process keeps rewriting several score files through the
// game's writer thread, counting up, and is killed at random moments. After every kill each file
// must read as the value written last or the one being written, with its other entries intact:
// never torn, never garbage.
//
//   teka-crash-saves [KILLS] [SEED]
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/ini.hpp"
#include "engine/save_writer.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 4;

// Shared with the child: what it has written (rename done) and what it is writing.
struct Shared {
  std::atomic<int> ready;
  std::atomic<std::int64_t> written[kFiles];
  std::atomic<std::int64_t> writing[kFiles];
};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

fs::path file_of(const fs::path& dir, int f) { return dir / ("score" + std::to_string(f) + ".ini"); }

// The saves go through the game's writer thread, as the game's own do: the child hands over one
// save of each file, then waits for them while the thread makes them.
[[noreturn]] void child(const fs::path& dir, Shared& sh) {
  eng::SaveWriter writer([&sh](const fs::path& file, const std::string& section, const std::string& key, double v) {
    int f = file.filename().string()[5] - '0';  // "scoreF.ini"
    sh.writing[f].store(static_cast<std::int64_t>(v));
    if (!eng::ini::write_real(file, section, key, v)) _exit(3);
    sh.written[f].store(static_cast<std::int64_t>(v));
    return true;
  });
  sh.ready.store(1);
  for (;;) {
    for (int f = 0; f < kFiles; ++f) {
      std::string name = file_of(dir, f).filename().string();
      writer.submit(file_of(dir, f), name, "score", "highscore", static_cast<double>(sh.written[f].load() + 1));
    }
    writer.wait();
    writer.take_done();
  }
}

bool is_temp(const fs::path& p) {
  std::string n = p.filename().string();
  return n.size() > 1 && n[0] == '.' && n.find(".tmp") != std::string::npos;
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int fail(const std::string& what, const fs::path& dir) {
  std::fprintf(stderr, "teka-crash-saves: %s (files kept in %s)\n", what.c_str(), dir.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  long kills = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
  unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (kills <= 0 || argc > 3) {
    std::fprintf(stderr, "usage: teka-crash-saves [KILLS] [SEED]\n");
    return 2;
  }
  // The save area lives where the game's would: on a real file system, not in memory.
  std::string tmpl = (fs::temp_directory_path() / "teka-crash-saves-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("teka-crash-saves: mkdtemp");
    return 2;
  }
  const fs::path dir = tmpl;

  void* mem = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) {
    std::perror("teka-crash-saves: mmap");
    return 2;
  }
  Shared& sh = *new (mem) Shared{};

  // Each file also holds an entry of its own that every rewrite must keep.
  for (int f = 0; f < kFiles; ++f) {
    if (!eng::ini::write_real(file_of(dir, f), "meta", "tag", f + 100) ||
        !eng::ini::write_real(file_of(dir, f), "score", "highscore", 0))
      return fail("cannot write the first score files", dir);
    sh.written[f] = sh.writing[f] = 0;
  }

  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> pause_us(0, 2000);
  long mid_write = 0, landed_new = 0, leftovers = 0;
  for (long k = 0; k < kills; ++k) {
    sh.ready.store(0);
    pid_t pid = ::fork();
    if (pid < 0) return fail("fork failed", dir);
    if (pid == 0) child(dir, sh);
    for (int spin = 0; !sh.ready.load(); ++spin) {
      if (spin > 2000000) {
        ::kill(pid, SIGKILL);
        return fail("the writer never started", dir);
      }
      std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return fail("waitpid failed", dir);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
      return fail("the writer stopped by itself (a write failed?) before kill " + std::to_string(k), dir);

    for (int f = 0; f < kFiles; ++f) {
      const fs::path p = file_of(dir, f);
      std::int64_t old_v = sh.written[f].load(), new_v = sh.writing[f].load();
      std::optional<double> v = eng::ini::read_real_opt(p, "score", "highscore");
      std::optional<double> tag = eng::ini::read_real_opt(p, "meta", "tag");
      std::string text = read_text(p);
      std::string where = "kill " + std::to_string(k) + ": " + p.filename().string();
      if (!v) return fail(where + " has no readable value: \"" + text + "\"", dir);
      if (tag != f + 100) return fail(where + " lost its other entry: \"" + text + "\"", dir);
      if (text.empty() || text.back() != '\n') return fail(where + " is cut short: \"" + text + "\"", dir);
      if (*v != static_cast<double>(old_v) && *v != static_cast<double>(new_v))
        return fail(where + " reads " + std::to_string(*v) + ", neither the old " + std::to_string(old_v) +
                        " nor the new " + std::to_string(new_v),
                    dir);
      if (old_v != new_v) {
        ++mid_write;
        // Killed after the rename: the new value is in, the next writer counts on from it.
        if (*v == static_cast<double>(new_v)) ++landed_new;
      }
      sh.written[f] = sh.writing[f] = static_cast<std::int64_t>(*v);
    }

    // A killed write may leave its temporary file behind, but only that one.
    long temps = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (is_temp(e.path())) ++temps;
      else if (e.path().extension() != ".ini") return fail("stray file " + e.path().string(), dir);
    }
    if (temps > leftovers + 1)
      return fail("kill " + std::to_string(k) + " left " + std::to_string(temps - leftovers) + " temporary files", dir);
    leftovers = temps;
  }

  std::int64_t total = 0;
  for (int f = 0; f < kFiles; ++f) total += sh.written[f].load();
  std::printf("teka-crash-saves: %ld kills, %lld writes completed, %ld kills during a write (%ld after its rename), "
              "%ld temporary files left behind\n",
              kills, static_cast<long long>(total), mid_write, landed_new, leftovers);
  // Without writes completing and kills landing inside them the run proved nothing.
  if (total == 0 || mid_write == 0) return fail("no kill landed during a write", dir);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
