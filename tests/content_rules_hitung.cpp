// Rules of the picture-count table ("Hitung Gambar"): every answer is read back from its picture,
// so a table and its pictures cannot disagree. Counting levels show a legend strip of 2 to 4
// emoji kinds, each centred above kLegendLine with a "?" box, and a field below the line; the
// answer is how many of each legend kind lie in the field, as digits in legend order. Letter
// levels show a run of one-letter tiles with three "?" gaps; the answer fills them so the run
// keeps a steady step (two interleaved runs when the tiles alternate their letter colour).
// Both files are made together by tools/build_hitung.py.
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

using eng::Shape;

constexpr int kLevels = 24;
constexpr int kPictureW = 360, kPictureH = 330;
constexpr float kLegendLine = 84;  // legend emoji are centred above it, field emoji below

bool letter_level(int level) { return level % 6 == 0; }
// Which character the first hint hides: the second, or the third at these levels.
std::size_t hidden_at(int level) { return (level == 4 || level == 10 || level == 24) ? 2 : 1; }

bool all_of(const std::string& s, char lo, char hi) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [&](char c) { return c >= lo && c <= hi; });
}

std::string spaced(const std::string& a) {
  std::string out;
  for (char c : a) {
    if (!out.empty()) out += ' ';
    out += c;
  }
  return out;
}

std::string at(const Shape& s) {
  std::ostringstream ss;
  ss << "(" << s.x << "," << s.y << ")";
  return ss.str();
}

bool same(eng::Color a, eng::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

void check_counting(const std::string& where, const std::string& answer, const eng::SpriteFrame& f,
                    std::vector<std::string>& faults) {
  std::vector<const Shape*> legend, field;
  std::size_t boxes = 0;
  for (const Shape& s : f.shapes) {
    if (s.kind == Shape::Kind::Emoji) (s.y < kLegendLine ? legend : field).push_back(&s);
    else if (s.kind == Shape::Kind::Text && s.text == "?" && s.y < kLegendLine) ++boxes;
  }
  std::sort(legend.begin(), legend.end(), [](const Shape* a, const Shape* b) { return a->x < b->x; });
  if (legend.size() < 2 || legend.size() > 4) faults.push_back(where + "legend shows " + std::to_string(legend.size()) + " kinds, must be 2 to 4");
  if (boxes != legend.size())
    faults.push_back(where + "legend has " + std::to_string(boxes) + " \"?\" boxes for " + std::to_string(legend.size()) + " kinds");
  std::set<std::string> kinds;
  for (const Shape* s : legend)
    if (!kinds.insert(s->text).second) faults.push_back(where + "legend shows " + s->text + " twice");
  if (legend.size() != answer.size())
    faults.push_back(where + "legend shows " + std::to_string(legend.size()) + " kinds, answer has " +
                     std::to_string(answer.size()) + " digits");
  if (all_of(answer, '0', '9'))
    for (std::size_t i = 0; i < legend.size() && i < answer.size(); ++i) {
      auto n = std::count_if(field.begin(), field.end(), [&](const Shape* s) { return s->text == legend[i]->text; });
      if (n != answer[i] - '0')
        faults.push_back(where + "picture shows " + std::to_string(n) + " " + legend[i]->text + ", answer says " + answer[i]);
    }
  // Every field emoji lies wholly inside the field, and no two touch: each is a disc as wide as
  // its glyph is tall.
  for (std::size_t i = 0; i < field.size(); ++i) {
    const Shape& a = *field[i];
    float r = a.size / 2;
    if (a.x - r < 0 || a.x + r > kPictureW || a.y - r < kLegendLine || a.y + r > kPictureH)
      faults.push_back(where + "field emoji " + a.text + " at " + at(a) + " leaves the field");
    for (std::size_t j = i + 1; j < field.size(); ++j) {
      const Shape& b = *field[j];
      if (std::hypot(a.x - b.x, a.y - b.y) < (a.size + b.size) / 2)
        faults.push_back(where + "field emoji overlap at " + at(a) + " and " + at(b));
    }
  }
}

void check_letters(const std::string& where, const std::string& answer, const eng::SpriteFrame& f,
                   std::vector<std::string>& faults) {
  std::vector<const Shape*> tiles;
  for (const Shape& s : f.shapes)
    if (s.kind == Shape::Kind::Text && s.text.size() == 1 && (all_of(s.text, 'A', 'Z') || s.text == "?")) tiles.push_back(&s);
  std::sort(tiles.begin(), tiles.end(), [](const Shape* a, const Shape* b) { return a->x < b->x; });
  auto gaps = std::count_if(tiles.begin(), tiles.end(), [](const Shape* s) { return s->text == "?"; });
  if (gaps != 3 || tiles.size() < 6) {
    faults.push_back(where + "picture must show a run of 6 or more letter tiles with three \"?\" gaps");
    return;
  }
  if (answer.size() != 3) return;
  std::string run;
  const Shape* first_letter = nullptr;
  bool two_colours = false;
  std::size_t next = 0;
  for (const Shape* s : tiles) {
    if (s->text == "?") {
      run += answer[next++];
      continue;
    }
    run += s->text;
    if (!first_letter) first_letter = s;
    else if (!same(s->fill, first_letter->fill)) two_colours = true;
  }
  const std::size_t runs = two_colours ? 2 : 1;
  for (std::size_t r = 0; r < runs; ++r) {
    std::set<int> steps;
    for (std::size_t i = r; i + runs < run.size(); i += runs) steps.insert(run[i + runs] - run[i]);
    if (steps.size() != 1) {
      faults.push_back(where + "the letters " + run + " follow no steady step");
      return;
    }
  }
}

std::string read_pictures() {
  std::ifstream in(std::filesystem::path(TEKA_SOURCE_DIR) / "assets" / "sprites" / "hitung.json", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::vector<std::string> check_hitung(const teka::ContentTable& t, const std::string& pictures) {
  std::vector<std::string> faults;
  auto count = [&faults](const char* what, std::size_t got, std::size_t want) {
    if (got == want) return;
    std::ostringstream ss;
    ss << what << ": " << got << ", must be " << want;
    faults.push_back(ss.str());
  };
  count("rows", t.size(), kLevels);

  eng::AssetDB db;
  const eng::SpriteDesc* pic = nullptr;
  try {
    db.add_sprites_json(pictures.empty() ? read_pictures() : pictures, "assets/sprites/hitung.json");
    pic = db.sprite("spr_hitung_gambar");
    if (!pic) faults.push_back("pictures: no sprite spr_hitung_gambar");
  } catch (const std::exception& e) {
    faults.push_back(std::string("pictures: ") + e.what());
  }
  if (pic) {
    if (pic->w != kPictureW || pic->h != kPictureH)
      faults.push_back("picture size: " + std::to_string(pic->w) + "x" + std::to_string(pic->h) + ", must be 360x330");
    if (pic->ox != 0 || pic->oy != 0) faults.push_back("picture origin must be 0,0");
    count("picture frames", pic->frames.size(), kLevels);
  }

  std::size_t by_len[5] = {0, 0, 0, 0, 0}, leading_zero = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const int level = static_cast<int>(i) + 1;
    const std::string where = "row " + std::to_string(level) + ": ";
    const std::string& a = row.answer;
    const bool letters = letter_level(level);
    if (letters ? !(a.size() == 3 && all_of(a, 'A', 'Z')) : !(a.size() >= 2 && a.size() <= 4 && all_of(a, '0', '9')))
      faults.push_back(where + (letters ? "answer must be three capital letters" : "answer must be 2 to 4 digits"));
    else if (!letters)
      ++by_len[a.size()];
    if (!letters && !a.empty() && a[0] == '0') ++leading_zero;

    if (row.hint2 != spaced(a)) faults.push_back(where + "second hint must be the answer's characters with one blank between");
    std::string h1 = spaced(a);
    const std::size_t hide = hidden_at(level);
    if (a.size() <= hide) {
      faults.push_back(where + "answer too short for the first hint to hide character " + std::to_string(hide + 1));
    } else {
      h1[2 * hide] = '_';
      if (row.hint1 != h1)
        faults.push_back(where + "first hint must be the second hint with character " + std::to_string(hide + 1) + " as \"_\"");
    }

    if (!pic || i >= pic->frames.size()) continue;
    if (letters) check_letters(where, a, pic->frames[i], faults);
    else check_counting(where, a, pic->frames[i], faults);
  }
  count("two-digit answers", by_len[2], 2);
  count("three-digit answers", by_len[3], 10);
  count("four-digit answers", by_len[4], 8);
  count("answers with a leading zero", leading_zero, 1);
  return faults;
}

}  // namespace rules
