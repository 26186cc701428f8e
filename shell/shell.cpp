// Start-up, coin purse, main menu, answer keyboard, hint arrow, back, quit, rating and share.
#include "shell/shell.hpp"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <cmath>
#include <unordered_map>

#include "engine/utf8.hpp"
#include "shell/keepers.hpp"
#include "shell/music.hpp"
#include "shell/settings.hpp"

namespace teka {

// The one shared state. It is copied, restored and reset by assignment into this same object, so
// pointers and references to its fields stay good.
State G;

const char* const kRefusal =
    "Koin Petunjuk Kamu Tidak Cukup, Dapatkan Banyak Koin dengan Menjawab Benar Pada Permainan Ini atau Pada "
    "Banyak Permainan Lainnya yang Telah Kami Sediakan";

namespace {

// Sound and sprite indices are fixed once the assets are loaded; keep the lookups out of the
// frame loop.
struct IndexCache {
  // The asset database the indices were read from. A game with another one numbers its assets
  // anew, so `cached` drops everything when this differs.
  const eng::AssetDB* owner = nullptr;
  // Keyed by the name's address, not its text. The same text at two addresses is looked up twice
  // and gives the same index, but the characters must outlive the cache.
  std::unordered_map<const char*, int> ix;
};

template <class Look>
int cached(IndexCache& c, eng::Game& g, const char* name, Look look) {
  if (c.owner != &g.assets()) {
    c.ix.clear();
    c.owner = &g.assets();
  }
  auto it = c.ix.find(name);
  if (it == c.ix.end()) it = c.ix.emplace(name, look(name)).first;
  return it->second;
}

}  // namespace

int snd::id(eng::Game& g, eng::SoundName name) {
  // This cache belongs to the sounds alone. A sprite may have the same name with a different
  // index, so `spr::id` keeps its own.
  static IndexCache c;
  return cached(c, g, name.c_str(), [&](const char* n) { return g.sound_index(n); });
}

int spr::id(eng::Game& g, eng::SpriteName name) {
  static IndexCache c;
  return cached(c, g, name.c_str(), [&](const char* n) { return g.sprite_index(n); });
}

void snd::play(eng::Game& g, eng::SoundName name, int priority) { g.sound_play(id(g, name), priority); }

const eng::FontDesc* fnt::get(eng::Game& g, eng::FontName name) { return name.empty() ? nullptr : g.font(name.c_str()); }

// Draws a white H and counts the rows with at least one pixel of alpha above 127, so faint
// smoothing rows at the top and bottom do not add to the height.
int fnt::cap_height(eng::GlyphSource& glyphs, const eng::FontDesc& font) {
  eng::Bitmap h = glyphs.render_text(font, font.size, "H", eng::Color{255, 255, 255, 255});
  int rows = 0;
  for (int y = 0; y < h.h; ++y)
    for (int x = 0; x < h.w; ++x)
      if (h.at(x, y)[3] > 127) {
        // One solid pixel settles the row. Without the break the count would be of pixels, not
        // rows.
        ++rows;
        break;
      }
  return rows;
}

double hint_scale(eng::Game& g) {
  const eng::FontDesc* f = g.draw_get_font();
  if (!f) return 1;
  // By face and size: a font's description lives only as long as its game.
  static std::mutex m;
  // Holds measured cap heights, not scales, shared by all games in the process; the mutex guards
  // both the lookup and the insertion.
  static std::unordered_map<std::string, int> caps;
  // The line break keeps the file name and the size apart, and the trailing b keeps a bold face
  // from sharing the height of the plain one: "x.ttf", size 20, bold gives "x.ttf", a line break,
  // then "20b".
  std::string key = f->file + '\n' + std::to_string(f->size) + (f->bold ? "b" : "");
  std::lock_guard<std::mutex> lock(m);
  auto it = caps.find(key);
  if (it == caps.end()) it = caps.emplace(key, fnt::cap_height(g.backend(), *f)).first;
  // A font whose H has 28 solid rows gives 14 / 28 = 0.5. One that draws no solid row keeps scale
  // 1, which also avoids a division by zero.
  return it->second > 0 ? kHintCap / it->second : 1;
}

eng::ObjectDef object_def(const std::string& sprite, int depth) {
  eng::ObjectDef d;
  d.sprite = sprite;
  d.depth = depth;
  return d;
}

eng::ObjectDef relay_def(const std::string& room) {
  eng::ObjectDef d;
  // The room name is captured by value because the function is called after `relay_def` has
  // returned.
  d.pictures = [room](eng::PictureNeeds& n) { n.room(room); };
  return d;
}

bool buy_hint(eng::Game& g, double& stage, int need, int price) {
  // Only `need` is tested, not `price`. With the defaults, 2 coins buy a hint and leave -2, which
  // CoinDisplay raises to 0 at its next clamp; 7 coins leave 3.
  if (G.coins >= need) {
    stage += 1;
    G.coins -= price;
    return true;
  }
  g.show_message_async(kRefusal);
  return false;
}

namespace settings {

std::string url_encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Bytes are taken as unsigned: a negative char would be out of range for isalnum and would give
  // a negative index into `hex`. Text beyond ASCII is encoded byte by byte.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High four bits first, then the low four: a blank, 0x20, becomes %20 and an ampersand,
      // 0x26, becomes %26.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string share_link() {
  // Both values must be encoded before joining. The quote itself contains an ampersand, which
  // would otherwise end the `quote` value early.
  return std::string(kShareDialog) + "?u=" + url_encode(kShareAddress) + "&quote=" + url_encode(kShareQuote);
}

}  // namespace settings

namespace {

using eng::Game;
using eng::Instance;
using eng::ObjectDef;
using eng::ObjectRegistry;

// ------------------------------------------------------------ start-up

class IklanAwal : public Instance {
 public:
  std::string result, error, rewardCurrency;
  double location = 0, reward = 0, rewarded = 0;
  bool internet = false;

  void on_create() override {
    auto& ads = game().ads();
    ads.give_test_devices(settings::kTestDevices);
    // Ad units are set up on mobile only; the test devices above are handed over on every
    // platform.
    if (ads.mobile()) {
      ads.setup_interstitial(settings::kInterstitialUnit);
      ads.setup_banner(settings::kBannerUnit, settings::kBannerOption);
      ads.setup_rewarded(settings::kRewardedUnit);
    }
    // The parent object's creation has nothing to do here.
    internet = ads.internet_reachable();
    set_timer(0, 30);
  }
  void on_timer(int n) override {
    if (n == 0) game().room_goto("r_global");
  }
};

class NextRoomFirst : public Instance {
 public:
  void on_create() override { set_timer(0, 10); }
  void on_timer(int n) override {
    if (n != 0) return;
    // The purse is filled ten frames after creation, just before the menu opens. A stored value
    // outside the range takes the nearer bound: 35 starts with 20 coins, -3 with none.
    G.coins = std::clamp(G.high_coins, 0.0, 20.0);
    game().room_goto("RMENU");
  }
};

class Loading : public Instance {
 public:
  void on_create() override { set_timer(0, 50); }
  void on_timer(int n) override {
    if (n == 0) game().room_goto_next();
  }
};

class Opening : public Instance {
 public:
  void on_create() override { snd::play(game(), eng::sound<"SDFINISH">); }
};

// ------------------------------------------------------------ coin purse

class CoinDisplay : public Instance {
 public:
  // Keeps the purse within 0 to 20. The upper bound is also what makes the equality test for
  // "FULL" in `on_draw` work: 18 coins plus 5 would be 23, and is cut to exactly 20.
  static void clamp() {
    if (G.coins < 0) G.coins = 0;
    if (G.coins >= 20) G.coins = 20;
  }
  void on_create() override {
    font_ = fnt::get(game(), eng::font<"FCOMIC">);
    game().ads().show_banner_bottom();
  }
  void on_step() override { clamp(); }
  void on_draw() override {
    // Coins paid after the steps (by a contact) are clamped before they are shown.
    clamp();
    draw_self();
    Game& g = game();
    g.draw_set_font(font_);
    g.draw_set_color(eng::colors::white);
    // Its own alignment, not the one the objects drawn before it left: the count stands centred
    // in the pill beside the coin, never over it.
    g.draw_set_halign(eng::HAlign::Center);
    const double cx = x + 110, top = y + 14;
    if (G.coins == 20) {
      g.draw_text(cx, top, "FULL");
    } else {
      char buf[32];
      // %g prints a whole double without decimals, so 7 shows as "7".
      std::snprintf(buf, sizeof buf, "%g", G.coins);
      g.draw_text(cx, top, buf);
    }
  }

 private:
  const eng::FontDesc* font_ = nullptr;
};

// ------------------------------------------------------------ main menu

class MenuTitle : public Instance {
 public:
  void on_create() override {
    // OMain raises this to 0.5 on release, so the title animates faster until its room opens.
    image_speed = 0.05;
    music::start_on_entry(*this);
  }
  void on_press() override { G.geser = 1; }
  void on_release() override {
    // Timer 1, because timer 0 belongs to the music. The store opens only for a tap, but the
    // message below appears after a drag too.
    if (G.klik_geser < 200 && finger_stayed(game())) set_timer(1, 35);
    G.geser = 0;
    game().show_message_async("Mohon beri bintang 5 ya teman");
  }
  void on_global_release() override { G.geser = 0; }
  // Each counting object in the room adds 2 per frame to the same counter. The limit of 200
  // therefore depends on how many there are: one alone reaches it in 100 frames, ten together in
  // 10.
  void on_step() override { count_geser(); }
  void on_timer(int n) override {
    music::on_timer(*this, n, 0);
    if (n == 1) game().open_url(settings::kStorePage);
  }
};

// The menu's view top for a wanted one: from the room's top to its last screenful.
double menu_top(Game& g, double want) {
  // The lower bound is applied last, so a room shorter than the view stays at 0 instead of going
  // negative. With a room 1600 high and a view of 800, a wanted top of 950 becomes 800.
  return std::max(0.0, std::min(want, static_cast<double>(g.room_height() - g.view_h())));
}

class Drag2 : public Instance {
 public:
  double drag = 0, ypos = 0;
  void on_step() override {
    Game& g = game();
    if (g.mouse_pressed()) {
      drag = 1;
      ypos = g.mouse_y();
    }
    // Tested after the press, so a press and release within the same frame leaves no drag running.
    if (g.mouse_released()) {
      drag = 0;
      ypos = 0;
    }
    // The view moves against the finger: pressed at 400 and now at 340, it goes 60 down. `ypos`
    // keeps the pressed position for the whole drag and is not updated here.
    if (drag == 1) g.set_view(g.view_x(), menu_top(g, g.view_y() + ypos - g.mouse_y()));
  }
  void on_draw() override {}
};

class Harta : public Instance {
 public:
  void on_create() override {
    image_speed = 0.05;
    game().ads().show_banner_bottom();
    game().ads().show_interstitial();
    // Clears what a finger still held in the previous room may have left, so no tap here starts
    // with an old count.
    G.klik_geser = 0;
    G.geser = 0;
  }
};

class MainUpdate : public Instance {
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_press() override {
    image_index = 1;
    snd::play(game(), eng::sound<"STOMBOL">);
  }
  void on_release() override {
    image_index = 0;
    set_timer(0, 15);
  }
  void on_timer(int n) override {
    if (n == 0) game().show_message_async("Permainannya akan bertambah lebih banyak pada tanggal 1 september 2020");
  }
};

// The shared header of a room whose fixed positions leave no room for it at its top: it stands
// in the margin the room's view shows above the room, each room with its own picture.
class RoomHeader : public Instance {
 public:
  void on_create() override {
    // The room r_write, for example, takes "spr_header_r_write". The registration of `o_header`
    // builds the same name for its picture needs, so the two must change together.
    sprite = game().sprite_index("spr_header_" + game().room_name());
    image_speed = 0;
  }
};

// The menu's top band with the coin display and the notice button: it stays at the top of the
// screen while the tiles scroll under it.
class MenuHeader : public Instance {
 public:
  static constexpr const char* kRiders[] = {"o_coin", "o_main_update"};
  void on_create() override {
    image_index = 0;
    image_speed = 0;
    // The band's starting height is used as its distance from the top of the view.
    base_ = y;
  }
  void on_step() override { follow(); }
  void on_draw() override {
    follow();  // the view may have moved in this frame's steps
    draw_self();
  }

 private:
  // Moves the band and its riders to the current view. With the band placed at 0 and a rider at
  // 12, a view top of 300 puts them at 300 and 312. Positions are computed from the stored
  // offsets, so calling it twice in a frame adds nothing.
  void follow() {
    Game& g = game();
    // The search waits for the first call because the riders do not exist yet when the band is
    // created. It runs once, so a rider created later is not picked up.
    if (!found_) {  // the riders stand after the band in the room
      found_ = true;
      for (const char* r : kRiders)
        if (Instance* in = g.first(g.object_id(r))) {
          // The id is kept, not the pointer: a rider may be destroyed, and `find_by_id` is then
          // tested before use.
          riders_.push_back({in->id(), in->y - base_});
          // A lower depth is in front. From the registered depths, the band at -50 moves the
          // notice button from 0 to -51, while the coin display at -100 stays where it is.
          in->depth = std::min(in->depth, depth - 1);  // in front of the band
        }
    }
    y = g.view_y() + base_;
    for (const auto& [id, dy] : riders_)
      if (Instance* in = g.find_by_id(id)) in->y = y + dy;
  }
  bool found_ = false;
  double base_ = 0;
  std::vector<std::pair<int, double>> riders_;
};

class Decoration : public Instance {
 public:
  explicit Decoration(double speed, bool still = false) : speed_(speed), still_(still) {}
  void on_create() override {
    // `still_` only picks the first picture; the speed is set all the same, so a motionless
    // decoration also needs speed 0.
    if (still_) image_index = 0;
    image_speed = speed_;
  }

 private:
  double speed_;
  bool still_;
};

class Joget : public Instance {
 public:
  void on_create() override {
    image_speed = 0.5;
    // The dance runs for 350 frames, then stops on its first picture.
    set_timer(0, 350);
  }
  void on_timer(int n) override {
    if (n != 0) return;
    image_speed = 0;
    image_index = 0;
  }
};

class OMain : public Instance {
 public:
  void on_create() override { image_speed = 0; }
  void on_press() override { image_index = 1; }
  void on_release() override {
    Game& g = game();
    g.for_each(g.object_id("ojudulmenu1"), [](Instance& t) { t.image_speed = 0.5; });
    set_timer(0, 10);
  }
  void on_timer(int n) override {
    if (n == 0) game().room_goto("level1");
  }
};

class OPlay : public Instance {
 public:
  void on_create() override {
    image_speed = 0;
    // The score is cleared when this button is created, not when it is tapped.
    G.skor = 0;
  }
  void on_press() override { image_index = 1; }
  void on_release() override {
    image_index = 0;
    game().room_goto_next();
    snd::play(game(), eng::sound<"STOMBOL">);
  }
};

// A press shows the tile sunk, a release decides whether it was a tap, and timer 0 then runs the
// row's `start` 15 frames later. The row is borrowed and must outlive the tile.
class MenuTile : public Instance {
 public:
  explicit MenuTile(const TileRow* row) : row_(row) {}
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_press() override {
    if (row_->drag_rule) {
      G.geser = 1;
      if (G.klik_geser >= 200) return;
    }
    image_index = 1;
    snd::play(game(), eng::sound<"STOMBOL">);
  }
  void on_release() override {
    // Runs before the tap test, so this extra state is set even by a release that ends a drag.
    if (row_->on_release) row_->on_release(game());
    image_index = 0;
    // A tile without the drag rule ignores the counter but still needs the finger to have stayed
    // within the slop.
    if ((!row_->drag_rule || G.klik_geser < 200) && finger_stayed(game())) {
      set_timer(0, 15);
      prepare_room();
    }
    // Cleared only after the test above; the counter itself falls to 0 in the next step.
    if (row_->drag_rule) G.geser = 0;
  }
  void on_global_release() override {
    if (!row_->drag_rule) return;
    G.geser = 0;
    // A finger that slid off the tile lifts elsewhere, and this is what brings the tile's normal
    // picture back.
    image_index = 0;
  }
  void on_step() override {
    if (row_->drag_rule) count_geser();
  }
  void on_timer(int n) override {
    if (n == 0 && row_->start) row_->start(game());
  }

 private:
  // The room the start will enter is drawn during the delay: the start is tried on a copy of the
  // state, the room's pictures are chosen from the state it leaves, and it is taken back.
  void prepare_room() {
    // Nothing is drawn in a headless run, so there is nothing to prepare.
    if (!row_->start || game().options().headless) return;
    State kept = G;
    // `start` runs here and again on the timer. Only `G` is put back afterwards, so a `start` that
    // changes anything else would do it twice.
    int room = game().room_change_in([&] { row_->start(game()); });
    // Must come before `G` is restored, because the pictures depend on the level that `start` has
    // just set.
    game().prepare_room(room);
    G = std::move(kept);
  }

  const TileRow* row_;
};

// ------------------------------------------------------------ answer keyboard, arrow

class AnswerKey : public Instance {
 public:
  explicit AnswerKey(char c) : c_(c) {}
  void on_create() override { image_speed = 0; }
  void on_press() override { image_index = 1; }
  void on_release() override {
    image_index = 0;
    // The limit is in characters, not bytes. At 30 the key adds nothing but still clicks.
    if (eng::utf8::length(G.isi) < 30) G.isi += c_;
    snd::play(game(), eng::sound<"STOMBOL">);
  }

 private:
  char c_;
};

class Backspace : public Instance {
 public:
  void on_create() override { image_speed = 0; }
  void on_press() override { image_index = 1; }
  void on_release() override {
    image_index = 0;
    eng::utf8::pop_back(G.isi);
    snd::play(game(), eng::sound<"snd_hapus">);
  }
};

class HintArrow : public Instance {
 public:
  void on_create() override { image_speed = 0.1; }
};

// ------------------------------------------------------------ back, quit, rating, share

class BackToMenu : public Instance {
 public:
  void on_back() override {
    game().sound_stop_all();
    game().room_goto("RMENU");
  }
  void on_draw() override {}
};

class Keluar : public Instance {
 public:
  void on_back() override { game().game_end(); }
  void on_draw() override {}
};

class QuitButton : public Instance {
 public:
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_press() override {
    image_index = 1;
    image_speed = 0;
  }
  void on_release() override {
    image_index = 0;
    snd::play(game(), eng::sound<"STOMBOL">);
    // The 25 frames leave the click time to be heard before the game ends.
    set_timer(0, 25);
  }
  void on_global_release() override { image_index = 0; }
  void on_timer(int n) override {
    if (n == 0) game().game_end();
  }
};

class LinkButton : public Instance {
 public:
  LinkButton(const char* message, int link) : message_(message), link_(link) {}
  void on_step() override { image_speed = 0.009; }
  // Pressed, the button sinks into its shadow until the finger lifts anywhere.
  void on_press() override { pressed_ = true; }
  void on_global_release() override { pressed_ = false; }
  void on_draw() override {
    if (!pressed_) return draw_self();
    // Only the drawing moves 4 pixels down; `y` itself stays, so the button's position does not
    // shift under the finger.
    game().draw_sprite_ext(sprite, image_index, x, y + 4, image_xscale, image_yscale, image_angle, image_alpha * 0.85);
  }
  void on_release() override {
    pressed_ = false;
    // The answer to the message may come after this button is gone, so the callback takes the game
    // and the link number by value and never touches `this`.
    Game* g = &game();
    int link = link_;
    g->show_message(message_, [g, link] {
      // 0 is the sibling game's page, 1 the other game's, anything else the share link. The share
      // link is a std::string, so the whole choice becomes one and the link is built only when
      // chosen.
      g->open_url(link == 0 ? settings::kSiblingStorePage
                  : link == 1 ? settings::kOtherStorePage
                              : settings::share_link());
    });
  }

 private:
  const char* message_;
  int link_;
  bool pressed_ = false;
};

struct KeyRow {
  const char* name;
  char c;
};

// The object names are irregular (AA_new, X_X_new), so each is written out beside its character.
// Letters are typed as capitals only, and `reveal_matches` compares exactly, so its answers must
// be in capitals too.
const KeyRow kKeys[] = {
    {"AA_new", 'A'},  {"XB_new", 'B'}, {"XC_new", 'C'}, {"XD_new", 'D'}, {"XE_new", 'E'}, {"XF_new", 'F'},
    {"XG_new", 'G'},  {"XH_new", 'H'}, {"XI_new", 'I'}, {"XJ_new", 'J'}, {"XK_new", 'K'}, {"XL_new", 'L'},
    {"XM_new", 'M'},  {"XN_new", 'N'}, {"XO_new", 'O'}, {"XP_new", 'P'}, {"XQ_new", 'Q'}, {"XR_new", 'R'},
    {"XS_new", 'S'},  {"XT_new", 'T'}, {"XU_new", 'U'}, {"XV_new", 'V'}, {"XW_new", 'W'}, {"X_X_new", 'X'},
    {"XY_new", 'Y'},  {"XZ_new", 'Z'}, {"o_0", '0'},    {"o_1", '1'},    {"o_2", '2'},    {"o_3", '3'},
    {"o_4", '4'},     {"o_5", '5'},    {"o_6", '6'},    {"o_7", '7'},    {"o_8", '8'},    {"o_9", '9'},
    {"o_spasi", ' '},
};

}  // namespace

bool start_at_saved_level(eng::Game& g, double& saved, double& level, int last, const std::string& room,
                          const std::function<bool(double)>& all_solved, double reset) {
  // With `last` 20 and saved 21, a game that writes the all-solved value gets 0 and stays in the
  // menu with saved = `reset`. For one that does not, 21 counts as damaged and level 1 starts.
  int k = level_from_saved(saved, last, all_solved(last + 1));
  if (k == 0) {
    saved = reset;
    return false;
  }
  // Set before the room change, so the play room finds its level ready.
  level = k;
  g.room_goto(room);
  return true;
}

int level_from_saved(double& saved, int last, bool solved_kept) {
  double s = saved;
  // The range is checked before the cast, since converting a double too large for int is
  // undefined. With `last` 20, 7 passes and 7.5 does not; NaN fails every comparison and falls
  // through to the reset.
  if (s >= 1 && s <= last && s == std::floor(s)) return static_cast<int>(s);
  if (solved_kept && s == last + 1) return 0;
  if (s != 0) saved = 0;
  return 1;
}

void relay_or_menu(eng::Game& g, double& level, int last, const std::string& play_room) {
  // With `last` 20, level 20 is still played and 21 goes to the menu.
  if (level < last + 1) {
    g.room_goto(play_room);
  } else {
    g.room_goto("RMENU");
    // The score keeper copies only a rise, so this drop to 0 does not lower the saved level.
    level = 0;
  }
}

void register_tile(eng::ObjectRegistry& reg, const TileRow& row) {
  // Rows live for the whole program, like the objects registered from them.
  static std::deque<TileRow> rows;
  // A deque does not move its elements when it grows at the end, so the pointers held by earlier
  // tiles stay valid. A vector could move them.
  rows.push_back(row);
  const TileRow* kept = &rows.back();
  reg.add_type<MenuTile>(kept->name, object_def(kept->sprite), static_cast<const TileRow*>(kept));
}

namespace shell {

// Every field returns to its initial value, coins and typed answer included.
void reset_globals() { G = State{}; }

bool scroll_menu(eng::Game& g, double dy) {
  // The drag object marks the menu: without it the wheel is refused and the view stays put.
  if (!g.exists(g.object_id("drag2"))) return false;
  g.set_view(g.view_x(), menu_top(g, g.view_y() + dy));
  return true;
}

void register_objects(ObjectRegistry& reg) {
  // Every game leads back to the menu.
  reg.keep_pictures("RMENU");
  reg.add_type<IklanAwal>("o_iklan_awal", {});
  reg.add_type<NextRoomFirst>("o_next_r_1st", {});
  reg.add_type<Loading>("oloading", object_def("spr_loading"));
  reg.add_type<Opening>("oopening", {});
  reg.add_type<CoinDisplay>("o_coin", object_def("spr_coin", -100));
  reg.add_type<MenuTitle>("ojudulmenu1", object_def("spr_judul"));
  reg.add_type<Drag2>("drag2", {});
  reg.add_type<Harta>("o_harta", object_def("spr_harta"));
  reg.add_type<MainUpdate>("o_main_update", object_def("spr_update"));
  eng::ObjectDef header = object_def({}, 1000);
  // The sprite is chosen only at creation, so the definition names none and the needed picture is
  // declared here from the room's name.
  header.pictures = [](eng::PictureNeeds& n) { n.sprite("spr_header_" + n.room().name); };
  reg.add_type<RoomHeader>("o_header", header);
  reg.add_type<Decoration>("O_JUDUL", object_def("spr_judul_kecil"), 0.01, false);
  reg.add_type<Decoration>("OJUDUL", object_def("spr_ojudul"), 0.05, false);
  reg.add_type<Decoration>("ojudullevel", object_def("spr_judul_level"), 0.7, false);
  eng::ObjectDef band = object_def("spr_bingkai_atas", -50);
  band.shields = true;  // a tile scrolled under the band takes no tap through it
  reg.add_type<MenuHeader>("o_bingkai_atas", band);
  reg.add_type<Joget>("OJOGET", object_def("spr_joget"));
  reg.add_type<OMain>("OMAIN", object_def("spr_omain"));
  reg.add_type<OPlay>("oplay", object_def("spr_oplay"));
  for (const KeyRow& k : kKeys) {
    // The blank gets a sprite name of its own; every other key appends its character, such as
    // "spr_key_A" or "spr_key_7".
    reg.add_type<AnswerKey>(k.name, object_def(k.c == ' ' ? "spr_key_spasi" : std::string("spr_key_") + k.c), k.c);
  }
  reg.add_type<Backspace>("o_penghapus_write", object_def("spr_key_hapus"));
  reg.add_type<HintArrow>("o_arah", object_def("spr_arah", -50));
  reg.add_type<BackToMenu>("OBACKTOMENU", {});
  reg.add_type<Keluar>("okeluar", {});
  reg.add_type<QuitButton>("o_tomb_keluar", object_def("spr_keluar"));
  // The last argument selects the page in `LinkButton::on_release`.
  reg.add_type<LinkButton>("ONILAIRATING", object_def("spr_rating"), "Beri bintang 5 yah teman", 0);
  reg.add_type<LinkButton>("object635", object_def("spr_rating2"), "Beri bintang 5", 1);
  reg.add_type<LinkButton>("OSHARE", object_def("spr_share"), "Berbagi keseruan dengan teman-teman", 2);
}

}  // namespace shell
}  // namespace teka
