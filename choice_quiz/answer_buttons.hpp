#pragma once
// The A-D answer buttons of the choice quizzes: four sets of four, one class with a row each.
#include <string>
#include <vector>

#include "engine/game.hpp"

namespace teka::choice {

struct AnswerButtonRow {
  std::string name;     // object name, e.g. "O_B_Millionaire"
  char letter;          // 'A'..'D'
  std::string sprite;
  std::vector<std::string> sisters;  // the other three buttons of the set
  std::string* typed;   // the typed answer it writes
  bool light_resets;    // the duel sets: the light goes out 10 frames after the tap
};

const std::vector<AnswerButtonRow>& answer_button_rows();
void register_answer_buttons(eng::ObjectRegistry& reg);

// The millionaire button of `letter`, or nullptr.
eng::Instance* millionaire_button(eng::Game& g, char letter);

}  // namespace teka::choice
