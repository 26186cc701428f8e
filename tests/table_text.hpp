#pragma once
// The texts of every level table, read into one shape so that one test can hold all of them to
// the same rules: what the player reads as a question, what he types or picks as the answer, the
// two paid hints and any other text shown.
#include <string>
#include <vector>

namespace tables {

struct RowText {
  std::string where;                 // "row 12", "puzzle 3 box 5"
  std::vector<std::string> prompts;  // questions, clues, statements, recipes: they never give away an answer
  std::vector<std::string> answers;  // the stored answers, which hints and results show
  std::vector<std::string> also;     // further accepted answers, typed but never shown
  std::vector<std::string> texts;    // other texts the player reads (options, tiles, chains)
  std::string hint1, hint2;          // empty where the game has none
  bool typed = false;                // the answer is typed: a number in words must also take its digits
  bool answer_words = true;          // the answers are words (not codes such as "ABDC" or "461")
  bool english = false;              // the answers are English words
};

struct TableText {
  std::string name;  // the content file without ".json"
  std::vector<RowText> rows;
};

// Every level table of content/, in a fixed order.
std::vector<TableText> read_all();

}  // namespace tables
