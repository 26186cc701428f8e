#pragma once
// Question tables of the choice quizzes, one JSON file each under content/, read at start.
#include <filesystem>
#include <string>
#include <vector>

#include "typed_answer/content.hpp"

namespace teka::choice {

struct QuizTable {
  const char* file;        // under content/
  const char* play_room;   // the room that needs it
  std::vector<std::string> fields;  // every row holds them
  const ContentTable* table = nullptr;
};

QuizTable& millionaire_table();  // answer, question, a..d, keep (the 50:50 wrong letter), poll, friend
QuizTable& cermat_table();       // answer, question, a..d
QuizTable& benarsalah_table();   // answer ("B" or "S"), question (the bare statement)

// The row of a level counter, or nullptr past the table (the frame of the last advance) or
// before the first start.
const LevelRow* row_at(const QuizTable& t, double level);
// The choice text of `letter` ('A'..'D'), empty when the row has none.
const std::string& choice_text(const LevelRow& row, char letter);

// Loads every table whose file exists; throws ContentError.
void load_choice_content(const std::filesystem::path& content_dir);
// The tables, for the start-up check that every play room has its table.
std::vector<QuizTable*> choice_tables();

}  // namespace teka::choice
