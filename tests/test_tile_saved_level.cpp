// A saved level that its game never writes (an edited or damaged score file: a fraction, a
// level past the all-solved value) starts the game at level 1 from its tile, like a fresh save.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "shell/keepers.hpp"
#include "tests/harness.hpp"

using test::Harness;

namespace {

struct Started {
  std::string room;
  std::vector<double> levels;  // every game's level counter
};

Started tap_tile(const std::string& tile, const std::string& saved_text) {
  test::TempDir dir;
  Harness::Options o;
  o.save_dir = &dir.path;
  if (!saved_text.empty())
    for (const auto& row : teka::keeper_rows())
      if (row.file != "coins.ini") std::ofstream(dir.path / row.file, std::ios::binary) << saved_text;
  Harness h(o);
  h.boot_to_menu();
  eng::Instance* t = h.first(tile);
  EXPECT_NE(t, nullptr) << tile;
  if (!t) return {};
  h.game().set_view(0, std::max(0.0, t->y - 300));
  EXPECT_TRUE(h.tap(tile)) << tile;
  h.step(20);
  Started s{h.game().room_name(), {}};
  for (const auto& row : teka::keeper_rows()) s.levels.push_back(*row.level);
  return s;
}

}  // namespace

TEST(TileSavedLevel, ALevelTheGameNeverWritesStartsLevelOne) {
  std::vector<std::string> tiles;
  for (const auto& in : test::runtime().assets.room("RMENU")->instances) {
    const auto& def = test::runtime().objects.def(test::runtime().objects.id(in.object));
    if (def.sprite.rfind("spr_tile_", 0) == 0) tiles.push_back(in.object);
  }
  ASSERT_FALSE(tiles.empty());
  for (const std::string& tile : tiles) {
    SCOPED_TRACE(tile);
    Started fresh = tap_tile(tile, "");
    ASSERT_NE(fresh.room, "RMENU");
    for (const char* value : {"2.5", "1000"}) {
      SCOPED_TRACE(value);
      Started damaged = tap_tile(tile, std::string("[score]\nhighscore=") + value + "\n");
      EXPECT_EQ(damaged.room, fresh.room);
      EXPECT_EQ(damaged.levels, fresh.levels);
    }
  }
}
