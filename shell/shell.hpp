#pragma once
// The shell: start-up, score keepers, coin purse, main menu, answer keyboard, back and quit,
// and the shared rules every game uses (menu tile, tap-versus-drag, hint purchase).
#include <functional>
#include <string>

#include "engine/asset_needs.hpp"
#include "engine/game.hpp"
#include "shell/state.hpp"

namespace teka {

namespace shell {
void register_objects(eng::ObjectRegistry& reg);
void reset_globals();
}  // namespace shell

// Shared sounds and the names the games use for them.
// Names come as eng::sound<"...">, eng::sprite<"..."> and eng::font<"...">, which start-up checks.
namespace snd {
int id(eng::Game& g, eng::SoundName name);  // cached per name
void play(eng::Game& g, eng::SoundName name, int priority = 0);  // once
}

namespace spr {
int id(eng::Game& g, eng::SpriteName name);  // cached per name
}

namespace fnt {
const eng::FontDesc* get(eng::Game& g, eng::FontName name);  // nullptr for none
}

// An object's registration with its sprite and depth.
eng::ObjectDef object_def(const std::string& sprite = {}, int depth = 0);

// The hint purchase rule: with at least `need` coins the stage rises by 1 and `price` coins are
// taken; otherwise the refusal message shows and nothing changes. True when bought.
bool buy_hint(eng::Game& g, double& stage, int need = 1, int price = 4);
extern const char* const kRefusal;

// The tap-versus-drag rule's counter step, run by every counting object.
inline void count_geser() {
  if (G.geser == 1) G.klik_geser += 2;
  else G.klik_geser = 0;
}

// A game's start button in the main menu. One class; each game gives a row.
struct TileRow {
  std::string name;    // object name, e.g. "o_main_lucu"
  std::string sprite;
  bool drag_rule = true;  // follows the tap-versus-drag rule (and is a counting object)
  std::function<void(eng::Game&)> on_release;  // extra state set on every release, may be empty
  std::function<void(eng::Game&)> start;       // timer 0: set the level counter, enter the room
};
void register_tile(eng::ObjectRegistry& reg, const TileRow& row);

// Tile start for a game with one play room: saved 0/1 → level 1; 2..N → that level;
// `all_solved(saved)` → saved = reset (memory only), stay; anything else: nothing. True when it
// enters the play room.
bool start_at_saved_level(eng::Game& g, double& saved, double& level, int last, const std::string& room,
                          const std::function<bool(double)>& all_solved, double reset);

// The relay rule: a level counter up to `last` goes back to the play room for that level; past
// the last level the game returns to the menu with the counter at 0.
void relay_or_menu(eng::Game& g, double& level, int last, const std::string& play_room);

}  // namespace teka
