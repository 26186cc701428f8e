// Sprite frames as the backend holds them: frames that show the same pixels are one image, so an
// animation between them changes nothing on screen; the frame numbers stay as described.
#include <gtest/gtest.h>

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
  // A tile's pressed frame is a picture of its own.
  int tile = db.sprite_index("spr_tile_puzzle");
  ASSERT_GE(tile, 0);
  EXPECT_NE(images.get(tile, 1), images.get(tile, 0));
}

}  // namespace
