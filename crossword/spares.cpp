// The spare skip and hint objects, registered so that a layout could place them.
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "crossword/crossword.hpp"
#include "crossword/puzzles.hpp"
#include "crossword/spares.hpp"
#include "shell/shell.hpp"
#include "typed_answer/content.hpp"

namespace teka {
namespace {

using eng::Game;
using eng::Instance;

// Empty until load_spare_hints succeeds, so until then spare_hint answers nullptr for every
// counter.
std::vector<SpareHint> g_spare;

}  // namespace

void SkipObject::on_create() {
  a = 0;
  image_speed = 0;
}

void SkipObject::on_timer(int n) {
  if (n != 1 || !(a > 1)) return;
  double s = G.skor;
  if (s >= 1 && s <= 40 && s == std::floor(s)) {
    game().room_goto_next();
    G.skor = s + 1;
    // Uses the counter read before the move: from puzzle 3 the counter becomes 4 and the count 12.
    G.skorjawaban = 4 * s;
  }
}

void SpareHintDisplay::on_create() {
  a = 0;
  image_speed = 0;
}

// Its parent's release, which runs first, is no part of this game: the release only shows frame 0.
void SpareHintDisplay::on_release() { image_index = 0; }

void SpareHintDisplay::on_draw() {
  Game& g = game();
  draw_self();
  if (const SpareHint* e = spare_hint(G.skor)) {
    // No font, alignment or colour of its own: drawn with what was set last.
    bool early = G.skor <= 100;
    double cx = g.room_width() / 2.0;
    if (a >= 1) {
      // Counters up to 100 put the first text 19 above y and the second 40 above; later ones use
      // 20 and 60.
      g.draw_text(cx, y - (early ? 19 : 20), e->text1);
      image_index = 1;
    }
    if (a > 1) g.draw_text(cx, y - (early ? 40 : 60), e->text2);
  }
  // Runs even when the counter has no entry, so white is set after every draw.
  g.draw_set_color(eng::colors::white);
}

void SkipButton::on_create() {
  a = 0;
  image_speed = 0;
}

void SkipButton::on_release() { image_index = 0; }

const SpareHint* spare_hint(double skor) {
  // Written as a negated range so that NaN fails as well; the cast below then sees only whole
  // numbers inside the table, 240 giving index 239.
  if (!(skor >= 1 && skor <= static_cast<double>(g_spare.size())) || skor != std::floor(skor)) return nullptr;
  return &g_spare[static_cast<std::size_t>(skor) - 1];
}

void load_spare_hints(const std::filesystem::path& file) {
  nlohmann::json j = tts::read_json(file);
  if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array() || j["entries"].size() != 240)
    throw ContentError(file.string() + ": expected an object with an array \"entries\" of 240 entries");
  // Filled apart from g_spare, so a bad entry throws with the previous table still whole.
  std::vector<SpareHint> v;
  for (std::size_t i = 0; i < 240; ++i) {
    const auto& e = j["entries"][i];
    // The order matters: each key is known to be present before [] reads it from a const object.
    if (!e.is_object() || !e.contains("text1") || !e["text1"].is_string() || !e.contains("text2") ||
        !e["text2"].is_string())
      throw ContentError(file.string() + ": entry " + std::to_string(i + 1) + ": expected texts \"text1\", \"text2\"");
    v.push_back({e["text1"].get<std::string>(), e["text2"].get<std::string>()});
  }
  // Replaces the whole table, so pointers handed out earlier by spare_hint no longer hold.
  g_spare = std::move(v);
}

void register_spares(eng::ObjectRegistry& reg) {
  reg.add_type<SkipObject>("o_lewati2", object_def("spr_tts_lewati"));
  reg.add_type<SpareHintDisplay>("OPETUNJUK_new_new", object_def("spr_petunjuk"));
  reg.add_type<SkipButton>("olewati", object_def("spr_tts_lewati"));
}

}  // namespace teka
