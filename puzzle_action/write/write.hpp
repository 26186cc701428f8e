#pragma once
// The typing game: type the phrase before the falling rock reaches the ship, and the ship's
// bullet breaks the rock.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/game.hpp"
#include "typed_answer/content.hpp"

namespace teka::typing {

inline constexpr int kPhrases = 20;
inline constexpr const char* kPlayRoom = "r_write";
inline constexpr const char* kRelayRoom = "r_extra_write";
inline constexpr const char* kContentFile = "write.json";
inline constexpr int kRoomTime = 550;     // frames from the room's start to the return to the menu
inline constexpr int kKeysAfter = 20;     // frames from the start tap to the keys
inline constexpr int kRelayFrames = 100;  // frames in the relay room
inline constexpr double kBulletSpeed = -18;

// The typing keys, switched off and on together: the board, the 26 letter keys, backspace, space.
const std::vector<std::string>& typing_keys();
// The prompt of phrase n: "n#Ketik : PHRASE".
std::string prompt(int n, const std::string& phrase);

// Rows: "answer", the phrase.
const ContentTable* table();
void load_content(const std::filesystem::path& content_dir);
void register_objects(eng::ObjectRegistry& reg);

}  // namespace teka::typing
