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
