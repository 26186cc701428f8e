// The picture-count table: the real file and its pictures keep every rule, and a broken row or a
// picture that no longer matches its answer is caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/content_rules.hpp"
#include "tests/content_test_util.hpp"
#include "typed_answer/content.hpp"

using teka::ContentTable;

using rules::as_json;
using rules::has_fault;
using rules::joined;

namespace {

// Checks the 24 rows of the counting game together with their pictures through
// rules::check_hitung. Most answers are digits, each the count of one kind of emoji in the
// picture; others are letters that fill gaps in a run. Tests spoil either the table or the
// pictures and leave the other side good, so a disagreement between the two must be reported. The
// helpers find shapes by level and emoji, so the edits do not depend on the order of shapes in the
// file.
const std::filesystem::path kRoot(TEKA_SOURCE_DIR);

ContentTable load_hitung() { return rules::load_table("hitung.json", {"answer", "hint1", "hint2"}); }


nlohmann::json pictures() {
  std::ifstream in(kRoot / "assets" / "sprites" / "hitung.json");
  std::ostringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str());
}

// Both sides come in as JSON so that either can be spoiled. The pictures go on as text, which lets
// the check report a malformed shape as a fault.
std::vector<std::string> faults_of(const nlohmann::json& table, const nlohmann::json& pics) {
  return rules::check_hitung(ContentTable::parse(table.dump(), "hitung.json", {"answer", "hint1", "hint2"}), pics.dump());
}

// The shapes of level `level`'s picture.
nlohmann::json& shapes_of(nlohmann::json& pics, int level) { return pics[0]["frames"][level - 1]["shapes"]; }

// Index of the first field emoji of `kind` (or of any kind) in a level's picture.
std::size_t field_emoji(nlohmann::json& pics, int level, const std::string& kind = "") {
  auto& shapes = shapes_of(pics, level);
  // A height of 84 or more marks the field; emoji above that belong to the legend strip. The index
  // counts all shapes of the picture, so it can be used directly for erasing or changing one.
  for (std::size_t i = 0; i < shapes.size(); ++i)
    if (shapes[i].contains("emoji") && shapes[i]["at"][1].get<double>() >= 84 && (kind.empty() || shapes[i]["emoji"] == kind)) return i;
  ADD_FAILURE() << "no field emoji " << kind << " at level " << level;
  // ADD_FAILURE marks the test as failed but does not stop it, so some index has to be returned.
  return 0;
}

}  // namespace

TEST(Content_hitung, RealTableAndPicturesKeepEveryRule) {
  auto faults = rules::check_hitung(load_hitung());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Content_hitung, BrokenRowsAreCaught) {
  const nlohmann::json good = as_json(load_hitung());
  const nlohmann::json pics = pictures();
  // Digits stand for the legend kinds in order: with 36 in row 1 the second kind, the banana, is
  // still drawn 5 times. Letters are put back into the gaps before the step is tested: DGJ makes
  // row 6 read ABCDEFGHJ, which jumps over I. Row 24 weaves two runs together, A B C D E and Z Y X
  // W, and CVE puts a V where the W belongs.
  struct Case {
    int row;
    const char* field;
    const char* value;
    const char* fault;
  } cases[] = {
      {1, "answer", "36", "row 1: picture shows 5 🍌, answer says 6"},
      {3, "answer", "25", "row 3: legend shows 3 kinds, answer has 2 digits"},
      {3, "answer", "2S3", "row 3: answer must be 2 to 4 digits"},
      {6, "answer", "DG1", "row 6: answer must be three capital letters"},
      {6, "answer", "DGJ", "row 6: the letters ABCDEFGHJ follow no steady step"},
      {24, "answer", "CVE", "row 24: the letters AZBYCXDVE follow no steady step"},
      {3, "hint2", "2 5 3 ", "row 3: second hint must be"},
      {3, "hint1", "2 5 _", "row 3: first hint must be the second hint with character 2"},
      {4, "hint1", "4 _ 1", "row 4: first hint must be the second hint with character 3"},
      {24, "hint1", "C _ E", "row 24: first hint must be the second hint with character 3"},
  };
  for (auto& c : cases) {
    nlohmann::json j = good;
    j["rows"][c.row - 1][c.field] = c.value;
    auto faults = faults_of(j, pics);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.fault << "\n" << joined(faults);
  }
}

TEST(Content_hitung, CountsOffByOneAreCaught) {
  const nlohmann::json good = as_json(load_hitung());
  const nlohmann::json pics = pictures();
  // A two-digit answer gains a leading zero: the mix of lengths and the one leading zero both move.
  nlohmann::json j = good;
  // Answer and hints change together so that they still agree with each other. One row moves from
  // the two-digit group (2 to 1) to the three-digit group (10 to 11), and the leading zeros go
  // from 1 to 2.
  j["rows"][0]["answer"] = "035";
  j["rows"][0]["hint1"] = "0 _ 5";
  j["rows"][0]["hint2"] = "0 3 5";
  auto faults = faults_of(j, pics);
  for (const char* f : {"two-digit answers: 1, must be 2", "three-digit answers: 11, must be 10", "answers with a leading zero: 2, must be 1"})
    EXPECT_TRUE(has_fault(faults, f)) << f << "\n" << joined(faults);

  nlohmann::json short_table = good;
  // Index 23 is the last row, so the rows before it keep their own pictures.
  short_table["rows"].erase(23);
  EXPECT_TRUE(has_fault(faults_of(short_table, pics), "rows: 23, must be 24"));
}

TEST(Content_hitung, PicturesThatDisagreeAreCaught) {
  const nlohmann::json good = as_json(load_hitung());
  // The edits are plain function pointers, so their lambdas can capture nothing and must find
  // their target in the pictures they are given. Moving the fish to height 40 lifts it out of the
  // field, so the legend counts a third kind with only two boxes.
  struct Case {
    const char* what;
    void (*edit)(nlohmann::json&);
    const char* fault;
  } cases[] = {
      {"a banana dropped from the field",
       [](nlohmann::json& p) { shapes_of(p, 1).erase(field_emoji(p, 1, "🍌")); }, "row 1: picture shows 4 🍌, answer says 5"},
      {"a distractor turned into a legend kind",
       [](nlohmann::json& p) { shapes_of(p, 5)[field_emoji(p, 5, "🦋")]["emoji"] = "🌻"; }, "row 5: picture shows 4 🌻, answer says 3"},
      {"the zero kind appears after all",
       [](nlohmann::json& p) { shapes_of(p, 15)[field_emoji(p, 15, "🥕")]["emoji"] = "🍓"; }, "row 15: picture shows 1 🍓, answer says 0"},
      {"a field emoji moved into the legend strip",
       [](nlohmann::json& p) { shapes_of(p, 2)[field_emoji(p, 2, "🐟")]["at"] = {30, 40}; }, "row 2: legend has 2 \"?\" boxes for 3 kinds"},
      {"two field emoji on top of each other",
       [](nlohmann::json& p) {
         auto& s = shapes_of(p, 9);
         std::size_t a = field_emoji(p, 9, "🍎"), b = field_emoji(p, 9, "🍌");
         // Puts the banana 10 to the right of the apple at the same height.
         s[b]["at"] = {s[a]["at"][0].get<double>() + 10, s[a]["at"][1]};
       },
       "row 9: field emoji overlap"},
      {"a field emoji over the edge",
       [](nlohmann::json& p) { shapes_of(p, 7)[field_emoji(p, 7, "⚽")]["at"] = {355, 200}; }, "row 7: field emoji ⚽ at (355,200) leaves the field"},
      {"a letter gap filled in",
       [](nlohmann::json& p) {
         for (auto& s : shapes_of(p, 12))
           if (s.value("text", "") == "?") {
             // Only the first gap is filled, which leaves two where the rule wants three.
             s["text"] = "I";
             break;
           }
       },
       "row 12: picture must show a run of 6 or more letter tiles with three \"?\" gaps"},
      {"a frame lost", [](nlohmann::json& p) { p[0]["frames"].erase(23); }, "picture frames: 23, must be 24"},
      {"the wrong size", [](nlohmann::json& p) { p[0]["w"] = 340; }, "picture size: 340x330, must be 360x330"},
      {"a malformed shape", [](nlohmann::json& p) { shapes_of(p, 1)[0]["rect"] = "x"; }, "pictures: assets/sprites/hitung.json: sprite \"spr_hitung_gambar\""},
  };
  for (auto& c : cases) {
    // Read anew for each case, so the damage from one edit does not reach the next.
    nlohmann::json p = pictures();
    c.edit(p);
    auto faults = faults_of(good, p);
    EXPECT_TRUE(has_fault(faults, c.fault)) << c.what << ": " << c.fault << "\n" << joined(faults);
  }
}
