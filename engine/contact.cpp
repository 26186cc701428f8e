// Contact between instances after they have moved: each instance whose object lists another's
// hears of the meeting; a solid other puts it back, and a bouncing one turns around.
#include <algorithm>

#include "engine/game.hpp"

namespace eng {

void Game::run_contacts() {
  // Bounding boxes; a solid other puts the mover back where it was.
  for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
    Instance* a = instances_[i].get();
    if (!a->alive_ || !a->active_) continue;
    const auto& with = objects_.def(a->obj_).collides_with;
    if (with.empty()) continue;
    for (std::size_t j = 0; j < n; ++j) {
      Instance* b = instances_[j].get();
      if (a == b || !b->alive_ || !b->active_ || !a->alive_) continue;
      const std::string& bn = objects_.def(b->obj_).name;
      if (std::find(with.begin(), with.end(), bn) == with.end()) continue;
      RectF ra = a->bbox(), rb = b->bbox();
      if (ra.w <= 0 || rb.w <= 0) continue;
      bool hit = ra.x < rb.x + rb.w && rb.x < ra.x + ra.w && ra.y < rb.y + rb.h && rb.y < ra.y + ra.h;
      if (!hit) continue;
      if (b->solid) {
        double nx = a->x, ny = a->y;
        a->x = a->xprevious;
        a->y = a->yprevious;
        if (a->bounce) {
          // Reverse the component whose move caused the contact.
          double savey = a->y;
          a->y = ny;
          RectF ty = a->bbox();
          bool hit_y = ty.x < rb.x + rb.w && rb.x < ty.x + ty.w && ty.y < rb.y + rb.h && rb.y < ty.y + ty.h;
          a->y = savey;
          a->x = nx;
          RectF tx = a->bbox();
          bool hit_x = tx.x < rb.x + rb.w && rb.x < tx.x + tx.w && tx.y < rb.y + rb.h && rb.y < tx.y + tx.h;
          a->x = a->xprevious;
          if (hit_x || !hit_y) a->hspeed = -a->hspeed;
          if (hit_y || !hit_x) a->vspeed = -a->vspeed;
        }
      }
      a->on_collision(*b);
    }
  }
}

}  // namespace eng
