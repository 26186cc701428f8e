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
// The wheel on the main menu: scrolls it `dy` view pixels down (up when negative), as a drag of
// that distance would, within the same bounds. False in a room without the menu's drag.
bool scroll_menu(eng::Game& g, double dy);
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
// The rows in which a capital H of `font` at its own size has ink: its cap height in pixels.
int cap_height(eng::GlyphSource& glyphs, const eng::FontDesc& font);
}

// Every hint line, whatever font it takes, is drawn with capitals this tall on the 480 x 800
// screen: big enough to read beside the typed answer, small enough that the longest hint of every
// game fits its strip.
inline constexpr double kHintCap = 14;
// The widest a hint line is drawn: the hint strips' inside.
inline constexpr double kHintWidth = 440;
// The scale that brings the font set now to kHintCap (1 without a font).
double hint_scale(eng::Game& g);

// An object's registration with its sprite and depth.
eng::ObjectDef object_def(const std::string& sprite = {}, int depth = 0);
// A relay's, which leads to `room` within its first frames: that room is drawn ahead with its own.
eng::ObjectDef relay_def(const std::string& room);

// The hint purchase rule: with at least `need` coins the stage rises by 1 and `price` coins are
// taken; otherwise the refusal message shows and nothing changes. True when bought.
bool buy_hint(eng::Game& g, double& stage, int need = 1, int price = 4);
extern const char* const kRefusal;

// The tap-versus-drag rule's counter step, run by every counting object.
inline void count_geser() {
  if (G.geser == 1) G.klik_geser += 2;
  else G.klik_geser = 0;
}

// The other half of telling a tap from a drag: a quick flick is short, so the counter alone
// passes it. A release counts as a tap only if the finger stayed within its slop, in screen
// pixels, of where it went down.
inline constexpr double kTapSlop = 20;
inline bool finger_stayed(const eng::Game& g) { return g.pointer_travel() <= kTapSlop; }

// A game's start button in the main menu. One class; each game gives a row.
struct TileRow {
  std::string name;    // object name, e.g. "o_main_lucu"
  std::string sprite;
  bool drag_rule = true;  // follows the tap-versus-drag rule (and is a counting object)
  std::function<void(eng::Game&)> on_release;  // extra state set on every release, may be empty
  std::function<void(eng::Game&)> start;       // timer 0: set the level counter, enter the room
};
void register_tile(eng::ObjectRegistry& reg, const TileRow& row);

// The level a tile starts from its game's saved level, for a game of `last` levels: 0 and 1 give
// level 1, 2..last that level, and last + 1 gives 0: the all-solved value, when the game writes it
// (`solved_kept`). Anything the game never writes (a fraction, a negative number, a level past
// the all-solved value: an edited or damaged file) starts level 1 too, and the saved level becomes
// 0 in memory, so the keeper writes the new progress over the damaged value at once.
int level_from_saved(double& saved, int last, bool solved_kept = true);

// Tile start for a game with one play room: level_from_saved, with `all_solved(last + 1)` saying
// whether the game writes the all-solved value; at it, saved = reset (memory only) and the menu
// stays. True when it enters the play room.
bool start_at_saved_level(eng::Game& g, double& saved, double& level, int last, const std::string& room,
                          const std::function<bool(double)>& all_solved, double reset);

// The relay rule: a level counter up to `last` goes back to the play room for that level; past
// the last level the game returns to the menu with the counter at 0.
void relay_or_menu(eng::Game& g, double& level, int last, const std::string& play_room);

}  // namespace teka
