// Motion: an instance's speed and direction, and each frame's move by friction, gravity and speed.
#include <algorithm>
#include <cmath>

#include "engine/game.hpp"

namespace eng {

double Instance::speed() const { return std::hypot(hspeed, vspeed); }
double Instance::direction() const {
  if (hspeed == 0 && vspeed == 0) return 0;
  // Screen y points down, so vspeed is negated to count angles counter-clockwise: (0, -3) gives
  // 90, while (0, 3) gives -90, wrapped to 270.
  double d = std::atan2(-vspeed, hspeed) * 180.0 / M_PI;
  return d < 0 ? d + 360 : d;
}
// A stopped instance has direction 0, so giving it a speed sends it right.
void Instance::set_speed(double s) { motion_set(direction(), s); }
void Instance::set_direction(double deg) { motion_set(deg, speed()); }
void Instance::motion_set(double deg, double s) {
  double r = deg * M_PI / 180.0;
  hspeed = std::cos(r) * s;
  vspeed = -std::sin(r) * s;
  // Clears rounding residue: cos of 90 degrees comes out near 6e-17, not the exact zero
  // direction() tests for.
  if (std::fabs(hspeed) < 1e-12) hspeed = 0;
  if (std::fabs(vspeed) < 1e-12) vspeed = 0;
}

void Game::run_motion() {
  for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
    Instance* in = instances_[i].get();
    if (!in->alive_ || !in->active_) continue;
    in->xprevious = in->x;
    in->yprevious = in->y;
    if (in->friction != 0) {
      double s = in->speed();
      // Clamped so friction stops an instance but never reverses it: speed 0.3 with friction 0.5
      // gives 0.
      if (s > 0) in->set_speed(std::max(0.0, s - in->friction));
    }
    if (in->gravity != 0) {
      double r = in->gravity_direction * M_PI / 180.0;
      in->hspeed += std::cos(r) * in->gravity;
      in->vspeed -= std::sin(r) * in->gravity;
    }
    in->x += in->hspeed;
    in->y += in->vspeed;
    in->moved_x_ = in->x;
    in->moved_y_ = in->y;
  }
}

}  // namespace eng
