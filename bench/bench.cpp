// Frame costs in software rendering at 480×800, start-up time and headless speed.
//   build/teka-bench                 (all)
//   build/teka-bench --benchmark_filter=Menu
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <filesystem>
#include <string>
#include <vector>

#include "app/setup.hpp"
#include "bench/window_run.hpp"
#include "engine/backend.hpp"
#include "engine/game.hpp"
#include "engine/ini.hpp"
#include "engine/raster.hpp"
#include "engine/raster_scale.hpp"
#include "shell/state.hpp"

namespace {

struct World {
  teka::Runtime rt;
  std::unique_ptr<eng::Backend> backend;
  std::filesystem::path save;
  World() {
    teka::load_runtime(rt, teka::default_assets_dir());
    backend = eng::make_backend(eng::BackendOptions{});
    backend->init_assets(rt.assets);
    save = std::filesystem::temp_directory_path() / "teka-bench-save";
    std::filesystem::remove_all(save);
    std::filesystem::create_directories(save);
  }
  std::unique_ptr<eng::Game> game(const std::string& room = "") {
    teka::reset_globals();
    eng::GameOptions o;
    o.save_dir = save;
    o.seed = 7;
    o.start_room = room;
    auto g = std::make_unique<eng::Game>(*backend, rt.assets, rt.objects, o);
    g->start();
    return g;
  }
};

World& world() {
  static World w;
  return w;
}

// The floor: clearing and presenting a whole frame, nothing else. The colour changes every frame,
// since the software backend redraws only what changed and would otherwise skip the clear.
void BM_ClearPresentFloor(benchmark::State& state) {
  auto& b = *world().backend;
  std::uint8_t shade = 0;
  for (auto _ : state) {
    b.begin_frame(480, 800, true);
    b.clear(eng::Color{20, 30, ++shade, 255});
    b.end_frame();
  }
}
BENCHMARK(BM_ClearPresentFloor)->Unit(benchmark::kMicrosecond);

// A whole 480×800 frame scaled onto the window's 595×993 view: the engine's scaler (what the
// window uses: every pixel as the per-pixel formula gives it) and SDL's own linear stretch.
struct ScaleFrames {
  std::vector<std::uint32_t> src = std::vector<std::uint32_t>(480 * 800), dst = std::vector<std::uint32_t>(595 * 993);
  ScaleFrames() {
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  }
};

void BM_ScaleWholeFrame(benchmark::State& state) {
  ScaleFrames f;
  for (auto _ : state) {
    eng::scale_rect(eng::Pixels32{f.src.data(), 480, 800, 480}, eng::Pixels32{f.dst.data(), 595, 993, 595},
                    eng::PixelRect{0, 0, 595, 993});
    benchmark::DoNotOptimize(f.dst.data());
  }
}
BENCHMARK(BM_ScaleWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_ScaleWholeFrameSdl(benchmark::State& state) {
  ScaleFrames f;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(f.src.data(), 480, 800, 32, 480 * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(f.dst.data(), 595, 993, 32, 595 * 4, SDL_PIXELFORMAT_ARGB8888);
  for (auto _ : state) {
    SDL_SoftStretchLinear(s, nullptr, d, nullptr);
    benchmark::DoNotOptimize(f.dst.data());
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(d);
}
BENCHMARK(BM_ScaleWholeFrameSdl)->Unit(benchmark::kMicrosecond);

// Step and draw of the main menu, rasterised in software.
void BM_MenuFrame(benchmark::State& state) {
  auto g = world().game();
  while (g->room_name() != "RMENU" && g->frame_number() < 100) g->frame();
  g->set_rasterise(true);
  for (int i = 0; i < 200; ++i) g->frame();  // every animation frame drawn once: caches warm
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// The menu while it is dragged: the view moves every frame, so the whole frame is drawn anew.
void BM_MenuFrameScrolling(benchmark::State& state) {
  auto g = world().game();
  while (g->room_name() != "RMENU" && g->frame_number() < 100) g->frame();
  g->set_rasterise(true);
  for (int i = 0; i < 200; ++i) g->frame();
  int dy = 1;
  for (auto _ : state) {
    if (g->view_y() >= 400) dy = -1;
    if (g->view_y() <= 0) dy = 1;
    g->set_view(0, g->view_y() + dy);
    g->frame();
  }
}
BENCHMARK(BM_MenuFrameScrolling)->Unit(benchmark::kMicrosecond);

// Step and draw of a typed-answer play room with its keyboard, question and hint.
void BM_TypedRoomFrame(benchmark::State& state) {
  auto g = world().game("r_dolm");
  teka::G.skora = 1;
  g->set_rasterise(true);
  for (int i = 0; i < 200; ++i) g->frame();  // the question typed out, caches warm
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_TypedRoomFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of a card room with all sixteen cards, half of them face up.
void BM_CardRoomFrame(benchmark::State& state) {
  auto g = world().game("r_cocok");
  g->set_rasterise(true);
  for (const char* card : {"o_bumi_a", "o_gas_b", "o_rambutan_a", "o_rumah_b", "o_hantu_a", "o_hati_b", "o_raja_a",
                           "o_tangan_b"})
    g->set_frame(g->object_id(card), 1);
  // The room's time-out (its controller's timer 1) would end the room within the measurement.
  g->first(g->object_id("o_waktu_cocok"))->set_timer(1, 0);
  for (int i = 0; i < 60; ++i) g->frame();
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_CardRoomFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of the busiest crossword room: a clue chosen, its marker on the grid, a word in
// the entry and the hint board open on its second hint, eight lines drawn every frame.
void BM_CrosswordRoomFrame(benchmark::State& state) {
  auto g = world().game("soal20");
  teka::G.skor = 20;
  teka::G.coins = 20;
  g->set_rasterise(true);
  for (const char* obj : {"O_KOTAK_6", "XP", "XU", "OPETUNJUK", "OPETUNJUK"}) {
    g->tap_object(obj);
    for (int i = 0; i < 3; ++i) g->frame();
  }
  for (int i = 0; i < 200; ++i) g->frame();
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_CrosswordRoomFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of a six-tile word-arrangement level with two tiles tapped and both hints open.
void BM_SusunRoomFrame(benchmark::State& state) {
  auto g = world().game("r_susun_kata");
  teka::G.skorsk = 31;
  teka::G.coins = 20;
  g->room_restart();
  g->frame();
  for (const char* o : {"o_rxyz_B", "o_rxyz_E", "o_petunjuk_susunkata", "o_petunjuk_susun_kata"}) {
    g->tap_object(o);
    g->frame();
  }
  g->set_rasterise(true);
  for (int i = 0; i < 60; ++i) g->frame();
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_SusunRoomFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of a survey room with its question typed out, two cards turned up and the
// second hint shown.
void BM_SurveyRoomFrame(benchmark::State& state) {
  auto g = world().game("r_kinrow");
  teka::G.skorf = 1;
  teka::G.coins = 20;
  g->room_restart();
  g->frame();
  for (const char* o : {"OPETUNJUK_kinrow", "OPETUNJUK_kinrow"}) {
    g->tap_object(o);
    g->frame();
  }
  for (int k = 1; k <= 2; ++k) g->set_x(g->object_id("ojawaban" + std::to_string(k) + "_kinrow"), 240);
  g->set_rasterise(true);
  for (int i = 0; i < 140; ++i) g->frame();
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_SurveyRoomFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of a flappy level while the plane climbs and the rocks fall.
void BM_FlappyRoomFrame(benchmark::State& state) {
  auto g = world().game("room48");
  teka::G.skorSF = 4;
  g->room_restart();
  g->set_rasterise(true);
  for (int i = 0; i < 30; ++i) g->frame();
  int n = 0;
  for (auto _ : state) {
    if (++n % 8 == 0) g->tap_object("o_lompat");
    g->frame();
  }
}
BENCHMARK(BM_FlappyRoomFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of a find-the-difference room with two spots found.
void BM_DifRoomFrame(benchmark::State& state) {
  auto g = world().game("r_dif10");
  teka::G.skordif = 10;
  g->room_restart();
  for (const char* o : {"o_dif_benar_1", "o_dif_benar_2"}) {
    g->tap_object(o);
    g->frame();
  }
  g->set_rasterise(true);
  for (int i = 0; i < 30; ++i) g->frame();
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_DifRoomFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of the picture puzzle: the small picture, the bar and 36 tiles, one marked.
void BM_PuzzleRoomFrame(benchmark::State& state) {
  auto g = world().game("room0");
  g->set_rasterise(true);
  for (int i = 0; i < 10; ++i) g->frame();
  eng::InputEvent press;
  press.kind = eng::InputEvent::Kind::Press;
  press.x = 55;
  press.y = 220;
  g->push_input(press);
  for (int i = 0; i < 10; ++i) g->frame();
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_PuzzleRoomFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of the millionaire room: the background scrolls, so every frame is drawn anew,
// with the question, the ladder, the four choices and all three lifelines showing.
void BM_MillionaireRoomFrame(benchmark::State& state) {
  auto g = world().game("r_millionaire");
  teka::G.soalm = 12;
  teka::G.coins = 20;
  for (const char* l : {"o_petunjuk_millionaire5050", "o_petunjuk_millionaireAudience", "o_petunjuk_millionaireFriend"}) {
    g->tap_object(l);
    g->frame();
  }
  g->set_rasterise(true);
  for (int i = 0; i < 200; ++i) g->frame();
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_MillionaireRoomFrame)->Unit(benchmark::kMicrosecond);
// The brain duel with both players on level 13 and three lives, the room drawn for some frames.
std::unique_ptr<eng::Game> duel_game() {
  auto g = world().game("r_duel_otak");
  teka::G.buka = 3;
  teka::G.soal_1 = teka::G.soal_2 = 13;
  teka::G.nyawa_1 = teka::G.nyawa_2 = 3;
  g->room_restart();
  g->set_rasterise(true);
  for (int i = 0; i < 10; ++i) g->frame();
  return g;
}

// Step and draw of the brain duel while both players answer, the background scrolling under both
// player sets.
void BM_DuelRoomFrame(benchmark::State& state) {
  auto g = duel_game();
  int n = 0;
  for (auto _ : state) {
    // A wrong or right letter now and then; a level that runs out starts again.
    if (++n % 12 == 0) teka::G.isi = "ABCD"[n / 12 % 4];
    if (n % 12 == 6) teka::G.isi_2 = "DCBA"[n / 12 % 4];
    if (teka::G.berakhir_1 >= 6 || teka::G.nyawa_1 == 0 || teka::G.berakhir_2 >= 6 || teka::G.nyawa_2 == 0) {
      teka::G.soal_1 = teka::G.soal_2 = 13;
      teka::G.nyawa_1 = teka::G.nyawa_2 = 3;
      g->room_restart();
    }
    g->frame();
  }
}
BENCHMARK(BM_DuelRoomFrame)->Unit(benchmark::kMicrosecond);

// The brain duel left open on its questions: only the background scrolls, under both players'
// panels (what the window's idle figure measures).
void BM_DuelIdleFrame(benchmark::State& state) {
  auto g = duel_game();
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_DuelIdleFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of the quiz-bowl room, the busier of the two lives games: the question typed
// out, a choice lit, the hint arrow beside its row and the right mark showing.
void BM_CermatRoomFrame(benchmark::State& state) {
  auto g = world().game("r_cermat");
  teka::G.soalc = 38;
  teka::G.nyawac = 3;
  teka::G.coins = 20;
  for (int i = 0; i < 80; ++i) g->frame();
  for (const char* obj : {"bbbbu", "o_petunjuk_cerdas_cermat"}) {
    g->tap_object(obj);
    for (int i = 0; i < 6; ++i) g->frame();
  }
  g->first(g->object_id("o_benar"))->x = 210;
  g->set_rasterise(true);
  for (int i = 0; i < 200; ++i) g->frame();
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_CermatRoomFrame)->Unit(benchmark::kMicrosecond);

// Step and draw of the typing room mid-phrase: keys and board shown, the rock falling, the
// prompt typed out and half the phrase typed.
void BM_TypingRoomFrame(benchmark::State& state) {
  auto g = world().game("r_write");
  teka::G.skorw = 20;
  g->room_restart();
  g->frame();
  g->tap_object("o_mulai_mengetik");
  for (int i = 0; i < 40; ++i) g->frame();
  teka::G.isi = "PERMAINAN";
  g->set_rasterise(true);
  for (int i = 0; i < 60; ++i) g->frame();
  // The rock's time-out would end the room within the measurement.
  g->first(g->object_id("o_batu"))->set_timer(0, 0);
  g->first(g->object_id("o_batu"))->vspeed = 0;
  for (auto _ : state) g->frame();
}
BENCHMARK(BM_TypingRoomFrame)->Unit(benchmark::kMicrosecond);

// Launch to the first drawn frame of the main menu: loading assets and content, opening fonts,
// the 40 start-up frames, then the menu's first frame rasterised with every sprite drawn anew.
void BM_LaunchToFirstMenuFrame(benchmark::State& state) {
  for (auto _ : state) {
    teka::Runtime rt;
    teka::load_runtime(rt, teka::default_assets_dir());
    auto backend = eng::make_backend(eng::BackendOptions{});
    backend->init_assets(rt.assets);
    teka::reset_globals();
    eng::GameOptions o;
    o.save_dir = world().save;
    eng::Game g(*backend, rt.assets, rt.objects, o);
    g.start();
    while (g.room_name() != "RMENU") g.frame();
    g.set_rasterise(true);
    g.frame();
  }
}
BENCHMARK(BM_LaunchToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// What launch reads before the window: every asset, checked against the code, and every level
// table.
void BM_LoadAssetsAndContent(benchmark::State& state) {
  for (auto _ : state) {
    teka::Runtime rt;
    teka::load_runtime(rt, teka::default_assets_dir());
    benchmark::DoNotOptimize(rt.assets.sprites().size());
  }
}
BENCHMARK(BM_LoadAssetsAndContent)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first room's background drawn into its picture, as the first frame waits for it.
void BM_DrawStartBackground(benchmark::State& state) {
  auto& w = world();
  const eng::RoomDesc* room = w.rt.assets.room(w.rt.assets.room_order().front());
  const eng::SpriteDesc* bg = room ? w.rt.assets.sprite(room->background.sprite) : nullptr;
  if (!bg) {
    state.SkipWithError("the first room has no background sprite");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(eng::render_sprite_frame(*bg, 0, w.rt.assets, w.backend.get()).px.data());
}
BENCHMARK(BM_DrawStartBackground)->Unit(benchmark::kMillisecond);

// Headless frames, not rasterised: the speed tests and the monkey run get.
void BM_HeadlessMenuFrame(benchmark::State& state) {
  auto g = world().game();
  while (g->room_name() != "RMENU" && g->frame_number() < 100) g->frame();
  for (auto _ : state) g->frame();
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessMenuFrame)->Unit(benchmark::kNanosecond);

// Headless frames of a typed-answer play room, not rasterised.
void BM_HeadlessTypedRoomFrame(benchmark::State& state) {
  auto g = world().game("r_dolm");
  teka::G.skora = 1;
  for (auto _ : state) g->frame();
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessTypedRoomFrame)->Unit(benchmark::kNanosecond);

// A read and a save of a score file of `range` lines of foreign entries, one to a section (a
// score file may hold up to 64 KiB): both grow linearly with the lines.
void BM_ScoreFileWithManyLines(benchmark::State& state) {
  auto file = world().save / "many_lines.ini";
  std::string text = "[score]\nhighscore=3\n";
  for (int s = 0; s < state.range(0) / 2; ++s) text += "[" + std::to_string(s) + "]\nk=\n";
  eng::ini::write_file_atomic(file, text);
  double v = 3;
  for (auto _ : state) {
    v = eng::ini::read_real(file, "score", "highscore") + 1;
    if (v == 1) state.SkipWithError("the file read as empty");
    eng::ini::write_real(file, "score", "highscore", v);
  }
  benchmark::DoNotOptimize(v);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScoreFileWithManyLines)->Unit(benchmark::kMicrosecond)->RangeMultiplier(2)->Range(1 << 9, 1 << 13)
    ->Complexity(benchmark::oN);

// The dragged menu against the floor, both timed here in alternating batches of this thread's CPU
// time, so that other work on the machine falls on neither: the median batch of each.
void BM_DraggedMenuToFloor(benchmark::State& state) {
  auto& b = *world().backend;
  auto g = world().game();
  while (g->room_name() != "RMENU" && g->frame_number() < 100) g->frame();
  g->set_rasterise(true);
  for (int i = 0; i < 200; ++i) g->frame();
  auto cpu_us = [] {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
  };
  std::uint8_t shade = 0;
  int dy = 1;
  std::vector<double> floor, drag;
  for (auto _ : state) {
    for (int batch = 0; batch < 41; ++batch) {
      double t0 = cpu_us();
      for (int i = 0; i < 100; ++i) {
        b.begin_frame(480, 800, true);
        b.clear(eng::Color{20, 30, ++shade, 255});
        b.end_frame();
      }
      double t1 = cpu_us();
      for (int i = 0; i < 100; ++i) {
        if (g->view_y() >= 400) dy = -1;
        if (g->view_y() <= 0) dy = 1;
        g->set_view(0, g->view_y() + dy);
        g->frame();
      }
      double t2 = cpu_us();
      floor.push_back((t1 - t0) / 100);
      drag.push_back((t2 - t1) / 100);
    }
  }
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["floor_us"] = median(floor);
  state.counters["dragged_us"] = median(drag);
  state.counters["ratio"] = median(drag) / median(floor);
}
BENCHMARK(BM_DraggedMenuToFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

// The real window (under Xvfb when there is no display), in a child process, between two runs of
// the floor (a bare window showing a full, changing frame at 30 frames a second): launch to the
// first frame shown, peak memory after every room was entered, idle CPU of the menu and of every
// game open on its first question, and the frames that enter each room. CPU is the process's own
// time per frame at the room's speed, so other work on the machine falls on neither side.
void BM_Window(benchmark::State& state) {
  bench::WindowFigures f;
  bench::FloorFigures before, after;
  for (auto _ : state) {
    before = bench::measure_floor();
    f = bench::measure_window();
    after = bench::measure_floor();
  }
  for (const std::string& e : {before.error, f.error, after.error})
    if (!e.empty()) {
      state.SkipWithError(e.c_str());
      return;
    }
  double floor_launch = (before.first_content_ms + after.first_content_ms) / 2;
  double floor_mem = (before.peak_memory_mb + after.peak_memory_mb) / 2;
  double floor_cpu = f.floor_cpu_percent;
  const std::set<std::string> scrolling{"r_duel_otak", "r_millionaire", "r_write"};
  std::printf("\n%-46s %9s %9s %7s  %s\n", "window figure", "measured", "floor", "ratio", "goal");
  auto row = [](const std::string& what, double v, double floor, const std::string& goal, bool ok) {
    std::printf("%-46s %9.2f %9.2f %7.2f  %s%s\n", what.c_str(), v, floor, floor > 0 ? v / floor : 0, goal.c_str(),
                ok ? "" : "  OVER");
  };
  row("launch to first picture (ms)", f.first_content_ms, floor_launch, "<= 150", f.first_content_ms <= 150);
  row("peak memory, VmHWM (MB)", f.peak_memory_mb, floor_mem, "<= 80", f.peak_memory_mb <= 80);
  row("sprite pictures kept at the end (MB)", f.pictures_mb, 0, "", true);
  row("longest frame, launch to menu + 3 s (ms)", f.longest_frame_ms, f.floor_frame_ms, "<= 33",
      f.longest_frame_ms <= 33);
  row("floor: full changing frame, CPU (% of a core)", floor_cpu, floor_cpu, "", true);
  double worst_scroll = 0, worst_still = 0, worst_entry = 0, menu = 0;
  for (const bench::WindowRow& r : f.rows) {
    if (r.kind != "idle") continue;
    bool scrolls = scrolling.count(r.room) > 0, is_menu = r.room == "RMENU";
    double goal = scrolls ? 1.5 * floor_cpu : is_menu ? 2 : 1.5;
    char g[32];
    std::snprintf(g, sizeof g, scrolls ? "<= %.2f (1.5x floor)" : "<= %.1f", goal);
    row("idle CPU " + r.room + (scrolls ? " (scrolls)" : "") + " (%)", r.value, floor_cpu, g, r.value <= goal);
    if (scrolls) worst_scroll = std::max(worst_scroll, r.value / floor_cpu);
    else if (is_menu) menu = r.value;
    else worst_still = std::max(worst_still, r.value);
  }
  for (const bench::WindowRow& r : f.rows) {
    if (r.kind != "entry") continue;
    row("first frames of " + r.room + " (ms)", r.value, f.floor_frame_ms, "<= 33", r.value <= 33);
    worst_entry = std::max(worst_entry, r.value);
  }
  int late_rooms = 0;
  for (const bench::WindowRow& r : f.rows) {
    if (r.kind != "late" || r.count == 0) continue;
    ++late_rooms;
    row("drawn on first use in " + r.room + " (" + std::to_string(r.count) + ", ms)", r.value, 0, "none", false);
  }
  std::printf("\n");
  state.counters["first_content_ms"] = f.first_content_ms;
  state.counters["floor_first_ms"] = floor_launch;
  state.counters["peak_mem_mb"] = f.peak_memory_mb;
  state.counters["floor_mem_mb"] = floor_mem;
  state.counters["menu_idle_pct"] = menu;
  state.counters["worst_still_pct"] = worst_still;
  state.counters["floor_cpu_pct"] = floor_cpu;
  state.counters["worst_scroll_ratio"] = worst_scroll;
  state.counters["worst_entry_ms"] = worst_entry;
  state.counters["rooms_drawing_late"] = late_rooms;
  state.counters["longest_frame_ms"] = f.longest_frame_ms;
}
BENCHMARK(BM_Window)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--window-run") return bench::window_run_main(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "--floor-run") return bench::floor_run_main(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
