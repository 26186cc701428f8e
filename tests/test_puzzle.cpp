// The picture puzzle in the real game: the deal, the three swap gestures, progress and the win
// with its question, the free hint, the restart, the menu tile, the pictures' form, and all ten
// pictures played from the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/raster.hpp"
#include "puzzle_action/puzzle/puzzle.hpp"
#include "tests/harness.hpp"

using test::Harness;
namespace pz = teka::puzzle;
using pz::Tile;

namespace {

Harness::Options in_room0(std::uint64_t seed = 1) {
  Harness::Options o;
  o.start_room = pz::kRoom;
  o.seed = seed;
  return o;
}

std::vector<Tile*> tiles(Harness& h) {
  std::vector<Tile*> v;
  h.game().for_each_as<Tile>(h.game().object_id("obj_puzzle"), [&](Tile& t) { v.push_back(&t); });
  return v;
}

std::vector<int> goals(Harness& h) {
  std::vector<int> v;
  for (Tile* t : tiles(h)) v.push_back(t->goal_index);
  return v;
}

int selected(Harness& h) {
  int n = 0;
  for (Tile* t : tiles(h)) n += t->selected;
  return n;
}

// Room coordinates: the helpers below put the finger on the screen where they stand.
float cx(int slot) { return static_cast<float>(pz::kBoardX + (slot % 6) * 80 + 40); }
float cy(int slot) { return static_cast<float>(pz::kBoardY + (slot / 6) * 80 + 40); }

// A finger down in one frame and up in a later one.
void press_at(Harness& h, float x, float y) {
  h.press(h.game().to_view_x(x), h.game().to_view_y(y));
  h.step();
}
void release_at(Harness& h, float x, float y) {
  h.release(h.game().to_view_x(x), h.game().to_view_y(y));
  h.step();
}
void tap_slot(Harness& h, int slot) {
  press_at(h, cx(slot), cy(slot));
  release_at(h, cx(slot), cy(slot));
}
void drag(Harness& h, int from, int to) {
  press_at(h, cx(from), cy(from));
  h.move(h.game().to_view_x(cx(to)), h.game().to_view_y(cy(to)));
  release_at(h, cx(to), cy(to));
}

// Every tile to its own part, by drags as a player would.
void solve(Harness& h) {
  for (int s = 0; s < pz::kTiles; ++s) {
    auto ts = tiles(h);
    if (ts[s]->goal_index == s) continue;
    int from = static_cast<int>(std::find_if(ts.begin(), ts.end(), [&](Tile* t) { return t->goal_index == s; }) - ts.begin());
    drag(h, s, from);
  }
}

void place_all(Harness& h) {
  for (Tile* t : tiles(h)) t->goal_index = t->cur_index;
}

}  // namespace

TEST(Puzzle, DealCoversTheBoardWithEveryPartOnce) {
  Harness h(in_room0());
  auto ts = tiles(h);
  ASSERT_EQ(ts.size(), 36u);
  std::vector<int> parts;
  for (int i = 0; i < 36; ++i) {
    EXPECT_EQ(ts[i]->cur_index, i);
    EXPECT_EQ(ts[i]->x, pz::kBoardX + (i % 6) * 80);
    EXPECT_EQ(ts[i]->y, pz::kBoardY + (i / 6) * 80);
    EXPECT_EQ(ts[i]->selected, 0);
    parts.push_back(ts[i]->goal_index);
  }
  std::sort(parts.begin(), parts.end());
  for (int i = 0; i < 36; ++i) EXPECT_EQ(parts[i], i);
  // The deal comes from the game's random numbers: other seeds, other deals.
  std::set<std::vector<int>> deals{goals(h)};
  for (std::uint64_t seed : {2u, 3u, 4u}) {
    Harness other(in_room0(seed));
    deals.insert(goals(other));
  }
  EXPECT_EQ(deals.size(), 4u);
}

TEST(Puzzle, SwapGestures) {
  Harness h(in_room0());
  h.step();
  auto before = goals(h);
  auto ts = tiles(h);
  // Tap one tile, then another: the two parts change places and both marks go.
  tap_slot(h, 3);
  EXPECT_EQ(ts[3]->selected, 1);
  tap_slot(h, 20);
  EXPECT_EQ(ts[3]->goal_index, before[20]);
  EXPECT_EQ(ts[20]->goal_index, before[3]);
  EXPECT_EQ(selected(h), 0);
  // A second tap on the same tile clears its mark.
  before = goals(h);
  tap_slot(h, 7);
  tap_slot(h, 7);
  EXPECT_EQ(goals(h), before);
  EXPECT_EQ(selected(h), 0);
  // Press on one tile and drag to another.
  drag(h, 0, 35);
  EXPECT_EQ(ts[0]->goal_index, before[35]);
  EXPECT_EQ(ts[35]->goal_index, before[0]);
  EXPECT_EQ(selected(h), 0);
  // A drag ending over no tile, or over the hint, swaps nothing and keeps the mark.
  before = goals(h);
  press_at(h, cx(10), cy(10));
  release_at(h, 80, 100);  // the header
  EXPECT_EQ(ts[10]->selected, 1);
  EXPECT_EQ(goals(h), before);
  // A drag from an already marked tile clears the mark and swaps nothing.
  drag(h, 10, 11);
  EXPECT_EQ(goals(h), before);
  EXPECT_EQ(selected(h), 0);
}

TEST(Puzzle, AReleaseOverTheButtonsSwapsNoTile) {
  Harness h(in_room0());
  h.step();
  auto ts = tiles(h);
  place_all(h);
  std::swap(ts[4]->goal_index, ts[9]->goal_index);
  auto before = goals(h);
  press_at(h, cx(30), cy(30));
  eng::Instance* hint = h.first("obj_petunjuk");
  eng::RectF b = hint->bbox();
  release_at(h, b.x + b.w / 2, b.y + b.h / 2);
  EXPECT_EQ(ts[30]->selected, 1);  // no tile lay under the release
  EXPECT_EQ(ts[30]->goal_index, 30);
  // The hint itself still acted on its release: 4 and 9 went home.
  EXPECT_EQ(ts[4]->goal_index, 4);
  EXPECT_EQ(ts[9]->goal_index, 9);
  EXPECT_NE(goals(h), before);
}

TEST(Puzzle, WithSeveralMarkedTheFirstInSlotOrderSwapsAlone) {
  Harness h(in_room0());
  h.step();
  auto ts = tiles(h);
  auto before = goals(h);
  for (int slot : {14, 5}) {  // marked, released over the header
    press_at(h, cx(slot), cy(slot));
    release_at(h, 80, 100);
  }
  ASSERT_EQ(selected(h), 2);
  press_at(h, cx(22), cy(22));  // marks 22 too
  release_at(h, cx(22), cy(22));
  EXPECT_EQ(ts[5]->goal_index, before[22]);
  EXPECT_EQ(ts[22]->goal_index, before[5]);
  EXPECT_EQ(ts[14]->goal_index, before[14]);
  EXPECT_EQ(selected(h), 0);
}

TEST(Puzzle, SolvedBoardPaysOnceAndAsksToGoOn) {
  Harness h(in_room0());
  h.g().skorPZ = 4;
  h.g().coins = 3;
  h.game().room_restart();  // a deal of picture 4
  h.step();
  place_all(h);
  auto ts = tiles(h);
  std::swap(ts[0]->goal_index, ts[1]->goal_index);
  h.step();
  EXPECT_EQ(h.g().progress, 34);
  drag(h, 0, 1);  // the last swap, counted in the next frame
  EXPECT_EQ(h.g().progress, 34);
  h.step();
  EXPECT_EQ(h.g().progress, 36);
  EXPECT_EQ(h.g().skorPZ, 5);
  EXPECT_EQ(h.g().coins, 5);
  EXPECT_EQ(tiles(h)[0]->picture, 4);  // the solved picture stays on the board
  // A swap in the 8 frames undoes the solution; the question comes anyway and nothing is paid twice.
  drag(h, 2, 3);
  h.step(5);
  EXPECT_FALSE(h.game().dialog_open());
  h.step();  // 8 frames after the win
  ASSERT_TRUE(h.game().dialog_open());
  EXPECT_EQ(h.game().dialog()->text, "Lanjut ?");
  EXPECT_TRUE(h.game().halted());
  drag(h, 2, 3);  // the question blocks the board
  h.step(20);
  EXPECT_EQ(h.g().coins, 5);
  EXPECT_EQ(h.g().skorPZ, 5);
  // Yes: a new deal of the next picture.
  h.game().dialog_answer("ya");
  h.step();
  EXPECT_EQ(h.game().room_name(), pz::kRoom);
  EXPECT_EQ(h.g().skorPZ, 5);
  EXPECT_LT(h.g().progress, 36);
  EXPECT_EQ(tiles(h).size(), 36u);
  EXPECT_EQ(tiles(h)[0]->picture, 5);
  EXPECT_FALSE(h.game().ended());
}

// "Tidak" ends the program; the back key on "Lanjut ?" leaves for the menu as anywhere in the room.
TEST(Puzzle, NoEndsTheProgramAndTheBackKeyLeadsToTheMenu) {
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "back key" : "Tidak");
    Harness h(in_room0());
    h.step();
    place_all(h);
    h.step(10);
    ASSERT_TRUE(h.game().dialog_open());
    if (back) {
      h.back();
      h.step(2);
      EXPECT_FALSE(h.game().dialog_open());
      EXPECT_EQ(h.game().room_name(), "RMENU");
    } else {
      h.game().dialog_answer("tidak");
    }
    EXPECT_EQ(h.game().ended(), !back);
  }
}

TEST(Puzzle, FreeHintPutsOnePartHomeAndNothingOut) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    Harness h(in_room0(seed));
    h.step(4);  // past the music's start
    for (int taps = 0; taps < 40 && h.g().progress < 36; ++taps) {
      auto before = goals(h);
      double progress = h.g().progress;
      std::size_t sounds = h.log("sound").size();
      ASSERT_TRUE(h.tap("obj_petunjuk"));
      h.step(2);
      auto after = goals(h);
      EXPECT_GE(h.g().progress, progress + 1);
      for (int i = 0; i < 36; ++i)
        if (before[i] == i) {
          EXPECT_EQ(after[i], i) << "tile " << i << " taken out of place";
        }
      EXPECT_EQ(h.log("sound").size(), sounds);
    }
    EXPECT_EQ(h.g().progress, 36);
    EXPECT_EQ(h.g().coins, 2);  // the win's, none taken by the hints
    // On a solved board it does nothing.
    auto solved = goals(h);
    ASSERT_TRUE(h.tap("obj_petunjuk"));
    h.step();
    EXPECT_EQ(goals(h), solved);
  }
}

TEST(Puzzle, RestartDealsTheSamePictureAnew) {
  Harness h(in_room0());
  h.g().skorPZ = 6;
  h.step(5);
  auto before = goals(h);
  h.press_object("obj_ulang");
  h.step();
  EXPECT_EQ(h.first("obj_ulang")->image_index, 1);
  h.release_object("obj_ulang");
  std::size_t stops = h.log("stop_all").size();
  h.step();
  EXPECT_EQ(h.g().skorPZ, 6);
  EXPECT_NE(goals(h), before);
  EXPECT_EQ(h.log("stop_all").size(), stops + 1);
  EXPECT_EQ(h.first("obj_ulang")->image_index, 0);
  auto loops = [&] {
    int n = 0;
    for (auto& e : h.log("sound")) n += e.name == "sdbacks";
    return n;
  };
  int music = loops();
  h.step(3);
  EXPECT_EQ(loops(), music + 1);
}

TEST(Puzzle, DrawsTheGoalTheLabelAndTheParts) {
  Harness h(in_room0());
  h.g().skorPZ = 2;
  h.game().room_restart();
  h.step(2);
  bool label = false;
  for (auto& t : h.game().drawn_texts())
    if (t.text == "UP") {
      label = true;
      EXPECT_EQ(t.x, 190);
      EXPECT_EQ(t.y, 18);
      EXPECT_EQ(t.color, 16777215);
    }
  EXPECT_TRUE(label);
  // Rasterised: the small picture, the empty bar and a tile's part of picture 2.
  h.game().set_rasterise(true);
  place_all(h);
  h.step();
  test::TempDir dir;
  std::string png = (dir.path / "room0.png").string();
  ASSERT_TRUE(test::headless_backend().save_png(png));
  EXPECT_GT(std::filesystem::file_size(png), 10000u);
}

TEST(Puzzle, TileOpensTheSavedPictureEvenAfterALongPress) {
  struct Case {
    double saved, opened;
  };
  for (Case c : {Case{0, 0}, Case{7, 7}, Case{9, 9}, Case{12, 0}, Case{-1, 0}, Case{2.5, 0}}) {
    SCOPED_TRACE(c.saved);
    Harness h;
    h.boot_to_menu();
    h.g().highp = c.saved;
    eng::Instance* tile = h.first("obj_main");
    ASSERT_NE(tile, nullptr);
    h.game().set_view(0, std::max(0.0, tile->y - 300));
    // The counter of the tap-versus-drag rule does not hold this tile back: after a long press
    // that stayed still the game starts (one whose finger moved does not, as on every tile).
    h.g().klik_geser = 500;
    h.press_object("obj_main");
    h.step();
    EXPECT_EQ(h.first("obj_main")->image_index, 1);
    EXPECT_EQ(h.log("sound").back().name, "STOMBOL");
    h.release_object("obj_main");
    h.step(15);
    EXPECT_EQ(h.game().room_name(), "RMENU");
    h.step();
    EXPECT_EQ(h.game().room_name(), pz::kRoom);
    EXPECT_EQ(h.g().skorPZ, c.opened);
  }
}

TEST(Puzzle, BackKeyLeadsToTheMenu) {
  Harness h(in_room0());
  h.step();
  h.back();
  h.step();
  EXPECT_EQ(h.game().room_name(), "RMENU");
}

// The pictures and the room as the game needs them: ten 480 x 480 pictures whose 36 parts all
// look different, the tile and mark sprites of one part's size, and the room's objects in place.
TEST(Puzzle, PicturesAndRoomKeepTheirForm) {
  const eng::AssetDB& db = test::runtime().assets;
  const eng::SpriteDesc* pic = db.sprite("spr_puzzle");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->w, 480);
  EXPECT_EQ(pic->h, 480);
  ASSERT_EQ(pic->frames.size(), 10u);
  for (const char* name : {"spr_puzzle_tile", "spr_mark"}) {
    const eng::SpriteDesc* s = db.sprite(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->w, 80);
    EXPECT_EQ(s->h, 80);
    EXPECT_EQ(s->ox, 0);
    EXPECT_EQ(s->oy, 0);
  }
  double least = 1e9;
  for (int f = 0; f < 10; ++f) {
    eng::Bitmap bm = eng::render_sprite_frame(*pic, f, db, &test::headless_backend());
    ASSERT_EQ(bm.w, 480);
    // Mean difference per colour channel between two parts, 0..255.
    auto diff = [&](int p, int q) {
      long sum = 0;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
          const std::uint8_t* a = bm.at((p % 6) * 80 + x, (p / 6) * 80 + y);
          const std::uint8_t* b = bm.at((q % 6) * 80 + x, (q / 6) * 80 + y);
          for (int c = 0; c < 3; ++c) sum += std::abs(a[c] - b[c]);
        }
      return static_cast<double>(sum) / (80 * 80 * 3);
    };
    for (int p = 0; p < 36; ++p)
      for (int q = p + 1; q < 36; ++q) {
        double d = diff(p, q);
        least = std::min(least, d);
        // Parts alike but for shading or a pale glyph score below 6; two different emoji on one
        // sky score 8 or more.
        EXPECT_GE(d, 7.0) << "picture " << f << ": parts " << p << " and " << q << " look alike";
      }
  }
  RecordProperty("least_part_difference", std::to_string(least));

  const eng::RoomDesc* room = db.room(pz::kRoom);
  ASSERT_NE(room, nullptr);
  EXPECT_GE(room->width, pz::kBoardX + 480);
  EXPECT_GE(room->height, pz::kBoardY + 480);
  auto count = [&](const char* obj) {
    return std::count_if(room->instances.begin(), room->instances.end(), [&](auto& i) { return i.object == obj; });
  };
  EXPECT_EQ(count("obj_control"), 1);
  EXPECT_EQ(count("obj_petunjuk"), 1);
  EXPECT_EQ(count("obj_ulang"), 1);
  EXPECT_EQ(count("OBACKTOMENU"), 1);
  // The buttons and the coin display stand clear of the board, the small picture and the
  // progress panel.
  const eng::RectF board{static_cast<float>(pz::kBoardX), static_cast<float>(pz::kBoardY), 480, 480},
      picture{6, 16, 148, 148}, progress{164, 10, 162, 54};
  for (auto& in : room->instances) {
    const auto& def = test::runtime().objects.def(test::runtime().objects.id(in.object));
    const eng::SpriteDesc* s = db.sprite(def.sprite);
    if (!s) continue;
    eng::RectF b{in.x - s->ox, in.y - s->oy, static_cast<float>(s->w), static_cast<float>(s->h)};
    for (const eng::RectF& o : {board, picture, progress})
      EXPECT_FALSE(b.x < o.x + o.w && o.x < b.x + b.w && b.y < o.y + o.h && o.y < b.y + b.h) << in.object;
    EXPECT_LE(b.x + b.w, room->width) << in.object;
    EXPECT_LE(b.y + b.h, room->height) << in.object;
  }
}

// From the menu: all ten pictures solved by drags, each "Lanjut ?" answered yes; after the last
// the first comes again and the saved picture stays at the last; back to the menu, and the tile
// reopens the last picture.
TEST(Puzzle, EveryPictureFromTheMenuToTheEnd) {
  Harness h;
  h.boot_to_menu();
  auto open = [&] {
    h.game().set_view(0, std::max(0.0, h.first("obj_main")->y - 300));
    ASSERT_TRUE(h.tap("obj_main"));
    h.step(16);
    ASSERT_EQ(h.game().room_name(), pz::kRoom);
  };
  open();
  EXPECT_EQ(h.g().skorPZ, 0);
  EXPECT_TRUE(h.file_exists("puzzle.ini"));
  for (int picture = 0; picture < 10; ++picture) {
    ASSERT_EQ(h.g().skorPZ, picture);
    h.step();
    solve(h);
    h.step();
    EXPECT_EQ(h.g().progress, 36);
    EXPECT_EQ(h.g().coins, std::min(20, 2 * (picture + 1)));
    h.step(8);
    ASSERT_TRUE(h.game().dialog_open()) << "picture " << picture;
    h.game().dialog_answer("ya");
    h.step();
    EXPECT_EQ(h.score("puzzle.ini"), std::min(picture + 1.0, 9.0));
  }
  EXPECT_EQ(h.g().skorPZ, 0);
  EXPECT_EQ(h.g().highp, 9);
  EXPECT_EQ(h.score("puzzle.ini"), 9.0);
  h.back();
  h.step();
  ASSERT_EQ(h.game().room_name(), "RMENU");
  open();
  EXPECT_EQ(h.g().skorPZ, 9);
}
