// The frame loop's promises the games build on: event order, rooms, timers, input, dialogs,
// movement, sound bookkeeping and the log, on a small world of test objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/ini.hpp"
#include "tests/engine_fixture.hpp"

using etest::Behaviour;
using etest::Probe;
using etest::Props;
using etest::World;
using Strings = std::vector<std::string>;
using K = eng::InputEvent::Kind;

namespace {

// Entries read "frameN:what:tag", so the text after the last colon names the instance. With no
// colon at all, rfind gives npos, npos + 1 wraps to 0 and the whole entry comes back.
std::string tag_of(const std::string& entry) { return entry.substr(entry.rfind(':') + 1); }

// Drops the frame number and the event, for tests that ask only who heard something and in what
// order. Duplicates stay, so an instance that hears an event twice shows up twice.
Strings tags(const Strings& entries) {
  Strings out;
  for (const auto& e : entries) out.push_back(tag_of(e));
  return out;
}

// The number sits between the five letters of "frame" and the first colon: in
// "frame12:timer0:probe" the colon is at 7, so two characters from 5 give 12. An entry without
// that prefix makes std::stoi throw or gives a wrong number, so pass in only entries of this form.
std::vector<int> frames(const Strings& entries) {
  std::vector<int> out;
  for (const auto& e : entries) out.push_back(std::stoi(e.substr(5, e.find(':') - 5)));
  return out;
}

// Notes and expected strings must spell a number alike. The engine's own formatting writes a whole
// value without decimals, so x = 2 is noted as "sees0@2", where std::to_string would give
// "2.000000".
std::string num(double v) { return eng::ini::format_real(v); }

}  // namespace

// ---------------------------------------------------------------- frame order

TEST(EngineFrame, TimersThenInputThenStepThenMovementThenDraw) {
  // The order shows in the values the probe notes, not just in the order of entries. It is made in
  // frame 0 with timer 0 at 3 and hspeed 2, so frame 3 runs the timer first (counter 1), then the
  // touch, then a step that still sees x = 4, then the move to 6, which the draw sees.
  World w;
  w.define("probe", Behaviour()
                        .create([](Probe& p) {
                          p.set_timer(0, 3);
                          p.hspeed = 2;
                        })
                        .step([](Probe& p) { p.note("sees" + std::to_string(p.counter) + "@" + num(p.x)); })
                        .draw([](Probe& p) { p.note("drawn@" + num(p.x)); })
                        .timer([](Probe& p, int) { ++p.counter; }));
  w.start();
  w.make(0, 0, "probe");
  w.step(2);
  // Frame 1 steps at x = 0 and moves to 2, so the step of frame 2 sees 2. The counter is still 0
  // because the timer is due one frame later.
  EXPECT_EQ(w.seen({"sees0@2"}), Strings{"frame2:sees0@2:probe"});
  w.clear_record();
  w.press(5, 5);  // the probe moved to x=4 in frame 2, still under (5,5)
  w.step();
  EXPECT_EQ(w.record(),
            (Strings{"frame3:timer0:probe", "frame3:press:probe", "frame3:global_press:probe", "frame3:held:probe",
                     "frame3:step:probe", "frame3:sees1@4:probe", "frame3:draw:probe", "frame3:drawn@6:probe"}));
  w.clear_record();
  // The probe has moved on to x = 6 and covers [6,16), so the release is aimed at 7. At 5 it would
  // miss the probe and only the global release would be heard. No held entry follows, since the
  // button is up by the end of the input phase.
  w.release(7, 5);
  w.step();
  EXPECT_EQ(w.record(), (Strings{"frame4:release:probe", "frame4:global_release:probe", "frame4:step:probe",
                                 "frame4:sees1@6:probe", "frame4:draw:probe", "frame4:drawn@8:probe"}));
}

// A room change is only a request: the rest of the frame, draws included, runs in the old room,
// then the new layout is built and its room code runs, and the next frame steps it. Both variants
// ask in frame 2, so one expected list serves them apart from the timer entry in front.
TEST(EngineFrame, RoomChangeLandsAtTheEndOfTheFrame) {
  for (bool from_timer : {false, true}) {
    SCOPED_TRACE(from_timer ? "asked in a timer" : "asked in a step");
    World w;
    w.define("a", Behaviour()
                      .create([&](Probe& p) {
                        // Set in frame 0, a timer of 2 fires in frame 2, the same frame in which
                        // the other variant asks from its step.
                        if (from_timer) p.set_timer(0, 2);
                      })
                      .step([&](Probe& p) {
                        if (!from_timer && p.game().frame_number() == 2) p.game().room_goto("r_next");
                      })
                      .timer([](Probe& p, int) { p.game().room_goto("r_next"); }));
    // b steps after a, so its note of the room name in frame 2 shows that the request has not
    // taken effect yet: it still reads r_main.
    w.define("b", Behaviour().step([](Probe& p) { p.note("in_" + p.game().room_name()); }));
    // Each layout instance runs its creation as it is made: it sees those before it, not those after.
    auto sees = [&w](Probe& p) {
      // The two counts run together as digits and include the instance being created: "sees10" on
      // the first lay_a is one lay_a and no lay_b, and the last one sees 21. The position is
      // already set when the creation code runs.
      p.note("sees" + std::to_string(p.game().count(w.id("lay_a"))) + std::to_string(p.game().count(w.id("lay_b"))) +
             "@" + num(p.x) + "," + num(p.y));
    };
    w.define("lay_a", Behaviour().create(sees));
    w.define("lay_b", Behaviour().create(sees));
    // Room code runs after the whole layout exists, hence the count of 3, and still within frame
    // 2.
    w.room_code("code_next", [&w](eng::Game& g) {
      w.note("frame" + std::to_string(g.frame_number()) + ":sees" + std::to_string(g.instance_count()) + ":room");
    });
    auto& g = w.start();
    w.make(0, 0, "a");
    w.make(0, 0, "b");
    // Frame 1 is run and then dropped from the record, so that the list below starts with the
    // frame of the request.
    w.step();
    w.clear_record();
    w.step(2);
    Strings want;
    if (from_timer) want.push_back("frame2:timer0:a");
    for (const char* e : {"frame2:step:a", "frame2:step:b", "frame2:in_r_main:b", "frame2:draw:a", "frame2:draw:b",
                          "frame2:create:lay_a", "frame2:sees10@10,20:lay_a", "frame2:create:lay_b",
                          "frame2:sees11@30,40:lay_b", "frame2:create:lay_a", "frame2:sees21@50,60:lay_a",
                          "frame2:room:r_next", "frame2:sees3:room", "frame3:step:lay_a", "frame3:step:lay_b",
                          "frame3:step:lay_a", "frame3:draw:lay_a", "frame3:draw:lay_b", "frame3:draw:lay_a"})
      want.push_back(e);
    EXPECT_EQ(w.record(), want);
    EXPECT_EQ(g.room_name(), "r_next");
    EXPECT_EQ(g.room_index(), 1);
    // Instances of the old room that are not persistent are gone with it, so the count of 3 below
    // is the new layout alone.
    EXPECT_EQ(w.first("a"), nullptr);
    EXPECT_EQ(g.instance_count(), 3u);
    EXPECT_FALSE(g.room_change_pending());
  }
}

// Next and previous follow the order of the rooms, here r_main, r_next, r_big. Each request is
// followed by a step because the room only changes at the end of a frame.
TEST(EngineFrame, RoomGotoByNameIndexNextPreviousAndRestart) {
  World w;
  auto& g = w.start("r_next");
  g.room_goto_next();
  w.step();
  EXPECT_EQ(g.room_name(), "r_big");
  g.room_goto("r_fit");
  // Previous counts from the room the game is in, r_big, and not from the pending r_fit, so it
  // leads to r_next.
  g.room_goto_previous();  // the last request wins
  w.step();
  EXPECT_EQ(g.room_name(), "r_next");
  w.clear_record();
  g.room_restart();
  EXPECT_TRUE(g.room_change_pending());
  w.step();
  EXPECT_EQ(g.room_name(), "r_next");
  EXPECT_EQ(w.seen({"create"}).size(), 3u);  // the layout is made afresh
  EXPECT_EQ(g.instance_count(), 3u);
  // An unknown name or an index past the last room is ignored: it throws nothing and leaves no
  // change pending, so the game stays in r_next.
  g.room_goto("no_such_room");
  g.room_goto(99);
  EXPECT_FALSE(g.room_change_pending());
  g.room_goto(0);
  w.step();
  EXPECT_EQ(g.room_name(), "r_main");
  g.room_goto_previous();  // nothing before the first room
  EXPECT_FALSE(g.room_change_pending());
}

// Timers count down before the step phase. One set in a step therefore loses nothing in that
// frame, and one set in its own timer event waits a full N again. With N = 5, timer 1 fires in
// frames 5, 10 and 15, and timer 2, set in frame 3, fires in frame 8.
TEST(EngineFrame, TimerFiresExactlyNFramesAfterItIsSet) {
  for (int n : {1, 2, 5, 30}) {
    SCOPED_TRACE("N = " + std::to_string(n));
    World w;
    // Timer 1 is set on creation and again each time it fires; timer 2 is set in the step of frame 3.
    w.define("probe", Behaviour()
                          .create([n](Probe& p) { p.set_timer(1, n); })
                          .step([n](Probe& p) {
                            if (p.game().frame_number() == 3) p.set_timer(2, n);
                          })
                          .timer([n](Probe& p, int t) {
                            // The counter re-arms the timer after the first and second firing
                            // only, so exactly three are expected.
                            if (t == 1 && ++p.counter < 3) p.set_timer(1, n);
                          }));
    w.start();
    w.make(0, 0, "probe");
    // The run goes on past frame 4N, where a wrongly re-armed fourth firing of timer 1 would show,
    // and past 3 + N for timer 2: 9 frames for N = 1, 125 for N = 30.
    w.step(4 * n + 5);
    EXPECT_EQ(frames(w.seen({"timer1"})), (std::vector<int>{n, 2 * n, 3 * n}));
    EXPECT_EQ(frames(w.seen({"timer2"})), std::vector<int>{3 + n});
  }
}

// A new value replaces what was left, it is not added to it. The timer would fire in frame 10;
// setting it in the step of frame 5 moves that to 5 + 10 = 15, 5 + 3 = 8 or 5 + 1 = 6. Zero and
// negative values stop it without a last firing.
TEST(EngineFrame, SettingARunningTimerRestartsOrStopsIt) {
  struct Case {
    int set_to;
    std::vector<int> fires;
  };
  for (const Case& c : {Case{10, {15}}, Case{3, {8}}, Case{1, {6}}, Case{0, {}}, Case{-4, {}}}) {
    SCOPED_TRACE("set to " + std::to_string(c.set_to) + " in frame 5");
    World w;
    w.define("probe", Behaviour().create([](Probe& p) { p.set_timer(0, 10); }).step([&c](Probe& p) {
      if (p.game().frame_number() == 5) p.set_timer(0, c.set_to);
    }));
    w.start();
    w.make(0, 0, "probe");
    // Forty frames cover the old due frame 10 as well as the latest new one, 15, so a timer that
    // was not really replaced would add an entry.
    w.step(40);
    EXPECT_EQ(frames(w.seen({"timer0"})), c.fires);
  }
}

// A persistent instance is carried over as the same object: pointer, id, fields and running timer
// stay, and its creation code does not run again. The plain probe made beside it goes with the old
// room.
TEST(EngineFrame, PersistentInstancesSurviveRoomChangesWithTheirState) {
  World w;
  w.define("keeper", Behaviour().create([](Probe& p) { p.set_timer(0, 5); }), Props("spr10").persistent());
  auto& g = w.start();
  Probe* k = w.make(7, 8, "keeper");
  w.make(0, 0, "probe");
  k->counter = 42;
  k->hspeed = 1;
  int id = k->id();
  g.room_goto("r_next");
  w.step(2);  // enters r_next at the end of frame 1
  ASSERT_EQ(g.room_name(), "r_next");
  // Comparing pointers proves that the instance itself was kept and not copied into the new room.
  EXPECT_EQ(w.first("keeper"), k);
  EXPECT_EQ(k->id(), id);
  EXPECT_EQ(k->counter, 42);
  // It started at 7 with hspeed 1 and has moved in frames 1 and 2. The change of room at the end
  // of frame 1 neither moved it back nor cost it a move.
  EXPECT_EQ(k->x, 9);
  EXPECT_EQ(g.count(w.id("probe")), 0);
  EXPECT_EQ(g.count(w.id("lay_a")), 2);
  w.step(3);
  EXPECT_EQ(w.seen({"timer0"}), Strings{"frame5:timer0:keeper"});  // kept counting across the change
  g.room_restart();
  w.step();
  g.room_goto("r_main");
  w.step();
  EXPECT_EQ(g.room_name(), "r_main");
  EXPECT_EQ(g.count(w.id("keeper")), 1);
  EXPECT_EQ(w.first("keeper"), k);
  // Seven frames in all, 7 + 7 = 14: two before the first check, three for the timer, one for the
  // restart and one for the way back.
  EXPECT_EQ(k->x, 14);
  Strings keeper_steps, keeper_creates;
  for (const auto& e : w.seen({"step"}))
    if (tag_of(e) == "keeper") keeper_steps.push_back(e);
  for (const auto& e : w.seen({"create"}))
    if (tag_of(e) == "keeper") keeper_creates.push_back(e);
  // One step in each frame, with no gap or double at a room change. A second copy of the keeper
  // would repeat the numbers.
  EXPECT_EQ(frames(keeper_steps), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(keeper_creates, Strings{"frame0:create:keeper"});
}

// ---------------------------------------------------------------- input

TEST(EngineInput, PressAndReleaseReachEveryInstanceUnderThePointerInCreationOrder) {
  World w;
  w.define("far");
  auto& g = w.start();
  w.make(0, 0, "big");      // covers [0,40) both ways
  w.make(20, 20, "probe");  // covers [20,30), over the big one
  w.make(300, 300, "far");
  struct Case {
    double x, y;
    Strings under;
  };
  const Case cases[] = {{25, 25, {"big", "probe"}},
                        {20, 20, {"big", "probe"}},
                        {29.5, 29.5, {"big", "probe"}},
                        {30, 30, {"big"}},
                        {5, 5, {"big"}},
                        {39.9, 0, {"big"}},
                        {40, 40, {}},
                        {305, 305, {"far"}},
                        {-1, 5, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("at " + num(c.x) + "," + num(c.y));
    w.clear_record();
    // A tap is a press and a release queued together, so one step is enough to see both events of
    // a case.
    w.tap(c.x, c.y);
    w.step();
    EXPECT_EQ(tags(w.seen({"press"})), c.under);
    EXPECT_EQ(tags(w.seen({"release"})), c.under);
    EXPECT_EQ(tags(w.seen({"global_press"})), (Strings{"big", "probe", "far"}));
    EXPECT_EQ(tags(w.seen({"global_release"})), (Strings{"big", "probe", "far"}));
    EXPECT_NEAR(g.mouse_x(), c.x, 1e-4);  // the pointer is kept in floats
    EXPECT_NEAR(g.mouse_y(), c.y, 1e-4);
  }
}

// Raw events carry screen positions, and the engine adds the view's corner before it looks for
// instances: (15,105) + (90,500) = (105,605), inside the probe at [100,110) by [600,610).
TEST(EngineInput, PointerPositionIsInViewCoordinates) {
  World w;
  w.define("probe",
           Behaviour().press([](Probe& p) { p.note("at" + num(p.game().mouse_x()) + "," + num(p.game().mouse_y())); }));
  auto& g = w.start("r_big");
  w.make(100, 600, "probe");
  g.set_view(90, 500);
  // The event is built by hand because the fixture's press takes room coordinates, which would
  // hide the conversion under test.
  eng::InputEvent e;
  e.kind = K::Press;
  e.x = 15;  // view (15,105) is room (105,605)
  e.y = 105;
  g.push_input(e);
  w.step();
  EXPECT_EQ(w.seen({"at105,605"}), Strings{"frame1:at105,605:probe"});
  // The way back subtracts the view's corner: 105 - 90 = 15 and 605 - 500 = 105.
  EXPECT_FLOAT_EQ(g.to_view_x(105), 15);
  EXPECT_FLOAT_EQ(g.to_view_y(605), 105);
}

// The tap lands at 100 + 5 = 105 both ways, the middle of the 10 by 10 sprite of the probe made
// first. The second probe is tagged apart, so hitting it instead would change the tags.
TEST(EngineInput, TapObjectHitsTheCentreOfTheFirstActiveInstance) {
  World w;
  auto& g = w.start();
  w.make(100, 100, "probe");
  w.make(300, 300, "probe")->set_tag("second");
  w.make(0, 0, "big");
  EXPECT_TRUE(g.tap_object("probe"));
  EXPECT_FALSE(g.tap_object("wall"));       // none in the room
  EXPECT_FALSE(g.tap_object("no_object"));  // not an object at all
  w.step();
  // Only the first call queued anything. The two refused ones, for an object with no instance and
  // for an unknown name, return false and leave no event behind.
  EXPECT_EQ(tags(w.seen({"press", "release"})), (Strings{"probe", "probe"}));
  EXPECT_EQ(g.mouse_x(), 105);
  EXPECT_EQ(g.mouse_y(), 105);
}

// What counts is whether the centre lies in the room, with the far edges excluded. At x = 470 the
// centre is 475 and the tap is queued; at 475 it is 480, the room's width, and the tap is refused
// although half the sprite is still visible.
TEST(EngineInput, TapObjectRefusesAnInstanceParkedOutsideTheRoom) {
  World w;
  w.define("far");
  auto& g = w.start();  // 480×800
  struct Case {
    double x, y;
    eng::Game::Tap expect;
  } cases[] = {{470, 790, eng::Game::Tap::Queued},       {475, 100, eng::Game::Tap::OutsideRoom},
               {500, 100, eng::Game::Tap::OutsideRoom}, {-200, 100, eng::Game::Tap::OutsideRoom},
               {100, 795, eng::Game::Tap::OutsideRoom}, {100, -10, eng::Game::Tap::OutsideRoom}};
  for (const auto& c : cases) {
    SCOPED_TRACE("at " + num(c.x) + "," + num(c.y));
    Probe* p = w.make(c.x, c.y, "far");
    w.clear_record();
    double cx = 0, cy = 0;
    EXPECT_EQ(g.tap_object_at_centre("far", &cx, &cy), c.expect);
    // The centre is reported for a refused tap too, so a caller can tell where the instance is
    // parked.
    EXPECT_EQ(cx, c.x + 5);
    EXPECT_EQ(cy, c.y + 5);
    // This call queues a second tap of its own when the instance can be reached. That makes two
    // for the case, which is why two frames are run and two presses expected.
    EXPECT_EQ(g.tap_object("far"), c.expect == eng::Game::Tap::Queued);
    w.step(2);  // one tap a frame
    // A refused tap queues nothing: not even a press somewhere else in the room.
    EXPECT_EQ(w.seen({"global_press"}).size(), c.expect == eng::Game::Tap::Queued ? 2u : 0u);
    // Removed before the next case, because the tap goes to the first instance of the object and
    // would otherwise keep finding this one.
    p->destroy();
    w.step();
  }
}

struct HeldCase {
  const char* name;
  // The order within the list matters when two entries share a frame, since they are pushed in
  // that order.
  std::vector<std::pair<int, K>> input;  // frame, press or release (at the probe)
  // The frames in which each state is expected to be seen. An empty list means it must not be seen
  // at all.
  std::vector<int> held, pressed, released;
  // Googletest finds this by name and prints the case's name in a failure instead of the raw bytes
  // of the struct. The other case types below do the same.
  friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
};

class EngineHeld : public ::testing::TestWithParam<HeldCase> {};

// The held event and mouse_down() must agree, as both go by the button once the frame's input has
// been handled. The frame of the press counts as held and the frame of the release does not: down
// in 1 and up in 4 gives 1, 2, 3. A touch that begins and ends in one frame is pressed and
// released but not held.
TEST_P(EngineHeld, FiresEachFrameTheButtonIsDown) {
  const auto& c = GetParam();
  World w;
  w.define("probe", Behaviour().step([](Probe& p) {
    if (p.game().mouse_pressed()) p.note("pressed");
    if (p.game().mouse_released()) p.note("released");
    if (p.game().mouse_down()) p.note("down");
  }));
  w.start();
  w.make(0, 0, "probe");
  for (int f = 1; f <= 8; ++f) {
    // Input is queued before the step that runs frame f, so it arrives in that frame's input
    // phase.
    for (auto& [frame, kind] : c.input)
      if (frame == f) kind == K::Press ? w.press(5, 5) : w.release(5, 5);
    w.step();
  }
  EXPECT_EQ(frames(w.seen({"held"})), c.held);
  EXPECT_EQ(frames(w.seen({"down"})), c.held);
  EXPECT_EQ(frames(w.seen({"pressed"})), c.pressed);
  EXPECT_EQ(frames(w.seen({"released"})), c.released);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EngineHeld,
    ::testing::Values(HeldCase{"press_then_release", {{1, K::Press}, {4, K::Release}}, {1, 2, 3}, {1}, {4}},
                      HeldCase{"press_and_release_in_one_frame", {{2, K::Press}, {2, K::Release}}, {}, {2}, {2}},
                      HeldCase{"two_holds",
                               {{1, K::Press}, {2, K::Release}, {4, K::Press}, {7, K::Release}},
                               {1, 4, 5, 6},
                               {1, 4},
                               {2, 7}},
                      // A quick second touch: lifted and put down again within one frame; the finger is
                      // down after it, and the step sees the new touch begin, not the old one end.
                      HeldCase{"release_then_press_in_one_frame",
                               {{1, K::Press}, {3, K::Release}, {3, K::Press}, {5, K::Release}},
                               {1, 2, 3, 4},
                               {1, 3},
                               {5}}),
    [](const ::testing::TestParamInfo<HeldCase>& i) { return std::string(i.param.name); });

TEST(EngineInput, EventsOfOneFrameActInTheirOrderOfArrival) {
  // A press marks the probe and a release anywhere clears the mark, as the menu's drag rule does.
  World w;
  // The two handlers write opposite values, so the final counter tells which event came last.
  w.define("probe", Behaviour()
                        .press([](Probe& p) { p.counter = 1; })
                        .global_release([](Probe& p) { p.counter = 0; }));
  auto& g = w.start();
  Probe* p = w.make(0, 0, "probe");
  w.make(100, 100, "big");
  w.press(5, 5);
  w.step();
  w.clear_record();
  w.release(5, 5);
  w.press(110, 110);
  w.step();
  // The release goes first although a frame could be expected to handle presses before releases.
  // Within one event the direct form comes before the global one.
  EXPECT_EQ(w.seen({"press", "release", "global_press", "global_release"}),
            (Strings{"frame2:release:probe", "frame2:global_release:probe", "frame2:global_release:big",
                     "frame2:press:big", "frame2:global_press:probe", "frame2:global_press:big"}));
  p->counter = 0;
  w.release(110, 110);
  w.press(5, 5);
  w.step();
  // The release sets 0 and the later press sets 1. Were all presses handled before all releases,
  // the same input would leave 0.
  EXPECT_EQ(p->counter, 1) << "the release of the earlier touch cleared the new press";
  EXPECT_TRUE(g.mouse_down());
  EXPECT_EQ(g.mouse_x(), 5);
  // A tap within one frame: pressed and lifted, in that order.
  w.release(5, 5);
  w.step();
  w.tap(5, 5);
  w.step();
  // In a single tap the order is press then release, so the mark is set and then cleared again.
  EXPECT_EQ(p->counter, 0);
  EXPECT_FALSE(g.mouse_down());
}

// Clicks a window delivers together: one press and one release a frame, the rest in their order
// in the frames after, so a game never sees two buttons chosen in one frame.
TEST(EngineInput, AFrameTakesOnePressAndOneReleaseAndCarriesTheRest) {
  World w;
  w.define("probe", Behaviour().step([](Probe& p) {
    if (p.game().mouse_pressed()) p.note("pressed");
    if (p.game().mouse_released()) p.note("released");
  }));
  w.start();
  w.make(0, 0, "probe");
  w.make(100, 100, "big");
  w.tap(5, 5);
  // The back key sits between the first and the second tap. It does not use up the frame's press
  // or release and is delivered in frame 1 with the first tap.
  w.push(K::Back);
  w.tap(110, 110);
  w.tap(5, 5);
  // The fourth press has no release of its own yet, which leaves room in frame 4 for the one
  // pushed after the first step.
  w.press(110, 110);
  w.step();
  w.release(5, 5);  // arrives later: behind what is carried
  // Frame 2 takes the tap on the big one, frame 3 the second tap on the probe, frame 4 the last
  // press and the late release.
  w.step(3);
  EXPECT_EQ(w.seen({"press", "release", "back"}),
            (Strings{"frame1:press:probe", "frame1:release:probe", "frame1:back:probe", "frame1:back:big",
                     "frame2:press:big", "frame2:release:big", "frame3:press:probe", "frame3:release:probe",
                     "frame4:press:big", "frame4:release:probe"}));
  EXPECT_EQ(w.seen({"pressed", "released"}),
            (Strings{"frame1:pressed:probe", "frame1:released:probe", "frame2:pressed:probe",
                     "frame2:released:probe", "frame3:pressed:probe", "frame3:released:probe",
                     "frame4:pressed:probe", "frame4:released:probe"}));
  // A release and the next touch in one frame stay together: one of each.
  w.clear_record();
  w.press(5, 5);
  w.step();
  w.release(5, 5);
  w.press(110, 110);
  w.release(110, 110);
  // Frame 6 takes the release and the press, and the second release no longer fits, so it waits
  // for frame 7. Merging it into frame 6 would give that frame two releases.
  w.step(2);
  EXPECT_EQ(w.seen({"press", "release"}),
            (Strings{"frame5:press:probe", "frame6:release:probe", "frame6:press:big", "frame7:release:big"}));
}

// How far the finger went from its press, on the screen, however the view scrolled: away and
// back counts the way out; moves with the finger up count nothing.
TEST(EngineInput, PointerTravelIsTheFarthestTheTouchWentFromItsPress) {
  World w;
  auto& g = w.start("r_big");
  w.make(0, 0, "probe");
  // The kind is left at its default, which the test relies on to be a plain pointer move. One
  // event object is reused for all the moves.
  eng::InputEvent move;
  auto move_to = [&](float vx, float vy) {
    move.x = vx;
    move.y = vy;
    g.push_input(move);
  };
  // A move before any press. If it counted, the travel would start from (300,300) and not from the
  // press.
  move_to(300, 300);
  w.step();
  w.press(100, 100);
  move_to(130, 140);
  w.step();
  // From (100,100) to (130,140) is 30 across and 40 down, and by Pythagoras 50.
  EXPECT_EQ(g.pointer_travel(), 50);
  g.set_view(0, 400);
  // Back at the same screen point under a scrolled view. In room coordinates this is (100,500),
  // 400 away from the press, so a travel measured in the room would jump; on the screen the
  // distance is 0 and the earlier 50 stands.
  move_to(100, 100);
  w.step();
  w.release(100, 500);  // room coordinates: the press's screen point
  w.step();
  // The value outlives the release, so code that reacts to the release can still tell a tap from a
  // drag. Only the next press sets it back to 0.
  EXPECT_EQ(g.pointer_travel(), 50);
  w.press(0, 400);
  w.step();
  EXPECT_EQ(g.pointer_travel(), 0);
}

// A shield panel (an open board) takes the touches inside it from what it covers: only it and
// what is drawn in front of it hear them; the anywhere events still reach everyone, and a hidden
// panel shields nothing.
TEST(EngineInput, AShieldKeepsTouchesInsideItFromWhatItCovers) {
  World w;
  Props panel("spr40");
  panel.def.shields = true;
  panel.def.depth = -10;
  Props front("spr10");
  front.def.depth = -20;
  w.define("panel", Behaviour(), panel);
  w.define("front", Behaviour(), front);
  w.start();
  w.make(0, 0, "probe");   // under the panel, depth 0
  w.make(0, 0, "panel");
  w.make(30, 30, "front");  // on the panel
  w.tap(5, 5);
  // The point (35,35) lies on the panel and on the front one at [30,40), so both hear it, the
  // panel's shield notwithstanding.
  w.tap(35, 35);
  w.step(2);
  EXPECT_EQ(w.seen({"press", "release"}), (Strings{"frame1:press:panel", "frame1:release:panel", "frame2:press:panel",
                                                   "frame2:press:front", "frame2:release:panel",
                                                   "frame2:release:front"}));
  // Two releases heard by three instances each: the anywhere events are not filtered by the
  // shield.
  EXPECT_EQ(w.seen({"global_release"}).size(), 6u);
  w.clear_record();
  // Hiding lifts the shield and does nothing more: the panel still hears touches on itself, next
  // to the probe it no longer covers.
  w.first("panel")->visible = false;
  w.tap(5, 5);
  w.step();
  EXPECT_EQ(tags(w.seen({"release"})), (Strings{"probe", "panel"}));
}

// A script's taps in one frame go through the same queue.
TEST(EngineInput, TwoTapsOnObjectsInOneFrameReachTwoFrames) {
  World w;
  auto& g = w.start();
  w.make(0, 0, "probe");
  w.make(100, 100, "big");
  // True means the tap was queued, not that it has been delivered. Both calls succeed in the same
  // frame, and the second tap is held over until frame 2.
  EXPECT_TRUE(g.tap_object("probe"));
  EXPECT_TRUE(g.tap_object("big"));
  w.step(2);
  EXPECT_EQ(w.seen({"press", "release"}), (Strings{"frame1:press:probe", "frame1:release:probe",
                                                   "frame2:press:big", "frame2:release:big"}));
}

// Back keys are not rationed like presses: two in one frame are both delivered in it, the whole
// round of instances for the first and then for the second. A deactivated instance is left out,
// and no pointer event comes along.
TEST(EngineInput, BackKeyReachesEveryActiveInstance) {
  World w;
  auto& g = w.start();
  w.make(0, 0, "probe");
  w.make(100, 100, "lay_a");
  w.make(0, 0, "big");
  g.deactivate(w.id("lay_a"));
  w.back();
  w.back();
  w.step();
  EXPECT_EQ(w.seen({"back"}),
            (Strings{"frame1:back:probe", "frame1:back:big", "frame1:back:probe", "frame1:back:big"}));
  EXPECT_TRUE(w.seen({"press", "release", "global_press", "global_release", "held"}).empty());
}

// The quit arrives in the input phase, yet its frame is carried through, as the one step entry
// shows. After that stepping does nothing, and the frame number stays at 1.
TEST(EngineInput, QuitEndsTheGameOnce) {
  World w;
  auto& g = w.start();
  w.make(0, 0, "probe");
  w.push(K::Quit);
  w.step();
  EXPECT_TRUE(g.ended());
  w.step(3);
  EXPECT_EQ(g.frame_number(), 1);
  EXPECT_EQ(w.seen({"step"}).size(), 1u);
  // The game has already ended, so this second request must not write another quit to the log.
  g.game_end();
  EXPECT_EQ(w.log("quit").size(), 1u);
}

// ---------------------------------------------------------------- deactivation

TEST(EngineDeactivation, DeactivatedInstanceIsFrozenAndResumesWhereItStood) {
  World w;
  w.define("sleeper", Behaviour().create([](Probe& p) {
    p.set_timer(0, 10);
    p.hspeed = 2;
    p.image_speed = 0.5;
  }),
           Props("anim4"));
  auto& g = w.start();
  Probe* s = w.make(0, 0, "sleeper");
  eng::ObjId id = w.id("sleeper");
  w.step(3);  // timer 0 has 7 frames left
  ASSERT_EQ(s->x, 6);
  g.deactivate(id);
  // Code that holds the pointer can still write to a sleeping instance, and the value is still
  // there after it wakes.
  s->counter = 5;
  w.clear_record();
  // The game itself runs on through frames 4 to 23, with a tap and a back key in each, so an event
  // that leaked through would show in the record.
  for (int i = 0; i < 20; ++i) {
    w.tap(10, 5);
    w.back();
    w.step();
  }
  EXPECT_EQ(w.record(), Strings{});
  EXPECT_EQ(s->x, 6);
  // Three frames at image speed 0.5. Twenty more would have carried the animation on and round.
  EXPECT_EQ(s->image_index, 1.5);
  EXPECT_EQ(s->timer[0], 7);
  EXPECT_EQ(s->counter, 5);
  EXPECT_FALSE(s->active());
  EXPECT_EQ(g.count(id), 0);
  EXPECT_FALSE(g.exists(id));
  EXPECT_EQ(g.first(id), nullptr);
  EXPECT_EQ(g.instance_at(10, 5), nullptr);
  int visited = 0;
  g.for_each(id, [&](eng::Instance&) { ++visited; });
  // The walk over all instances means all active ones: the sleeper is skipped here as it is in the
  // walk by object.
  g.for_each_instance([&](eng::Instance&) { ++visited; });
  EXPECT_EQ(visited, 0);

  g.activate(id);
  EXPECT_EQ(g.first(id), s);
  // Seven ticks were left, so the timer fires in frame 23 + 7 = 30. The same seven moves take x
  // from 6 to 6 + 14 = 20.
  w.step(7);
  EXPECT_EQ(w.seen({"timer0"}), Strings{"frame30:timer0:sleeper"});
  EXPECT_EQ(s->x, 20);
  EXPECT_EQ(s->counter, 5);
}

// A call by object id acts on each active instance of that object, not just on the first, and does
// nothing when there is none.
TEST(EngineDeactivation, ByNameCallsSkipDeactivatedAndAbsentInstances) {
  World w;
  auto& g = w.start();
  eng::ObjId p = w.id("probe"), b = w.id("big");
  w.make(1, 1, "probe")->set_tag("p1");
  w.make(2, 2, "big")->set_tag("q1");
  w.make(3, 3, "probe")->set_tag("p2");
  w.make(4, 4, "big")->set_tag("q2");
  w.make(5, 5, "probe")->set_tag("p3");

  Strings order;
  g.for_each_as<Probe>(p, [&](Probe& i) { order.push_back(i.tag()); });
  EXPECT_EQ(order, (Strings{"p1", "p2", "p3"}));
  EXPECT_EQ(g.count(p), 3);

  // While the big ones sleep, the calls aimed at them are lost and not saved up for later: after
  // waking they keep their old places and frame 0.
  g.deactivate(b);
  g.set_x(b, 99);
  g.set_y(b, 99);
  g.set_position(b, 99, 99);
  g.set_frame(b, 3);
  // This one names no object and reaches every active instance, so the probes get frame 2 and the
  // sleeping big ones do not.
  g.set_all_frames(2);
  g.set_x(p, 9);
  g.set_y(p, 8);
  g.activate(b);
  order.clear();
  g.for_each_instance([&](eng::Instance& i) {
    // The cast is unchecked and holds because the objects in this world are Probes.
    order.push_back(static_cast<Probe&>(i).tag() + "@" + num(i.x) + "," + num(i.y) + "/" + num(i.image_index));
  });
  // A woken instance is back in its old place in the creation order, between the probes, and is
  // not put at the end.
  EXPECT_EQ(order, (Strings{"p1@9,8/2", "q1@2,2/0", "p2@9,8/2", "q2@4,4/0", "p3@9,8/2"}));

  g.room_goto("r_empty");
  w.step();
  ASSERT_EQ(g.instance_count(), 0u);
  // With the room empty these calls find nobody: they must neither fail nor create an instance.
  g.set_x(p, 1);
  g.set_position(p, 1, 1);
  g.set_frame(p, 1);
  int visited = 0;
  g.for_each(p, [&](eng::Instance&) { ++visited; });
  EXPECT_EQ(visited, 0);
  EXPECT_EQ(g.first(p), nullptr);
  EXPECT_EQ(g.instance_count(), 0u);
}

// ---------------------------------------------------------------- instances

TEST(EngineInstances, CreatedWhileRunningRunsCreationAtOnceAndStepsFromTheNextFrame) {
  World w;
  w.define("child", Behaviour().create([](Probe& p) {
    p.counter = 7;
    p.note("at" + num(p.x) + "," + num(p.y));
  }));
  w.define("spawner", Behaviour().step([](Probe& p) {
    if (p.game().frame_number() != 2) return;
    auto* c = dynamic_cast<Probe*>(p.game().instance_create(50, 60, "child"));
    p.note("made" + std::to_string(c ? c->counter : -1) + "_" + std::to_string(p.game().count(c->object())));
  }));
  w.start();
  w.make(0, 0, "spawner");
  w.step();
  w.clear_record();
  w.step(2);
  EXPECT_EQ(w.record(),
            (Strings{"frame2:step:spawner", "frame2:create:child", "frame2:at50,60:child", "frame2:made7_1:spawner",
                     "frame2:draw:spawner", "frame2:draw:child", "frame3:step:spawner", "frame3:step:child",
                     "frame3:draw:spawner", "frame3:draw:child"}));
  Probe* c = w.first("child");
  ASSERT_NE(c, nullptr);
  // The start position is the one given at creation. The child does not move, so only these fields
  // tell that it was stored.
  EXPECT_EQ(c->xstart, 50);
  EXPECT_EQ(c->ystart, 60);
  EXPECT_EQ(c->object_name(), "child");
  EXPECT_EQ(w.game().find_by_id(c->id()), c);
  // An unknown object is an error here and throws, unlike an unknown room name, which room_goto
  // ignores.
  EXPECT_THROW(w.game().instance_create(0, 0, "no_object"), eng::AssetError);
}

// A destroyed instance drops out of lookups, counts and the rest of the running frame at once.
// Made before c, both b's would have stepped between a and c in frame 2, and their timers were due
// in frame 3, yet neither leaves an entry.
TEST(EngineInstances, DestroyedInstancesStopAtOnce) {
  World w;
  w.define("a", Behaviour().step([&w](Probe& p) {
    if (p.game().frame_number() == 2) {
      w.first("b")->destroy();
      w.first("b")->destroy();  // the first one is gone at once: this is the second
    }
  }));
  w.define("b", Behaviour().create([](Probe& p) { p.set_timer(0, 3); }));
  w.define("c", Behaviour().step([&w](Probe& p) {
    p.note("sees" + std::to_string(p.game().count(w.id("b"))));
    if (p.game().frame_number() == 2) {
      p.destroy();
      // Destroying twice has no further effect, so code need not ask whether it has already
      // happened.
      p.destroy();
    }
  }));
  auto& g = w.start();
  w.make(0, 0, "a");
  Probe* b1 = w.make(0, 0, "b");
  // The id is read while the instance exists; the check at the end looks it up by number and does
  // not go through the pointer.
  int b1_id = b1->id();
  w.make(0, 0, "b")->set_tag("b2");
  w.make(0, 0, "c");
  w.step();
  w.clear_record();
  w.step(3);
  // Frame 2: a destroys b then b2; c sees none left and destroys itself: nobody but a draws.
  EXPECT_EQ(w.record(), (Strings{"frame2:step:a", "frame2:step:c", "frame2:sees0:c", "frame2:draw:a", "frame3:step:a",
                                 "frame3:draw:a", "frame4:step:a", "frame4:draw:a"}));
  EXPECT_EQ(g.instance_count(), 1u);
  EXPECT_EQ(g.find_by_id(b1_id), nullptr);
}

// The first one made wins, not the one drawn on top: at (25,25) that is the big one although the
// probe was made later. An object id narrows the search, so the same point then gives the probe,
// or null where no instance of that object lies.
TEST(EngineInstances, InstanceAtFindsTheFirstActiveOneUnderThePoint) {
  World w;
  w.define("ghost", Behaviour(), Props(""));  // no sprite: nothing to touch
  auto& g = w.start();
  Probe* big = w.make(0, 0, "big");
  Probe* probe = w.make(20, 20, "probe");
  w.make(100, 100, "lay_a");
  w.make(200, 200, "ghost");
  g.deactivate(w.id("lay_a"));
  struct Case {
    double x, y;
    eng::ObjId obj;
    eng::Instance* want;
  };
  // An object of -1 stands for any. Null is expected where the only candidate is deactivated
  // (105,105), has no sprite (200,200), or is not there at all.
  const Case cases[] = {{25, 25, -1, big},         {25, 25, w.id("probe"), probe}, {5, 5, w.id("probe"), nullptr},
                        {105, 105, -1, nullptr},   {200, 200, -1, nullptr},        {500, 500, -1, nullptr},
                        {39, 39, w.id("big"), big}};
  for (const auto& c : cases) {
    SCOPED_TRACE("at " + num(c.x) + "," + num(c.y));
    EXPECT_EQ(g.instance_at(c.x, c.y, c.obj), c.want);
  }
}

// ---------------------------------------------------------------- movement

struct MoveCase {
  const char* name;
  std::function<void(eng::Instance&)> setup;
  int frames;
  double x, y;
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class EngineMovement : public ::testing::TestWithParam<MoveCase> {};

// Each case starts at (100,100), sets its fields and lets the engine's movement do the rest. Cases
// through angles carry rounding from sine and cosine, hence the small tolerance.
TEST_P(EngineMovement, AfterSteps) {
  const auto& c = GetParam();
  World w;
  w.start();
  Probe* p = w.make(100, 100, "probe");
  c.setup(*p);
  w.step(c.frames);
  EXPECT_NEAR(p->x, c.x, 1e-9);
  EXPECT_NEAR(p->y, c.y, 1e-9);
}

// Angles run anticlockwise from the right while y grows downwards, so 90 at speed 2 takes y from
// 100 to 94 in 3 frames. Gravity is added before the move: with 0.5 the moves are 0.5, 1, 1.5 and
// 2, in all 5, where moving first would give 3. Where no direction is set, gravity pulls down.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineMovement,
    ::testing::Values(MoveCase{"hspeed", [](eng::Instance& i) { i.hspeed = 3; }, 3, 109, 100},
                      MoveCase{"vspeed", [](eng::Instance& i) { i.vspeed = -2; }, 3, 100, 94},
                      MoveCase{"motion_up", [](eng::Instance& i) { i.motion_set(90, 2); }, 3, 100, 94},
                      MoveCase{"motion_right", [](eng::Instance& i) { i.motion_set(0, 3); }, 2, 106, 100},
                      MoveCase{"motion_left", [](eng::Instance& i) { i.motion_set(180, 1.5); }, 2, 97, 100},
                      MoveCase{"motion_down", [](eng::Instance& i) { i.motion_set(270, 4); }, 1, 100, 104},
                      MoveCase{"motion_diagonal", [](eng::Instance& i) { i.motion_set(45, std::sqrt(2.0)); }, 3, 103,
                               97},
                      MoveCase{"gravity_down", [](eng::Instance& i) { i.gravity = 0.5; }, 4, 100, 105},
                      MoveCase{"gravity_right",
                               [](eng::Instance& i) {
                                 // Speeds of 1, 2 and 3 in turn take x from 100 to 106.
                                 i.gravity = 1;
                                 i.gravity_direction = 0;
                               },
                               3, 106, 100},
                      MoveCase{"gravity_against_upward_throw",
                               [](eng::Instance& i) {
                                 // The throw slows, turns and falls: -2, -1, 0, 1, 2, 3 adds up to
                                 // 3, so it ends just below where it started.
                                 i.vspeed = -3;
                                 i.gravity = 1;
                               },
                               6, 100, 103},
                      MoveCase{"friction_to_a_stop",
                               [](eng::Instance& i) {
                                 // Friction also acts before the move: 4 + 3 + 2 + 1 = 10. The
                                 // last three frames add nothing, because friction stops at zero
                                 // and does not push the mover back.
                                 i.hspeed = 5;
                                 i.friction = 1;
                               },
                               7, 110, 100}),
    [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

// Speed and direction are two views of hspeed and vspeed: setting one keeps the other, so turning
// to 180 keeps the speed of 2, and setting the speed to 5 keeps the heading.
TEST(EngineMovement, SpeedAndDirectionReadBack) {
  World w;
  w.start();
  Probe* p = w.make(0, 0, "probe");
  p->motion_set(90, 2);
  // This is an exact comparison: a straight direction leaves no tiny remainder from the cosine,
  // which would make a mover drift sideways.
  EXPECT_EQ(p->hspeed, 0);
  EXPECT_EQ(p->vspeed, -2);
  EXPECT_NEAR(p->direction(), 90, 1e-9);
  EXPECT_NEAR(p->speed(), 2, 1e-9);
  p->set_direction(180);
  EXPECT_NEAR(p->hspeed, -2, 1e-9);
  EXPECT_NEAR(p->vspeed, 0, 1e-9);
  p->set_speed(5);
  EXPECT_NEAR(p->hspeed, -5, 1e-9);
  p->motion_set(300, 1);
  // Directions read back from 0 upwards, so 300 stays 300 and does not become -60.
  EXPECT_NEAR(p->direction(), 300, 1e-9);
  w.step();
  EXPECT_EQ(p->xprevious, 0);  // where it was before this frame's move
  EXPECT_EQ(p->yprevious, 0);
}

struct SolidCase {
  const char* name;
  double x, y, hspeed, vspeed;
  bool bounce, solid;
  int frames;
  // Where the ball ends and the speed it is left with, compared exactly because the inputs are
  // whole numbers.
  double want_x, want_y, want_h, want_v;
  std::vector<int> collisions;
  friend void PrintTo(const SolidCase& c, std::ostream* os) { *os << c.name; }
};

class EngineSolid : public ::testing::TestWithParam<SolidCase> {};

// On meeting something solid the mover returns to where it stood before the frame's move. Without
// bounce it keeps its speed and so runs into the wall again each frame, with a collision each
// time; with bounce the speed turns on the side that was hit. Boxes that only share an edge do not
// touch: at x = 20 the ball ends at 30 exactly and nothing happens until the move to 24.
TEST_P(EngineSolid, MoverMeetsAWall) {
  const auto& c = GetParam();
  World w;
  w.define("ball", Behaviour().collision([](Probe& p, eng::Instance& other) { p.note("hit_" + other.object_name()); }),
           Props("spr10").collides_with({"wall"}));
  w.define("wall", Behaviour(), Props("spr40").solid(c.solid));
  w.start();
  Probe* wall = w.make(30, 50, "wall");  // [30,70) both ways
  Probe* ball = w.make(c.x, c.y, "ball");
  // In the case that falls from (40,0), frame 10 puts the ball at (50,40) with its lower edge on
  // the wall's top. Frame 11 would take it to (51,44), so both coordinates go back to (50,40) and
  // vspeed turns to -4, while hspeed stays 1.
  ball->hspeed = c.hspeed;
  ball->vspeed = c.vspeed;
  ball->bounce = c.bounce;
  w.step(c.frames);
  EXPECT_EQ(ball->x, c.want_x);
  EXPECT_EQ(ball->y, c.want_y);
  EXPECT_EQ(ball->hspeed, c.want_h);
  EXPECT_EQ(ball->vspeed, c.want_v);
  // This entry is noted by the ball's own handler, the one below by the fixture, so the event and
  // its argument are both checked.
  EXPECT_EQ(frames(w.seen({"hit_wall"})), c.collisions);
  EXPECT_EQ(frames(w.seen({"collision"})), c.collisions);
  EXPECT_EQ(wall->x, 30);
}

// A ball moving right from x=0 touches the wall's left side (x=30) on its 6th move (x 20 → 24).
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineSolid,
    ::testing::Values(SolidCase{"solid_puts_back", 0, 55, 4, 0, false, true, 6, 20, 55, 4, 0, {6}},
                      SolidCase{"solid_keeps_stopping_it", 0, 55, 4, 0, false, true, 8, 20, 55, 4, 0, {6, 7, 8}},
                      SolidCase{"bounce_reverses_hspeed", 0, 55, 4, 0, true, true, 6, 20, 55, -4, 0, {6}},
                      SolidCase{"bounce_then_away", 0, 55, 4, 0, true, true, 8, 12, 55, -4, 0, {6}},
                      // Falling onto the top (y=50) while drifting right: only the vertical speed turns.
                      SolidCase{"bounce_on_top_keeps_hspeed", 40, 0, 1, 4, true, true, 11, 50, 40, 1, -4, {11}},
                      SolidCase{"not_solid_passes_through", 0, 55, 4, 0, true, false, 7, 28, 55, 4, 0, {6, 7}}),
    [](const ::testing::TestParamInfo<SolidCase>& i) { return std::string(i.param.name); });

// A fast mover crossing a box between two frames meets it in the frame it crossed; a step's jump
// is no path and meets nothing on the way.
struct SweepCase {
  const char* name;
  double x, y, hspeed, vspeed;
  bool solid, bounce;
  double wall_vspeed;  // the wall moves too
  bool jump;           // the ball jumps by its speed in a step instead of moving
  int frames;
  double want_x, want_y, want_h, want_v;
  std::vector<int> collisions;
  friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

class EngineSweep : public ::testing::TestWithParam<SweepCase> {};

// The path within a frame is tested, not just its end. Diagonal case: from (75,30) to (55,110) the
// ball enters the wall's columns after a quarter of the move and leaves its rows [50,90) after
// three quarters, so they meet in between though they are apart at both ends. When both move,
// their relative motion counts: the ball goes from 100 to 55 and the wall from 50 to 80, so they
// have changed sides.
TEST_P(EngineSweep, FastMoverMeetsWhatItCrossed) {
  const auto& c = GetParam();
  World w;
  w.define("ball",
           Behaviour().step([&c](Probe& p) {
             // A direct change of y in the step, before the movement phase, shifts the start of
             // the path and is not part of it. From 100 to 30 the ball lands beyond the wall and
             // meets nothing.
             if (c.jump) p.y += c.vspeed;
           }),
           Props("spr10").collides_with({"wall"}));
  w.define("wall", Behaviour(), Props("spr40").solid(c.solid));
  w.start();
  Probe* wall = w.make(30, 50, "wall");  // [30,70) both ways
  Probe* ball = w.make(c.x, c.y, "ball");
  wall->vspeed = c.wall_vspeed;
  ball->hspeed = c.hspeed;
  // In the jump case the case's vspeed is only the length of the jump. The ball's own speed stays
  // 0, or it would be moved twice.
  ball->vspeed = c.jump ? 0 : c.vspeed;
  ball->bounce = c.bounce;
  w.step(c.frames);
  EXPECT_EQ(ball->x, c.want_x);
  EXPECT_EQ(ball->y, c.want_y);
  EXPECT_EQ(ball->hspeed, c.want_h);
  EXPECT_EQ(ball->vspeed, c.jump ? 0 : c.want_v);
  EXPECT_EQ(frames(w.seen({"collision"})), c.collisions);
}

// The ball (10×10) rises 70 a frame from y 100: 30, then -40, never at a frame's end inside the
// wall's rows [50,90).
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineSweep,
    ::testing::Values(SweepCase{"crossing_is_met_once", 45, 100, 0, -70, false, false, 0, false, 2, 45, -40, 0, -70, {1}},
                      SweepCase{"solid_puts_back_before_it", 45, 100, 0, -70, true, false, 0, false, 2, 45, 100, 0, -70,
                                {1, 2}},
                      SweepCase{"bounce_turns_the_crossing_speed", 45, 100, 0, -70, true, true, 0, false, 1, 45, 100, 0,
                                70, {1}},
                      SweepCase{"sideways_crossing_turns_hspeed", -20, 55, 100, 0, true, true, 0, false, 1, -20, 55,
                                -100, 0, {1}},
                      SweepCase{"path_beside_it_misses", 75, 100, 0, -70, false, false, 0, false, 2, 75, -40, 0, -70, {}},
                      SweepCase{"diagonal_through_a_corner", 75, 30, -20, 80, false, false, 0, false, 1, 55, 110, -20, 80,
                                {1}},
                      SweepCase{"both_moving_towards_each_other", 45, 100, 0, -45, false, false, 30, false, 1, 45, 55, 0,
                                -45, {1}},
                      SweepCase{"step_jump_is_no_path", 45, 100, 0, -70, false, false, 0, true, 2, 45, -40, 0, -70, {}}),
    [](const ::testing::TestParamInfo<SweepCase>& i) { return std::string(i.param.name); });

// A contact is reported in each frame it lasts, once for each listed object touched. Listing is
// one-sided: the ball names the wall and hears it, while the wall's own handler stays silent. A
// listed name that belongs to no object does no harm.
TEST(EngineContact, EveryFrameWhileTouchingOnlyWithListedActiveObjects) {
  World w;
  w.define("ball", Behaviour().collision([](Probe& p, eng::Instance& other) { p.note("hit_" + other.object_name()); }),
           Props("spr10").collides_with({"wall", "big", "no_such_object"}));
  w.define("wall", Behaviour().collision([](Probe& p, eng::Instance&) { p.note("wall_hears"); }), Props("spr40"));
  w.start();
  w.make(0, 0, "wall");
  w.make(0, 0, "big");
  w.make(0, 0, "probe");  // touching too, but not listed
  Probe* ball = w.make(5, 5, "ball");
  w.step(3);
  EXPECT_EQ(w.seen({"hit_wall"}).size(), 3u);
  EXPECT_EQ(w.seen({"hit_big"}).size(), 3u);
  EXPECT_TRUE(w.seen({"hit_probe", "wall_hears"}).empty());  // a contact is heard by the one that lists it
  w.clear_record();
  // A deactivated partner is not met although its box is still in the same place.
  w.game().deactivate(w.id("big"));
  w.step();
  EXPECT_EQ(w.seen({"hit_wall", "hit_big"}), Strings{"frame4:hit_wall:ball"});
  // The same holds from the other side: a sleeping ball reports no contact, though it still
  // overlaps the wall.
  w.game().deactivate(w.id("ball"));
  w.clear_record();
  w.step();
  EXPECT_TRUE(w.seen({"collision"}).empty());
  w.game().activate(w.id("ball"));
  // Awake again but moved away, so the silence now comes from the distance alone.
  ball->x = 500;
  w.clear_record();
  w.step();
  EXPECT_TRUE(w.seen({"collision"}).empty());
}

TEST(EngineContact, AMoverThatLeavesOrDiesInItsContactMeetsNothingMore) {
  World w;
  w.define("ball", Behaviour().collision([](Probe& p, eng::Instance& other) {
    p.note("hit_" + other.object_name());
    if (other.object_name() == "big") {  // parked off screen at the first contact
      // The ball is at y = 10 after its move, so the new x sets it right on the lay_a at
      // (1600,10). Contacts are checked against where the mover is now, and that is why lay_a is
      // met in the same frame. With vspeed at 0 it is still there in frame 2.
      p.x = 1600;
      p.vspeed = 0;
    }
    // Destroying the mover inside its own handler must end its round of contacts at once, or the
    // handler would run for an instance that is already gone.
    if (other.object_name() == "lay_b") p.destroy();
  }),
           Props("spr10").collides_with({"big", "lay_a", "lay_b"}));
  w.start();
  w.make(0, 0, "big");
  w.make(1600, 10, "lay_a");  // where the parked ball lands
  Probe* ball = w.make(5, 60, "ball");
  ball->vspeed = -50;  // reaches the big one this frame
  w.step();
  // The parked ball meets what stands where it was put, not what lay on a line to it.
  EXPECT_EQ(w.seen({"hit_big", "hit_lay_a"}), (Strings{"frame1:hit_big:ball", "frame1:hit_lay_a:ball"}));
  w.clear_record();
  w.make(1600, 10, "lay_b");
  w.make(1600, 10, "lay_a");
  w.step();
  // The first lay_a is met, then lay_b destroys it: the second lay_a is never reached.
  EXPECT_EQ(w.seen({"hit_big", "hit_lay_a", "hit_lay_b"}),
            (Strings{"frame2:hit_lay_a:ball", "frame2:hit_lay_b:ball"}));
}

// Its lower edge starts at 95 and sinks by 0.3 a frame to 99.8 after 16 moves. The next would give
// 100.1, so the stone is put back and its speed turned up, but its step points it down again
// before it can rise. It stays at 99.8, within one move of the floor.
TEST(EngineContact, ABouncerPushedDownEveryFrameComesToRestOnAFloor) {
  World w;
  w.define("stone", Behaviour().step([](Probe& p) { p.motion_set(270, 0.3); }),
           Props("spr10").collides_with({"wall"}));
  w.start();
  w.make(0, 100, "wall");  // floor top at y 100
  Probe* s = w.make(10, 85, "stone");
  s->bounce = true;
  // The lowest point reached in any frame is kept, because a stone that sank in for a moment and
  // came out again would pass a check made only at the end.
  double lowest = 0;
  for (int f = 0; f < 200; ++f) {
    w.step();
    lowest = std::max(lowest, s->y + 10);
  }
  EXPECT_LE(lowest, 100.0);        // never sinks into the floor
  EXPECT_GT(s->y + 10, 100 - 0.3);  // and rests on it
  // Exact again: a push straight down must add nothing sideways, even over 200 frames.
  EXPECT_EQ(s->x, 10);
}

TEST(EngineRoomSpeed, EachRoomRunsAtItsOwnSpeedAndScroll) {
  World w;
  auto& g = w.start("r_fast");
  w.step();
  EXPECT_EQ(g.room_speed(), 60);
  EXPECT_DOUBLE_EQ(g.delta_time(), 1.0 / 60);
  EXPECT_EQ(g.background_hspeed(), 2);
  EXPECT_EQ(g.background_vspeed(), -1);
  // Changes made by a game last only for this stay in the room. Entering it again brings back the
  // room's own values.
  g.set_room_speed(10);
  g.set_background_speed(0, 3);
  w.step();
  EXPECT_DOUBLE_EQ(g.delta_time(), 1.0 / 10);
  EXPECT_EQ(g.background_vspeed(), 3);
  g.room_restart();  // a room entered again runs at its own speed
  // Two steps: the first ends with the change of room, the second is the first frame run at the
  // room's own speed.
  w.step(2);
  EXPECT_EQ(g.room_speed(), 60);
  EXPECT_EQ(g.background_vspeed(), -1);
  g.room_goto("r_main");
  w.step(2);
  EXPECT_EQ(g.room_speed(), 30);
  EXPECT_DOUBLE_EQ(g.delta_time(), 1.0 / 30);
  EXPECT_EQ(g.background_hspeed(), 0);
  EXPECT_EQ(g.background_vspeed(), 0);
}

// ---------------------------------------------------------------- animation

struct AnimCase {
  const char* name;
  const char* sprite;
  double speed;
  int frames;
  // The running position with its fraction, as against the whole picture number below it that is
  // actually shown.
  double index;
  int frame;
  friend void PrintTo(const AnimCase& c, std::ostream* os) { *os << c.name; }
};

class EngineAnimation : public ::testing::TestWithParam<AnimCase> {};

// The index advances by image_speed each frame and wraps by the sprite's length, keeping the
// fraction. On four pictures 9 × 0.5 = 4.5 becomes 0.5, and -0.5 becomes 3.5, so picture 3 is
// shown. A sprite with one picture wraps at 1: 5 × 0.5 = 2.5 becomes 0.5.
TEST_P(EngineAnimation, ImageIndexAdvancesAndWraps) {
  const auto& c = GetParam();
  World w;
  w.define("anim", Behaviour(), Props(c.sprite));
  w.start();
  Probe* p = w.make(0, 0, "anim");
  p->image_speed = c.speed;
  w.step(c.frames);
  EXPECT_DOUBLE_EQ(p->image_index, c.index);
  EXPECT_EQ(p->frame(), c.frame);
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineAnimation,
                         ::testing::Values(AnimCase{"quarter_speed", "anim4", 0.25, 4, 1.0, 1},
                                           AnimCase{"quarter_speed_wraps", "anim4", 0.25, 16, 0.0, 0},
                                           AnimCase{"half_speed_wraps_keeping_the_fraction", "anim4", 0.5, 9, 0.5, 0},
                                           AnimCase{"three_quarter_speed", "anim4", 0.75, 6, 0.5, 0},
                                           AnimCase{"full_speed", "anim4", 1, 7, 3.0, 3},
                                           AnimCase{"backwards_wraps_to_the_end", "anim4", -0.5, 1, 3.5, 3},
                                           AnimCase{"stopped", "anim4", 0, 10, 0.0, 0},
                                           AnimCase{"single_frame_sprite", "spr10", 0.5, 5, 0.5, 0}),
                         [](const ::testing::TestParamInfo<AnimCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- view

TEST(EngineView, SetViewClampsToTheRoom) {
  struct Case {
    const char* room;
    double vx, vy, want_x, want_y;
  };
  const Case cases[] = {{"r_big", -5, -5, 0, 0},      {"r_big", 100, 200, 100, 200},   {"r_big", 600, 2500, 520, 2200},
                        {"r_big", 1e9, -1e9, 520, 0}, {"r_big", 520, 2200, 520, 2200}, {"r_fit", 10, 10, 0, 0},
                        {"r_short", 50, 50, 0, 0},    {"r_short", -50, -50, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.room) + " " + num(c.vx) + "," + num(c.vy));
    World w;
    auto& g = w.start(c.room);
    g.set_view(c.vx, c.vy);
    EXPECT_EQ(g.view_x(), c.want_x);
    EXPECT_EQ(g.view_y(), c.want_y);
    EXPECT_EQ(g.view_w(), 480);
    EXPECT_EQ(g.view_h(), 800);
  }
}

TEST(EngineView, EnteringARoomResetsTheView) {
  World w;
  auto& g = w.start("r_big");
  g.set_view(300, 1000);
  // Going to the room one is already in is a real entry, not something to skip, so the scrolled
  // view is lost as in any other change.
  g.room_goto("r_big");
  w.step();
  EXPECT_EQ(g.view_x(), 0);
  EXPECT_EQ(g.view_y(), 0);
}

// ---------------------------------------------------------------- sound

TEST(EngineSound, LoopPlaysOnceUntilStopped) {
  World w;
  auto& g = w.start();
  int music = g.sound_index("music");
  ASSERT_GE(music, 0);
  g.sound_loop(music);
  g.sound_loop(music);
  EXPECT_TRUE(g.sound_playing(music));
  w.step(300);  // far longer than one pass of the loop
  EXPECT_TRUE(g.sound_playing(music));
  EXPECT_EQ(w.log("sound").size(), 1u);
  EXPECT_EQ(w.log("sound")[0].name, "music");
  g.sound_stop_all();
  EXPECT_FALSE(g.sound_playing(music));
  EXPECT_EQ(w.log("stop_all").size(), 1u);
  g.sound_loop(music);  // can start again after a stop
  EXPECT_TRUE(g.sound_playing(music));
  g.sound_stop(music);
  EXPECT_FALSE(g.sound_playing(music));
  // Stopping one sound and stopping all of them are separate log events, so this count is 1 and
  // not 2.
  EXPECT_EQ(w.log("stop_sound").size(), 1u);
}

// Whether a one-shot still plays is worked out from game time: it ends in the first frame whose
// time has reached its length. At 30 frames a second a sound of 0.25 s lasts 7.5 frames, so it
// plays for 8.
TEST(EngineSound, OneShotPlaysForItsDurationInGameTime) {
  World w;
  auto& g = w.start();
  int blip = g.sound_index("blip");
  ASSERT_GE(blip, 0);
  double d = g.assets().sounds()[static_cast<std::size_t>(blip)].duration;
  ASSERT_GT(d, 0.21);  // the note alone lasts 0.21 s
  ASSERT_LT(d, 0.5);
  // The sound starts a few frames in, so that its end has to be counted from its own start and not
  // from the start of the game.
  w.step(3);
  double t0 = g.game_time();
  g.sound_play(blip);
  g.sound_play(blip);  // one-shots may overlap; each is logged
  EXPECT_EQ(w.log("sound").size(), 2u);
  int frames_playing = 0;
  // The limit of 1000 keeps a sound that does not end from hanging the test; the checks below then
  // fail instead.
  while (g.sound_playing(blip) && frames_playing < 1000) {
    w.step();
    ++frames_playing;
  }
  // Stopped at the first frame whose game time reached the end.
  EXPECT_GE(g.game_time() - t0, d - 1e-9);
  // One frame earlier the sound was not over yet. With the check above this pins the end to a
  // single frame.
  EXPECT_LT(g.game_time() - t0 - g.delta_time(), d);
  // The small subtraction keeps a product that rounding left just above a whole number from being
  // taken up to the next frame.
  EXPECT_EQ(frames_playing, static_cast<int>(std::ceil(d * g.room_speed() - 1e-9)));
  EXPECT_FALSE(g.sound_playing(g.sound_index("music")));
  EXPECT_EQ(g.sound_index("no_sound"), -1);
  g.sound_play(-1);  // unknown sounds are ignored
  g.sound_loop(99);
  EXPECT_EQ(w.log("sound").size(), 2u);
}

// A one-shot's end is due in game time, so a halted game must not let it run out. The message
// opens before the first frame, which leaves the time at 0 after 100 halted frames. Another 100
// frames after the dismissal, over 3 s, are ample.
TEST(EngineSound, GameTimeStandsStillUnderABlockingDialog) {
  World w;
  auto& g = w.start();
  int blip = g.sound_index("blip");
  g.sound_play(blip);
  g.show_message("tunggu");
  w.step(100);
  EXPECT_TRUE(g.sound_playing(blip));
  EXPECT_EQ(g.game_time(), 0);
  g.dialog_dismiss();
  w.step(100);
  EXPECT_FALSE(g.sound_playing(blip));
}

// ---------------------------------------------------------------- dialogs

namespace {
// Notes "frameN:what:dialog" from a dialog's callback.
std::function<void()> noting(World& w, std::string what) {
  return [&w, what] { w.note("frame" + std::to_string(w.game().frame_number()) + ":" + what + ":dialog"); };
}
}  // namespace

TEST(EngineDialog, BlockingMessageHaltsTheFrameLoopUntilDismissed) {
  World w;
  // Timer 0 starts at 3 in frame 0 and one tick is gone when the step of frame 1 opens the
  // message. The nine halted frames take none, so the other two fall in frames 11 and 12.
  w.define("probe", Behaviour().create([](Probe& p) { p.set_timer(0, 3); }).step([&w](Probe& p) {
    if (p.game().frame_number() == 1) p.game().show_message("Halo", noting(w, "then"));
  }));
  auto& g = w.start();
  w.make(0, 0, "probe");
  w.step();
  ASSERT_TRUE(g.halted());
  double t = g.game_time();
  w.clear_record();
  // Halted frames still count and are drawn, but run no steps or timers and add no game time, so
  // the frame number and the game time drift apart here.
  w.step(9);
  EXPECT_EQ(w.seen({"step", "timer0"}), Strings{});
  EXPECT_EQ(frames(w.seen({"draw"})), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));  // still drawn under it
  EXPECT_EQ(g.frame_number(), 10);
  EXPECT_EQ(g.game_time(), t);
  ASSERT_NE(g.dialog(), nullptr);
  EXPECT_EQ(g.dialog()->text, "Halo");
  EXPECT_EQ(g.dialog()->kind, eng::Dialog::Kind::Message);
  // The callback runs inside this call, not in the next frame, so its note carries frame 10.
  g.dialog_dismiss();
  EXPECT_EQ(w.seen({"then"}), Strings{"frame10:then:dialog"});
  EXPECT_FALSE(g.dialog_open());
  w.step(2);
  // The timer lost no frame and gained none: 1 of its 3 ran before the message.
  EXPECT_EQ(w.seen({"step", "timer0"}), (Strings{"frame11:step:probe", "frame12:timer0:probe", "frame12:step:probe"}));
}

// Upper and lower case do not matter in a yes, and a text not known as a yes counts as no, the
// empty one included. Dismissing also counts as no, so the callback is called once either way and
// the asker is not left waiting.
TEST(EngineDialog, QuestionGivesTheAnswerToItsCallback) {
  struct Case {
    const char* how;
    std::function<void(World&)> answer;
    bool yes;
  };
  auto answer = [](const char* text) { return [text](World& w) { w.game().dialog_answer(text); }; };
  const Case cases[] = {{"ya", answer("ya"), true},
                        {"Ya", answer("Ya"), true},
                        {"YES", answer("YES"), true},
                        {"y", answer("y"), true},
                        {"1", answer("1"), true},
                        {"true", answer("true"), true},
                        {"tidak", answer("tidak"), false},
                        {"no", answer("no"), false},
                        {"0", answer("0"), false},
                        {"empty", answer(""), false},
                        {"dismiss", [](World& w) { w.game().dialog_dismiss(); }, false},
                        {"headless tap",
                         [](World& w) {
                           // The tap hits no object. With no window to draw buttons it is the
                           // dialog that takes it, as a yes, in the input phase of a frame that is
                           // otherwise halted.
                           w.tap(240, 400);
                           w.step();
                         },
                         true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    World w;
    auto& g = w.start();
    int calls = 0;
    // Starting from the opposite of the expected answer makes a callback that does not run fail
    // this check too.
    bool got = !c.yes;
    g.show_question("Lanjut?", [&](bool yes) {
      ++calls;
      got = yes;
    });
    w.step();
    EXPECT_TRUE(g.halted());
    EXPECT_EQ(g.dialog()->kind, eng::Dialog::Kind::Question);
    c.answer(w);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, c.yes);
    EXPECT_FALSE(g.dialog_open());
  }
}

// Only the first of the queue is on show and each dismissal brings up the next, in the order
// asked. The queue does not move on by itself: three frames later "satu" is still there.
TEST(EngineDialog, AsyncMessagesLetTheGameRunAndQueueInOrder) {
  World w;
  w.define("probe", Behaviour().step([](Probe& p) {
    if (p.game().frame_number() != 1) return;
    for (const char* t : {"satu", "dua", "tiga"}) p.game().show_message_async(t);
  }));
  auto& g = w.start();
  w.make(0, 0, "probe");
  w.step(3);
  EXPECT_EQ(frames(w.seen({"step"})), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(g.halted());
  ASSERT_TRUE(g.dialog_open());
  EXPECT_EQ(g.dialog()->kind, eng::Dialog::Kind::AsyncMessage);
  EXPECT_EQ(g.dialog()->text, "satu");
  // A blocking message goes over them and halts the game.
  g.show_message("penting");
  // The blocking message goes in front of the queue and does not replace it. Once it is gone the
  // game runs again and "satu" is back on show.
  EXPECT_TRUE(g.halted());
  EXPECT_EQ(g.dialog()->text, "penting");
  g.dialog_dismiss();
  Strings shown;
  while (g.dialog_open()) {
    EXPECT_FALSE(g.halted());
    shown.push_back(g.dialog()->text);
    g.dialog_dismiss();
  }
  EXPECT_EQ(shown, (Strings{"satu", "dua", "tiga"}));
  Strings logged;
  // The three messages were logged when they were asked for. The blocking one is not among them,
  // as its kind is logged under "dialog".
  for (const auto& e : w.log("message")) logged.push_back(e.text);
  EXPECT_EQ(logged, (Strings{"satu", "dua", "tiga"}));
}

struct TextAnswerCase {
  const char* name;
  std::function<void(World&)> answer;  // between frames 2 and 3
  int delivered;                       // the frame whose input phase hands it over
  bool ok;
  std::string text;
  friend void PrintTo(const TextAnswerCase& c, std::ostream* os) { *os << c.name; }
};

class EngineTextInput : public ::testing::TestWithParam<TextAnswerCase> {};

// An answer is stored when given and handed to the asker in the input phase of the next frame. An
// answer given by a call between frames 2 and 3 arrives in 3; one typed or tapped is itself input
// of frame 3, so it arrives in 4. A cancelled dialog hands over an empty text, not the one typed
// so far.
TEST_P(EngineTextInput, AnswerReachesTheAskerInTheNextFrame) {
  const auto& c = GetParam();
  World w;
  w.define("asker",
           Behaviour()
               .step([](Probe& p) {
                 // The returned number identifies the request. Storing it here is early enough,
                 // because the answer comes in a later frame and not from within the call.
                 if (p.game().frame_number() == 1) p.counter = p.game().get_string_async(p, "Nama?", "Budi");
               })
               .dialog([](Probe& p, int req, bool ok, const std::string& text) {
                 p.note(std::string(ok ? "ok" : "cancel") + "[" + text + "]" + (req == p.counter ? "" : "bad_request"));
               }));
  auto& g = w.start();
  // Away from (5,5), so the tap of one case can only be meant for the dialog.
  w.make(300, 300, "asker");
  w.step(2);
  ASSERT_TRUE(g.dialog_open());
  EXPECT_FALSE(g.halted());
  EXPECT_EQ(g.dialog()->kind, eng::Dialog::Kind::TextInput);
  EXPECT_EQ(g.dialog()->text, "Nama?");
  EXPECT_EQ(g.dialog()->input, "Budi");
  c.answer(w);
  w.step(3);
  std::string got = "frame" + std::to_string(c.delivered) + ":" + (c.ok ? "ok" : "cancel") + "[" + c.text + "]:asker";
  EXPECT_EQ(w.seen({"dialog"}), Strings{"frame" + std::to_string(c.delivered) + ":dialog:asker"});
  Strings answers;
  // Both kinds of answer are collected, so a second one, or a cancel after an ok, would make the
  // list too long.
  for (const auto& e : w.record())
    if (e.find(":ok[") != std::string::npos || e.find(":cancel[") != std::string::npos) answers.push_back(e);
  EXPECT_EQ(answers, Strings{got});
  // Handed over in the input phase, before the step.
  const Strings& r = w.record();
  auto step = std::find(r.begin(), r.end(), "frame" + std::to_string(c.delivered) + ":step:asker");
  // If the entry is missing the check above has already failed, and there is no position to
  // compare.
  if (auto at = std::find(r.begin(), r.end(), got); at != r.end()) {
    EXPECT_LT(at, step);
  }
  EXPECT_FALSE(g.dialog_open());
  ASSERT_EQ(w.log("dialog").size(), 1u);
  EXPECT_EQ(w.log("dialog")[0].text, "Nama?");
  // The dialog is logged in the frame it was asked for, not when it was answered.
  EXPECT_EQ(w.log("dialog")[0].frame, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EngineTextInput,
    ::testing::Values(TextAnswerCase{"answer", [](World& w) { w.game().dialog_answer("Sari"); }, 3, true, "Sari"},
                      TextAnswerCase{"dismiss", [](World& w) { w.game().dialog_dismiss(); }, 3, false, ""},
                      TextAnswerCase{"typed_then_enter",
                                     [](World& w) {
                                       // One character of four UTF-8 bytes, which must come
                                       // through unbroken. Typing goes on after the preset "Budi"
                                       // and does not replace it.
                                       w.push(K::Text, "\xF0\x9F\x98\x80");
                                       w.push(K::Text, "!");
                                       // Takes away only the "!" typed just before.
                                       w.push(K::Backspace);
                                       w.push(K::Text, " A");
                                       w.push(K::Enter);
                                     },
                                     4, true, "Budi\xF0\x9F\x98\x80 A"},
                      TextAnswerCase{"backspace_by_character",
                                     [](World& w) {
                                       w.push(K::Text, "\xC3\xA9");
                                       // The character typed above has two bytes but counts as
                                       // one, so three backspaces remove it, the "i" and the "d",
                                       // and "Bu" is left. Working by bytes would leave "Bud".
                                       for (int i = 0; i < 3; ++i) w.push(K::Backspace);
                                       // The keys are only handled in a frame, so frame 3 is run
                                       // here before the text is read. The answer given afterwards
                                       // is therefore delivered in frame 4.
                                       w.step();
                                       std::string typed = w.game().dialog()->input;
                                       EXPECT_EQ(typed, "Bu");
                                       w.game().dialog_answer(typed);
                                     },
                                     4, true, "Bu"},
                      TextAnswerCase{"headless_tap_is_ok", [](World& w) { w.tap(5, 5); }, 4, true, "Budi"},
                      TextAnswerCase{"back_cancels", [](World& w) { w.back(); }, 4, false, ""}),
    [](const ::testing::TestParamInfo<TextAnswerCase>& i) { return std::string(i.param.name); });

// Each question keeps its asker and its request number, whatever the order of answers and
// deliveries. The dialog moves on to the next question as soon as one is answered, while the
// delivery waits for the following frame.
TEST(EngineTextInput, QueuedQuestionsAnswerTheirOwnAskers) {
  World w;
  w.define("asker", Behaviour().dialog([](Probe& p, int req, bool ok, const std::string& text) {
    p.note((ok ? "ok" : "cancel") + std::string("[") + text + "]" + (req == p.counter ? "" : "bad_request"));
  }));
  auto& g = w.start();
  Probe* a = w.make(0, 0, "asker");
  Probe* b = w.make(0, 0, "asker");
  Probe* gone = w.make(0, 0, "asker");
  a->set_tag("a");
  b->set_tag("b");
  gone->set_tag("gone");
  gone->counter = g.get_string_async(*gone, "Satu?", "");
  a->counter = g.get_string_async(*a, "Dua?", "");
  b->counter = g.get_string_async(*b, "Tiga?", "");
  EXPECT_NE(a->counter, b->counter);
  EXPECT_EQ(g.dialog()->text, "Satu?");
  // The question of a destroyed asker stays in the queue and still has to be answered, or the two
  // behind it would not come up.
  gone->destroy();
  g.dialog_answer("hilang");  // its asker is gone: nobody hears it
  EXPECT_EQ(g.dialog()->text, "Dua?");
  g.dialog_answer("x");
  w.step();
  EXPECT_EQ(g.dialog()->text, "Tiga?");
  g.dialog_answer("y");
  w.step();
  // The filter also names the unwanted entries, a delivery for the destroyed asker and ones with a
  // wrong request number, so any of these would break the comparison.
  EXPECT_EQ(w.seen({"ok[x]", "ok[y]", "ok[hilang]", "ok[x]bad_request", "ok[y]bad_request"}),
            (Strings{"frame1:ok[x]:a", "frame2:ok[y]:b"}));
}

struct DialogTapCase {
  const char* name;
  eng::Dialog::Kind kind;
  bool split;  // press and release in separate frames
  friend void PrintTo(const DialogTapCase& c, std::ostream* os) { *os << c.name; }
};

class EngineDialogTap : public ::testing::TestWithParam<DialogTapCase> {};

namespace {
// A text input needs an asking instance and is not opened here: that kind would leave no dialog at
// all. Only the two blocking kinds leave a "closed" note.
void open_dialog(World& w, eng::Dialog::Kind kind) {
  auto& g = w.game();
  if (kind == eng::Dialog::Kind::AsyncMessage) g.show_message_async("info");
  if (kind == eng::Dialog::Kind::Message) g.show_message("pesan", noting(w, "closed"));
  // The callback takes the answer as an argument, so it is wrapped: the noting function is built
  // and called on the spot, and the answer is dropped.
  if (kind == eng::Dialog::Kind::Question) g.show_question("yakin?", [&w](bool) { noting(w, "closed")(); });
}

// Asks for the pointer state in each step. A touch taken by a dialog must stay hidden from code
// that polls as well as from the press and release events.
Behaviour pointer_watcher() {
  return Behaviour().step([](Probe& p) {
    if (p.game().mouse_pressed()) p.note("pressed");
    if (p.game().mouse_released()) p.note("released");
    if (p.game().mouse_down()) p.note("down");
  });
}
}  // namespace

// Press and release of the dismissing touch belong together. When they fall in separate frames the
// room must hear neither, even if the dialog is already closed when the second arrives.
TEST_P(EngineDialogTap, TapThatDismissesADialogNeverReachesTheRoom) {
  const auto& c = GetParam();
  World w;
  w.define("big", pointer_watcher(), Props("spr40"));
  auto& g = w.start();
  w.make(0, 0, "big");
  w.step();
  open_dialog(w, c.kind);
  w.clear_record();
  if (c.split) {
    w.press(20, 20);
    w.step();
    w.release(20, 20);
    w.step();
  } else {
    w.tap(20, 20);
    w.step();
  }
  // One more frame, so that an event merely put off to later would show up in the room as well.
  w.step();
  EXPECT_FALSE(g.dialog_open());
  // The async message has no callback, so there is no note to count for it.
  if (c.kind != eng::Dialog::Kind::AsyncMessage) {
    EXPECT_EQ(w.seen({"closed"}).size(), 1u);
  }
  EXPECT_EQ(w.seen({"press", "release", "global_press", "global_release", "held", "pressed", "released", "down"}),
            Strings{});
  // With the dialog gone the next tap is the room's again.
  w.tap(20, 20);
  // Both halves of the swallowed touch are spent: a press left over from it would otherwise
  // disturb this tap.
  w.step();
  EXPECT_EQ(tags(w.seen({"press", "release"})), (Strings{"big", "big"}));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EngineDialogTap,
    ::testing::Values(DialogTapCase{"async_one_frame", eng::Dialog::Kind::AsyncMessage, false},
                      DialogTapCase{"async_press_then_release", eng::Dialog::Kind::AsyncMessage, true},
                      DialogTapCase{"message_one_frame", eng::Dialog::Kind::Message, false},
                      DialogTapCase{"message_press_then_release", eng::Dialog::Kind::Message, true},
                      DialogTapCase{"question_one_frame", eng::Dialog::Kind::Question, false},
                      DialogTapCase{"question_press_then_release", eng::Dialog::Kind::Question, true}),
    [](const ::testing::TestParamInfo<DialogTapCase>& i) { return std::string(i.param.name); });

// The frame that answers stays halted to its end. What came in behind the answering tap is kept
// and handed over in frame 3 as if it had just arrived; dropping it would lose the player's touch,
// and its release in frame 4 would have no press.
TEST(EngineDialog, InputAfterTheTapThatAnswersABlockingDialogReachesTheNextFrame) {
  for (auto kind : {eng::Dialog::Kind::Message, eng::Dialog::Kind::Question}) {
    SCOPED_TRACE(kind == eng::Dialog::Kind::Message ? "message" : "question");
    World w;
    w.define("big", pointer_watcher(), Props("spr40"));
    auto& g = w.start();
    w.make(0, 0, "big");
    w.step();
    open_dialog(w, kind);
    w.clear_record();
    w.tap(300, 300);   // answers the dialog
    w.press(20, 20);   // a new touch, in the same frame
    w.step();
    EXPECT_FALSE(g.dialog_open());
    EXPECT_EQ(w.seen({"closed"}).size(), 1u);
    EXPECT_EQ(w.seen({"press"}), Strings{}) << "the room is still halted in the frame of the answer";
    w.step();
    w.release(20, 20);
    w.step();
    EXPECT_EQ(w.seen({"press", "release", "pressed", "released"}),
              (Strings{"frame3:press:big", "frame3:pressed:big", "frame4:release:big", "frame4:released:big"}));
  }
}

// A dialog takes an answer only from a touch that began while it was open. The press here went to
// the room and opened the dialog, so its release is left without effect, and the fresh tap
// afterwards closes it.
TEST(EngineDialog, LiftingTheFingerThatOpenedADialogDoesNotAnswerIt) {
  for (auto kind : {eng::Dialog::Kind::AsyncMessage, eng::Dialog::Kind::Message}) {
    SCOPED_TRACE(kind == eng::Dialog::Kind::Message ? "blocking" : "async");
    World w;
    w.define("big", Behaviour().press([&w, kind](Probe&) { open_dialog(w, kind); }), Props("spr40"));
    auto& g = w.start();
    w.make(0, 0, "big");
    w.press(20, 20);
    w.step();
    ASSERT_TRUE(g.dialog_open());
    w.release(20, 20);
    w.step();
    EXPECT_TRUE(g.dialog_open()) << "the release of the press that opened it answered it";
    w.tap(20, 20);
    w.step();
    EXPECT_FALSE(g.dialog_open());
  }
}

// One back key does one thing: with a dialog open it is used up by closing it, and for a question
// that means no. The next one reaches the room again.
TEST(EngineDialog, BackKeyDismissesTheOpenDialogInsteadOfReachingTheRoom) {
  struct Case {
    eng::Dialog::Kind kind;
    const char* name;
  };
  for (auto c : {Case{eng::Dialog::Kind::AsyncMessage, "async"}, Case{eng::Dialog::Kind::Message, "message"},
                 Case{eng::Dialog::Kind::Question, "question"}}) {
    SCOPED_TRACE(c.name);
    World w;
    auto& g = w.start();
    w.make(0, 0, "probe");
    // Starts as true, so the check for false also fails when the callback does not run.
    bool answer = true;
    if (c.kind == eng::Dialog::Kind::Question)
      g.show_question("keluar?", [&](bool yes) { answer = yes; });
    else
      open_dialog(w, c.kind);
    w.back();
    w.step();
    EXPECT_FALSE(g.dialog_open());
    EXPECT_EQ(w.seen({"back"}), Strings{});
    if (c.kind == eng::Dialog::Kind::Question) {
      EXPECT_FALSE(answer);
    }
    w.back();
    w.step();
    EXPECT_EQ(w.seen({"back"}).size(), 1u);
  }
}

// ---------------------------------------------------------------- log

TEST(EngineLog, RecordsWhatHappenedWithFrameNumbers) {
  World w;
  w.define("probe", Behaviour().step([](Probe& p) {
    auto& g = p.game();
    switch (g.frame_number()) {
      case 2:
        g.sound_play(g.sound_index("blip"));
        g.sound_stop_all();
        g.show_message_async("pesan \"kutip\"");
        g.open_url("https://contoh.id/a?b=1");
        g.ini_write_real("skor.ini", "skor", "level", 21);
        g.room_goto("r_empty");
        break;
      default:
        break;
    }
  }));
  // Persistent, because it has to outlive the move to r_empty at the end of frame 2 to act in
  // frames 4 and 5. The probe does not.
  w.define("late",
           Behaviour()
               .step([](Probe& p) {
                 auto& g = p.game();
                 if (g.frame_number() == 4) g.show_question("lagi?", [](bool) {});
                 if (g.frame_number() == 5) g.game_end();
               })
               .back([](Probe& p) { p.game().show_message("blok"); }),
           Props("spr10").persistent());
  auto& g = w.start();
  w.make(0, 0, "probe");
  w.make(0, 0, "late");
  w.step(4);
  // The question was opened last and lies over the async message of frame 2, so it has to be
  // answered first.
  g.dialog_answer("ya");  // the question
  g.dialog_dismiss();     // the message under it
  w.back();
  // The message opened in the input phase does not cut its own frame short: the step still runs
  // and ends the game, and so "quit" follows "blok" in the same frame.
  w.step();  // frame 5: the back key opens a message; the step ends the game
  Strings lines;
  for (const auto& e : g.log().entries()) lines.push_back(e.to_json());
  EXPECT_EQ(lines, (Strings{
                       R"({"frame": 0, "event": "room", "name": "r_main"})",
                       R"({"frame": 2, "event": "sound", "name": "blip"})",
                       R"({"frame": 2, "event": "stop_all"})",
                       R"({"frame": 2, "event": "message", "text": "pesan \"kutip\""})",
                       R"({"frame": 2, "event": "link", "text": "https://contoh.id/a?b=1"})",
                       R"({"frame": 2, "event": "room", "name": "r_empty"})",
                       // Reported once made, at the end of the frame that handed it over.
                       R"({"frame": 2, "event": "write", "name": "skor.ini", "value": 21, "ok": true})",
                       R"({"frame": 4, "event": "dialog", "text": "lagi?"})",
                       R"({"frame": 5, "event": "dialog", "text": "blok"})",
                       R"({"frame": 5, "event": "quit"})",
                   }));
  // Read straight from the file first and then through the game, which shows that the value is on
  // disk and not just remembered.
  EXPECT_EQ(eng::ini::read_real(w.save_dir() / "skor.ini", "skor", "level"), 21);
  EXPECT_EQ(g.ini_read_real("skor.ini", "skor", "level"), 21);
  EXPECT_TRUE(g.file_exists("skor.ini"));
}

// ---------------------------------------------------------------- random

TEST(EngineRandom, SameSeedSameSequence) {
  auto draw = [](std::uint64_t seed) {
    World w;
    auto& g = w.start("r_main", seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(g.random(100));
      out.push_back(g.irandom(10));
      // The bounds are given the wrong way round on purpose: the range still means 3 to 5.
      out.push_back(g.irandom_range(5, 3));
    }
    return out;
  };
  auto a = draw(7), b = draw(7), c = draw(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (std::size_t i = 0; i < a.size(); i += 3) {
    // The real draw excludes its upper bound, while the whole-number draws include theirs.
    EXPECT_GE(a[i], 0);
    EXPECT_LT(a[i], 100);
    EXPECT_TRUE(a[i + 1] >= 0 && a[i + 1] <= 10 && a[i + 1] == std::floor(a[i + 1]));
    EXPECT_TRUE(a[i + 2] >= 3 && a[i + 2] <= 5);
  }
}

// Eleven slots for 0 to 10. With 2000 draws each gets about 180, so an empty slot means that the
// number cannot come up and is not just bad luck. A limit of zero or less gives 0.
TEST(EngineRandom, RangesAreInclusiveAndShuffleIsAPermutation) {
  World w;
  auto& g = w.start();
  std::vector<int> hits(11, 0);
  for (int i = 0; i < 2000; ++i) ++hits[static_cast<std::size_t>(g.irandom(10))];
  for (int h : hits) EXPECT_GT(h, 0);  // both ends included
  EXPECT_EQ(g.irandom(0), 0);
  EXPECT_EQ(g.irandom(-5), 0);
  EXPECT_EQ(g.irandom_range(4, 4), 4);

  std::vector<int> v(50);
  std::iota(v.begin(), v.end(), 0);
  auto shuffled = [&v](std::uint64_t seed) {
    // A world of its own for each call, so the generator starts from the seed and is not already
    // advanced by an earlier shuffle.
    World sw;
    auto s = v;
    sw.start("r_main", seed).shuffle(s);
    return s;
  };
  auto s1 = shuffled(3);
  // Checked apart from the permutation, since a shuffle that did nothing would pass the sorted
  // comparison below.
  EXPECT_NE(s1, v);
  auto sorted = s1;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, v);
  EXPECT_EQ(shuffled(3), s1);
  EXPECT_NE(shuffled(4), s1);
  // The smallest inputs, with nothing to swap: one element stays as it is, and the empty vector
  // must not be read.
  std::vector<int> one{42}, none;
  g.shuffle(one);
  g.shuffle(none);
  EXPECT_EQ(one, std::vector<int>{42});
}
