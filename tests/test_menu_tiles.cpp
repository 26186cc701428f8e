// Every tile of the main menu belongs to a game of the list and opens that game's first room on
// a fresh start; every game of the list has its tile in the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/harness.hpp"

using test::Harness;

TEST(MenuTiles, EveryTileOpensItsGame) {
  test::runtime();
  const eng::RoomDesc* menu = test::runtime().assets.room("RMENU");
  ASSERT_NE(menu, nullptr);
  std::set<std::string> in_menu, listed;
  for (const auto& in : menu->instances) {
    const auto& def = test::runtime().objects.def(test::runtime().objects.id(in.object));
    if (def.sprite.rfind("spr_tile_", 0) == 0) in_menu.insert(in.object);
  }
  for (const teka::GameRow& game : teka::games()) listed.insert(game.tile);
  EXPECT_EQ(in_menu, listed);
  EXPECT_EQ(listed.size(), teka::games().size()) << "two games share a tile";
  for (const teka::GameRow& game : teka::games()) {
    Harness h;
    h.boot_to_menu();
    h.open_game(game);
    EXPECT_EQ(h.game().room_name(), game.rooms.front()) << game.tile;
    EXPECT_EQ(*game.keeper.level, game.first_level) << game.tile;
    EXPECT_FALSE(h.game().ended()) << game.tile;
  }
}

// The menu's top band stays while the tiles scroll under it: a tap on the band starts no game
// under it, and the tile opens once it is clear of the band.
TEST(MenuTiles, ATileUnderTheTopBandTakesNoTap) {
  Harness h;
  h.boot_to_menu();
  eng::Instance* band = h.first("o_bingkai_atas");
  eng::Instance* tile = h.first("o_main_lucu");
  ASSERT_NE(band, nullptr);
  ASSERT_NE(tile, nullptr);
  // The tile's centre brought just under the middle of the band.
  const eng::RectF b = band->bbox(), t = tile->bbox();
  h.game().set_view(0, t.y + t.h / 2 - (b.y - h.game().view_y() + b.h * 0.6));
  h.step();
  const eng::RectF bb = band->bbox();
  const float x = h.game().to_view_x(t.x + t.w / 2), y = h.game().to_view_y(bb.y + bb.h * 0.6);
  ASSERT_TRUE(tile->contains(t.x + t.w / 2, bb.y + bb.h * 0.6));
  h.press(x, y);
  h.step();
  h.release(x, y);
  h.step(20);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  h.game().set_view(0, std::max(0.0, tile->y - 300));
  h.step();
  ASSERT_TRUE(h.tap("o_main_lucu"));
  h.step(20);
  EXPECT_EQ(h.game().room_name(), "r_lucu");
}
