// Every tile of the main menu opens its game: a tap on a fresh start leads into a room of the
// game's own, never leaves the player in the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/harness.hpp"

using test::Harness;

TEST(MenuTiles, EveryTileOpensItsGame) {
  test::runtime();
  const eng::RoomDesc* menu = test::runtime().assets.room("RMENU");
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> tiles;
  for (const auto& in : menu->instances) {
    const auto& def = test::runtime().objects.def(test::runtime().objects.id(in.object));
    if (def.sprite.rfind("spr_tile_", 0) == 0) tiles.push_back(in.object);
  }
  EXPECT_EQ(tiles.size(), 23u) << "every game has its tile in the menu";
  for (const std::string& tile : tiles) {
    Harness h;
    h.boot_to_menu();
    eng::Instance* t = h.first(tile);
    ASSERT_NE(t, nullptr) << tile;
    h.game().set_view(0, std::max(0.0, t->y - 300));
    ASSERT_TRUE(h.tap(tile)) << tile;
    h.step(20);
    EXPECT_NE(h.game().room_name(), "RMENU") << tile << " opens nothing";
    EXPECT_FALSE(h.game().ended()) << tile;
  }
}
