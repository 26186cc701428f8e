#include "fuzz/targets.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets.hpp"
#include "engine/ini.hpp"
#include "engine/raster.hpp"
#include "engine/script.hpp"
#include "engine/synth.hpp"
#ifndef TEKA_FUZZ_NO_CONTENT
#include "choice_quiz/duel/duel.hpp"
#include "choice_quiz/tables.hpp"
#include "crossword/crossword.hpp"
#include "puzzle_action/flappy/flappy.hpp"
#include "puzzle_action/susun/susun_kata.hpp"
#include "puzzle_action/write/write.hpp"
#include "survey_answer/survey.hpp"
#include "typed_answer/content.hpp"
#include "typed_answer/games.hpp"
#endif

namespace {

namespace fs = std::filesystem;

// A broken property is a crash as far as the fuzzer is concerned.
#define FUZZ_CHECK(cond)                                                              \
  do {                                                                                \
    if (!(cond)) {                                                                    \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

std::string text_of(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// One scratch folder per process, in memory when the machine has /dev/shm: the writes fsync.
// Kept on the heap so that it outlives the exit handler that removes it.
const fs::path& scratch() {
  static const fs::path* dir = [] {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    auto* d = new fs::path(base / ("teka-fuzz-" + std::to_string(::getpid())));
    fs::create_directories(*d);
    std::atexit([] {
      std::error_code e;
      fs::remove_all(*dir, e);
    });
    return d;
  }();
  return *dir;
}

}  // namespace

// Score files: any bytes read without fault, every value read is finite, and a write keeps the
// file's other entries while the written key reads back exactly.
int fuzz_ini(const std::uint8_t* data, std::size_t size) {
  const fs::path file = scratch() / "score.ini";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static const std::pair<const char*, const char*> probes[] = {
      {"score", "highscore"}, {"score", "HIGHSCORE"}, {"Score", "highscore"}, {"score", "high score"},
      {"score", ""},          {"", "highscore"},      {"a", "b"},             {"score", "x"},
  };
  std::vector<std::optional<double>> before;
  for (auto [s, k] : probes) {
    std::optional<double> v = eng::ini::read_real_opt(file, s, k);
    FUZZ_CHECK(!v || std::isfinite(*v));
    before.push_back(v);
  }
  FUZZ_CHECK(eng::ini::read_real(file, "score", "highscore") == before[0].value_or(0.0));

  std::string_view head(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 80));
  if (std::optional<double> v = eng::ini::parse_real(head)) {
    FUZZ_CHECK(std::isfinite(*v));
    FUZZ_CHECK(eng::ini::parse_real(eng::ini::format_real(*v)) == *v);
  }

  const double value = size % 2 ? 42.5 : -1e308;
  if (eng::ini::write_real(file, "score", "highscore", value)) {
    FUZZ_CHECK(eng::ini::read_real_opt(file, "score", "highscore") == value);
    for (std::size_t i = 1; i < before.size(); ++i)
      FUZZ_CHECK(eng::ini::read_real_opt(file, probes[i].first, probes[i].second) == before[i]);
  }
  return 0;
}

#ifndef TEKA_FUZZ_NO_CONTENT
namespace {

// Every level-table file the game reads, with the game's own loader that reads it.
struct GameTable {
  std::string file;
  void (*load)(const fs::path& content_dir);
};

const std::vector<GameTable>& game_tables() {
  static const std::vector<GameTable> tables = [] {
    std::vector<GameTable> t;
    for (const auto& g : teka::typed_games()) t.push_back({g.content_file, teka::load_typed_content});
    t.push_back({"tts.json", teka::load_crossword_content});
    t.push_back({"tts_spare.json", teka::load_crossword_content});
    t.push_back({"flappy.json", teka::load_flappy_content});
    t.push_back({teka::susun::kContentFile, teka::susun::load_content});
    t.push_back({"kinrow.json", teka::load_survey_content});
    for (const teka::choice::QuizTable* q : teka::choice::choice_tables()) t.push_back({q->file, teka::choice::load_choice_content});
    for (int p = 1; p <= 2; ++p) t.push_back({teka::duel::content_file(p), teka::duel::load_content});
    t.push_back({teka::typing::kContentFile, teka::typing::load_content});
    return t;
  }();
  return tables;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy of the shipped level tables, so a loader that reads several files meets the fuzzed one
// among real ones.
const fs::path& content_copy() {
  static const fs::path dir = [] {
    fs::path d = scratch() / "content";
    fs::create_directories(d);
    for (const auto& e : fs::directory_iterator(fs::path(TEKA_SOURCE_DIR) / "content"))
      if (e.is_regular_file()) fs::copy_file(e.path(), d / e.path().filename(), fs::copy_options::overwrite_existing);
    return d;
  }();
  return dir;
}

// An input "FILE\nTEXT" naming a level-table file goes to that file's own loader, with TEXT in
// the file's place: it loads or is refused with a ContentError, and nothing else.
bool fuzz_game_table(const std::string& input) {
  auto nl = input.find('\n');
  if (nl == std::string::npos) return false;
  const std::string name = input.substr(0, nl);
  for (const GameTable& t : game_tables()) {
    if (t.file != name) continue;
    const fs::path file = content_copy() / t.file;
    const std::string real = slurp(file);
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << std::string_view(input).substr(nl + 1);
    }
    try {
      t.load(content_copy());
    } catch (const teka::ContentError&) {
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << real;
    return true;
  }
  return false;
}

}  // namespace

// Level tables: a table either loads with rows that have what was asked for, or is refused with
// a ContentError; an input that names a game's table file goes through that game's own loader.
int fuzz_content(const std::uint8_t* data, std::size_t size) {
  const std::string text = text_of(data, size);
  if (fuzz_game_table(text)) return 0;
  static const std::vector<std::vector<std::string>> required = {
      {"answer"}, {"answer", "hint1", "hint2"}, {"answer", "hint1", "hint2", "question"}};
  for (const auto& req : required) {
    try {
      teka::ContentTable t = teka::ContentTable::parse(text, "fuzz.json", req);
      FUZZ_CHECK(t.size() > 0);
      FUZZ_CHECK(t.row(1) == &t.rows()[0]);
      FUZZ_CHECK(t.row(0) == nullptr && t.row(static_cast<double>(t.size()) + 1) == nullptr);
      FUZZ_CHECK(t.row(1.5) == nullptr && t.row(std::nan("")) == nullptr);
      for (const auto& r : t.rows()) FUZZ_CHECK(!r.answer.empty());
    } catch (const teka::ContentError&) {
    }
  }
  return 0;
}
#endif

// Sprites: loaded or refused with an AssetError; small ones are also drawn, as the game would.
int fuzz_sprites(const std::uint8_t* data, std::size_t size) {
  eng::AssetDB db;
  try {
    db.add_sprites_json(text_of(data, size), "sprites/fuzz.json");
  } catch (const eng::AssetError&) {
    return 0;
  }
  for (const auto& s : db.sprites()) {
    FUZZ_CHECK(s.w > 0 && s.h > 0 && !s.frames.empty());
    if (s.w * s.h > 96 * 96 || s.frames.size() > 4) continue;
    for (int f = 0; f < static_cast<int>(s.frames.size()); ++f) {
      eng::Bitmap bm = eng::render_sprite_frame(s, f, db, nullptr);
      FUZZ_CHECK(bm.w == s.w && bm.h == s.h && bm.px.size() == static_cast<std::size_t>(s.w) * s.h * 4);
    }
  }
  try {
    db.check_references();
  } catch (const eng::AssetError&) {
  }
  return 0;
}

// Sounds: loaded or refused; short ones are synthesised at a low rate to the length promised.
int fuzz_sounds(const std::uint8_t* data, std::size_t size) {
  eng::AssetDB db;
  try {
    db.add_sounds_json(text_of(data, size), "sounds/fuzz.json");
  } catch (const eng::AssetError&) {
    return 0;
  }
  for (const auto& s : db.sounds()) {
    FUZZ_CHECK(std::isfinite(s.duration) && s.duration >= 0);
    if (s.duration > 2) continue;
    eng::Pcm pcm = eng::synthesize(s, 8000);
    FUZZ_CHECK(pcm.samples.size() == static_cast<std::size_t>(std::llround(s.duration * pcm.rate)));
  }
  return 0;
}

// Room layouts and the room order.
int fuzz_room(const std::uint8_t* data, std::size_t size) {
  const std::string text = text_of(data, size);
  eng::AssetDB db;
  try {
    db.add_room_json(text, "rooms/fuzz.json");
    const eng::RoomDesc& r = db.rooms().back();
    FUZZ_CHECK(r.width > 0 && r.height > 0 && r.view_w > 0 && r.view_h > 0 && r.speed > 0);
    FUZZ_CHECK(db.room(r.name) == &r);
    db.set_room_order_json(nlohmann::json::array({r.name}).dump(), "room_order.json");
    db.check_references();
  } catch (const eng::AssetError&) {
  }
  eng::AssetDB order;
  try {
    order.set_room_order_json(text, "room_order.json");
  } catch (const eng::AssetError&) {
  }
  return 0;
}

// Font table: names map to files that exist.
int fuzz_fonts(const std::uint8_t* data, std::size_t size) {
  eng::AssetDB db;
  try {
    db.set_fonts_json(text_of(data, size), "fonts.json");
  } catch (const eng::AssetError&) {
    return 0;
  }
  for (const auto& f : db.fonts()) {
    std::error_code ec;
    FUZZ_CHECK(fs::is_regular_file(f.file, ec));
    FUZZ_CHECK(f.size >= 1 && f.size <= 1024);
    FUZZ_CHECK(db.font(f.name) != nullptr);
  }
  return 0;
}

// Input scripts: parsed into events sorted by frame, or refused with a ScriptError naming a line.
int fuzz_script(const std::uint8_t* data, std::size_t size) {
  try {
    std::vector<eng::ScriptEvent> ev = eng::parse_script(text_of(data, size), "fuzz.txt");
    for (std::size_t i = 0; i < ev.size(); ++i) {
      FUZZ_CHECK(ev[i].frame >= 0 && ev[i].line >= 1);
      FUZZ_CHECK(std::isfinite(ev[i].x) && std::isfinite(ev[i].y));
      if (i > 0) FUZZ_CHECK(ev[i - 1].frame <= ev[i].frame);
    }
  } catch (const eng::ScriptError& e) {
    FUZZ_CHECK(std::string_view(e.what()).substr(0, 9) == "fuzz.txt:");
  }
  return 0;
}
