#include "app/setup.hpp"

#include "app/games.hpp"

#include <unistd.h>

#include <exception>
#include <future>
#include <system_error>
#include <vector>

#include "engine/asset_needs.hpp"

#include "choice_quiz/games.hpp"
#include "choice_quiz/tables.hpp"
#include "choice_quiz/duel/board.hpp"
#include "choice_quiz/duel/duel.hpp"
#include "puzzle_action/cocok/cocok.hpp"
#include "puzzle_action/dif/dif.hpp"
#include "crossword/crossword.hpp"
#include "puzzle_action/flappy/flappy.hpp"
#include "puzzle_action/susun/susun_kata.hpp"
#include "puzzle_action/puzzle/puzzle.hpp"
#include "puzzle_action/write/write.hpp"
#include "shell/shell.hpp"
#include "survey_answer/survey.hpp"
#include "typed_answer/games.hpp"
#include "typed_answer/objects.hpp"
#include "typed_answer/scenes.hpp"

namespace teka {
namespace {

std::filesystem::path exe_dir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p.parent_path();
}

// An installed program (PREFIX/bin) keeps its data in PREFIX/share/teka-ria; one in a build
// folder inside the source tree finds it a level up. Only a program still in the build folder it
// was built in may fall back to the source tree compiled in: a copied or installed one must not
// quietly run on a source tree that happens to be there.
std::filesystem::path find_dir(const char* name) {
  std::error_code ec;
  const std::filesystem::path exe = exe_dir();
  const std::filesystem::path installed = exe.parent_path() / "share" / "teka-ria" / name;
  if (!exe.empty()) {
    for (const auto& p : {installed, exe / name, exe.parent_path() / name})
      if (std::filesystem::is_directory(p, ec) && std::filesystem::exists(p / ".teka-data", ec)) return p;
    if (!std::filesystem::equivalent(exe, TEKA_BUILD_DIR, ec)) return installed;  // to be named as missing
  }
  return std::filesystem::path(TEKA_SOURCE_DIR) / name;
}

// What reading the level tables met: whether their folder is there, and each loader's fault (or
// none) in the order of kTableLoaders.
struct TableReads {
  bool folder = false;
  std::vector<std::exception_ptr> failed;
};

// Every loader of level tables, in the order they run; a game's tables named with its play room
// are needed only when that room exists (another asset tree may leave the game out).
struct TableLoader {
  void (*load)(const std::filesystem::path& content);
  const char* room;
};
const TableLoader kTableLoaders[] = {
    {load_typed_content, nullptr},   {load_crossword_content, nullptr},     {load_flappy_content, "room45"},
    {susun::load_content, nullptr},  {load_survey_content, "r_kinrow"},     {choice::load_choice_content, nullptr},
    {duel::load_content, duel::kPlayRoom}, {typing::load_content, nullptr},
};

TableReads read_level_tables(const std::filesystem::path& content);
void check_level_tables(const eng::AssetDB& assets, const std::filesystem::path& content, const TableReads& read);

}  // namespace

std::filesystem::path default_assets_dir() { return find_dir("assets"); }

void register_objects(eng::ObjectRegistry& reg) {
  register_keepers(reg, keeper_rows());
  shell::register_objects(reg);
  register_typed_answer(reg);
  register_crossword(reg);
  register_scene_objects(reg);
  cocok::register_objects(reg);
  register_dif(reg);
  register_flappy(reg);
  susun::register_objects(reg);
  register_survey(reg);
  puzzle::register_objects(reg);
  register_choice_quiz(reg);
  duel::register_board(reg);
  duel::register_objects(reg);
  typing::register_objects(reg);
}

void load_runtime(Runtime& rt, const std::filesystem::path& assets_dir) {
  register_objects(rt.objects);
  // The level tables live beside the assets; another tree's tables would not match these rooms.
  std::filesystem::path assets = std::filesystem::absolute(assets_dir).lexically_normal();
  if (!assets.has_filename()) assets = assets.parent_path();  // "assets/"
  const std::filesystem::path content = assets.parent_path() / "content";
  // They are read while the assets are, and judged after them: a fault in the assets is the one
  // reported first.
  std::future<TableReads> tables = std::async(std::launch::async, [content] { return read_level_tables(content); });
  rt.assets.load(assets_dir);
  for (const auto& room : rt.assets.rooms()) {
    for (const auto& in : room.instances)
      if (rt.objects.id(in.object) < 0)
        throw eng::AssetError(room.file + ": room \"" + room.name + "\": unknown object \"" + in.object + "\"");
    if (!room.code.empty() && !rt.objects.room_code(room.code))
      throw eng::AssetError(room.file + ": room \"" + room.name + "\": unknown room code \"" + room.code + "\"");
  }
  for (const auto& room : rt.assets.rooms()) {
    for (const auto& in : room.instances) {
      const auto& def = rt.objects.def(rt.objects.id(in.object));
      if (!def.sprite.empty() && !rt.assets.sprite(def.sprite))
        throw eng::AssetError(room.file + ": object \"" + def.name + "\" needs sprite \"" + def.sprite +
                              "\", which no sprite file describes");
    }
  }
  // The code creates objects no room places and asks for sprites and sounds by name: each of
  // those is checked here too, so a missing one stops the start instead of drawing blank.
  for (std::size_t i = 0; i < rt.objects.size(); ++i) {
    const auto& def = rt.objects.def(static_cast<eng::ObjId>(i));
    if (!def.sprite.empty() && !rt.assets.sprite(def.sprite))
      throw eng::AssetError((assets_dir / "sprites").string() + ": object \"" + def.name + "\" needs sprite \"" +
                            def.sprite + "\", which no sprite file describes");
  }
  for (const eng::AssetNeed& n : eng::missing_assets(rt.assets, eng::asset_needs())) {
    const bool sprite = n.kind == eng::AssetKind::Sprite, sound = n.kind == eng::AssetKind::Sound;
    throw eng::AssetError((assets_dir / (sprite ? "sprites" : sound ? "sounds" : "fonts.json")).string() +
                          ": the game's code needs " + (sprite ? "sprite" : sound ? "sound" : "font") + " \"" +
                          n.name + "\", which " +
                          (sprite ? "no sprite file describes" : sound ? "no sound file describes" : "names no font"));
  }
  // Every game whose play room exists needs its level table.
  check_level_tables(rt.assets, content, tables.get());
}

std::unique_ptr<eng::Backend> load_and_open(Runtime& rt, const std::filesystem::path& assets_dir,
                                            const eng::BackendOptions& bo) {
  std::unique_ptr<eng::Backend> backend;
  if (bo.headless) {
    load_runtime(rt, assets_dir);
    backend = eng::make_backend(bo);
  } else {
    std::future<void> loaded = std::async(std::launch::async, [&] { load_runtime(rt, assets_dir); });
    const eng::DisplayLink display;  // here: the window is made on this thread
    loaded.get();
    backend = eng::make_backend(bo);
  }
  backend->init_assets(rt.assets);
  return backend;
}

void load_level_tables(const eng::AssetDB& assets, const std::filesystem::path& content) {
  check_level_tables(assets, content, read_level_tables(content));
}

namespace {

TableReads read_level_tables(const std::filesystem::path& content) {
  TableReads r;
  std::error_code ec;
  r.folder = std::filesystem::is_directory(content, ec);
  if (!r.folder) return r;
  for (const TableLoader& l : kTableLoaders) {
    try {
      l.load(content);
      r.failed.emplace_back();
    } catch (...) {
      r.failed.push_back(std::current_exception());
    }
  }
  return r;
}

void check_level_tables(const eng::AssetDB& assets, const std::filesystem::path& content, const TableReads& read) {
  if (!read.folder)
    throw eng::AssetError(content.string() + ": missing: the folder of level tables beside the assets");
  // In the order they were read, as far as the rooms at hand need them.
  for (std::size_t i = 0; i < read.failed.size(); ++i) {
    if (!read.failed[i] || (kTableLoaders[i].room && !assets.room(kTableLoaders[i].room))) continue;
    try {
      std::rethrow_exception(read.failed[i]);
    } catch (const ContentError& e) {
      throw eng::AssetError(e.what());
    }
  }
  // Every game with a play room needs its level tables, each with a row for every level.
  for (const GameRow& game : games()) {
    const std::string* room = nullptr;
    for (const std::string& r : game.rooms)
      if (!room && assets.room(r)) room = &r;
    if (!room) continue;
    for (const TableNeed& t : game.tables) {
      const int found = t.found();
      if (found < 0)
        throw eng::AssetError((content / t.file).string() + ": missing: room \"" + *room + "\" needs this level table");
      if (found != t.rows)
        throw eng::AssetError((content / t.file).string() + ": " + std::to_string(found) + " rows, but " + game.title +
                              " plays " + std::to_string(t.rows));
    }
  }
}

}  // namespace

void reset_globals() {
  shell::reset_globals();
  reset_crossword_globals();
}

}  // namespace teka
