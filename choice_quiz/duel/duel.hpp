#pragma once
// The brain duel: two players on one screen, each with questions, four answer buttons and three
// lives of their own, through four levels of six questions.
#include <filesystem>
#include <string>

#include "engine/game.hpp"
#include "typed_answer/content.hpp"

namespace teka::duel {

inline constexpr int kLevels = 4;
inline constexpr int kPerLevel = 6;
inline constexpr int kQuestions = kLevels * kPerLevel;
inline constexpr const char* kPlayRoom = "r_duel_otak";
inline constexpr const char* kRelayRoom = "r_extra_duotak";

// First question of level L: 1, 7, 13, 19.
inline int first_question(int level) { return kPerLevel * (level - 1) + 1; }

// One player's table: per question (row q = question q) the question, the choices in the fields
// "a".."d" and the right letter as its answer. nullptr until loaded.
const ContentTable* table(int player);
std::string content_file(int player);  // "duotak1.json", "duotak2.json"
// Loads both tables; throws ContentError.
void load_content(const std::filesystem::path& content_dir);

void register_objects(eng::ObjectRegistry& reg);

}  // namespace teka::duel
