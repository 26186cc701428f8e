/*
 * Gathers the quiz registrations in one call; the lifelines come in through register_millionaire.
 */
#include "choice_quiz/answer_buttons.hpp"
#include "choice_quiz/games.hpp"

namespace teka {

void register_choice_quiz(eng::ObjectRegistry& reg) {
  choice::register_answer_buttons(reg);
  choice::register_millionaire(reg);
  choice::register_cermat(reg);
  choice::register_benar_salah(reg);
}

}  // namespace teka
