// Rules of the brain duel's two question tables and of the pictures made from them: 24 questions
// a player, four distinct choices each, one right letter A..D that differs between the players at
// every question number, and frame q-1 of each picture showing exactly row q.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/utf8.hpp"
#include "tests/content_rules.hpp"

namespace rules {
namespace {

// Holds two question tables and the pictures that show them against one another, collecting the
// faults as text. check_duel runs check_table on each player's rows, compares the players' right
// letters, then parses the sprite list and hands it to check_pictures, which finds a player's two
// sprites and reads the texts of their frames by position. The parsed list must outlive that step,
// since sprite and texts return pointers into it. Table faults are kept when the pictures cannot
// be read.
const char* const kChoices[] = {"a", "b", "c", "d"};

// tolower needs a value that fits unsigned char, so a char that may be negative, such as a UTF-8
// byte, is cast first.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Empty text fails at once, which also keeps front and back from being read on it. The blank tests
// look for spaces alone, not for tabs or line ends.
bool trimmed(const std::string& s) {
  return !s.empty() && s.front() != ' ' && s.back() != ' ' && s.find("  ") == std::string::npos &&
         s.find('#') == std::string::npos;
}

// The size test must come first, because the subtraction would wrap for a text shorter than end.
bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Gives the first entry with that name, or null when there is none. An entry without a name reads
// as "" instead of stopping the search.
const nlohmann::json* sprite(const nlohmann::json& sprites, const std::string& name) {
  for (const auto& s : sprites)
    if (s.value("name", "") == name) return &s;
  return nullptr;
}

// The texts of one frame in the order drawn, with the shape each came from.
std::vector<const nlohmann::json*> texts(const nlohmann::json& frame) {
  std::vector<const nlohmann::json*> out;
  // A frame comes either as a bare array of shapes or as an object that holds them under "shapes".
  const nlohmann::json& shapes = frame.is_array() ? frame : frame["shapes"];
  for (const auto& s : shapes)
    if (s.contains("text")) out.push_back(&s);
  return out;
}

void check_table(std::vector<std::string>& faults, int player, const teka::ContentTable& t) {
  const std::string table = "player " + std::to_string(player) + " ";
  count_is(faults, table + "rows", t.size(), 24);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& row = t.rows()[i];
    const std::string where = table + "row " + std::to_string(i + 1) + ": ";
    if (row.answer.size() != 1 || row.answer[0] < 'A' || row.answer[0] > 'D')
      faults.push_back(where + "answer must be one letter A..D");
    if (!trimmed(row.question)) faults.push_back(where + "question must be trimmed text without \"#\"");
    if (!ends_with(row.question, " ...") && !ends_with(row.question, "?"))
      faults.push_back(where + "question must end in \" ...\" or \"?\"");
    std::set<std::string> seen;
    for (const char* c : kChoices) {
      auto it = row.extra.find(c);
      if (it == row.extra.end()) {
        faults.push_back(where + "choice " + c + " missing");
        // Goes on to the next choice, so one gap does not hide faults in the others.
        // check_pictures passes over a missing choice without a second report.
        continue;
      }
      const std::string& v = it->second;
      if (!trimmed(v)) faults.push_back(where + "choice " + c + " must be trimmed text without \"#\"");
      if (eng::utf8::length(v) > 30) faults.push_back(where + "choice " + c + " longer than 30 characters");
      // Compared in lower case, so "Ya" and "ya" count as the same choice.
      if (!seen.insert(lower(v)).second) faults.push_back(where + "choice " + c + " repeats another choice");
    }
  }
}

void check_pictures(std::vector<std::string>& faults, int player, const teka::ContentTable& t,
                    const nlohmann::json& sprites) {
  const std::string p = std::to_string(player);
  const nlohmann::json* q = sprite(sprites, "spr_soal_duel_" + p);
  const nlohmann::json* c = sprite(sprites, "spr_jawaban_" + p);
  if (!q || !c) {
    faults.push_back("player " + p + ": question or choices picture missing");
    return;
  }
  // Frames are counted against the table as given, not against 24, so a short table with equally
  // few frames adds no fault here.
  count_is(faults, "player " + p + " question picture frames", (*q)["frames"].size(), t.size());
  count_is(faults, "player " + p + " choices picture frames", (*c)["frames"].size(), t.size());
  // Stops at the shortest of the three, so a frame count already reported above does not lead to a
  // read past an end.
  for (std::size_t i = 0; i < t.size() && i < (*q)["frames"].size() && i < (*c)["frames"].size(); ++i) {
    const auto& row = t.rows()[i];
    const std::string where = "player " + p + " frame " + std::to_string(i) + ": ";
    // The question's lines are the texts after the two header labels.
    auto qt = texts((*q)["frames"][i]);
    std::string shown;
    // The lines are joined with one blank: "A B" and "C ..." become "A B C ...", which must equal
    // the table's text.
    for (std::size_t k = 2; k < qt.size(); ++k) shown += (shown.empty() ? "" : " ") + (*qt[k])["text"].get<std::string>();
    if (shown != row.question) faults.push_back(where + "question picture shows \"" + shown + "\"");
    // Two header labels and two lines of question make four texts.
    if (qt.size() > 4) faults.push_back(where + "question takes more than two lines");
    // Six questions make a level, and both numbers count from 1: frame 13 must read Level 3, Soal
    // 2/6.
    const std::string header = "Level " + std::to_string(i / 6 + 1) + " · Soal " + std::to_string(i % 6 + 1) + "/6";
    if (qt.size() < 2 || (*qt[1])["text"] != header) faults.push_back(where + "header must read \"" + header + "\"");
    // The choices picture: each letter's badge, then its choice.
    auto ct = texts((*c)["frames"][i]);
    if (ct.size() != 8) {
      faults.push_back(where + "choices picture must hold four letters and four choices");
      // The loop below reads texts 0 to 7 by position, so a frame with another number of texts is
      // left here.
      continue;
    }
    // Texts go in pairs: for k = 2, text 4 must be the badge C and text 5 the row's choice "c".
    for (int k = 0; k < 4; ++k) {
      if ((*ct[2 * k])["text"] != std::string(1, static_cast<char>('A' + k)))
        faults.push_back(where + "badge " + std::to_string(k + 1) + " is not its letter");
      auto it = row.extra.find(kChoices[k]);
      if (it != row.extra.end() && (*ct[2 * k + 1])["text"] != it->second)
        faults.push_back(where + "choice " + kChoices[k] + " differs from the table");
    }
  }
}

}  // namespace

std::vector<std::string> check_duel(const teka::ContentTable& p1, const teka::ContentTable& p2,
                                    const std::string& pictures) {
  std::vector<std::string> faults;
  check_table(faults, 1, p1);
  check_table(faults, 2, p2);
  for (std::size_t i = 0; i < p1.size() && i < p2.size(); ++i)
    if (p1.rows()[i].answer == p2.rows()[i].answer)
      faults.push_back("question " + std::to_string(i + 1) + ": both players' right letter is " + p1.rows()[i].answer);
  std::string text = pictures;
  // Text passed in takes the place of the file. If the file cannot be opened, text stays empty,
  // and the parse below turns that into a fault.
  if (text.empty()) {
    std::ifstream f(std::filesystem::path(TEKA_SOURCE_DIR) / "assets" / "sprites" / "duel.json");
    std::stringstream s;
    s << f.rdbuf();
    text = s.str();
  }
  // The false turns exceptions off, so text that is not JSON comes back as a discarded value and
  // ends as a fault in the list.
  nlohmann::json sprites = nlohmann::json::parse(text, nullptr, false);
  if (sprites.is_discarded() || !sprites.is_array()) {
    faults.push_back("duel pictures: not a sprite list");
    return faults;
  }
  check_pictures(faults, 1, p1, sprites);
  check_pictures(faults, 2, p2, sprites);
  return faults;
}

}  // namespace rules
