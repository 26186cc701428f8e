// The card-matching game in the real game: turning and removing pairs, the countdown and the
// time-out, clearing a room, the menu tile, the back key, the spare objects, and all five rooms
// played from the menu to the end.
#include <gtest/gtest.h>

#include <algorithm>

#include "puzzle_action/cocok/cocok.hpp"
#include "tests/harness.hpp"

using test::Harness;
namespace cocok = teka::cocok;

namespace {

Harness::Options in_room(const std::string& room) {
  Harness::Options o;
  o.start_room = room;
  return o;
}

double frame_of(Harness& h, const std::string& card) { return h.first(card)->image_index; }
double y_of(Harness& h, const std::string& card) { return h.first(card)->y; }

double& counter(const std::string& pair) {
  for (const auto& p : cocok::pairs())
    if (pair == p.key) return *p.counter;
  throw std::runtime_error("no pair " + pair);
}

int face_up(Harness& h) {
  int n = 0;
  for (const auto& c : cocok::cards()) n += frame_of(h, c.name) == 1;
  return n;
}

std::string shown_time(Harness& h) {
  for (auto& t : h.game().drawn_texts())
    if (t.text.rfind("Sisa waktu :  ", 0) == 0) return t.text.substr(14);
  return "<none>";
}

// Taps both cards of every pair in turn; the room is cleared at the last pair's check.
void clear_room(Harness& h) {
  for (const auto& p : cocok::pairs()) {
    std::string key = p.key;
    ASSERT_TRUE(h.tap("o_" + key + "_a"));
    h.step();
    ASSERT_TRUE(h.tap("o_" + key + "_b"));
    h.step(5);
  }
}

}  // namespace

TEST(Cards, TablesHoldEightPairsOfTwoCards) {
  ASSERT_EQ(cocok::pairs().size(), 8u);
  ASSERT_EQ(cocok::cards().size(), 16u);
  const char* keys[] = {"bumi", "gas", "rambutan", "rumah", "hantu", "hati", "raja", "tangan"};
  double* counters[] = {&teka::G.klik_a, &teka::G.klik_b, &teka::G.klik_c, &teka::G.klik_d,
                        &teka::G.klik_e, &teka::G.klik_f, &teka::G.klik_g, &teka::G.klik_h};
  for (int p = 0; p < 8; ++p) {
    EXPECT_STREQ(cocok::pairs()[p].key, keys[p]);
    EXPECT_EQ(cocok::pairs()[p].counter, counters[p]);
    for (int s = 0; s < 2; ++s) {
      const auto& c = cocok::cards()[2 * p + s];
      EXPECT_EQ(c.name, std::string("o_") + keys[p] + (s ? "_b" : "_a"));
      EXPECT_EQ(c.pair, p);
      EXPECT_EQ(c.check_delay, p == 0 && s == 0 ? 2 : 4) << c.name;
    }
  }
}

TEST(Cards, BothCardsOfAPairTappedInARowLeaveTheBoard) {
  struct Case {
    const char *first, *second;
    int delay;  // of the second card
  };
  for (Case c : {Case{"o_gas_a", "o_gas_b", 4}, Case{"o_bumi_b", "o_bumi_a", 2}, Case{"o_bumi_a", "o_bumi_b", 4}}) {
    SCOPED_TRACE(c.second);
    Harness h(in_room("r_cocok"));
    h.step();
    double x1 = h.first(c.first)->x, x2 = h.first(c.second)->x;
    ASSERT_TRUE(h.tap(c.first));
    h.step();
    EXPECT_EQ(frame_of(h, c.first), 0);  // turned up one frame later
    h.step();
    EXPECT_EQ(frame_of(h, c.first), 1);
    h.step(4);  // past the first card's own check
    ASSERT_TRUE(h.tap(c.second));
    h.step(c.delay);
    EXPECT_NE(y_of(h, c.second), cocok::kOffBoard);
    h.step();
    EXPECT_EQ(y_of(h, c.first), cocok::kOffBoard);
    EXPECT_EQ(y_of(h, c.second), cocok::kOffBoard);
    EXPECT_EQ(h.first(c.first)->x, x1);  // they keep their x
    EXPECT_EQ(h.first(c.second)->x, x2);
    EXPECT_EQ(h.g().cocok, 1);
    h.step(10);
    EXPECT_EQ(h.g().cocok, 1);
  }
}

TEST(Cards, ATapOnAnotherPairTurnsTheTriedCardDownAndBreaksItsPair) {
  Harness h(in_room("r_cocok"));
  h.step();
  ASSERT_TRUE(h.tap("o_hati_a"));
  h.step(6);
  EXPECT_EQ(frame_of(h, "o_hati_a"), 1);
  EXPECT_EQ(counter("hati"), 1);
  ASSERT_TRUE(h.tap("o_raja_b"));
  h.step();
  EXPECT_EQ(frame_of(h, "o_hati_a"), 0);  // at once, in the tap's frame
  EXPECT_EQ(counter("hati"), 0);
  EXPECT_EQ(frame_of(h, "o_raja_b"), 0);  // one frame later
  h.step();
  EXPECT_EQ(frame_of(h, "o_raja_b"), 1);
  ASSERT_TRUE(h.tap("o_hati_b"));
  h.step(10);
  EXPECT_EQ(counter("hati"), 1);
  EXPECT_NE(y_of(h, "o_hati_a"), cocok::kOffBoard);
  EXPECT_NE(y_of(h, "o_hati_b"), cocok::kOffBoard);
  EXPECT_EQ(frame_of(h, "o_raja_b"), 0);
  EXPECT_EQ(face_up(h), 1);  // hati_b alone: hati_a was left down
  EXPECT_EQ(h.g().cocok, 0);
}

TEST(Cards, ATapOnAFaceUpCardTurnsNothingButStillZeroesTheOtherPairs) {
  Harness h(in_room("r_cocok"));
  h.step();
  ASSERT_TRUE(h.tap("o_rumah_a"));
  h.step(6);
  counter("hantu") = 1;  // as if a hantu card had been tried
  std::size_t sounds = h.log("sound").size();
  ASSERT_TRUE(h.tap("o_rumah_a"));
  h.step(6);
  EXPECT_EQ(h.log("sound").size(), sounds + 1);
  EXPECT_EQ(h.log("sound").back().name, "STOMBOL");
  EXPECT_EQ(counter("hantu"), 0);
  EXPECT_EQ(counter("rumah"), 1);
  EXPECT_EQ(frame_of(h, "o_rumah_a"), 1);
  EXPECT_EQ(face_up(h), 1);
}

// Both cards' checks find the counter at 2 when the second card comes within the first one's
// delay; the pair still counts once.
TEST(Cards, APairCountsOnceWhenBothChecksFindIt) {
  for (auto [first, second] : {std::pair{"o_tangan_a", "o_tangan_b"}, std::pair{"o_bumi_b", "o_bumi_a"}}) {
    SCOPED_TRACE(second);
    Harness h(in_room("r_cocok"));
    h.step();
    ASSERT_TRUE(h.tap(first));
    h.step();  // the second tap comes before the first card's check
    ASSERT_TRUE(h.tap(second));
    h.step(8);
    EXPECT_EQ(y_of(h, first), cocok::kOffBoard);
    EXPECT_EQ(h.g().cocok, 1);
  }
}

TEST(Cards, ClearingTheRoomPaysAndEntersTheNextRoom) {
  Harness h(in_room("r_cocok2"));
  h.g().skorcck = 2;
  h.g().coins = 5;
  h.step();
  clear_room(h);
  EXPECT_EQ(h.game().room_name(), "r_cocok3");
  EXPECT_EQ(h.g().skorcck, 3);
  EXPECT_EQ(h.g().coins, 7);
  EXPECT_EQ(h.log("sound").back().name, "SDBENAR");
  // The new room starts afresh: every card down, the counters zero, the clock full.
  h.step();
  EXPECT_EQ(h.g().cocok, 0);
  EXPECT_EQ(face_up(h), 0);
  EXPECT_EQ(shown_time(h), "40");
}

TEST(Cards, RoomStartStopsTheSoundsAndLoopsTheMusicThreeFramesLater) {
  Harness h(in_room("r_cocok"));
  ASSERT_FALSE(h.log("stop_all").empty());
  auto loops = [&] {
    auto s = h.log("sound");
    return std::count_if(s.begin(), s.end(), [](auto& e) { return e.name == "sdbacks"; });
  };
  h.step(2);
  EXPECT_EQ(loops(), 0);
  h.step();
  EXPECT_EQ(loops(), 1);
  EXPECT_TRUE(h.game().sound_playing(h.game().sound_index("sdbacks")));
}

TEST(Cards, CountdownShowsWholeSecondsAndTheRoomEndsAfter1200Frames) {
  Harness h;
  h.boot_to_menu();
  h.g().highcck = 4;
  h.game().room_goto("r_cocok4");
  h.step();
  h.g().skorcck = 4;
  h.step();
  EXPECT_EQ(shown_time(h), "40");
  h.step(29);  // 30 frames: one second
  EXPECT_EQ(shown_time(h), "39");
  h.step();
  EXPECT_EQ(shown_time(h), "39");
  h.step(1200 - 32);
  EXPECT_EQ(h.game().room_name(), "r_cocok4");
  EXPECT_EQ(shown_time(h), "1");
  h.step();  // the 1200th frame: back to the menu, without a message
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_TRUE(h.log("dialog").empty());
  EXPECT_TRUE(h.log("message").empty());
  EXPECT_EQ(h.g().highcck, 4);
}

// On a slow phone the real seconds run out before the frames: the clock stops at 0 and play
// goes on until the 1200th frame.
TEST(Cards, ASpentCountdownStaysAtZeroUntilTheTimeOut) {
  Harness h(in_room("r_cocok"));
  h.game().set_room_speed(15);  // every frame takes 1/15 s
  h.step(600);
  EXPECT_EQ(shown_time(h), "0");
  h.step(598);
  EXPECT_EQ(shown_time(h), "0");
  ASSERT_TRUE(h.tap("o_gas_a"));
  h.step();
  EXPECT_EQ(h.game().room_name(), "r_cocok");
  h.step();
  EXPECT_EQ(h.game().room_name(), "RMENU");
}

TEST(Cards, BackKeyLeadsToTheMenuAndKeepsTheSavedRoom) {
  Harness h;
  h.boot_to_menu();
  h.g().highcck = 2;
  h.game().set_view(0, std::max(0.0, h.first("o_main_cocok")->y - 300));
  ASSERT_TRUE(h.tap("o_main_cocok"));
  h.step(16);
  ASSERT_EQ(h.game().room_name(), "r_cocok2");
  ASSERT_TRUE(h.tap("o_rambutan_b"));
  h.step(3);
  ASSERT_EQ(counter("rambutan"), 1);
  h.back();
  h.step();
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(counter("rambutan"), 0);
  EXPECT_EQ(h.g().highcck, 2);
}

TEST(Cards, TileOpensTheSavedRoom) {
  struct Case {
    double saved;
    const char* room;  // nullptr: stays in the menu
    double level, saved_after;
  };
  for (Case c : {Case{0, "r_cocok", 1, 1}, Case{1, "r_cocok", 1, 1}, Case{3, "r_cocok3", 3, 3},
                 Case{5, "r_cocok5", 5, 5}, Case{6, nullptr, 0, 1},
                 // Values the game never writes start the first room, and the keeper saves over them.
                 Case{2.5, "r_cocok", 1, 1}, Case{9, "r_cocok", 1, 1}}) {
    SCOPED_TRACE(c.saved);
    Harness h;
    h.boot_to_menu();
    h.g().highcck = c.saved;
    h.game().set_view(0, std::max(0.0, h.first("o_main_cocok")->y - 300));
    ASSERT_TRUE(h.tap("o_main_cocok"));
    h.step(15);
    EXPECT_EQ(h.game().room_name(), "RMENU");
    h.step();
    EXPECT_EQ(h.game().room_name(), c.room ? c.room : "RMENU");
    EXPECT_EQ(h.g().skorcck, c.level);
    EXPECT_EQ(h.g().highcck, c.saved_after);
  }
}

TEST(Cards, SpareObjects) {
  Harness h(in_room("r_cocok"));
  h.step();
  eng::Game& g = h.game();
  // The title line.
  g.instance_create(0, 0, "o_waktu_cocokzz");
  h.step();
  auto texts = h.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Cocokkan Kartu, dalam waktu :  "), texts.end());
  // The reset object.
  h.g().cocok = 3;
  counter("raja") = 2;
  g.instance_create(0, 0, "o_kontrol_cocok");
  EXPECT_EQ(h.g().cocok, 0);
  EXPECT_EQ(counter("raja"), 0);
  // The counter display: the coin display's frame 1, counters above 2 back to 0, its column,
  // and every card turned down 120 frames after it appeared.
  ASSERT_TRUE(h.tap("o_hati_b"));
  h.step(3);
  counter("gas") = 3;
  eng::Instance* lihat = g.instance_create(300, 580, "o_lihat");
  EXPECT_EQ(h.first("o_coin")->image_index, 1);
  EXPECT_EQ(counter("hati"), 0);
  counter("hati") = 1;
  h.step();
  EXPECT_EQ(counter("gas"), 0);
  EXPECT_EQ(counter("hati"), 1);
  int column = 0;
  for (auto& t : g.drawn_texts()) column += t.x == cocok::kCounterX;
  EXPECT_EQ(column, 9);
  EXPECT_EQ(frame_of(h, "o_hati_b"), 1);
  h.step(118);
  EXPECT_EQ(frame_of(h, "o_hati_b"), 1);
  h.step();
  EXPECT_EQ(frame_of(h, "o_hati_b"), 0);
  EXPECT_EQ(counter("hati"), 1);  // the counters keep their values
  lihat->destroy();
  // The slow timer: to the menu when its frame reaches 20, 4000 frames after its creation.
  Harness slow(in_room("r_lucu"));  // a room without a time-out of its own
  slow.game().instance_create(0, 0, "o_waktu");
  slow.step(3990);
  EXPECT_EQ(slow.game().room_name(), "r_lucu");
  slow.step(20);
  EXPECT_EQ(slow.game().room_name(), "RMENU");
}

// From the menu: a room lost to the clock, then all five rooms cleared, the end room, and the
// game started over twice in the same run.
TEST(Cards, EveryRoomFromTheMenuToTheEnd) {
  Harness h;
  h.boot_to_menu();
  auto tile = [&] {
    h.game().set_view(0, std::max(0.0, h.first("o_main_cocok")->y - 300));
    ASSERT_TRUE(h.tap("o_main_cocok"));
    h.step(16);
  };
  tile();
  ASSERT_EQ(h.game().room_name(), "r_cocok");
  EXPECT_EQ(h.score("cck.ini"), 1.0);
  ASSERT_TRUE(h.run_until_room("RMENU", cocok::kTimeOut + 5));
  EXPECT_EQ(h.g().coins, 0);
  tile();
  for (int room = 1; room <= 5; ++room) {
    ASSERT_EQ(h.game().room_name(), cocok::rooms()[room - 1]);
    ASSERT_EQ(h.g().skorcck, room);
    h.step();
    clear_room(h);
    EXPECT_EQ(h.g().coins, 2.0 * room);
  }
  auto rooms = h.log("room");
  ASSERT_GE(rooms.size(), 3u);
  EXPECT_EQ(rooms[rooms.size() - 3].name, "r_cocok5");
  EXPECT_EQ(rooms[rooms.size() - 2].name, cocok::kEndRoom);
  EXPECT_EQ(rooms.back().name, "RMENU");
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.score("cck.ini"), 6.0);
  // All cleared: one tap starts nothing and the file keeps 6; the next starts the first room.
  tile();
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().highcck, 1);
  h.step(5);
  EXPECT_EQ(h.g().highcck, 1);
  EXPECT_EQ(h.score("cck.ini"), 6.0);
  tile();
  ASSERT_EQ(h.game().room_name(), "r_cocok");
  h.step();
  clear_room(h);
  ASSERT_EQ(h.game().room_name(), "r_cocok2");
  h.step();
  EXPECT_EQ(h.score("cck.ini"), 2.0);
}

// The rooms and the art as the rules need them: the five card rooms and the end room stand
// consecutive in room order; each card room holds every card once, inside its view and clear of
// the others, and the room controller; every card shows the common back and a face of its own
// named after its pair.
TEST(Cards, RoomsAndArtKeepTheirForm) {
  const eng::AssetDB& db = test::runtime().assets;
  const auto& order = db.room_order();
  auto first = std::find(order.begin(), order.end(), cocok::rooms().front());
  ASSERT_NE(first, order.end());
  std::vector<std::string> run(first, first + std::min<std::ptrdiff_t>(6, order.end() - first));
  std::vector<std::string> want = cocok::rooms();
  want.push_back(cocok::kEndRoom);
  EXPECT_EQ(run, want);
  for (const std::string& name : cocok::rooms()) {
    SCOPED_TRACE(name);
    const eng::RoomDesc* room = db.room(name);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->speed, 30);  // 40 seconds are 1200 frames
    std::vector<eng::RectF> boxes;
    for (const auto& c : cocok::cards()) {
      int n = 0;
      for (const auto& in : room->instances)
        if (in.object == c.name) {
          ++n;
          const eng::SpriteDesc* s = db.sprite(test::runtime().objects.def(test::runtime().objects.id(c.name)).sprite);
          ASSERT_NE(s, nullptr);
          eng::RectF b{in.x - s->ox, in.y - s->oy, static_cast<float>(s->w), static_cast<float>(s->h)};
          EXPECT_GE(b.x, room->view_x);
          EXPECT_GE(b.y, room->view_y + 60) << "below the countdown";
          EXPECT_LE(b.x + b.w, room->view_x + room->view_w);
          EXPECT_LE(b.y + b.h, room->view_y + room->view_h);
          for (const auto& o : boxes)
            EXPECT_FALSE(b.x < o.x + o.w && o.x < b.x + b.w && b.y < o.y + o.h && o.y < b.y + b.h) << c.name;
          boxes.push_back(b);
        }
      EXPECT_EQ(n, 1) << c.name;
    }
    int controllers = 0;
    for (const auto& in : room->instances) controllers += in.object == "o_waktu_cocok";
    EXPECT_EQ(controllers, 1);
  }
  const eng::RoomDesc* end = db.room(cocok::kEndRoom);
  ASSERT_NE(end, nullptr);
  EXPECT_FALSE(end->code.empty());

  std::vector<std::string> faces;
  const eng::SpriteFrame* back = nullptr;
  for (const auto& p : cocok::pairs()) {
    SCOPED_TRACE(p.key);
    const eng::SpriteDesc* s = db.sprite(std::string("spr_kartu_") + p.key);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->frames.size(), 2u);
    std::string caption, picture;
    for (const auto& sh : s->frames[1].shapes) {
      if (sh.kind == eng::Shape::Kind::Text) caption += sh.text;
      if (sh.kind == eng::Shape::Kind::Emoji) picture += sh.text;
      else picture += std::to_string(static_cast<int>(sh.kind)) + ":" + std::to_string(sh.x) + "," + std::to_string(sh.y);
    }
    std::string upper = p.key;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(caption, upper);
    faces.push_back(picture);
    if (!back) back = &s->frames[0];
    EXPECT_EQ(s->frames[0].shapes.size(), back->shapes.size()) << "every card shares one back";
  }
  std::sort(faces.begin(), faces.end());
  EXPECT_EQ(std::unique(faces.begin(), faces.end()), faces.end()) << "two pairs share a face";
}
