// What a room switches off or hides must be so from the room's start: the first frame takes
// input before any step, so an object that a step takes away would still take that frame's taps.
#include <gtest/gtest.h>

#include <map>

#include "tests/harness.hpp"

using test::Harness;

TEST(RoomStart, NothingIsSwitchedOffOrHiddenByTheFirstStep) {
  for (const auto& room : test::runtime().assets.rooms()) {
    SCOPED_TRACE(room.name);
    Harness::Options o;
    o.start_room = room.name;
    Harness h(o);
    auto& g = h.game();
    auto inside = [&](const eng::Instance& in) {
      return in.x >= 0 && in.y >= 0 && in.x < g.room_width() && in.y < g.room_height();
    };
    struct Seen {
      std::string name;
      bool visible, inside;
    };
    std::map<int, Seen> before;
    g.for_each_instance([&](eng::Instance& in) { before[in.id()] = {in.object_name(), in.visible, inside(in)}; });
    h.step();
    if (g.room_name() != room.name) continue;  // a relay that moves on at once
    for (const auto& [id, seen] : before) {
      const eng::Instance* in = g.find_by_id(id);
      if (!in) continue;
      EXPECT_TRUE(in->active()) << seen.name << " switched off by the first step";
      EXPECT_FALSE(seen.visible && !in->visible) << seen.name << " hidden by the first step";
      EXPECT_FALSE(seen.inside && !inside(*in)) << seen.name << " parked outside by the first step";
    }
  }
}
