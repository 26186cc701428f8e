#pragma once
// The picture puzzle: ten pictures cut into 36 parts, dealt at random over 36 tiles and put back
// in place by swapping the parts of two tiles at a time.
#include "engine/game.hpp"

namespace teka::puzzle {

inline constexpr int kPictures = 10;
inline constexpr int kGrid = 6, kTiles = kGrid * kGrid, kPart = 80;
// The board spans the screen's width.
inline constexpr double kBoardX = 0, kBoardY = 180;
inline constexpr const char* kRoom = "room0";

// A tile of the board: it stays in its slot and shows one part of the picture.
class Tile : public eng::Instance {
 public:
  int cur_index = 0;   // the slot, 0..35, along the rows from the top left
  int goal_index = 0;  // the part shown
  int selected = 0;    // marked for a swap
  double picture = 0;  // the picture dealt
  void on_step() override;
  void on_draw() override;
};

// Counts the tiles whose shown part is their own and stores the count in `progress`.
void scr_progress_update(eng::Game& g);

void register_objects(eng::ObjectRegistry& reg);

}  // namespace teka::puzzle
