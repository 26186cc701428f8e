#include "bench/window_run.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <malloc.h>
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
#include <set>
#include <sstream>
#include <vector>

#include "app/setup.hpp"
#include "engine/backend.hpp"
#include "engine/game.hpp"
#include "engine/raster_scale.hpp"
#include "shell/state.hpp"

namespace bench {
namespace {

constexpr double kAfterMenuS = 3, kMenuIdleS = 5, kSettleS = 3.5, kIdleS = 2, kFloorS = 3;
// A room's first frames, where no picture should be drawn on first use.
constexpr int kLateFrames = 30;
// The window is as large as the display allows: on this screen, the phone's 595×993.
constexpr const char* kScreen = "1920x1080x24";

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

// The process's memory as the kernel and the allocator see it, one line on stderr.
void trace_memory(const char* where, const eng::Game* game = nullptr) {
  std::ifstream in("/proc/self/status");
  std::string line, out;
  while (std::getline(in, line))
    for (const char* k : {"VmHWM:", "VmRSS:", "RssAnon:", "RssFile:"})
      if (line.rfind(k, 0) == 0) out += " " + std::string(k) + std::to_string(std::atol(line.c_str() + std::strlen(k)) / 1024);
  struct mallinfo2 mi = mallinfo2();
  std::fprintf(stderr, "mem %s%s heap %zu used %zu mapped %zu pictures %zu (MB)\n", where, out.c_str(),
               mi.arena >> 20, (mi.uordblks + mi.hblkhd) >> 20, mi.hblkhd >> 20,
               game ? game->kept_picture_bytes() >> 20 : 0);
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
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", kScreen, "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[32] = {};
  ssize_t n = pid > 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
  close(fds[0]);
  return n > 0 ? std::atoi(buf) : -1;
}

// Runs this program again with `mode` on a display (Xvfb of its own when there is none) and
// returns what it printed; `ok` says whether it exited cleanly.
std::string run_child(const char* mode, bool& ok) {
  ok = false;
  pid_t xvfb = -1;
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  if (display.empty()) {
    int n = start_xvfb(xvfb);
    if (n < 0) return "error no display, and Xvfb could not be started\n";
    display = ":" + std::to_string(n);
  }
  int out[2];
  if (pipe(out) != 0) return "error pipe\n";
  char start[64];
  std::snprintf(start, sizeof start, "%.3f", now_ms());
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    dup2(out[1], 1);
    setenv("DISPLAY", display.c_str(), 1);
    execl("/proc/self/exe", "teka-bench", mode, start, static_cast<char*>(nullptr));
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
  ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return text;
}

// The window's size as the backend chooses it, and where the view sits in it.
SDL_Rect view_in(SDL_Surface* ws) {
  SDL_Rect vp{0, 0, ws->w, ws->h};
  if (static_cast<long long>(ws->w) * 800 > static_cast<long long>(ws->h) * 480) {
    vp.w = ws->h * 480 / 800, vp.x = (ws->w - vp.w) / 2;
  } else {
    vp.h = ws->w * 800 / 480, vp.y = (ws->h - vp.h) / 2;
  }
  return vp;
}

// The floor: a full 480×800 frame that changes every frame, scaled onto the window and shown,
// at 30 frames a second; returns the process's CPU per frame in ms.
double floor_frames(SDL_Window* win, double seconds, double* first_shown = nullptr, double launched = 0) {
  std::vector<std::uint32_t> frame(480 * 800);
  const double period = 1000.0 / 30;
  double cpu0 = 0, until = now_ms() + seconds * 1e3, next = now_ms();
  int n = 0;
  for (std::uint32_t k = 0; now_ms() < until || n < 2; ++k) {
    if (n == 1) cpu0 = cpu_ms();  // the first frame counts as start-up
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_Surface* ws = SDL_GetWindowSurface(win);
    if (!ws) return -1;
    for (std::size_t y = 0; y < 800; ++y)
      for (std::size_t x = 0; x < 480; ++x)
        frame[y * 480 + x] = 0xFF000000u | ((static_cast<std::uint32_t>(x) + k) & 0xFF) << 16 |
                             ((static_cast<std::uint32_t>(y) + 2 * k) & 0xFF) << 8 | (k & 0xFF);
    SDL_Rect vp = view_in(ws);
    SDL_LockSurface(ws);
    eng::scale_rect(eng::Pixels32{frame.data(), 480, 800, 480},
                    eng::Pixels32{static_cast<std::uint32_t*>(ws->pixels) + static_cast<std::size_t>(vp.y) * (ws->pitch / 4) + vp.x,
                                  vp.w, vp.h, static_cast<std::size_t>(ws->pitch / 4)},
                    eng::PixelRect{0, 0, vp.w, vp.h});
    SDL_UnlockSurface(ws);
    SDL_UpdateWindowSurface(win);
    if (n == 0 && first_shown) *first_shown = now_ms() - launched;
    ++n;
    next += period;
    double wait = next - now_ms();
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
    else next = now_ms();
  }
  return (cpu_ms() - cpu0) / (n - 1);
}

// The game's loop (input, frame, pacing), one frame at a time, timed.
struct Loop {
  eng::Backend& backend;
  eng::Game& game;
  std::vector<eng::InputEvent> events;
  // Runs one frame and returns how long it took, pacing excluded.
  bool trace = getenv("TEKA_BENCH_TRACE");
  double frame() {
    double t0 = now_ms();
    events.clear();
    backend.poll_events(events);
    for (auto& e : events) game.push_input(e);
    game.frame();
    double took = now_ms() - t0;
    if (took > 15 && trace)
      std::fprintf(stderr, "frame %lld %s %.1f ms\n", static_cast<long long>(game.frame_number()),
                   game.room_name().c_str(), took);
    backend.wait_for_next_frame(game.room_speed());
    return took;
  }
  void run_for(double seconds) {
    for (double until = now_ms() + seconds * 1e3; now_ms() < until && !game.ended();) frame();
  }
  // CPU of the whole process per frame, as % of a core at the room's speed.
  double idle(double seconds) {
    frame();
    double c0 = cpu_ms();
    int n = 0;
    for (double until = now_ms() + seconds * 1e3; now_ms() < until && !game.ended(); ++n) frame();
    return n ? (cpu_ms() - c0) / n * game.room_speed() / 10 : 0;
  }
  // From the frame that changes the room (by `change`, or a tap already made) to the new room's
  // second frame: the longest of them, and the room entered.
  double enter(const std::function<void()>& change, std::string& entered, int max_frames = 90) {
    std::string from = game.room_name();
    game.take_late_pictures();
    if (change) change();
    double longest = 0;
    int i = 0;
    for (; i < max_frames && game.room_name() == from && !game.ended(); ++i) longest = std::max(longest, frame());
    for (int k = 0; k < 2 && !game.ended(); ++k) longest = std::max(longest, frame());
    entered = game.room_name();
    return longest;
  }
  // The pictures drawn on first use in the room's first second (its code's own sprites too, and
  // the room's it leads to at once): how many, and their milliseconds in all. Each is named on
  // stderr when tracing.
  void late_pictures(const std::string& room, const eng::AssetDB& assets) {
    for (int k = 0; k < kLateFrames - 2 && !game.ended(); ++k) frame();
    double ms = 0;
    auto late = game.take_late_pictures();
    for (const auto& l : late) {
      ms += l.ms;
      if (trace)
        std::fprintf(stderr, "  late %s %s:%d %.1f ms\n", room.c_str(),
                     assets.sprites()[static_cast<std::size_t>(l.spr)].name.c_str(), l.frame, l.ms);
    }
    std::printf("late %s %zu %.2f\n", room.c_str(), late.size(), ms);
  }
};

}  // namespace

WindowFigures measure_window() {
  WindowFigures f;
  bool ok = false;
  std::string text = run_child("--window-run", ok);
  std::istringstream in(text);
  std::string key;
  while (in >> key) {
    if (key == "first_content_ms") in >> f.first_content_ms;
    else if (key == "longest_frame_ms") in >> f.longest_frame_ms;
    else if (key == "longest_frame_no") in >> f.longest_frame_no;
    else if (key == "peak_memory_mb") in >> f.peak_memory_mb;
    else if (key == "pictures_mb") in >> f.pictures_mb;
    else if (key == "floor_cpu_percent") in >> f.floor_cpu_percent;
    else if (key == "floor_frame_ms") in >> f.floor_frame_ms;
    else if (key == "idle" || key == "entry") {
      WindowRow r;
      r.kind = key;
      in >> r.room >> r.value;
      f.rows.push_back(r);
    } else if (key == "late") {
      WindowRow r;
      r.kind = key;
      in >> r.room >> r.count >> r.value;
      f.rows.push_back(r);
    } else if (key == "error") {
      std::getline(in, f.error);
    }
  }
  if (!ok && f.error.empty()) f.error = "the window run failed: " + text;
  return f;
}

FloorFigures measure_floor() {
  FloorFigures f;
  bool ok = false;
  std::istringstream in(run_child("--floor-run", ok));
  std::string key;
  while (in >> key) {
    if (key == "first_content_ms") in >> f.first_content_ms;
    else if (key == "peak_memory_mb") in >> f.peak_memory_mb;
    else if (key == "cpu_percent") in >> f.cpu_percent;
    else if (key == "error") std::getline(in, f.error);
  }
  if (!ok && f.error.empty()) f.error = "the floor run failed";
  return f;
}

// A bare SDL window of the game's size showing a changing frame: launch to its first frame,
// CPU at 30 frames a second, peak memory.
int floor_run_main(int argc, char** argv) {
  double launched = argc > 2 ? std::atof(argv[2]) : now_ms();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("error %s\n", SDL_GetError());
    return 1;
  }
  SDL_Rect usable{0, 0, 480, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  int wh = usable.h * 92 / 100, ww = wh * 480 / 800;
  SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, 0);
  if (!win) {
    std::printf("error %s\n", SDL_GetError());
    return 1;
  }
  double first = 0;
  double per_frame = floor_frames(win, kFloorS, &first, launched);
  std::printf("first_content_ms %.1f\ncpu_percent %.2f\npeak_memory_mb %.1f\n", first, per_frame * 30 / 10, vm_hwm_mb());
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}

// The game in its window: launch to the first frame, the longest frame to 3 s after the menu
// appears, idle CPU in the menu, each game entered by its tile (its entry's frames, then idle CPU
// open on its first question), every other room entered after 15 frames of warning as a tile
// gives, the floor in the same window, then peak memory. TEKA_BENCH_TRACE=1 prints on stderr
// when each start-up step ended and every frame longer than 15 ms.
int window_run_main(int argc, char** argv) {
  double launched = argc > 2 ? std::atof(argv[2]) : now_ms();
  try {
    auto save = std::filesystem::temp_directory_path() / ("teka-bench-window-" + std::to_string(getpid()));
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(save);
    teka::Runtime rt;
    bool trace = getenv("TEKA_BENCH_TRACE");
    if (trace) std::fprintf(stderr, "main %.1f\n", now_ms() - launched);
    eng::BackendOptions bo;
    bo.headless = false;
    bo.icon = (teka::default_assets_dir() / "icon.png").string();
    auto backend = teka::load_and_open(rt, teka::default_assets_dir(), bo);
    if (trace) std::fprintf(stderr, "loaded, window open %.1f\n", now_ms() - launched);
    if (trace) trace_memory("window");
    teka::reset_globals();
    eng::GameOptions go;
    go.save_dir = save;
    go.headless = false;
    go.seed = 7;
    eng::Game game(*backend, rt.assets, rt.objects, go);
    game.start();
    if (trace) std::fprintf(stderr, "started %.1f\n", now_ms() - launched);
    Loop loop{*backend, game, {}, trace};

    double first_content = -1, menu_at = -1, longest = 0;
    long long longest_no = 0;
    while (!game.ended()) {
      double took = loop.frame();
      double t1 = now_ms();
      if (first_content < 0) first_content = t1 - launched;
      if (menu_at < 0 && game.room_name() == "RMENU") menu_at = t1;
      // The first frame counts from launch: everything before it is the player's wait.
      if (game.frame_number() == 1) took = 0;
      if (took > longest) longest = took, longest_no = game.frame_number();
      if (menu_at >= 0 && t1 >= menu_at + kAfterMenuS * 1e3) break;
    }
    if (game.ended()) throw std::runtime_error("the game ended in start-up");
    std::printf("first_content_ms %.1f\nlongest_frame_ms %.2f\nlongest_frame_no %lld\n", first_content, longest,
                longest_no);
    std::printf("idle RMENU %.2f\n", loop.idle(kMenuIdleS));
    if (trace) trace_memory("menu", &game);

    auto to_menu = [&] {
      std::string entered;
      if (game.room_name() != "RMENU") {
        loop.enter([&] { game.room_goto("RMENU"); }, entered);
        loop.late_pictures("RMENU", rt.assets);
      }
      loop.run_for(0.5);
    };
    std::set<std::string> entered_rooms{"RMENU"};
    // TEKA_BENCH_ONLY=o_main_a,o_main_b: only those tiles, and no other rooms (for a quick look).
    const char* only = getenv("TEKA_BENCH_ONLY");
    // Every game by its tile, as a player enters it.
    const eng::RoomDesc* menu = rt.assets.room("RMENU");
    for (const auto& in : menu->instances) {
      const auto& def = rt.objects.def(rt.objects.id(in.object));
      if (def.sprite.rfind("spr_tile_", 0) != 0) continue;
      if (only && !std::strstr(only, in.object.c_str())) continue;
      to_menu();
      eng::Instance* tile = game.first(game.object_id(in.object));
      if (!tile) continue;
      game.set_view(0, std::max(0.0, tile->y - 300));
      loop.frame();
      std::string entered;
      double ms = loop.enter([&] { game.tap_object(in.object); }, entered);
      if (entered == "RMENU") continue;
      std::printf("entry %s %.2f\n", entered.c_str(), ms);
      if (trace) std::fprintf(stderr, "tile %s -> %s %.1f ms\n", in.object.c_str(), entered.c_str(), ms);
      loop.late_pictures(entered, rt.assets);
      entered_rooms.insert(entered);
      loop.run_for(kSettleS - (kLateFrames - 2) / 30.0);  // the first second counts as settling
      std::printf("idle %s %.2f\n", game.room_name().c_str(), loop.idle(kIdleS));
      if (trace) trace_memory(entered.c_str(), &game);
    }
    std::fflush(stdout);
    // Every other room, entered after the warning a tile's delay gives.
    for (const std::string& name : rt.assets.room_order()) {
      if (entered_rooms.count(name) || game.ended() || only) continue;
      to_menu();
      game.prepare_room(name);
      loop.run_for(0.5);
      std::string entered;
      double ms = loop.enter([&] { game.room_goto(name); }, entered, 1);
      std::printf("entry %s %.2f\n", name.c_str(), ms);
      if (trace && ms > 15) std::fprintf(stderr, "room %s %.1f ms\n", name.c_str(), ms);
      loop.late_pictures(name, rt.assets);
    }
    if (game.ended()) throw std::runtime_error("the game ended while its rooms were entered");
    if (trace) trace_memory("rooms", &game);
    to_menu();
    std::fflush(stdout);
    double floor = -1;
    for (Uint32 id = 1; id < 64 && floor < 0; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) floor = floor_frames(w, kFloorS);
    std::printf("floor_frame_ms %.3f\nfloor_cpu_percent %.2f\n", floor, floor * 30 / 10);
    std::printf("pictures_mb %.1f\npeak_memory_mb %.1f\n", game.kept_picture_bytes() / 1048576.0, vm_hwm_mb());
    std::filesystem::remove_all(save);
    return 0;
  } catch (const std::exception& e) {
    std::printf("error %s\n", e.what());
  }
  return 1;
}

}  // namespace bench
