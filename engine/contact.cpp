// Contact between instances after they have moved: each instance whose object lists another's
// hears of the meeting in every frame their boxes overlap, and also in a frame in which its path
// crossed the other's box, so a fast mover cannot slip through between two frames. A solid other
// puts the mover back where it was, and a bouncing mover turns round.
#include <algorithm>
#include <limits>

#include "engine/game.hpp"

namespace eng {
namespace {

bool overlap(const RectF& a, const RectF& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The part of this frame's move (0 = where the box started, 1 = where it ended) during which a
// box moving by d along one axis overlaps a still one; empty when enter >= exit.
struct Span {
  double enter, exit;
};
Span axis_span(double a0, double aw, double b0, double bw, double d) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  if (d == 0) return (a0 < b0 + bw && b0 < a0 + aw) ? Span{-inf, inf} : Span{inf, -inf};
  double t1 = (b0 - (a0 + aw)) / d, t2 = (b0 + bw - a0) / d;
  return {std::min(t1, t2), std::max(t1, t2)};
}

// How a mover's path this frame met a box it does not overlap at either end: which of its
// speeds the meeting turns (a corner turns both). None when the path missed it.
struct Crossing {
  bool met = false, turn_h = false, turn_v = false;
};
Crossing crossing(const RectF& a_end, double adx, double ady, const RectF& b_end, double bdx, double bdy) {
  double dx = adx - bdx, dy = ady - bdy;
  if (dx == 0 && dy == 0) return {};
  // In b's frame of reference: a starts at a_end - d relative to b's start.
  double ax0 = a_end.x - adx, ay0 = a_end.y - ady, bx0 = b_end.x - bdx, by0 = b_end.y - bdy;
  Span sx = axis_span(ax0, a_end.w, bx0, b_end.w, dx), sy = axis_span(ay0, a_end.h, by0, b_end.h, dy);
  double enter = std::max(sx.enter, sy.enter), exit = std::min(sx.exit, sy.exit);
  if (!(enter < exit) || enter < 0 || enter >= 1) return {};
  return {true, sx.enter >= sy.enter, sy.enter >= sx.enter};
}

}  // namespace

void Game::run_contacts() {
  const std::size_t kinds = objects_.size();
  for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
    Instance* a = instances_[i].get();
    // Most objects meet nothing: no pass over every other instance for them.
    if (!a->alive_ || !a->active_ || objects_.def(a->obj_).collides_with.empty()) continue;
    const std::uint8_t* meets = &contacts_[static_cast<std::size_t>(a->obj_) * kinds];
    for (std::size_t j = 0; j < n && a->alive_ && a->active_; ++j) {
      Instance* b = instances_[j].get();
      if (a == b || !b->alive_ || !b->active_ || !meets[static_cast<std::size_t>(b->obj_)]) continue;
      RectF ra = a->bbox(), rb = b->bbox();
      if (ra.w <= 0 || rb.w <= 0) continue;
      bool hit = overlap(ra, rb);
      Crossing cross;
      if (!hit) {
        // Only a path the motion made is swept: an instance that a step or an earlier contact
        // put somewhere else went there at once, not along a line.
        bool a_swept = a->x == a->moved_x_ && a->y == a->moved_y_;
        bool b_swept = b->x == b->moved_x_ && b->y == b->moved_y_;
        double adx = a_swept ? a->x - a->xprevious : 0, ady = a_swept ? a->y - a->yprevious : 0;
        double bdx = b_swept ? b->x - b->xprevious : 0, bdy = b_swept ? b->y - b->yprevious : 0;
        cross = crossing(ra, adx, ady, rb, bdx, bdy);
        if (!cross.met) continue;
      }
      if (b->solid) {
        double nx = a->x, ny = a->y;
        a->x = a->xprevious;
        a->y = a->yprevious;
        if (a->bounce) {
          bool turn_h = cross.turn_h, turn_v = cross.turn_v;
          if (hit) {
            // Reverse the component whose move caused the contact.
            a->y = ny;
            a->x = a->xprevious;
            bool hit_y = overlap(a->bbox(), rb);
            a->y = a->yprevious;
            a->x = nx;
            bool hit_x = overlap(a->bbox(), rb);
            a->x = a->xprevious;
            turn_h = hit_x || !hit_y;
            turn_v = hit_y || !hit_x;
          }
          if (turn_h) a->hspeed = -a->hspeed;
          if (turn_v) a->vspeed = -a->vspeed;
        }
      }
      a->on_collision(*b);
    }
  }
}

}  // namespace eng
