#include "app/runner.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/keys.hpp"
#include "app/save_lock.hpp"
#include "app/setup.hpp"
#include "engine/backend.hpp"
#include "engine/game.hpp"
#include "engine/script.hpp"

namespace teka {
namespace {

// Every option the program takes: parse_cli accepts only these, and --help prints them all.
struct Option {
  const char* name;
  const char* args;  // the arguments' names, one word each
  const char* help;
};
constexpr Option kOptions[] = {
    {"--headless", "", "no window and no sound device; frames run as fast as the machine allows"},
    {"--save-dir", "DIR", "keep the score files in DIR (default $XDG_DATA_HOME/teka-ria or ~/.local/share/teka-ria)"},
    {"--frames", "N", "stop after N frames"},
    {"--script", "FILE", "replay the input events in FILE, one a line"},
    {"--screenshot", "FILE", "write the last frame to FILE as a PNG"},
    {"--screenshot-every", "N DIR", "write every Nth frame into DIR as a PNG"},
    {"--log", "FILE", "write what happens to FILE, one JSON object a line"},
    {"--seed", "N", "seed the random generator with N (default: from the clock)"},
    {"--assets", "DIR", "read the game's data from DIR and its level tables from DIR/../content"},
    {"--room", "NAME", "start in the room NAME instead of the first one"},
    {"--version", "", "print the version and exit"},
    {"--help", "", "print this help and exit (also -h)"},
};

int arg_count(const Option& o) {
  int n = 0;
  for (const char* c = o.args; *c; ++c)
    if (*c != ' ' && (c == o.args || c[-1] == ' ')) ++n;
  return n;
}

std::string usage() {
  std::string out = "usage: teka-ria [OPTION]...\nTeka Ria, riddles and quizzes in Indonesian.\n\n";
  for (const Option& o : kOptions) {
    std::string left = std::string(o.name) + (*o.args ? " " : "") + o.args;
    out += "  " + left + std::string(left.size() < 26 ? 26 - left.size() : 1, ' ') + o.help + "\n";
  }
  return out;
}

template <class T>
bool parse_num(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Nothing in a frame may end the program unreported: one line says where it happened. Every save
// is whole on disk (each write is atomic), so exiting here keeps the player's progress.
int frame_loop_failed(const eng::Game& game, std::string what) {
  std::replace(what.begin(), what.end(), '\n', ' ');
  std::cerr << "teka-ria: unexpected error in room " << (game.room_index() >= 0 ? game.room_name() : "-")
            << " at frame " << game.frame_number() << ": " << what << "\n";
  return 1;
}

}  // namespace

std::string default_save_dir() {
  // Relative paths in these variables are invalid by the XDG base-directory rules: they would
  // make the save folder depend on where the game was started from.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/teka-ria";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/teka-ria";
  return {};
}

bool parse_cli(int argc, char** argv, CliOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h") a = "--help";
    const Option* opt = nullptr;
    for (const Option& k : kOptions)
      if (a == k.name) opt = &k;
    if (!opt) {
      error = "unknown option \"" + a + "\"";
      return false;
    }
    if (int n = arg_count(*opt); i + n >= argc) {
      error = a + " needs " + (n == 1 ? "an argument" : std::to_string(n) + " arguments");
      return false;
    }
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--save-dir") {
      o.save_dir = argv[++i];
      if (o.save_dir.empty()) { error = "--save-dir needs a folder"; return false; }
    } else if (a == "--frames") {
      std::string v = argv[++i];
      if (!parse_num(v, o.frames) || o.frames < 0) { error = "--frames needs a whole number >= 0, not \"" + v + "\""; return false; }
    } else if (a == "--script") {
      o.script = argv[++i];
    } else if (a == "--screenshot") {
      o.screenshot = argv[++i];
    } else if (a == "--screenshot-every") {
      std::string v = argv[++i];
      if (!parse_num(v, o.screenshot_every) || o.screenshot_every <= 0) {
        error = "--screenshot-every needs a whole number > 0, not \"" + v + "\"";
        return false;
      }
      o.screenshot_dir = argv[++i];
    } else if (a == "--log") {
      o.log = argv[++i];
    } else if (a == "--seed") {
      std::string v = argv[++i];
      std::uint64_t s = 0;
      if (!parse_num(v, s)) { error = "--seed needs a whole number >= 0, not \"" + v + "\""; return false; }
      o.seed = s;
    } else if (a == "--assets") {
      o.assets_dir = argv[++i];
    } else if (a == "--room") {
      o.start_room = argv[++i];
    } else if (a == "--help" || a == "--version") {
      error = a.substr(2);
      return false;
    } else {
      error = a + " is listed but not handled";
      return false;
    }
  }
  return true;
}

int run_frames(eng::Game& game, eng::Backend& backend, const CliOptions& o,
               const std::vector<eng::ScriptEvent>& script) {
  bool wrote_last = false, shot_failed = false;
  try {
    std::size_t next = 0;
    std::vector<eng::InputEvent> events;
    bool shot_every_frame = !o.screenshot.empty() && o.frames < 0;
    KeyRouter keys;
    bool paused = false;
    while (!game.ended() && (o.frames < 0 || game.frame_number() < o.frames)) {
      // A window without focus holds the game still, as a phone does an app in the background:
      // no frames, no timers, no sound, and none of that time counted once it is back.
      events.clear();
      backend.poll_events(events);
      const bool was_paused = paused;
      for (auto& e : events) {
        using IK = eng::InputEvent::Kind;
        if (e.kind == IK::FocusLost || e.kind == IK::FocusGained) paused = e.kind == IK::FocusLost;
        else if (e.kind == IK::Quit) paused = false, game.push_input(e);  // closing it ends it at once
        else if (!keys.route(game, e)) game.push_input(e);
      }
      if (paused != was_paused) {
        backend.pause_sound(paused);
        if (!paused) game.restart_clock();
      }
      if (paused) {
        backend.wait_for_events(200);
        continue;
      }
      std::int64_t f = game.frame_number() + 1;
      for (; next < script.size() && script[next].frame <= f; ++next) {
        const auto& ev = script[next];
        using K = eng::ScriptEvent::Kind;
        eng::InputEvent ie;
        ie.x = ev.x;
        ie.y = ev.y;
        switch (ev.kind) {
          case K::Press: ie.kind = eng::InputEvent::Kind::Press; game.push_input(ie); break;
          case K::Release: ie.kind = eng::InputEvent::Kind::Release; game.push_input(ie); break;
          case K::Move: ie.kind = eng::InputEvent::Kind::Move; game.push_input(ie); break;
          case K::Back: ie.kind = eng::InputEvent::Kind::Back; game.push_input(ie); break;
          case K::Tap: {
            double cx = 0, cy = 0;
            auto tap = game.tap_object_at_centre(ev.arg, &cx, &cy);
            if (tap == eng::Game::Tap::None)
              std::cerr << "teka-ria: script line " << ev.line << ": no active \"" << ev.arg << "\" in room "
                        << game.room_name() << " at frame " << f << "\n";
            if (tap == eng::Game::Tap::OutsideRoom) {
              // A finger cannot reach it, so a run that needs this tap proves nothing.
              std::cerr << "teka-ria: " << o.script << ":" << ev.line << ": cannot tap \"" << ev.arg
                        << "\": its centre (" << cx << ", " << cy << ") lies outside room " << game.room_name()
                        << " (" << game.room_width() << "x" << game.room_height() << ") at frame " << f << "\n";
              return 2;
            }
            break;
          }
          case K::Answer: game.dialog_answer(ev.arg); break;
          case K::Dismiss: game.dialog_dismiss(); break;
          case K::KeyDown:
            if (!keys.key_down(game, ev.arg))
              std::cerr << "teka-ria: script line " << ev.line << ": key " << ev.arg << " taps nothing in room "
                        << game.room_name() << " at frame " << f << "\n";
            break;
          case K::KeyUp: keys.key_up(game, ev.arg); break;
          case K::Wheel: keys.wheel(game, ev.y); break;
        }
      }
      bool every = o.screenshot_every > 0 && f % o.screenshot_every == 0;
      bool last = !o.screenshot.empty() && (shot_every_frame || f == o.frames);
      game.set_rasterise(every || last);
      game.frame();
      if (every) {
        char name[64];
        std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(f));
        std::string file = (std::filesystem::path(o.screenshot_dir) / name).string();
        if (!backend.save_png(file)) {
          std::cerr << "teka-ria: could not write the screenshot \"" << file << "\"\n";
          shot_failed = true;
        }
      }
      if (last) wrote_last = backend.save_png(o.screenshot);
      backend.wait_for_next_frame(game.room_speed());
    }
  } catch (const std::exception& e) {
    return frame_loop_failed(game, e.what());
  } catch (...) {
    return frame_loop_failed(game, "unknown exception");
  }
  if (!o.screenshot.empty() && !wrote_last) {
    std::cerr << "teka-ria: could not write the screenshot \"" << o.screenshot << "\"\n";
    return 1;
  }
  return shot_failed ? 1 : 0;
}

int run_program(int argc, char** argv) {
  // Past a file-size limit a write fails instead of killing the game; the failed save is then
  // tried again like any other.
  std::signal(SIGXFSZ, SIG_IGN);
  CliOptions o;
  std::string err;
  if (!parse_cli(argc, argv, o, err)) {
    if (err == "help") {
      std::cout << usage();
      return 0;
    }
    if (err == "version") {
      std::cout << "teka-ria " TEKA_VERSION "\n";
      return 0;
    }
    std::cerr << "teka-ria: " << err << " (see --help)\n";
    return 2;
  }
  std::vector<eng::ScriptEvent> script;
  try {
    if (!o.script.empty()) script = eng::load_script(o.script);
  } catch (const eng::ScriptError& e) {
    std::cerr << "teka-ria: " << e.what() << "\n";
    return 2;
  }
  std::filesystem::path save = o.save_dir.empty() ? default_save_dir() : o.save_dir;
  if (save.empty()) {
    std::cerr << "teka-ria: no home folder to keep saves in (HOME is unset or not an absolute path); "
                 "name one with --save-dir DIR\n";
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(save, ec);
  if (!std::filesystem::is_directory(save, ec)) {
    std::cerr << "teka-ria: cannot use the save folder \"" << save.string() << "\"\n";
    return 1;
  }
  SaveLock lock;  // held until the program ends
  if (!lock.acquire(save, err)) {
    std::cerr << "teka-ria: " << err << "\n";
    return 1;
  }
  if (!o.screenshot_dir.empty()) {
    std::filesystem::create_directories(o.screenshot_dir, ec);
    if (!std::filesystem::is_directory(o.screenshot_dir, ec)) {
      std::cerr << "teka-ria: cannot use the screenshot folder \"" << o.screenshot_dir << "\"\n";
      return 2;
    }
  }

  Runtime rt;
  std::unique_ptr<eng::Backend> backend;
  std::unique_ptr<eng::Game> game;
  try {
    const std::filesystem::path assets = o.assets_dir.empty() ? default_assets_dir() : std::filesystem::path(o.assets_dir);
    eng::BackendOptions bo;
    bo.headless = o.headless;
    bo.icon = (assets / "icon.png").string();
    backend = load_and_open(rt, assets, bo);
    eng::GameOptions go;
    go.save_dir = save;
    go.headless = o.headless;
    go.seed = o.seed ? *o.seed
                     : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    go.start_room = o.start_room;
    if (!o.start_room.empty() && rt.assets.room_index(o.start_room) < 0) {
      std::cerr << "teka-ria: no room named \"" << o.start_room << "\"\n";
      return 2;
    }
    reset_globals();
    game = std::make_unique<eng::Game>(*backend, rt.assets, rt.objects, go);
    if (!o.log.empty() && !game->log().open_file(o.log)) {
      std::cerr << "teka-ria: cannot write the log file \"" << o.log << "\"\n";
      return 2;
    }
    game->start();
  } catch (const eng::AssetError& e) {
    std::cerr << "teka-ria: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "teka-ria: " << e.what() << "\n";
    return 1;
  }

  return run_frames(*game, *backend, o, script);
}

}  // namespace teka
