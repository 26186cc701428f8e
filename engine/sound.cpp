// Sound: which sounds play, so a loop is never started twice and tests can ask what is heard.
#include <algorithm>

#include "engine/game.hpp"

namespace eng {

// An id outside the sound table is ignored. One-shots that have run out are dropped here, before
// the new one goes in, so voices_ does not grow with each play.
void Game::sound_play(int snd, int priority) {
  if (snd < 0 || snd >= static_cast<int>(assets_.sounds().size())) return;
  std::erase_if(voices_, [&](const Voice& v) { return !v.loop && v.ends_at <= time_; });
  voices_.push_back({snd, false, time_ + assets_.sounds()[static_cast<std::size_t>(snd)].duration});
  backend_.play_sound(snd, false, priority);
  if (log_.active()) log_event("sound", assets_.sounds()[static_cast<std::size_t>(snd)].name);
}

// A loop that is already running returns before the backend is called. A one-shot of the same
// sound does not count, so the loop can start over it.
void Game::sound_loop(int snd, int priority) {
  if (snd < 0 || snd >= static_cast<int>(assets_.sounds().size())) return;
  for (auto& v : voices_)
    if (v.sound == snd && v.loop) return;
  // The end time 0 is never compared, because both readers of ends_at test the loop flag first.
  voices_.push_back({snd, true, 0});
  backend_.play_sound(snd, true, priority);
  if (log_.active()) log_event("sound", assets_.sounds()[static_cast<std::size_t>(snd)].name);
}

void Game::sound_stop(int snd) {
  if (snd < 0 || snd >= static_cast<int>(assets_.sounds().size())) return;
  std::erase_if(voices_, [&](const Voice& v) { return v.sound == snd; });
  backend_.stop_sound(snd);
  if (log_.active()) log_event("stop_sound", assets_.sounds()[static_cast<std::size_t>(snd)].name);
}

void Game::sound_stop_all() {
  voices_.clear();
  backend_.stop_all_sounds();
  log_event("stop_all");
}

// Checks the end time itself, since finished one-shots stay in voices_ until the next sound_play.
bool Game::sound_playing(int snd) const {
  for (auto& v : voices_)
    if (v.sound == snd && (v.loop || v.ends_at > time_)) return true;
  return false;
}

}  // namespace eng
