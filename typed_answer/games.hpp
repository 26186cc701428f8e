#pragma once
// The eleven typed-answer games as data: one row each drives the shared content object, check
// button, relay, hint button and menu tile.
#include <string>
#include <vector>

#include "engine/asset_needs.hpp"
#include "typed_answer/content.hpp"

namespace teka {

enum class Question { Typewriter, FixedTypewriter, Picture, Own };
enum class Check { A, B, Own };
enum class HintMode { TwoStage, CodeTable, Answer };

struct TypedGame {
  std::string key;           // short name, e.g. "vorn"
  std::string content_file;  // under content/
  int last = 0;              // N
  double* level = nullptr;   // level counter
  double* saved = nullptr;   // saved level
  std::string* answer = nullptr;
  std::string play_room, relay_room;

  // Content object and question.
  std::string content_obj;
  Question question = Question::Typewriter;
  std::string fixed_text;  // FixedTypewriter
  std::string picture_obj, picture_sprite;  // Picture
  double picture_scale = 1;                 // drawn smaller where the room is short of space
  bool clear_answer_first = false;  // picture-count empties its answer before the lookup
  eng::FontName answer_font;          // typed answer
  int answer_color = 16777215;
  double answer_x = -1;  // -1 = middle of the room
  double answer_y = 0;
  double answer_w = 400;  // the answer field's inside: a longer typed answer is drawn smaller
  eng::FontName question_font;
  int question_color = 32768;
  double question_x = -1, question_y = 0, wrap = 0;

  // Check button.
  std::string check_obj;
  Check check = Check::B;
  double mark_x = 230;
  eng::SoundName right_sound, wrong_sound;  // empty = none

  // Relay: by room code or by a relay object (empty = room code).
  std::string relay_obj;

  // Hint button.
  std::string hint_obj;
  HintMode hint = HintMode::TwoStage;
  double hint_x = -1, hint_y = 0;  // -1 = middle of the room
  eng::FontName hint_font;           // empty = the font set last
  double arrow_x = -1;             // -1: the button shows the arrow instead of moving it
  bool hint_click = true;
  bool hint_frame_reset = false;
  bool hide_arrow = false;
  bool hint_banner = false, hint_interstitial = false;

  // Menu tile.
  std::string tile_obj;
  bool solved_above = false;  // the all-solved test: saved > N (else saved == N + 1)
  double reset = 1;

  std::vector<std::string> extra_fields;  // further fields every row must have
  const ContentTable* table = nullptr;    // loaded at start
};

std::vector<TypedGame>& typed_games();
const TypedGame* typed_game(const std::string& key);
// The check of every typed game: the stored answer of the level, or one of its row's further
// answers while the row is the one that answer came from.
bool answer_right(const TypedGame& g, const std::string& typed);
// Loads every game's content file that exists; throws ContentError.
void load_typed_content(const std::filesystem::path& content_dir);

}  // namespace teka
