// The shell as a player and the score files see it: start-up, keepers, coins, menu, keys, back.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/games.hpp"
#include "shell/settings.hpp"
#include "shell/shell.hpp"
#include "typed_answer/games.hpp"
#include "tests/harness.hpp"

using test::Harness;

namespace {

const char* kScoreFiles[] = {"coins.ini", "dolm.ini", "tekata.ini", "gambar.ini", "telucu.ini", "anime.ini",
                             "inggris.ini", "mos.ini", "kode.ini", "hitung.ini", "drov.ini", "mskn.ini", "xyz.ini",
                             "kinrow.ini", "millionaire.ini", "cermat.ini", "benarsalah.ini", "duotak.ini",
                             "susun.ini", "cck.ini", "write.ini", "puzzle.ini", "flappy.ini", "dif.ini"};

}  // namespace

TEST(Startup, FreshSaveReachesMenuAtFrame40WithEveryScoreFileEmpty) {
  Harness h;
  h.step(39);
  EXPECT_NE(h.game().room_name(), "RMENU");
  h.step(1);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.game().frame_number(), 40);
  auto rooms = h.log("room");
  ASSERT_EQ(rooms.size(), 3u);
  EXPECT_EQ(rooms[0].name, "r_awal");
  EXPECT_EQ(rooms[1].name, "r_global");
  EXPECT_EQ(rooms[1].frame, 30);
  EXPECT_EQ(rooms[2].frame, 40);
  for (const char* f : kScoreFiles) {
    EXPECT_TRUE(h.file_exists(f)) << f;
    EXPECT_EQ(h.file_text(f), "") << f;
  }
  EXPECT_EQ(teka::keeper_rows().size(), 24u);
  for (const auto& row : teka::keeper_rows()) EXPECT_EQ(h.count(row.name), 1) << row.name;
}

TEST(Startup, AdvertisingCallsInOrderOnTheDesktop) {
  Harness h;
  h.boot_to_menu();
  std::vector<std::string> ops;
  for (auto& e : h.log("ad")) ops.push_back(e.name);
  // No unit is set up on the desktop; the menu's coin display and decoration ask for adverts.
  std::vector<std::string> want = {"test_devices", "internet_check", "show_banner_bottom", "show_banner_bottom",
                                   "show_interstitial"};
  EXPECT_EQ(ops, want);
  EXPECT_EQ(h.log("ad")[0].text, teka::settings::kTestDevices);
}

TEST(Startup, CoinBalanceRestoredAndClamped) {
  struct Case {
    const char* file;
    double coins;
  } cases[] = {{"[score]\nhighscore=7\n", 7}, {"[score]\nhighscore=25\n", 20}, {"[score]\nhighscore=-3\n", 0},
               {nullptr, 0}, {"[score]\nhighscore=\"12.000000\"\n", 12}};
  for (auto& c : cases) {
    test::TempDir dir;
    if (c.file) {
      std::ofstream(dir.path / "coins.ini") << c.file;
    }
    Harness::Options o;
    o.save_dir = &dir.path;
    Harness h(o);
    h.boot_to_menu();
    EXPECT_EQ(h.g().coins, c.coins) << (c.file ? c.file : "missing");
    EXPECT_TRUE(h.file_exists("coins.ini"));
  }
}

TEST(Keepers, RiseIsWrittenInTheSameFrameAndLoweringWritesNothing) {
  Harness h;
  h.boot_to_menu();
  h.g().soalTL = 1;
  h.step();
  EXPECT_EQ(h.score("telucu.ini"), 1.0);
  h.g().soalTL = 2;
  h.step();
  EXPECT_EQ(h.score("telucu.ini"), 2.0);
  EXPECT_EQ(h.g().hightTL, 2);
  // A counter lowered after the last level leaves the file alone.
  h.g().soalTL = 0;
  h.step(3);
  EXPECT_EQ(h.score("telucu.ini"), 2.0);
  // A saved level lowered in memory stays unwritten until the counter passes it.
  h.g().hightTL = 1;
  h.step();
  EXPECT_EQ(h.score("telucu.ini"), 2.0);
  h.g().soalTL = 2;
  h.step();
  EXPECT_EQ(h.score("telucu.ini"), 2.0);
}

TEST(Keepers, CoinBestBalanceOnlyRises) {
  Harness h;
  h.boot_to_menu();
  h.g().coins = 12;
  h.step();
  EXPECT_EQ(h.score("coins.ini"), 12.0);
  h.g().coins = 8;
  h.step();
  EXPECT_EQ(h.score("coins.ini"), 12.0);
  h.g().coins = 14;
  h.step();
  EXPECT_EQ(h.score("coins.ini"), 14.0);
}

TEST(Keepers, WrapKeeperHoldsOneAndWritesAtMostOncePerFrame) {
  Harness h;
  h.boot_to_menu();
  auto writes_before = h.log("write").size();
  h.g().soalm = 41;  // past the millionaire quiz's last level
  h.step();
  EXPECT_EQ(h.score("millionaire.ini"), 1.0);
  EXPECT_EQ(h.g().highm, 1);
  h.step(5);  // the counter stays at 41: the file keeps 1 and is not rewritten
  EXPECT_EQ(h.score("millionaire.ini"), 1.0);
  auto writes = h.log("write");
  ASSERT_EQ(writes.size() - writes_before, 1u);
  EXPECT_EQ(writes.back().name, "millionaire.ini");
  EXPECT_EQ(writes.back().value, 1);
  // The brain duel starts over after level 4.
  h.g().buka = 5;
  h.step();
  EXPECT_EQ(h.score("duotak.ini"), 1.0);
}

TEST(Keepers, HoldCounterSumsShortHolds) {
  Harness h;
  h.boot_to_menu();
  h.press(240, 700);
  h.step(2);  // ten counting keepers, two held frames
  EXPECT_EQ(h.g().klik, 20);
  h.release(240, 700);
  h.step();
  EXPECT_EQ(h.g().klik, 20);
  h.press(240, 700);
  h.step();
  EXPECT_EQ(h.g().klik, 30);
  h.release(240, 700);
  h.step();
  EXPECT_EQ(h.g().klik, 0);
}

TEST(Keepers, SavedLevelReadAtStartAndHostileFileReadsAsMissing) {
  test::TempDir dir;
  std::ofstream(dir.path / "dolm.ini") << "[score]\nhighscore=17\n";
  std::ofstream(dir.path / "anime.ini") << "\x01\x02garbage\xff\n[score]\nhighscore=nan\n";
  Harness::Options o;
  o.save_dir = &dir.path;
  Harness h(o);
  h.boot_to_menu();
  EXPECT_EQ(h.g().higha, 17);
  EXPECT_EQ(h.g().highAN, 0);
  h.g().skorAN = 1;
  h.step();
  EXPECT_EQ(h.score("anime.ini"), 1.0);
}

TEST(CoinPurse, DisplayClampsAndShowsFull) {
  Harness h;
  h.boot_to_menu();
  struct Case {
    double set, after;
    const char* shown;
  } cases[] = {{22, 20, "FULL"}, {21, 20, "FULL"}, {-3, 0, "0"}, {7, 7, "7"}, {20, 20, "FULL"}, {19, 19, "19"}};
  for (auto& c : cases) {
    h.g().coins = c.set;
    h.step();
    EXPECT_EQ(h.g().coins, c.after);
    auto t = h.texts();
    EXPECT_NE(std::find(t.begin(), t.end(), c.shown), t.end()) << c.shown;
  }
}

TEST(CoinPurse, HintPurchaseRule) {
  Harness h;
  h.boot_to_menu();
  // 0 coins: refused with the message, nothing changes.
  h.g().coins = 0;
  double stage = 0;
  EXPECT_FALSE(teka::buy_hint(h.game(), stage));
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(h.g().coins, 0);
  ASSERT_EQ(h.log("message").size(), 1u);
  EXPECT_EQ(h.log("message")[0].text, teka::kRefusal);
  h.game().dialog_dismiss();
  // 1 coin buys: -3, and the display in the room stops it at 0 in the same frame.
  h.g().coins = 1;
  EXPECT_TRUE(teka::buy_hint(h.game(), stage));
  EXPECT_EQ(stage, 1);
  EXPECT_EQ(h.g().coins, -3);
  h.step();
  EXPECT_EQ(h.g().coins, 0);
  // 12 coins: three purchases, stages 2..4, then refused.
  h.g().coins = 12;
  stage = 0;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(teka::buy_hint(h.game(), stage));
    EXPECT_EQ(stage, i);
  }
  EXPECT_EQ(h.g().coins, 0);
  EXPECT_FALSE(teka::buy_hint(h.game(), stage));
  EXPECT_EQ(stage, 3);
}

namespace {

// Twenty test tiles make the menu's 21 counting instances, as with every game's tile placed.
struct TileFixture {
  int fired = 0;
  TileFixture() {
    for (int i = 0; i < 20; ++i) {
      teka::TileRow row;
      row.name = "test_tile_" + std::to_string(i);
      row.sprite = "spr_update";
      row.start = [this](eng::Game&) { ++fired; };
      teka::register_tile(test::runtime().objects, row);
    }
  }
  void place(Harness& h) {
    // The games' own tiles make way, so the menu counts exactly 21 instances.
    static const char* const kTiles[] = {
        "o_main_vorn",   "o_tebak_kata",  "o_main_lucu",    "o_main_tgr",     "o_main_tts",    "o_main_kinrow",
        "o_main_millionaire", "o_main_cermat", "o_main_besalah", "o_main_duotak", "o_main_teanime", "o_main_inggris",
        "o_tebakan_mos", "o_main_kode",   "o_main_hitung",  "o_main_drov",    "o_main_masakan", "o_main_kata",
        "o_main_cocok",  "o_main_write",  "obj_main",       "o_main_SF",      "o_main_dif"};
    for (const char* tile : kTiles)
      if (eng::ObjId id = h.game().object_id(tile); id >= 0)
        h.game().for_each(id, [](eng::Instance& t) { t.destroy(); });
    for (int i = 0; i < 20; ++i) h.game().instance_create(20 + (i % 3) * 150, 360 + (i / 3) * 70, "test_tile_" + std::to_string(i));
  }
};

}  // namespace

TEST(Menu, TapVersusDragWindow) {
  static TileFixture tiles;
  struct Case {
    int held_frames;
    bool starts;
  } cases[] = {{0, true}, {1, true}, {4, true}, {5, false}, {8, false}};
  for (auto& c : cases) {
    tiles.fired = 0;
    Harness h;
    h.boot_to_menu();
    tiles.place(h);
    h.press_object("test_tile_0");
    if (c.held_frames == 0) {
      h.release_object("test_tile_0");
      h.step();
    } else {
      h.step(c.held_frames);
      h.release_object("test_tile_0");
      h.step();
    }
    EXPECT_EQ(h.first("test_tile_0")->frame(), 0);
    h.step(14);
    EXPECT_EQ(tiles.fired, 0);
    h.step(1);
    EXPECT_EQ(tiles.fired, c.starts ? 1 : 0) << "released after " << c.held_frames << " frames";
    EXPECT_EQ(h.g().geser, 0);
  }
}

TEST(Menu, DragScrollsClampedAndTitleReleaseAfterDragOpensNoLink) {
  Harness h;
  h.boot_to_menu();
  auto& g = h.game();
  EXPECT_EQ(g.view_y(), 0);
  // Dragging down at the top does not move past the edge.
  h.press(240, 300);
  h.step();
  h.move(240, 500);
  h.step();
  EXPECT_EQ(g.view_y(), 0);
  // Dragging up scrolls, keeping the pressed room point under the finger.
  h.move(240, 100);
  h.step();
  EXPECT_EQ(g.view_y(), 200);
  for (int i = 0; i < 30; ++i) {
    h.release(240, 100);
    h.step();
    h.press(240, 750);
    h.step();
    h.move(240, 50);
    h.step();
  }
  EXPECT_EQ(g.view_y(), g.room_height() - g.view_h());
  h.release(240, 50);
  h.step();
  // A long press on the title: the message, but no store page.
  g.set_view(0, 0);
  h.press_object("ojudulmenu1");
  h.step(110);  // long enough past the window whatever the number of counting instances
  h.release_object("ojudulmenu1");
  h.step(40);
  EXPECT_EQ(h.log("message").back().text, "Mohon beri bintang 5 ya teman");
  EXPECT_TRUE(h.log("link").empty());
  h.game().dialog_dismiss();
  // A tap on the title opens the store page 35 frames later.
  h.tap("ojudulmenu1");
  h.step(35);
  EXPECT_TRUE(h.log("link").empty());
  h.step();
  ASSERT_EQ(h.log("link").size(), 1u);
  EXPECT_EQ(h.log("link")[0].text, teka::settings::kStorePage);
  EXPECT_EQ(h.log("link")[0].frame, h.log("message").back().frame + 35);
}

TEST(Menu, MusicStartsThreeFramesAfterEntryAndNoticeMessage) {
  Harness h;
  h.boot_to_menu();
  int music = h.game().sound_index("sdbacks");
  EXPECT_FALSE(h.game().sound_playing(music));
  h.step(3);
  EXPECT_TRUE(h.game().sound_playing(music));
  h.press_object("o_main_update");
  h.step();
  EXPECT_EQ(h.first("o_main_update")->frame(), 1);
  h.release_object("o_main_update");
  h.step(15);
  EXPECT_TRUE(h.log("message").empty());
  h.step();
  ASSERT_FALSE(h.log("message").empty());
  EXPECT_EQ(h.log("message").back().text,
            "Permainannya akan bertambah lebih banyak pada tanggal 1 september 2020");
}

TEST(Keyboard, LimitBackspaceAndKeysThatSlideOff) {
  Harness h;
  h.boot_to_menu();
  h.game().instance_create(100, 400, "X_X_new");
  h.game().instance_create(200, 400, "o_spasi");
  h.game().instance_create(100, 500, "o_penghapus_write");
  int click = h.game().sound_index("STOMBOL");
  h.tap("X_X_new");
  h.step();
  h.tap("o_spasi");
  h.step();
  EXPECT_EQ(h.g().isi, "X ");
  h.g().isi = std::string(30, 'A');
  h.tap("X_X_new");
  h.step();
  EXPECT_EQ(h.g().isi.size(), 30u);
  EXPECT_TRUE(h.game().sound_playing(click));
  EXPECT_EQ(h.first("X_X_new")->frame(), 0);
  h.tap("o_penghapus_write");
  h.step();
  h.tap("X_X_new");
  h.step();
  EXPECT_EQ(h.g().isi, std::string(29, 'A') + "X");
  h.g().isi.clear();
  h.tap("o_penghapus_write");
  h.step();
  EXPECT_EQ(h.g().isi, "");
  EXPECT_EQ(h.log("sound").back().name, "snd_hapus");
  // A press that ends elsewhere types nothing and leaves the key pressed.
  h.press_object("X_X_new");
  h.step();
  h.release(470, 790);
  h.step();
  EXPECT_EQ(h.g().isi, "");
  EXPECT_EQ(h.first("X_X_new")->frame(), 1);
}

TEST(BackAndQuit, BackToMenuStopsSoundsAndMenuBackQuits) {
  Harness::Options o;
  o.start_room = "r_global";
  Harness h(o);
  h.step();
  h.game().instance_create(0, 0, "OBACKTOMENU");
  h.game().sound_loop(h.game().sound_index("sdbacks"));
  h.back();
  h.step();
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_FALSE(h.log("stop_all").empty());
  EXPECT_EQ(h.log("stop_all").front().frame, 2);
  // In the menu the back key ends the game.
  h.back();
  h.step();
  EXPECT_TRUE(h.game().ended());
  EXPECT_EQ(h.log("quit").size(), 1u);
}

TEST(BackAndQuit, QuitButtonEndsTheGame25FramesAfterRelease) {
  Harness h;
  h.boot_to_menu();
  h.game().set_view(0, h.game().room_height() - h.game().view_h());
  h.press_object("o_tomb_keluar");
  h.step();
  h.release(5, 5);  // slid off: nothing but frame 0
  h.step(30);
  EXPECT_FALSE(h.game().ended());
  EXPECT_EQ(h.first("o_tomb_keluar")->frame(), 0);
  std::int64_t at = h.game().frame_number() + 1;
  h.tap("o_tomb_keluar");
  h.step(25);
  EXPECT_FALSE(h.game().ended());
  h.step();
  ASSERT_TRUE(h.game().ended());
  EXPECT_EQ(h.log("quit")[0].frame, at + 25);
}

TEST(BackAndQuit, ShareAndRatingOpenTheirLinkOnlyAfterTheMessage) {
  struct Case {
    const char* button;
    const char* message;
    std::string link;
  } cases[] = {{"OSHARE", "Berbagi keseruan dengan teman-teman", teka::settings::share_link()},
               {"ONILAIRATING", "Beri bintang 5 yah teman", teka::settings::kSiblingStorePage},
               {"object635", "Beri bintang 5", teka::settings::kOtherStorePage}};
  for (auto& c : cases) {
    Harness h;
    h.boot_to_menu();
    h.game().set_view(0, h.game().room_height() - h.game().view_h());
    h.tap(c.button);
    h.step();
    ASSERT_EQ(h.log("dialog").size(), 1u);
    EXPECT_EQ(h.log("dialog")[0].text, c.message);
    EXPECT_TRUE(h.game().halted());
    h.step(10);
    EXPECT_TRUE(h.log("link").empty());
    h.game().dialog_dismiss();
    ASSERT_EQ(h.log("link").size(), 1u);
    EXPECT_EQ(h.log("link")[0].text, c.link);
  }
}

TEST(Settings, ShareLinkEncodesItsValues) {
  EXPECT_EQ(teka::settings::url_encode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
  std::string link = teka::settings::share_link();
  EXPECT_EQ(link.find(' '), std::string::npos);
  EXPECT_NE(link.find("?u=https%3A%2F%2Fs.id%2Ftekaria&quote=Ayo%20main"), std::string::npos);
  // Test devices: three identifiers of 32 hexadecimal digits joined by commas.
  std::string devs = teka::settings::kTestDevices;
  ASSERT_EQ(devs.size(), 32u * 3 + 2);
  for (std::size_t i = 0; i < devs.size(); ++i) {
    if (i == 32 || i == 65) EXPECT_EQ(devs[i], ',');
    else EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(devs[i])));
  }
}

TEST(Menu, DragStartingOnATileScrollsAndItsReleaseStartsNothing) {
  Harness h;
  h.boot_to_menu();
  eng::Instance* tile = h.first("o_main_vorn");
  ASSERT_NE(tile, nullptr);
  float x = h.game().to_view_x(tile->x + 100), y = h.game().to_view_y(tile->y + 90);
  h.press(x, y);
  h.step();
  // Long enough to pass the tap window with as few as ten counting instances in the menu.
  for (int i = 1; i <= 12; ++i) {
    h.move(x, y - 15 * i);
    h.step();
  }
  EXPECT_EQ(h.game().view_y(), 180);  // the pressed room point stays under the finger
  EXPECT_TRUE(tile->contains(h.game().mouse_x(), h.game().mouse_y()));
  h.release(x, y - 180);
  h.step(20);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(tile->frame(), 0);
}

TEST(Menu, TouchLiftedAndPutDownAgainInOneFrameIsANewTouch) {
  // The second touch begins in the frame the first one ends; held for 19 frames it is a drag,
  // not a tap, and moving it scrolls the menu.
  for (bool moves : {false, true}) {
    SCOPED_TRACE(moves ? "then moves" : "then held still");
    Harness h;
    h.boot_to_menu();
    h.press(240, 700);
    h.step();
    h.release(240, 700);
    h.press(350, 440);
    h.step();
    EXPECT_EQ(h.g().geser, 1);
    for (int i = 1; i <= 18; ++i) {
      if (moves) h.move(350, 440 - 10 * i);
      h.step();
    }
    if (moves) {
      EXPECT_EQ(h.game().view_y(), 180);
    }
    h.release(350, moves ? 260 : 440);
    h.step(40);
    EXPECT_EQ(h.game().room_name(), "RMENU");
    EXPECT_EQ(h.g().geser, 0);
  }
}

TEST(Menu, TouchInTheFrameThatAnswersAMessageReachesTheMenuNextFrame) {
  Harness h;
  h.boot_to_menu();
  ASSERT_TRUE(h.tap("OSHARE"));
  h.step(10);
  ASSERT_TRUE(h.game().halted());
  h.press(240, 400);
  h.release(240, 400);  // answers the message
  h.press(100, 440);    // and a new touch on the first tile, in the same frame
  h.step();
  EXPECT_FALSE(h.game().dialog_open());
  ASSERT_EQ(h.log("link").size(), 1u);
  h.step();
  eng::Instance* tile = h.first("o_main_vorn");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->frame(), 1) << "the press that came with the answer was lost";
  auto sounds = h.log("sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back().name, "STOMBOL");
  EXPECT_EQ(sounds.back().frame, h.log("link")[0].frame + 1);
  h.step(8);
  h.release(100, 440);
  h.step(20);
  EXPECT_EQ(h.game().room_name(), "RMENU");  // held past the tap window
  EXPECT_EQ(tile->frame(), 0);
}

// A flick is short enough for the counter, but the finger travelled: its release starts nothing,
// on a tile that follows the rule, on the three that do not, and on the title; a tap that wobbles
// within the finger's slop still counts.
TEST(Menu, AFlickOpensNothingAndAWobblingTapStillCounts) {
  struct Case {
    const char* object;
    float travel;  // screen pixels, over three moves and the release
    bool starts;
  } cases[] = {{"o_main_lucu", 250, false}, {"o_main_SF", 250, false}, {"o_main_dif", 250, false},
               {"obj_main", 250, false},    {"ojudulmenu1", 250, false}, {"o_main_lucu", 40, false},
               {"o_main_lucu", 18, true},   {"obj_main", 18, true},      {"ojudulmenu1", 18, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " moved " + std::to_string(c.travel));
    Harness h;
    h.boot_to_menu();
    eng::Instance* in = h.first(c.object);
    ASSERT_NE(in, nullptr);
    auto& g = h.game();
    eng::RectF b = in->bbox();
    g.set_view(0, std::max(0.0, double(b.y + b.h / 2) - 400));
    // The finger moves towards the side of the room with space to scroll, so the view follows it
    // and the release still falls on the object.
    float dir = g.view_y() >= c.travel ? 1 : -1;
    float x = g.to_view_x(b.x + b.w / 2), y = g.to_view_y(b.y + b.h / 2);
    h.press(x, y);
    h.step();
    for (float part : {0.4f, 0.8f}) {
      h.move(x, y + dir * c.travel * part);
      h.step();
    }
    h.release(x, y + dir * c.travel);
    h.step();
    ASSERT_TRUE(in->contains(g.mouse_x(), g.mouse_y())) << "the release fell beside the object";
    h.step(40);
    bool started = std::string(c.object) == "ojudulmenu1" ? !h.log("link").empty() : g.room_name() != "RMENU";
    EXPECT_EQ(started, c.starts);
  }
}
