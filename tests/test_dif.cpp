// Find-the-difference: every room played from the menu, the spots' counting and leave timers,
// lives, and the art: each picture and its copy differ exactly under the room's three spots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/raster.hpp"
#include "tests/harness.hpp"

using test::Harness;

namespace {

const char* const kSpots[] = {"o_dif_benar_1", "o_dif_benar_2", "o_dif_benar_3"};

std::string room_of(int level) { return level == 1 ? "r_dif" : "r_dif" + std::to_string(level); }

int sounds(Harness& h, const std::string& name, std::int64_t from) {
  int n = 0;
  for (const auto& e : h.log("sound"))
    if (e.name == name && e.frame >= from) ++n;
  return n;
}

// Taps the tile and waits for its 15-frame timer.
void tap_tile(Harness& h) {
  h.game().set_view(0, std::max(0.0, h.first("o_main_dif")->y - 300));
  ASSERT_TRUE(h.tap("o_main_dif"));
  h.step(16);
}

// A tap on the copy well away from the spots.
void wrong_tap(Harness& h) {
  const eng::Instance* area = h.first("o_jangan_sentuh");
  ASSERT_NE(area, nullptr);
  for (float y = 8; y < 300; y += 8)
    for (float x = 8; x < 440; x += 8) {
      float px = static_cast<float>(area->x) + x, py = static_cast<float>(area->y) + y;
      bool free = true;
      for (const char* s : kSpots) {
        eng::RectF b = h.first(s)->bbox();
        if (px > b.x - 4 && px < b.x + b.w + 4 && py > b.y - 4 && py < b.y + b.h + 4) free = false;
      }
      if (free) {
        h.press(px, py);
        h.release(px, py);
        return;
      }
    }
  FAIL() << "no free place on the copy";
}

}  // namespace

TEST(Dif, EveryRoomFromTheMenuToTheEndAndAgain) {
  Harness h;
  h.boot_to_menu();
  tap_tile(h);
  for (int level = 1; level <= 10; ++level) {
    ASSERT_EQ(h.game().room_name(), room_of(level));
    ASSERT_EQ(h.g().skordif, level);
    ASSERT_EQ(h.g().nyawa_dif, 3);
    double coins = h.g().coins;
    for (const char* s : kSpots) {
      ASSERT_TRUE(h.tap(s)) << level << " " << s;
      h.step(2);
    }
    EXPECT_EQ(h.g().coins, std::min(20.0, coins + 2)) << "level " << level;
    h.step(14);
    ASSERT_NE(h.game().room_name(), room_of(level)) << "level " << level;
    EXPECT_EQ(h.score("dif.ini"), level + 1.0);
  }
  EXPECT_EQ(h.game().room_name(), "r_akhir_dif");
  ASSERT_TRUE(h.run_until_room("RMENU", 200));
  EXPECT_EQ(h.g().skordif, 11);
  // All done: the first tap stays in the menu and starts over, the second opens the first room.
  tap_tile(h);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().highdif, 1);
  tap_tile(h);
  EXPECT_EQ(h.game().room_name(), "r_dif");
}

TEST(Dif, SpotsCountOnceAndAFoundSpotRestartsTheLeaveTimer) {
  Harness h;
  h.boot_to_menu();
  tap_tile(h);
  ASSERT_EQ(h.game().room_name(), "r_dif");
  std::int64_t f0 = h.game().frame_number();
  ASSERT_TRUE(h.tap("o_dif_benar_1"));
  h.step(2);
  EXPECT_EQ(h.first("o_dif_benar_1")->image_index, 1);
  EXPECT_EQ(h.g().klik_dif, 1);
  EXPECT_EQ(sounds(h, "SDBENAR", f0), 1);
  // A second press clicks but does not count.
  ASSERT_TRUE(h.tap("o_dif_benar_1"));
  h.step(2);
  EXPECT_EQ(h.g().klik_dif, 1);
  EXPECT_EQ(sounds(h, "SDBENAR", f0), 1);
  EXPECT_EQ(sounds(h, "STOMBOL", f0), 2);
  EXPECT_EQ(h.g().nyawa_dif, 3) << "a tap on a spot is no wrong tap";

  ASSERT_TRUE(h.tap("o_dif_benar_2"));
  h.step(2);
  double coins = h.g().coins;
  ASSERT_TRUE(h.tap("o_dif_benar_3"));
  h.step(2);
  EXPECT_EQ(h.g().coins, coins + 2);
  // Ten frames into spot 3's leave timer, pressing it again pays again and restarts its timer.
  h.step(8);
  ASSERT_TRUE(h.tap("o_dif_benar_3"));
  h.step(2);
  EXPECT_EQ(h.g().coins, coins + 4);
  h.step(13);
  EXPECT_EQ(h.game().room_name(), "r_dif") << "the timer started anew";
  h.step(1);
  EXPECT_EQ(h.game().room_name(), "r_dif2");
  EXPECT_EQ(h.g().klik_dif, 0);
}

TEST(Dif, SpotsPressedInOneFrameMoveOnOneRoom) {
  Harness h;
  h.boot_to_menu();
  tap_tile(h);
  for (const char* s : {"o_dif_benar_1", "o_dif_benar_2"}) {
    ASSERT_TRUE(h.tap(s));
    h.step(2);
  }
  // The third spot and a found one pressed in one frame: both leave timers run out together.
  ASSERT_TRUE(h.tap("o_dif_benar_3"));
  ASSERT_TRUE(h.tap("o_dif_benar_1"));
  ASSERT_TRUE(h.run_until_room("r_dif2", 40));
  EXPECT_EQ(h.g().skordif, 2);
  h.step();
  EXPECT_EQ(h.score("dif.ini"), 2);
}

TEST(Dif, ThreeWrongTapsLeadToTheMenuAndTheRoomStaysSaved) {
  Harness h;
  h.write_file("dif.ini", "[score]\nhighscore=4\n");
  h.boot_to_menu();
  tap_tile(h);
  ASSERT_EQ(h.game().room_name(), "r_dif4");
  std::int64_t f0 = h.game().frame_number();
  for (int k = 1; k <= 3; ++k) {
    wrong_tap(h);
    h.step(2);
    EXPECT_EQ(h.g().nyawa_dif, 3 - k);
    EXPECT_EQ(h.first("o_life_dif")->image_index, k);
  }
  EXPECT_EQ(sounds(h, "SDSALAHXX", f0), 3);
  h.step(12);
  EXPECT_EQ(h.game().room_name(), "r_dif4");
  h.step(2);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  tap_tile(h);
  EXPECT_EQ(h.game().room_name(), "r_dif4");
  EXPECT_EQ(h.g().nyawa_dif, 3);
}

TEST(Dif, BackKeyLeavesForTheMenu) {
  Harness h;
  h.boot_to_menu();
  tap_tile(h);
  ASSERT_EQ(h.game().room_name(), "r_dif");
  h.back();
  h.step(1);
  EXPECT_EQ(h.game().room_name(), "RMENU");
}

// Each room's art holds the picture above its copy; every pixel that differs between them lies
// under one of the room's three spots, each spot covers a difference a player can see, and the
// spots stand inside the copy, apart from each other.
TEST(Dif, PictureAndCopyDifferExactlyUnderTheSpots) {
  Harness h;
  const eng::AssetDB& assets = test::runtime().assets;
  for (int level = 1; level <= 10; ++level) {
    const eng::RoomDesc* room = assets.room(room_of(level));
    ASSERT_NE(room, nullptr);
    const eng::SpriteDesc* art = assets.sprite(room->background.sprite);
    ASSERT_NE(art, nullptr);
    eng::Bitmap bm = eng::render_sprite_frame(*art, 0, assets, &test::headless_backend());
    const eng::SpriteDesc* spot = assets.sprite("spr_dif_spot");
    const eng::SpriteDesc* area_spr = assets.sprite("spr_jangan_sentuh");
    float ax = 0, ay = 0;
    std::vector<eng::RectF> spots;
    for (const auto& in : room->instances) {
      if (in.object == "o_jangan_sentuh") ax = in.x, ay = in.y;
      if (in.object.rfind("o_dif_benar_", 0) == 0)
        spots.push_back({in.x - spot->ox, in.y - spot->oy, static_cast<float>(spot->w), static_cast<float>(spot->h)});
    }
    ASSERT_EQ(spots.size(), 3u) << room->name;
    const int w = area_spr->w, hgt = area_spr->h;
    // The picture stands the same distance above the copy in every room.
    const float top_y = ay - 316;
    std::vector<int> under(3, 0);
    int stray = 0;
    for (int y = 0; y < hgt; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* a = bm.at(static_cast<int>(ax) + x, static_cast<int>(top_y) + y);
        const std::uint8_t* b = bm.at(static_cast<int>(ax) + x, static_cast<int>(ay) + y);
        int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        if (d < 24) continue;
        float px = ax + x + 0.5f, py = ay + y + 0.5f;
        bool found = false;
        for (int k = 0; k < 3; ++k)
          if (spots[k].contains(px, py)) ++under[k], found = true;
        if (!found) ++stray;
      }
    EXPECT_EQ(stray, 0) << room->name << ": pixels differ outside the spots";
    for (int k = 0; k < 3; ++k) {
      EXPECT_GT(under[k], 300) << room->name << ": spot " << k + 1 << " covers no clear difference";
      EXPECT_GE(spots[k].x, ax) << room->name;
      EXPECT_LE(spots[k].x + spots[k].w, ax + w) << room->name;
      EXPECT_GE(spots[k].y, ay) << room->name;
      EXPECT_LE(spots[k].y + spots[k].h, ay + hgt) << room->name;
      for (int j = k + 1; j < 3; ++j) {
        bool apart = spots[k].x + spots[k].w <= spots[j].x || spots[j].x + spots[j].w <= spots[k].x ||
                     spots[k].y + spots[k].h <= spots[j].y || spots[j].y + spots[j].h <= spots[k].y;
        EXPECT_TRUE(apart) << room->name << ": spots " << k + 1 << " and " << j + 1 << " overlap";
      }
    }
  }
  // The rooms stand one after another and end in the room that leads to the menu.
  const auto& order = assets.room_order();
  auto at = [&](const std::string& n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
  for (int level = 2; level <= 10; ++level) EXPECT_EQ(at(room_of(level)), at(room_of(level - 1)) + 1);
  EXPECT_EQ(at("r_akhir_dif"), at("r_dif10") + 1);
}

// The praise after the last level: a finger already down when it began lifts without skipping
// it; a tap made in it goes to the menu. Both games share the room's object.
TEST(EndRooms, OnlyATapBegunInTheRoomSkipsIt) {
  for (const char* room : {"r_akhir_dif", "r_akhir_flappy"}) {
    SCOPED_TRACE(room);
    Harness h;
    h.boot_to_menu();
    h.press(240, 400);
    h.step();
    h.game().room_goto(room);
    h.step();
    ASSERT_EQ(h.game().room_name(), room);
    h.release(240, 400);
    h.step(2);
    EXPECT_EQ(h.game().room_name(), room);
    h.press(240, 400);
    h.release(240, 400);
    h.step();
    EXPECT_EQ(h.game().room_name(), "RMENU");
  }
}
