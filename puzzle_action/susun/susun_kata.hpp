#pragma once
// The word-arrangement game: sayings cut into chunks on lettered tiles, tapped in sentence order.
#include <filesystem>

#include "engine/game.hpp"
#include "typed_answer/content.hpp"

namespace teka::susun {

inline constexpr int kLevels = 35;
inline constexpr int kSixFrom = 31;  // levels from here on have six tiles
inline constexpr const char* kPlayRoom = "r_susun_kata";
inline constexpr const char* kRelayRoom = "r_extra_susun_kata";
inline constexpr const char* kContentFile = "susun.json";
// The tiles' two columns and where a chunk's text starts on each.
inline constexpr double kLeftColumn = 40, kRightColumn = 252;
inline constexpr double kLeftText = 50, kRightText = 259;

// Rows: "answer" (the order), "sentence", and the chunks "A".."D" (and "E", "F" from level 31).
const ContentTable* table();
// Loads content/susun.json when it exists; throws ContentError when it is malformed.
void load_content(const std::filesystem::path& content_dir);
void register_objects(eng::ObjectRegistry& reg);

}  // namespace teka::susun
