#include "bench/window_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/setup.hpp"
#include "engine/backend.hpp"
#include "engine/game.hpp"

namespace bench {
namespace {

constexpr double kAfterMenuS = 5, kIdleS = 10;

double now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);  // the same clock in parent and child
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double cpu_ms() {
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);  // every thread of the process
  return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

double vm_hwm_mb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Starts Xvfb on a free display and returns its number, or -1.
int start_xvfb(pid_t& pid) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1), dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[32] = {};
  ssize_t n = pid > 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
  close(fds[0]);
  return n > 0 ? std::atoi(buf) : -1;
}

}  // namespace

WindowFigures measure_window() {
  WindowFigures f;
  pid_t xvfb = -1;
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  if (display.empty()) {
    int n = start_xvfb(xvfb);
    if (n < 0) {
      f.error = "no display, and Xvfb could not be started";
      return f;
    }
    display = ":" + std::to_string(n);
  }
  int out[2];
  if (pipe(out) != 0) {
    f.error = "pipe";
    return f;
  }
  char start[64];
  std::snprintf(start, sizeof start, "%.3f", now_ms());
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    dup2(out[1], 1);
    setenv("DISPLAY", display.c_str(), 1);
    execl("/proc/self/exe", "teka-bench", "--window-run", start, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  std::istringstream in(text);
  std::string key;
  while (in >> key) {
    if (key == "first_content_ms") in >> f.first_content_ms;
    else if (key == "longest_frame_ms") in >> f.longest_frame_ms;
    else if (key == "longest_frame_no") in >> f.longest_frame_no;
    else if (key == "idle_cpu_percent") in >> f.idle_cpu_percent;
    else if (key == "peak_memory_mb") in >> f.peak_memory_mb;
    else if (key == "error") std::getline(in, f.error);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    if (f.error.empty()) f.error = "the window run failed: " + text;
  return f;
}

// The program's own loop (input, frame, pacing), timed. TEKA_BENCH_TRACE=1 also prints, on
// stderr, when each start-up step ended and every frame longer than 15 ms.
int window_run_main(int argc, char** argv) {
  double launched = argc > 2 ? std::atof(argv[2]) : now_ms();
  try {
    auto save = std::filesystem::temp_directory_path() / ("teka-bench-window-" + std::to_string(getpid()));
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(save);
    teka::Runtime rt;
    bool trace = getenv("TEKA_BENCH_TRACE");
    if (trace) std::fprintf(stderr, "main %.1f\n", now_ms() - launched);
    teka::load_runtime(rt, teka::default_assets_dir());
    if (trace) std::fprintf(stderr, "loaded %.1f\n", now_ms() - launched);
    eng::BackendOptions bo;
    bo.headless = false;
    auto backend = eng::make_backend(bo);
    if (trace) std::fprintf(stderr, "window %.1f\n", now_ms() - launched);
    backend->init_assets(rt.assets);
    if (trace) std::fprintf(stderr, "fonts %.1f\n", now_ms() - launched);
    teka::reset_globals();
    eng::GameOptions go;
    go.save_dir = save;
    go.headless = false;
    go.seed = 7;
    eng::Game game(*backend, rt.assets, rt.objects, go);
    game.start();
    if (trace) std::fprintf(stderr, "started %.1f\n", now_ms() - launched);

    double first_content = -1, menu_at = -1, idle_from = -1, cpu_from = 0, longest = 0;
    long long longest_no = 0;
    std::vector<eng::InputEvent> events;
    while (!game.ended()) {
      double t0 = now_ms();
      events.clear();
      backend->poll_events(events);
      for (auto& e : events) game.push_input(e);
      game.frame();
      double t1 = now_ms();
      if (first_content < 0) first_content = t1 - launched;
      if (menu_at < 0 && game.room_name() == "RMENU") menu_at = t1;
      // The first frame counts from launch: everything before it is the player's wait.
      double took = game.frame_number() == 1 ? 0 : t1 - t0;
      if (took > 15 && trace)
        std::fprintf(stderr, "frame %lld %s %.1f ms\n", static_cast<long long>(game.frame_number()),
                     game.room_name().c_str(), took);
      if (menu_at < 0 || t1 < menu_at + kAfterMenuS * 1e3) {
        if (took > longest) longest = took, longest_no = game.frame_number();
      } else if (idle_from < 0) {
        idle_from = t1, cpu_from = cpu_ms();
      } else if (t1 >= idle_from + kIdleS * 1e3) {
        double cpu = (cpu_ms() - cpu_from) / (t1 - idle_from) * 100;
        std::printf("first_content_ms %.1f\nlongest_frame_ms %.2f\nlongest_frame_no %lld\nidle_cpu_percent %.2f\n"
                    "peak_memory_mb %.1f\n",
                    first_content, longest, longest_no, cpu, vm_hwm_mb());
        std::filesystem::remove_all(save);
        return 0;
      }
      backend->wait_for_next_frame(game.room_speed());
    }
    std::printf("error the game ended before the measurement did\n");
  } catch (const std::exception& e) {
    std::printf("error %s\n", e.what());
  }
  return 1;
}

}  // namespace bench
