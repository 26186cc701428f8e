// Sprite frames as the backend holds them: frames that show the same pixels are one image, so an
// animation between them changes nothing on screen; the frame numbers stay as described.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/assets_preload.hpp"
#include "tests/harness.hpp"

namespace {

std::unique_ptr<eng::Backend> headless() {
  eng::BackendOptions o;
  o.headless = true;
  return eng::make_backend(o);
}

TEST(SpriteImages, FramesShowingTheSamePixelsShareOneImage) {
  eng::AssetDB db;
  // Frame 1 is described as frame 0; frame 2 adds a shape that covers nothing (no alpha); frame 3
  // differs; frame 4 is described as frame 3.
  db.add_sprites_json(R"([{"name": "spr_t", "w": 8, "h": 8, "frames": [
      {"shapes": [{"rect": [0, 0, 8, 8], "fill": "#ff0000"}]},
      {"like": 0, "shapes": []},
      {"like": 0, "shapes": [{"rect": [2, 2, 4, 4], "fill": "#00ff0000"}]},
      {"shapes": [{"rect": [0, 0, 8, 8], "fill": "#0000ff"}]},
      {"like": 3, "shapes": []}]}])",
                      "t.json");
  auto backend = headless();
  eng::SpriteImages images(db, *backend);
  int spr = db.sprite_index("spr_t");
  ASSERT_EQ(db.sprites()[static_cast<std::size_t>(spr)].frames.size(), 5u);
  // Asked for out of order: a frame drawn later still finds its twin.
  eng::ImageId f2 = images.get(spr, 2), f4 = images.get(spr, 4), f0 = images.get(spr, 0);
  EXPECT_GE(f0, 0);
  EXPECT_EQ(images.get(spr, 1), f0);
  EXPECT_EQ(f2, f0);
  EXPECT_NE(images.get(spr, 3), f0);
  EXPECT_EQ(f4, images.get(spr, 3));
}

TEST(SpriteImages, TheGamesTwinFramesAreOneImage) {
  const eng::AssetDB& db = test::runtime().assets;
  auto backend = headless();
  eng::SpriteImages images(db, *backend);
  for (const char* name : {"spr_coin", "spr_hapus_kode"}) {
    int spr = db.sprite_index(name);
    ASSERT_GE(spr, 0) << name;
    ASSERT_EQ(db.sprites()[static_cast<std::size_t>(spr)].frames.size(), 2u) << name;
    EXPECT_EQ(images.get(spr, 1), images.get(spr, 0)) << name;
  }
  // A room's own pictures are drawn ahead with its objects' sprites: the puzzle's level pictures.
  auto ahead = eng::room_sprites(db, test::runtime().objects, *db.room("room0"));
  EXPECT_NE(std::find(ahead.begin(), ahead.end(), db.sprite_index("spr_puzzle")), ahead.end());
  // A tile's pressed frame is a picture of its own.
  int tile = db.sprite_index("spr_tile_puzzle");
  ASSERT_GE(tile, 0);
  EXPECT_NE(images.get(tile, 1), images.get(tile, 0));
}

}  // namespace

// In real time a tile's room is drawn during the tile's delay: its pictures are ready before the
// room is entered, and trying the tile's start to learn the room changes no state.
TEST(SpriteImages, ATilesRoomIsDrawnDuringItsDelay) {
  test::TempDir save;
  teka::reset_globals();
  eng::GameOptions go;
  go.save_dir = save.path;
  go.seed = 2;
  go.headless = false;  // the real-time rules, on the headless backend
  eng::Game g(test::headless_backend(), test::runtime().assets, test::runtime().objects, go);
  g.start();
  for (int i = 0; i < 300 && g.room_name() != "RMENU"; ++i) g.frame();
  ASSERT_EQ(g.room_name(), "RMENU");
  // Neither the crossword's first room nor the picture puzzle's is among the first rooms drawn.
  ASSERT_FALSE(g.room_pictures_ready("soal1"));
  ASSERT_FALSE(g.room_pictures_ready("room0"));
  ASSERT_TRUE(g.tap_object("o_main_tts"));
  g.frame();
  EXPECT_EQ(teka::G.skor, 0) << "the start was only tried";
  EXPECT_EQ(g.room_name(), "RMENU");
  // A blocking message holds the tile's delay (no timer runs) while frames still draw, however
  // slow the machine: the room's pictures arrive before it is entered.
  g.show_message("wait");
  bool ready = false;
  for (int i = 0; i < 2000 && !ready; ++i) {
    ready = g.room_pictures_ready("soal1");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    g.frame();
  }
  EXPECT_TRUE(ready);
  EXPECT_EQ(g.room_name(), "RMENU");
  g.dialog_dismiss();
  EXPECT_FALSE(g.room_pictures_ready("room0")) << "only the tapped tile's room is drawn ahead";
  for (int i = 0; i < 20 && g.room_name() == "RMENU"; ++i) g.frame();
  EXPECT_EQ(g.room_name(), "soal1");
  EXPECT_EQ(teka::G.skor, 1);
}

// Past the budget, the pictures of rooms left longest ago go; what the current and the last room
// drew stays, and a freed picture is drawn again when asked for.
TEST(SpriteImages, PicturesOfRoomsLeftLongAgoAreFreedPastTheBudget) {
  const eng::AssetDB& db = test::runtime().assets;
  auto backend = headless();
  eng::SpriteImages images(db, *backend);
  images.set_budget(0);
  int old = db.sprite_index("spr_tile_puzzle"), last = db.sprite_index("spr_coin"), now = db.sprite_index("spr_cek");
  ASSERT_GE(old, 0);
  ASSERT_GE(last, 0);
  ASSERT_GE(now, 0);
  eng::ImageId first = images.get(old, 0);
  images.room_entered();
  eng::ImageId coin = images.get(last, 0);
  images.room_entered();
  eng::ImageId cek = images.get(now, 0);
  std::size_t before = images.kept_bytes();
  images.collect(std::chrono::milliseconds(1));
  EXPECT_LT(images.kept_bytes(), before);
  EXPECT_EQ(images.get(last, 1), coin);
  EXPECT_EQ(images.get(now, 0), cek);
  eng::ImageId again = images.get(old, 0);
  EXPECT_GE(again, 0);
  EXPECT_NE(again, first) << "drawn anew";
}
