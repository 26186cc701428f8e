#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend.hpp"
#include "engine/game.hpp"
#include "engine/script.hpp"

namespace teka {

struct CliOptions {
  std::string save_dir;      // empty = $XDG_DATA_HOME/teka-ria
  bool headless = false;
  std::int64_t frames = -1;  // -1 = until the game ends
  std::string script;
  std::string screenshot;
  std::int64_t screenshot_every = 0;
  std::string screenshot_dir;
  std::string log;
  std::optional<std::uint64_t> seed;
  std::string assets_dir;    // empty = the default
  std::string start_room;    // development aid: start in this room
};

// Parses the command line; on a bad option sets `error` to a one-line message.
bool parse_cli(int argc, char** argv, CliOptions& out, std::string& error);
// $XDG_DATA_HOME/teka-ria, else ~/.local/share/teka-ria; empty when neither is an absolute path.
std::string default_save_dir();
// Runs the game; returns the process exit code (2 for bad arguments; 1 for broken assets, no
// save folder, a save folder in use by another copy or an unexpected error in a frame).
int run_program(int argc, char** argv);
// The frame loop of a started game: script events, input, frames and screenshots until the game
// ends or `o.frames` have run. Returns the exit code; an exception is reported in one line, 1.
int run_frames(eng::Game& game, eng::Backend& backend, const CliOptions& o,
               const std::vector<eng::ScriptEvent>& script);

}  // namespace teka
