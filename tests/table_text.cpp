/*
 * Reads the JSON content tables into one common form, rows of prompts, answers, hints and other
 * texts, so that checks needn't know each table's layout. `plain` does the looping and labelling,
 * and `typed` and `choice` build on it with a fill function per kind of table. `crossword` walks
 * its nested puzzles itself. `read_all` lists the tables and adds what is particular to each.
 */
#include "tests/table_text.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

namespace tables {
namespace {

using nlohmann::json;

json read_json(const std::string& file) {
  std::ifstream in(std::filesystem::path(TEKA_SOURCE_DIR) / "content" / file);
  // A file that is missing or malformed makes `parse` throw, so a table can't silently come back
  // empty.
  return json::parse(in);
}

std::string text(const json& row, const char* field) {
  auto it = row.find(field);
  // An absent field and one that isn't a string both give an empty string, so callers can't tell
  // these from a field left blank.
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Counts from 1: index 0 is "row 1".
std::string row_label(std::size_t i) { return "row " + std::to_string(i + 1); }

std::vector<std::string> also(const json& row) {
  std::vector<std::string> v;
  // The field is optional, and without it the list is empty. An element that isn't a string
  // throws.
  if (auto it = row.find("also"); it != row.end())
    for (const auto& a : *it) v.push_back(a.get<std::string>());
  return v;
}

// A table of "rows", each read by `fill`.
TableText plain(const std::string& name, const std::function<void(const json&, RowText&)>& fill) {
  // `name` serves as both the table's name and its file name without the extension.
  TableText t{name, {}};
  const json j = read_json(name + ".json");
  // `j` is const, so indexing never adds a missing key: "rows" has to be there.
  for (std::size_t i = 0; i < j["rows"].size(); ++i) {
    RowText row;
    row.where = row_label(i);
    fill(j["rows"][i], row);
    t.rows.push_back(std::move(row));
  }
  return t;
}

// A typed-answer table: a question (or none), the answer and its further ones, two hints.
TableText typed(const std::string& name, const std::function<void(const json&, RowText&)>& more = {}) {
  return plain(name, [&](const json& r, RowText& row) {
    // A blank question adds no prompt, so `prompts` can be empty here. The answer, by contrast, is
    // stored even when blank.
    if (std::string q = text(r, "question"); !q.empty()) row.prompts.push_back(q);
    row.answers = {text(r, "answer")};
    row.also = also(r);
    row.hint1 = text(r, "hint1");
    row.hint2 = text(r, "hint2");
    row.typed = true;
    // Runs last, so a table's own function sees the common fields filled in and may change them.
    // The default is an empty function, which tests false.
    if (more) more(r, row);
  });
}

// A four-option table: the option the answer letter names is the answer, the others are texts.
TableText choice(const std::string& name) {
  return plain(name, [](const json& r, RowText& row) {
    row.prompts.push_back(text(r, "question"));
    std::string pick = text(r, "answer");
    for (const char* f : {"a", "b", "c", "d"}) {
      std::string o = text(r, f);
      // The letter's case doesn't matter: "B" picks field `b`. An answer that isn't exactly one
      // letter, or is none of the four, leaves `answers` empty and sends all options to `texts`.
      // The cast is needed because `tolower` is undefined for negative values.
      if (pick.size() == 1 && std::tolower(static_cast<unsigned char>(pick[0])) == f[0]) row.answers.push_back(o);
      else row.texts.push_back(o);
    }
  });
}

TableText crossword() {
  TableText t{"tts", {}};
  const json j = read_json("tts.json");
  for (std::size_t p = 0; p < j["puzzles"].size(); ++p) {
    const json& boxes = j["puzzles"][p]["boxes"];
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      const json& x = boxes[b];
      RowText row;
      // Boxes of all puzzles go into one flat list, so the label carries both numbers, each
      // counted from 1: "puzzle 2 box 1".
      row.where = "puzzle " + std::to_string(p + 1) + " box " + std::to_string(b + 1);
      row.prompts.push_back(text(x, "clue"));
      row.answers.push_back(text(x, "word"));
      row.hint1 = text(x, "hint1");
      row.hint2 = text(x, "hint2");
      t.rows.push_back(std::move(row));
    }
  }
  return t;
}

}  // namespace

std::vector<TableText> read_all() {
  std::vector<TableText> v;
  // The eleven typed-answer tables.
  v.push_back(typed("dolm"));
  v.push_back(typed("tekata", [](const json&, RowText& row) {
    // "N#Category#S – T – A": the scrambled letters are the answer itself, so only the category
    // is read as the question.
    std::string q = row.prompts.at(0);
    // For "3#Buah#..." the marks are at 1 and 6, so four characters from 2 are kept: "Buah". The
    // `at(0)` above throws if the row has no question.
    std::size_t a = q.find('#'), b = q.find('#', a + 1);
    row.prompts.at(0) = q.substr(a + 1, b - a - 1);
  }));
  v.push_back(typed("gambar"));
  v.push_back(typed("lucu"));
  v.push_back(typed("anime"));
  v.push_back(typed("inggris", [](const json&, RowText& row) { row.english = true; }));
  v.push_back(typed("mos"));
  v.push_back(typed("kode"));
  v.push_back(typed("hitung", [](const json&, RowText& row) { row.answer_words = false; }));
  // The three words are extra texts beside the usual question and answer.
  v.push_back(typed("drov", [](const json& r, RowText& row) {
    for (const char* f : {"word1", "word2", "word3"}) row.texts.push_back(text(r, f));
  }));
  // The recipe is added after the question, if there is one, so it is the last prompt.
  v.push_back(typed("masakan", [](const json& r, RowText& row) { row.prompts.push_back(text(r, "recipe")); }));

  // The other ten.
  v.push_back(crossword());
  // Filled by hand because `typed` stores a single answer, while this table has four. All four are
  // stored, blank or not, so positions match the fields.
  v.push_back(plain("kinrow", [](const json& r, RowText& row) {
    row.prompts.push_back(text(r, "question"));
    for (const char* f : {"answer", "answer2", "answer3", "answer4"}) row.answers.push_back(text(r, f));
    row.also = also(r);
    row.hint1 = text(r, "hint1");
    row.hint2 = text(r, "hint2");
    row.typed = true;
  }));
  v.push_back(choice("millionaire"));
  v.push_back(choice("cermat"));
  // Only the statement is text to check, so `answers` stays empty.
  v.push_back(plain("benarsalah", [](const json& r, RowText& row) { row.prompts.push_back(text(r, "question")); }));
  v.push_back(choice("duotak1"));
  v.push_back(choice("duotak2"));
  v.push_back(plain("susun", [](const json& r, RowText& row) { row.texts.push_back(text(r, "sentence")); }));
  v.push_back(plain("write", [](const json& r, RowText& row) { row.answers.push_back(text(r, "answer")); }));
  // Has a question and an answer but leaves `typed` at its default, so it isn't built with
  // `typed`.
  v.push_back(plain("flappy", [](const json& r, RowText& row) {
    row.prompts.push_back(text(r, "question"));
    row.answers.push_back(text(r, "answer"));
    row.answer_words = false;
  }));
  return v;
}

}  // namespace tables
