// The picture game's table and pictures: the real files keep every rule, broken rows are caught,
// and each level has its own picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets.hpp"
#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"
#include "typed_answer/content.hpp"

using teka::ContentTable;

using rules::as_json;
using rules::has_fault;
using rules::joined;

namespace {

// Holds the picture game's 89 rows against rules::check_gambar and its sprites against the table.
// The table tests change a JSON copy of the real rows, pass it through faults_of and look for the
// expected faults, either about one row or about totals over the whole table. The picture test
// loads the sprite file twice: through the engine's asset loader for sizes and shapes, and as
// plain JSON for the frame names.
const std::filesystem::path kRoot(TEKA_SOURCE_DIR);
// Parsing throws when a row lacks hint2 from this list, while an extra field such as "soal" gets
// through and is left for the check to report.
const std::vector<std::string> kFields = {"answer", "hint1", "hint2"};

ContentTable load_gambar() { return rules::load_table("gambar.json", kFields); }


std::vector<std::string> faults_of(const nlohmann::json& j) {
  return rules::check_gambar(ContentTable::parse(j.dump(), "gambar.json", kFields));
}

// A new answer with its hints, hiding the second letter of the first word.
void set_answer(nlohmann::json& row, const std::string& answer) {
  row["answer"] = answer;
  // Both hints are rebuilt along with the answer, so the hint rules still hold and the edit shows
  // up in the totals.
  row["hint2"] = rules::spell(answer);
  std::string h1 = rules::spell(answer);
  // Letters of the first word sit at every second index, so index 2 is its second letter: KAPAL
  // FERI gives "K _ P A L  F E R I". The first word needs at least two letters.
  h1[2] = '_';
  row["hint1"] = h1;
}

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Content_gambar, RealTableKeepsEveryRule) {
  auto faults = rules::check_gambar(load_gambar());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_gambar, BrokenRowsAreCaught) {
  const nlohmann::json good = as_json(load_gambar());
  ASSERT_EQ(good["rows"][0]["answer"], "KAPAL LAUT");
  // The cases below spell out hints for these two answers, so a reordered table stops here instead
  // of failing in puzzling ways. In PENGANTIN the case hides the sixth letter, two past the last
  // one allowed.
  ASSERT_EQ(good["rows"][26]["answer"], "PENGANTIN");
  // Rows count from 1. Answer lengths include the blanks: KAPAL LA is 8, one short of the lower
  // limit 9.
  struct Case {
    int row;
    const char* field;
    const char* value;
    const char* fault;
  } cases[] = {
      {1, "answer", "kapal laut", "row 1: answer must be capital A-Z words"},
      {1, "answer", "KAPAL  LAUT", "row 1: answer must be capital A-Z words"},
      {1, "answer", "KAPAL-LAUT", "row 1: answer must be capital A-Z words"},
      {1, "answer", "KAPAL LA", "row 1: answer length 8 out of 9..28"},
      {1, "answer", "KAPAL LAUT KAPAL LAUT KAPAL LA", "row 1: answer length 30 out of 9..28"},
      {1, "answer", "KAPAL SAMUDERAKU", "row 1: word SAMUDERAKU must have 2 to 9 letters"},
      {1, "answer", "KAPAL A LAUT", "row 1: word A must have 2 to 9 letters"},
      {2, "answer", "KAPAL LAUT", "row 2: answer repeats an earlier row"},
      {1, "hint2", "K A P A L L A U T", "row 1: second hint must spell the answer"},
      {1, "hint1", "K A P A L  L A U T", "row 1: first hint must be the second hint with one or two letters"},
      {1, "hint1", "K _ P _ L  L _ U T", "row 1: first hint must be the second hint with one or two letters"},
      {1, "hint1", "K _ P O L  L A U T", "row 1: first hint must be the second hint"},
      {1, "hint1", "K _ P A L L A U T", "row 1: first hint must be the second hint"},
      {1, "hint1", "_ A P A L  L A U T", "row 1: a hidden letter is the first or last of its word"},
      {1, "hint1", "K A P A _  L A U T", "row 1: a hidden letter is the first or last of its word"},
      {1, "hint1", "K _ P A L  L A U _", "row 1: a hidden letter is the first or last of its word"},
      {1, "hint1", "K _ P _ L  L A U T", "row 1: two hidden letters must lie in different words"},
      {27, "hint1", "P E N G A _ T I N", "row 27: a hidden letter lies past the fourth of its word"},
      {1, "question", "Gambar apa ini?", "row 1: a picture level has no question text"},
      {1, "soal", "Gambar apa ini?", "row 1: unexpected field \"soal\""},
  };
  for (auto& c : cases) {
    nlohmann::json j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    auto faults = faults_of(j);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.fault << "\n" << joined(faults);
  }
  // A row cut down to its answer and first hint fails to load at all.
  nlohmann::json j = good;
  // Here the parser itself throws, so the check is never reached and there is no fault list to
  // search.
  j["rows"][0].erase("hint2");
  EXPECT_THROW(ContentTable::parse(j.dump(), "gambar.json", kFields), teka::ContentError);
}

// The totals are exact, so moving one row from one group to another breaks two of them at once:
// KAPAL LAUT joined into one word gives 2 one-word answers instead of 1 and 55 two-word answers
// instead of 56.
TEST(Content_gambar, CountsOffByOneAreCaught) {
  const nlohmann::json good = as_json(load_gambar());
  ASSERT_EQ(good["rows"][21]["answer"], "SELAMAT ULANG TAHUN");
  // Index 88 is the last of the 89 rows. Its answer is the single one of five words, so adding
  // KALI empties that group and starts one of six words.
  ASSERT_EQ(good["rows"][88]["answer"], "ADA UDANG DI BALIK BATU");

  // Each edit gets the array of rows, indexed from 0, and must bring about every fault in its
  // list.
  struct Edit {
    std::function<void(nlohmann::json&)> apply;
    std::vector<const char*> faults;
  } edits[] = {
      // KAPAL LAUT hid its A; hiding the P moves one hide from the second letter to the third.
      {[](nlohmann::json& r) { r[0]["hint1"] = "K A _ A L  L A U T"; },
       {"hidden second letters: 92, must be 93", "hidden third or fourth letters: 5, must be 4"}},
      // SELAMAT ULANG TAHUN hid two letters; now only one.
      {[](nlohmann::json& r) { r[21]["hint1"] = "S _ L A M A T  U L A N G  T A H U N"; },
       {"first hints hiding one letter: 82, must be 81", "first hints hiding two letters: 7, must be 8",
        "hidden letters: 96, must be 97"}},
      {[](nlohmann::json& r) { set_answer(r[0], "KAPALLAUT"); },
       {"answers of 1 word: 2, must be 1", "answers of 2 words: 55, must be 56"}},
      {[](nlohmann::json& r) { set_answer(r[0], "KAPAL KITA LAUT"); },
       {"answers of 2 words: 55, must be 56", "answers of 3 words: 27, must be 26"}},
      {[](nlohmann::json& r) { set_answer(r[88], "ADA UDANG DI BALIK BATU KALI"); },
       {"answers of 5 words: 0, must be 1", "answers of 6 words: 1, must be 0"}},
      {[](nlohmann::json& r) { set_answer(r[0], "KAPAL FERI"); }, {"letters used by the answers: 22, must be 21"}},
      {[](nlohmann::json& r) { r.erase(88); }, {"rows: 88, must be 89"}},
      // Every single hide of a two-word answer moves to the second word.
      {[](nlohmann::json& r) {
         for (auto& row : r) {
           std::string a = row["answer"], h = row["hint1"];
           auto blank = a.find(' ');
           // Keeps only answers of exactly two words whose first word has two letters or more; a
           // second blank means a third word.
           if (blank == std::string::npos || a.find(' ', blank + 1) != std::string::npos || blank < 2) continue;
           // The row must hide just the second letter of its first word. The second word needs
           // three letters, because in a shorter one the second letter would also be the last,
           // which may not be hidden.
           if (std::count(h.begin(), h.end(), '_') != 1 || h[2] != '_' || a.size() - blank - 1 < 3) continue;
           std::string moved = rules::spell(a);
           // Each letter before the blank takes two places and the gap between words is two wide.
           // For KAPAL LAUT the blank is at 5, so index 13 is hidden, giving "K A P A L  L _ U T".
           moved[2 * blank + 3] = '_';  // the second letter of the second word
           row["hint1"] = moved;
         }
       },
       {"hidden letters in the first word:", "must outnumber those in word 2"}},
  };
  for (auto& e : edits) {
    nlohmann::json j = good;
    e.apply(j["rows"]);
    auto faults = faults_of(j);
    for (const char* f : e.faults) EXPECT_TRUE(has_fault(faults, f)) << f << "\n" << joined(faults);
  }
}

TEST(Content_gambar, EveryLevelHasItsOwnPicture) {
  const ContentTable table = load_gambar();
  const std::string text = read_text(kRoot / "assets" / "sprites" / "gambar.json");
  eng::AssetDB db;
  ASSERT_NO_THROW(db.add_sprites_json(text, "assets/sprites/gambar.json"));

  const eng::SpriteDesc* cards = db.sprite("spr_tebak_gambar");
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(cards->w, 360);
  EXPECT_EQ(cards->h, 360);
  EXPECT_EQ(cards->ox, 0);
  EXPECT_EQ(cards->oy, 0);
  // This must stop the test when it fails, because the loop below indexes the frames by table row
  // and would run past the end of a shorter list.
  ASSERT_EQ(cards->frames.size(), table.size());

  const eng::SpriteDesc* room = db.sprite("spr_bg_gambar_tall");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->w, 480);
  EXPECT_EQ(room->h, 800);

  // The generator names each frame after its level's answer: a table and pictures built apart
  // from each other, or reordered on their own, show up here.
  nlohmann::json doc = nlohmann::json::parse(text);
  // Points into doc, which must stay alive and unchanged while it is used. The search loop goes by
  // reference for the same reason, as a copy would be gone after its turn.
  const nlohmann::json* frames = nullptr;
  for (auto& s : doc)
    if (s["name"] == "spr_tebak_gambar") frames = &s["frames"];
  ASSERT_NE(frames, nullptr);
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Levels count from 1, so the first frame must be named "1: KAPAL LAUT".
    const std::string want = std::to_string(i + 1) + ": " + table.rows()[i].answer;
    // A frame without a "_" key yields an empty name and fails the comparison instead of throwing.
    EXPECT_EQ((*frames)[i].value("_", ""), want);
    bool drawn = false;
    for (const eng::Shape& s : cards->frames[i].shapes)
      if (s.kind == eng::Shape::Kind::Emoji) {
        drawn = true;
        // Only the emoji's own point is tested, not its size; a point exactly on the edge of the
        // card passes.
        EXPECT_TRUE(s.x >= 0 && s.x <= 360 && s.y >= 0 && s.y <= 360) << want << ": " << s.text << " off the card";
      }
    // A frame made only of other kinds of shape does not count as a picture.
    EXPECT_TRUE(drawn) << want << ": no emoji in the picture";
  }
}
