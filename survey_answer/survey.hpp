#pragma once
// The survey-answer game: forty questions with four hidden answers each, turned up on answer
// cards as the player types and checks them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game.hpp"
#include "typed_answer/content.hpp"

namespace teka {

void register_survey(eng::ObjectRegistry& reg);
// Loads content/kinrow.json; throws ContentError.
void load_survey_content(const std::filesystem::path& content_dir);
const ContentTable* survey_table();

namespace kinrow {
inline constexpr int kLevels = 40;
// Answer slot s = 4(L-1)+k, 1..160 (`jawaban<s>f`).
std::string& slot(int s);
std::string* slot_by_name(std::string_view name);
// Answer k (1..4) of level L (1..40) from the table.
const std::string& answer(int level, int k);
// The further forms card k of level L also accepts (empty for most cards).
const std::vector<std::string>& also(int level, int k);
}  // namespace kinrow

}  // namespace teka
