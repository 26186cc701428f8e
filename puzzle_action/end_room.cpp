#include "puzzle_action/end_room.hpp"

namespace teka {
namespace {

class EndRoom : public eng::Instance {
 public:
  void on_create() override { set_timer(0, 60); }
  void on_timer(int n) override {
    if (n == 0) game().room_goto("RMENU");
  }
  // Only a tap begun here skips the room: a finger still down from the last level lifts before
  // the player has seen it.
  void on_global_press() override { pressed_here_ = true; }
  void on_global_release() override {
    if (pressed_here_) game().room_goto("RMENU");
  }
  void on_back() override { game().room_goto("RMENU"); }
  void on_draw() override {}

 private:
  bool pressed_here_ = false;
};

}  // namespace

void register_end_room(eng::ObjectRegistry& reg, const std::string& name) { reg.add_type<EndRoom>(name, {}); }

}  // namespace teka
