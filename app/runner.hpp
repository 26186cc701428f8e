#pragma once
#include <cstdint>
#include <optional>
#include <string>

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
std::string default_save_dir();
// Runs the game; returns the process exit code (2 for bad arguments, 1 for broken assets).
int run_program(int argc, char** argv);

}  // namespace teka
