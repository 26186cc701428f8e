#pragma once
// The music loop `sdbacks` of the menu and the play rooms. The object that opens a room stops
// every sound on its creation and starts the loop on its own timer 0 three frames later, so the
// music starts from the beginning on every entry and the room left behind falls silent; an
// object that is destroyed or deactivated before then holds the music back with its timer.
#include "engine/game.hpp"

namespace teka::music {

inline constexpr int kTimer = 0;
inline constexpr int kDelay = 3;  // frames from creation to the loop

// From on_create: stops all sounds and sets the music timer.
void start_on_entry(eng::Instance& in);
// From on_timer: loops `sdbacks` when `n` is the music timer. Most play rooms loop it at
// priority 1; the menu, the picture puzzle and the matching game at 0.
void on_timer(eng::Instance& in, int n, int priority = 1);

}  // namespace teka::music
