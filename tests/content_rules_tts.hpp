#pragma once
// The crossword's table validator (content/tts.json): returns the faults found, empty when sound.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rules {

std::vector<std::string> check_tts(const nlohmann::json& table);
// content/tts_spare.json, checked against the crossword's words in `table`.
std::vector<std::string> check_tts_spare(const nlohmann::json& spare, const nlohmann::json& table);

}  // namespace rules
