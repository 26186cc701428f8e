#pragma once
// The list of games: one row per game, from which the score keepers, the start-up checks of the
// level tables and the tests' and monkey's right plays all follow. A new game is one row here.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/game.hpp"
#include "shell/keepers.hpp"

namespace teka {

// What a player's fingers do to a running game. Tests drive it through their harness, the
// monkey through its own event queue; the plays below use only this.
class Fingers {
 public:
  virtual ~Fingers() = default;
  virtual eng::Game& game() = 0;
  virtual void step(int frames = 1) = 0;
  // Press and release at the centre of the first active instance, then one frame; false if none.
  virtual bool tap(const std::string& object) = 0;
  // Screen (view) coordinates; each is followed by one frame.
  virtual void press_at(float x, float y) = 0;
  virtual void move_to(float x, float y) = 0;
  virtual void release_at(float x, float y) = 0;
  virtual void answer_dialog(const std::string& text) = 0;
  // True when the play should make a near miss this time (the monkey, now and then).
  virtual bool near_miss() { return false; }
  // True when the play should stop: the game ended, a dialog it does not expect is open, or the
  // room changed under it.
  bool interrupted(const std::string& room);
};

// A level table and the number of rows its game plays.
struct TableNeed {
  std::string file;                 // under content/
  int rows = 0;                     // what the game needs
  std::function<int()> found;       // rows loaded, -1 when the table is not loaded
};

// Keys of the answer keyboard.
std::string key_object(char c);

struct GameRow {
  std::string key;    // short name in tests, e.g. "TL"
  std::string title;  // as the menu shows it
  std::string tile;   // the menu tile object
  KeeperRow keeper;   // score keeper and score file
  int levels = 0;     // levels from the first to the last
  int first_level = 1;             // the level counter's first value
  std::vector<std::string> rooms;  // play rooms; the first is the one the tile opens
  std::vector<TableNeed> tables;
  // Plays the level now showing right and waits until the game has moved on from it.
  std::function<void(Fingers&)> play;
  double play_chance = 0.06;  // the monkey's chance per event of playing right
  bool ends_in_menu = true;   // after the last level the game returns to the menu
  double done_score = 0;      // what the score file holds once every level is solved
  // The desktop keyboard in the play rooms (app/keys.cpp); each names objects the key taps.
  std::function<std::string(char)> key_of = key_object;  // the key a letter, digit or blank taps
  std::string enter;  // the room's check, answer or OK button
  std::string erase;  // the delete key
  // Answer buttons by letter, tapped by that letter where no key of it is active (the duel's:
  // the first player's).
  std::vector<std::pair<char, std::string>> choices;
  std::array<std::string, 3> arrows;  // what Left, Up and Right tap
};

const std::vector<GameRow>& games();
const GameRow* game_by_key(const std::string& key);
// The row whose play rooms hold `room`, or nullptr.
const GameRow* game_in_room(const std::string& room);
// The coin purse's keeper first, then every game's.
const std::vector<KeeperRow>& keeper_rows();

}  // namespace teka
