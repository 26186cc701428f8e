#pragma once
// Puts the game together: every object registered under its own name, every asset loaded and
// every room checked against the registry, so a broken layout fails at start, not mid-game.
#include <filesystem>
#include <memory>

#include "engine/assets.hpp"
#include "engine/backend.hpp"
#include "engine/game.hpp"

namespace teka {

struct Runtime {
  eng::AssetDB assets;
  eng::ObjectRegistry objects;
};

// The assets folder: PREFIX/share/teka-ria/assets for a program in PREFIX/bin, the source tree's
// for one in its build folder.
std::filesystem::path default_assets_dir();
// Registers all objects and room code of every subsystem.
void register_objects(eng::ObjectRegistry& reg);
// Loads assets and the content folder beside them; throws eng::AssetError naming the file (or
// the missing folder) and the fault.
void load_runtime(Runtime& rt, const std::filesystem::path& assets_dir);
// Loads the runtime as load_runtime does and makes the backend `bo` asks for, its fonts and sounds
// prepared. For a window the display is connected while the assets load, but the window opens
// only once they loaded: a broken asset folder is reported (eng::AssetError) before anything is
// shown, and then no display is needed to say so.
std::unique_ptr<eng::Backend> load_and_open(Runtime& rt, const std::filesystem::path& assets_dir,
                                            const eng::BackendOptions& bo);
// Loads the level tables of the rooms `assets` holds from `content` and checks each holds a row
// for every level of its game; throws eng::AssetError naming the file.
void load_level_tables(const eng::AssetDB& assets, const std::filesystem::path& content);
// Resets the game's global state for a fresh run (a process may run several games, as tests do).
void reset_globals();

}  // namespace teka
