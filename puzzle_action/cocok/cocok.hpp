#pragma once
// The card-matching game: five card rooms of eight pairs against the clock.
#include <string>
#include <vector>

#include "engine/game.hpp"

namespace teka::cocok {

// A pair of cards sharing one pair counter.
struct PairRow {
  const char* key;       // "bumi": cards o_bumi_a and o_bumi_b, sprite spr_kartu_bumi
  double* counter;       // klik_a .. klik_h
};
// One card object.
struct CardRow {
  std::string name;  // "o_bumi_a"
  int pair;          // index into pairs()
  int check_delay;   // frames from the tap to the pair check
};

const std::vector<PairRow>& pairs();
const std::vector<CardRow>& cards();
// The card rooms in play order; the end room follows the last.
const std::vector<std::string>& rooms();
inline constexpr const char* kEndRoom = "r_akhir_cocok";
inline constexpr double kOffBoard = 1700;  // y of a removed card
inline constexpr double kSeconds = 40;     // the countdown
inline constexpr int kTimeOut = 1200;      // frames of play in a room
// The countdown stands centred in the header; the counter display's column near the right edge.
inline constexpr double kClockX = 240, kClockY = 16;
inline constexpr double kCounterX = 458;

void register_objects(eng::ObjectRegistry& reg);

}  // namespace teka::cocok
