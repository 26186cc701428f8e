#pragma once
// The choice quizzes: the millionaire quiz with its lifelines, the quiz-bowl and true-false
// games, and the answer buttons they share with the brain duel.
#include <filesystem>

#include "engine/game.hpp"

namespace teka::choice {

void register_millionaire(eng::ObjectRegistry& reg);
void register_lifelines(eng::ObjectRegistry& reg);
void register_cermat(eng::ObjectRegistry& reg);
void register_benar_salah(eng::ObjectRegistry& reg);

}  // namespace teka::choice

namespace teka {

// Every object of the choice quizzes under its own name.
void register_choice_quiz(eng::ObjectRegistry& reg);

}  // namespace teka
