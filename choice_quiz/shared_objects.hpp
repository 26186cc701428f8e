#pragma once
// Objects the three choice quizzes share in shape, each one class registered once per row: the
// question and answer-key object, the board of choice texts, the relay and the lives display.
#include <string>

#include "choice_quiz/tables.hpp"
#include "engine/asset_needs.hpp"
#include "engine/game.hpp"

namespace teka::choice {

// The content object: on entry sets the right letter and empties the typed answer; types the
// question out one character per frame from the room's second frame; draws the typed answer.
struct QuizTextRow {
  std::string name;
  std::string sprite;  // drawn under the text, may be empty
  QuizTable* table = nullptr;
  double* level = nullptr;
  bool starts_music = false;  // stops all sounds, then the music 3 frames later
  // Question (no font: none).
  std::string prefix;         // put before every question
  eng::FontName font;
  int color = 32768;
  double x = -1, y = 0, wrap = 0;  // x -1: the middle of the room
  // Answer key (no answer: none).
  std::string* answer = nullptr;
  // The typed answer, in white, centred on the middle of the room (no isi_y: not drawn).
  bool draws_isi = false;
  eng::FontName isi_font;       // empty: the font in force
  double isi_y = 0;
  bool isi_below = false;     // isi_y is counted from the object's own y
};
void register_quiz_text(eng::ObjectRegistry& reg, const QuizTextRow& row);
// The two usual rows: the question typed out in green (it also starts the room's music), and the
// answer key that draws the typed answer in white 500 below itself.
QuizTextRow question_row(const std::string& name, QuizTable& table, double* level, eng::FontName font,
                         double x, double y, double wrap);
QuizTextRow answer_key_row(const std::string& name, QuizTable& table, double* level, std::string* answer);

// A quiz's menu tile: the saved level (0 or 1: the first) to the play room; `lives` (may be
// null) become 3 on the way.
void register_quiz_tile(eng::ObjectRegistry& reg, const std::string& name, double* saved, double* level,
                        const std::string& room, double* lives);

// The typed answer, then the four choice texts of the current question.
struct ChoiceBoardRow {
  std::string name;
  QuizTable* table = nullptr;
  double* level = nullptr;
  eng::FontName font;
  int color = 16777215;
  double x = 222;
  double ys[4] = {0, 0, 0, 0};
  double isi_below = 500;  // the typed answer this far below the object
  bool fifty = false;      // resets `b` on creation; while `b` > 0 shows the 50:50 set
};
void register_choice_board(eng::ObjectRegistry& reg, const ChoiceBoardRow& row);

// The relay room's object: back to the play room while the level counter is below 41, else the
// menu with the counter reset.
struct QuizRelayRow {
  std::string name;
  double* level = nullptr;
  int frames = 2;
  bool raises = false;  // raises the level counter on creation
  std::string play_room;
  double menu_level = 0;  // the level counter on the way to the menu
};
void register_quiz_relay(eng::ObjectRegistry& reg, const QuizRelayRow& row);

// Frames 0..3 for 3..0 lives; any other value keeps the frame shown.
void register_lives_display(eng::ObjectRegistry& reg, const std::string& name, const std::string& sprite,
                            double* lives);

// Moves the right or wrong mark along x.
void move_mark(eng::Game& g, const char* mark, double x);

}  // namespace teka::choice
