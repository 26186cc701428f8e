// Sprite frames as the backend holds them: frames that show the same pixels are one image, so an
// animation between them changes nothing on screen; the frame numbers stay as described.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "app/games.hpp"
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

// Past the budget, the pictures of rooms left go; what the current room drew stays, and so does
// what was asked for ahead (the room that may follow, for good a room kept), and a freed picture
// is drawn again when asked for.
TEST(SpriteImages, PicturesOfRoomsLeftAreFreedPastTheBudget) {
  const eng::AssetDB& db = test::runtime().assets;
  auto backend = headless();
  eng::SpriteImages images(db, *backend);
  images.set_budget(0);
  int old = db.sprite_index("spr_tile_puzzle"), ahead = db.sprite_index("spr_coin"), now = db.sprite_index("spr_cek"),
      kept = db.sprite_index("spr_update");
  ASSERT_GE(old, 0);
  ASSERT_GE(ahead, 0);
  ASSERT_GE(now, 0);
  ASSERT_GE(kept, 0);
  eng::ImageId first = images.get(old, 0);
  images.prepare({{kept, -1}}, false, true);
  images.room_entered();
  images.prepare({{ahead, 0}}, true);
  for (int i = 0; i < 2000 && !images.ready({{ahead, 0}, {kept, -1}}); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    images.collect(std::chrono::milliseconds(1));
  }
  eng::ImageId coin = images.get(ahead, 0), update = images.get(kept, 0);
  images.room_entered();
  eng::ImageId cek = images.get(now, 0);
  images.collect(std::chrono::milliseconds(1));
  EXPECT_EQ(images.get(ahead, 1), coin) << "asked for ahead of this room";
  EXPECT_EQ(images.get(now, 0), cek);
  images.room_entered();
  images.room_entered();
  std::size_t before = images.kept_bytes();
  images.collect(std::chrono::milliseconds(1));
  EXPECT_LT(images.kept_bytes(), before);
  EXPECT_EQ(images.get(kept, 0), update) << "kept for good";
  eng::ImageId again = images.get(old, 0);
  EXPECT_GE(again, 0);
  EXPECT_NE(again, first) << "drawn anew";
  EXPECT_NE(images.get(now, 0), cek) << "its room was left";
}

namespace {

// Runs frames, with the game held by a blocking message, until every picture asked for ahead is
// drawn, however slow the machine; the message is then taken away.
void wait_for_pictures(eng::Game& g) {
  g.show_message("wait");
  for (int i = 0; i < 3000 && !g.pictures_drawn(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    g.frame();
  }
  g.dialog_dismiss();
  EXPECT_TRUE(g.pictures_drawn());
}

// The first second of the room just entered (and of the room it leads to at once): the pictures
// drawn on first use in it, by name.
std::string late_in_first_frames(eng::Game& g) {
  for (int k = 0; k < 30 && !g.ended(); ++k) g.frame();
  std::string names;
  for (const auto& l : g.take_late_pictures())
    names += " " + g.sprite_desc(l.spr)->name + ":" + std::to_string(l.frame);
  return names;
}


}  // namespace

// In real time no room's first frames wait for a picture to be drawn: what its objects show,
// what its code switches to or creates, the frame its level leads to, are drawn before it is
// entered, from the tile's delay or from the room before it; the menu's stay for the way back.
TEST(SpriteImages, NoRoomsFirstFramesDrawOnFirstUse) {
  test::TempDir save;
  teka::reset_globals();
  eng::GameOptions go;
  go.save_dir = save.path;
  go.seed = 5;
  go.headless = false;
  eng::Game g(test::headless_backend(), test::runtime().assets, test::runtime().objects, go);
  g.set_rasterise(true);
  g.start();
  wait_for_pictures(g);
  for (int i = 0; i < 300 && g.room_name() != "RMENU"; ++i) g.frame();
  ASSERT_EQ(g.room_name(), "RMENU");
  std::set<std::string> entered{"RMENU"};
  auto to_menu = [&] {
    if (g.room_name() == "RMENU") return;
    g.room_goto("RMENU");
    g.frame();
    EXPECT_EQ(late_in_first_frames(g), "") << "back in the menu, then " << g.room_name();
  };
  // Every game as its tile enters it.
  for (const auto& in : g.assets().room("RMENU")->instances) {
    if (g.objects().def(g.object_id(in.object)).sprite.rfind("spr_tile_", 0) != 0) continue;
    to_menu();
    wait_for_pictures(g);
    g.take_late_pictures();
    ASSERT_TRUE(g.tap_object(in.object)) << in.object;
    g.frame();
    wait_for_pictures(g);
    for (int i = 0; i < 60 && g.room_name() == "RMENU"; ++i) g.frame();
    entered.insert(g.room_name());
    const std::string entered_room = g.room_name();
    EXPECT_EQ(late_in_first_frames(g), "") << in.object << " -> " << entered_room << ", then " << g.room_name();
  }
  // Every other room, asked for ahead as a room before it would.
  for (const std::string& name : g.assets().room_order()) {
    if (entered.count(name)) continue;
    to_menu();
    g.prepare_room(name);
    wait_for_pictures(g);
    g.take_late_pictures();
    g.room_goto(name);
    g.frame();
    ASSERT_FALSE(g.ended()) << name;
    EXPECT_EQ(late_in_first_frames(g), "") << name << ", then " << g.room_name();
  }
}

namespace {

// A player whose machine draws ahead as fast as it likes: before each frame whatever was asked for
// ahead is drawn. A picture drawn on first use in a room's first second was never asked for.
class AheadFingers : public test::HarnessFingers {
 public:
  using HarnessFingers::HarnessFingers;
  void step(int frames) override {
    for (int i = 0; i < frames && !h_.game().ended(); ++i) frame();
  }
  bool tap(const std::string& object) override {
    if (!h_.tap(object)) return false;
    frame();
    return true;
  }
  void press_at(float x, float y) override { h_.press(x, y), frame(); }
  void move_to(float x, float y) override { h_.move(x, y), frame(); }
  void release_at(float x, float y) override { h_.release(x, y), frame(); }
  void answer_dialog(const std::string& text) override {
    h_.game().dialog_answer(text);
    frame();
  }
  std::string late;  // room:sprite:frame of each

 private:
  void frame() {
    eng::Game& g = h_.game();
    for (int i = 0; i < 3000 && !g.pictures_drawn(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string room = g.room_name();
    g.frame();
    for (const auto& l : g.take_late_pictures())
      if (since_entry_ < 30) late += " " + room + ":" + g.sprite_desc(l.spr)->name + ":" + std::to_string(l.frame);
    since_entry_ = g.room_name() == room ? since_entry_ + 1 : 0;
  }
  int since_entry_ = 0;
};

}  // namespace

// Played as a player plays, through relays and level changes, each room's first second finds its
// pictures drawn: the next level's picture and question while this one shows, the play room while
// its relay shows, the menu on the way back.
class LevelsInRealTime : public testing::TestWithParam<std::string> {};

TEST_P(LevelsInRealTime, FindTheirPicturesDrawn) {
  const teka::GameRow& game = *teka::game_by_key(GetParam());
  test::Harness::Options o;
  o.real_time = true;
  test::Harness h(o);
  AheadFingers f(h);
  for (int i = 0; i < 300 && h.game().room_name() != "RMENU"; ++i) f.step(1);
  eng::Instance* tile = h.first(game.tile);
  ASSERT_NE(tile, nullptr);
  h.game().set_view(0, std::max(0.0, tile->y - 300));
  ASSERT_TRUE(f.tap(game.tile));
  f.step(16);
  for (int i = 0; i < std::min(game.levels, 3); ++i) game.play(f);
  h.game().room_goto("RMENU");
  f.step(31);
  EXPECT_EQ(f.late, "");
}

INSTANTIATE_TEST_SUITE_P(AllGames, LevelsInRealTime, testing::ValuesIn([] {
                           std::vector<std::string> keys;
                           for (const auto& g : teka::games()) keys.push_back(g.key);
                           return keys;
                         }()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });
